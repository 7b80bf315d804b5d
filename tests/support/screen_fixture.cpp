#include "support/screen_fixture.h"

#include "core/l10n/interface_language.h"
#include "core/platform/assets.h"
#include "core/platform/standard_folders.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/theme/fonts.h"
#include "core/ui/theme/palette_theme.h"
#include "support/env.h"
#include "support/run_task.h"

#include <QLocale>
#include <QStandardPaths>

namespace velu::test {

namespace {

// Set in the environment, a run keeps the system locale it was started with
// and Qt's default locale, as the program does: what a person on a machine in
// another language meets.
bool keepsSystemLocale()
{
    return qEnvironmentVariableIsSet("VELU_KEEP_SYSTEM_LOCALE");
}

// The interface language the set-up chose, which a stage goes back to.
QString g_screensLanguage = QStringLiteral("en");

// The device's language and clock come from the system locale, which Qt reads
// from the environment: a screen test pins it before the application starts,
// so it reads the same whatever the locale of the shell that runs it.
void pinSystemLocale()
{
    if (keepsSystemLocale())
        return;
    qputenv("LC_ALL", kScreenTestLocale);
    qputenv("LANG", kScreenTestLocale);
    qunsetenv("LANGUAGE");
}
Q_CONSTRUCTOR_FUNCTION(pinSystemLocale)

}  // namespace

void setUpScreens(const QLocale& locale, std::optional<PaletteKind> palette)
{
    QStandardPaths::setTestModeEnabled(true);
    // A run on the system's locale leaves Qt's default to it, as the program does.
    if (!keepsSystemLocale())
        QLocale::setDefault(locale);
    g_screensLanguage = QLocale::languageToCode(locale.language());
    setInterfaceLanguage(g_screensLanguage);
    setAssetRoot(sourcePath(QString()));
    if (!registerAppFonts())
        qFatal("the application fonts could not be registered");
    if (palette)
        applyApplicationTheme(buildPaletteTheme(VeluPalette::of(*palette)));
}

QString screensLanguage()
{
    return g_screensLanguage;
}

ScreenFolders::ScreenFolders()
{
    setStandardFolders(StandardFolders::under(dir.path()));
    prefs = PreferenceStore::open(dir.filePath(QStringLiteral("prefs.json")));
}

ScreenScope::ScreenScope()
{
    runTask(prefs->setBool(QStringLiteral("onboarded"), true));
}

ScreenScope::ScreenScope(const QString& location, std::vector<Override> overrides) : ScreenScope()
{
    mount(std::move(overrides));
    scope->read(routerProvider)->go(location);
}

void ScreenScope::mount(std::vector<Override> overrides)
{
    overrides.insert(overrides.begin(), sharedPreferencesProvider.overrideWithValue(prefs));
    scope = std::make_unique<Scope>(std::move(overrides));
}

QString ScreenScope::location() const
{
    return scope->read(routerProvider)->location();
}

}  // namespace velu::test
