#pragma once

#include "core/platform/assets.h"
#include "core/prefs/preference_store.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/state/state.h"
#include "features/translations/application/translation_providers.h"
#include "features/translations/application/translation_settings_controller.h"
#include "support/env.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"

#include <QLocale>

#include <memory>
#include <vector>

namespace velu::test {

// What every Quran tab screen test sets once: the screen set-up in British
// English on the light theme, and the repository's assets.
inline bool setUpQuranScreens()
{
    setUpScreens(QLocale(QLocale::English, QLocale::UnitedKingdom));
    return true;
}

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
