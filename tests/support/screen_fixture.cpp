#include "support/screen_fixture.h"

#include "core/platform/standard_folders.h"
#include "core/theme/fonts.h"
#include "core/theme/palette_theme.h"

#include <QLocale>
#include <QStandardPaths>

namespace velu::test {

void setUpScreens(const QLocale& locale, PaletteKind palette)
{
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(locale);
    if (!registerAppFonts())
        qFatal("the application fonts could not be registered");
    applyApplicationTheme(buildPaletteTheme(VeluPalette::of(palette)));
}

ScreenFolders::ScreenFolders()
{
    setStandardFolders(StandardFolders::under(dir.path()));
    prefs = PreferenceStore::open(dir.filePath(QStringLiteral("prefs.json")));
}

}  // namespace velu::test
