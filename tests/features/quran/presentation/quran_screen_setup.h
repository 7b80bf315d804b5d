#pragma once

#include "core/platform/assets.h"
#include "core/platform/standard_folders.h"
#include "core/prefs/preference_store.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/state/state.h"
#include "core/theme/fonts.h"
#include "core/theme/palette_theme.h"
#include "features/translations/application/translation_providers.h"
#include "features/translations/application/translation_settings_controller.h"
#include "support/env.h"
#include "support/run_task.h"

#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace velu::test {

// What every Quran tab screen test sets once: test folders, English, the
// bundled fonts, the light theme and the repository's assets.
inline bool setUpQuranScreens()
{
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    applyApplicationTheme(buildPaletteTheme(VeluPalette::light()));
    setAssetRoot(sourcePath(QString()));
    return registerAppFonts();
}

// A scope over its own temporary folders, past the first run, with the
// router at `location`. Extra overrides (fakes) come after the store's.
struct QuranScope {
    QTemporaryDir dir;
    PreferenceStorePtr prefs;
    std::unique_ptr<Scope> scope;

    explicit QuranScope(const QString& location, std::vector<Override> overrides = {})
    {
        setStandardFolders(StandardFolders::under(dir.path()));
        prefs = PreferenceStore::open(dir.filePath(QStringLiteral("prefs.json")));
        runTask(prefs->setBool(QStringLiteral("onboarded"), true));
        overrides.insert(overrides.begin(), sharedPreferencesProvider.overrideWithValue(prefs));
        scope = std::make_unique<Scope>(std::move(overrides));
        scope->read(routerProvider)->go(location);
    }
    QString location() const { return scope->read(routerProvider)->location(); }
};

// Installs a pack of `key` whose verse `id` reads bodies[id] (else "verse id")
// and chooses it, as the translations screen would.
inline void installChosenPack(Scope& scope, const QString& key, const QHash<int, QString>& bodies)
{
    PackInfo info;
    info.key = key;
    info.lang = QStringLiteral("en");
    info.direction = QStringLiteral("ltr");
    info.title = key;
    info.version = QStringLiteral("1");
    info.sha256 = QString(64, u'a');
    info.bytes = 1;
    info.path = QStringLiteral("x.gz");
    TranslationPack pack{key, info.version, {}};
    for (int n = 1; n <= TranslationPack::kRows; ++n)
        pack.rows.append(PackRow{n, bodies.value(n, QStringLiteral("verse ") + QString::number(n)), QString()});
    runTask(scope.read(translationsRepositoryProvider)->install(info, pack));
    runTask(scope.notifier(translationSettingsProvider).setPack(key));
}

}  // namespace velu::test
