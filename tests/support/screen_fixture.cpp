#include "support/screen_fixture.h"

#include "core/platform/assets.h"
#include "core/platform/standard_folders.h"
#include "core/theme/fonts.h"
#include "core/theme/palette_theme.h"
#include "support/env.h"

#include <QLocale>
#include <QStandardPaths>

namespace velu::test {

namespace {

// The device's language and clock come from the system locale, which Qt reads
// from the environment: a screen test pins it before the application starts,
// so it reads the same whatever the locale of the shell that runs it.
void pinSystemLocale()
{
    qputenv("LC_ALL", kScreenTestLocale);
    qputenv("LANG", kScreenTestLocale);
    qunsetenv("LANGUAGE");
}
Q_CONSTRUCTOR_FUNCTION(pinSystemLocale)

}  // namespace

void setUpScreens(const QLocale& locale, std::optional<PaletteKind> palette)
{
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(locale);
    setAssetRoot(sourcePath(QString()));
    if (!registerAppFonts())
        qFatal("the application fonts could not be registered");
    if (palette)
        applyApplicationTheme(buildPaletteTheme(VeluPalette::of(*palette)));
}

ScreenFolders::ScreenFolders()
{
    setStandardFolders(StandardFolders::under(dir.path()));
    prefs = PreferenceStore::open(dir.filePath(QStringLiteral("prefs.json")));
}

}  // namespace velu::test
