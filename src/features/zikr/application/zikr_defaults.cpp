/*
 * Saves the preset zikrs the store lacks and then sets a flag in the preferences that makes later
 * calls return at once. Stored zikrs are compared with the presets by the signature of their
 * items, so a renamed one still matches. The flag is written last: if a save throws, the next call
 * finds it unset and adds just the presets still missing.
 */
#include "features/zikr/application/zikr_defaults.h"

#include "core/prefs/stored_value.h"
#include "l10n/gen/app_localizations.h"

namespace velu {

QString defaultZikrName(const AppLocalizations& l10n, DefaultZikr preset)
{
    switch (preset) {
    case DefaultZikr::tasbih:
        return l10n.zikrPresetTasbih();
    case DefaultZikr::hamd:
        return l10n.zikrPresetHamd();
    case DefaultZikr::istighfar:
        return l10n.zikrPresetIstighfar();
    case DefaultZikr::tahlil:
        return l10n.zikrPresetTahlil();
    case DefaultZikr::salawat:
        return l10n.zikrPresetSalawat();
    case DefaultZikr::hawqala:
        return l10n.zikrPresetHawqala();
    }
    return {};
}

ZikrDefaults::ZikrDefaults(PreferenceStorePtr prefs, ZikrRepositoryPtr repository)
    : m_prefs(std::move(prefs)), m_repository(std::move(repository))
{
}

QCoro::Task<void> ZikrDefaults::ensure(AppLocale locale)
{
    // These copies live in the coroutine, which therefore does not need this object after it
    // suspends.
    const PreferenceStorePtr prefs = m_prefs;
    const ZikrRepositoryPtr repository = m_repository;
    if (prefs->getBool(flagKey).value_or(false))
        co_return;
    const QList<Zikr> stored = co_await repository->all();
    QSet<QString> present;
    for (const Zikr& zikr : stored)
        present.insert(presetSignature(zikr.items));
    const AppLocalizations& l10n = lookupAppLocalizations(locale);
    for (DefaultZikr preset : kDefaultZikrs) {
        Zikr zikr;
        zikr.items = defaultZikrItems(preset);
        if (present.contains(presetSignature(zikr.items)))
            continue;
        zikr.name = defaultZikrName(l10n, preset);
        co_await repository->save(zikr);
    }
    co_await writePreference<bool>(prefs, flagKey, true);
}

}  // namespace velu
