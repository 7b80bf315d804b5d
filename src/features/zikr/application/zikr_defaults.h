#pragma once

#include "core/l10n/locale_controller.h"
#include "core/prefs/preference_store.h"
#include "core/state/state.h"
#include "features/zikr/data/zikr_repository.h"
#include "features/zikr/domain/zikr_presets.h"

#include <memory>

namespace velu {

class AppLocalizations;

// The preset's name in the catalogue's language.
QString defaultZikrName(const AppLocalizations& localizations, DefaultZikr preset);

// Installs the six preset zikrs once ("zikr_defaults_v1"). A stored zikr with a
// preset's items and targets (whatever its name) stands in for it, so a preset
// the user deleted is not installed again; a failure leaves the flag unset and
// the next start tries again.
class ZikrDefaults {
public:
    ZikrDefaults(PreferenceStorePtr prefs, ZikrRepositoryPtr repository);
    virtual ~ZikrDefaults() = default;

    static inline const QString flagKey = QStringLiteral("zikr_defaults_v1");

    // Names the presets in `locale`'s language.
    virtual QCoro::Task<void> ensure(AppLocale locale);

private:
    PreferenceStorePtr m_prefs;
    ZikrRepositoryPtr m_repository;
};

inline const Provider<std::shared_ptr<ZikrDefaults>> zikrDefaultsProvider{
    "zikrDefaultsProvider", [](Ref& ref) {
        return std::make_shared<ZikrDefaults>(ref.watch(sharedPreferencesProvider), ref.watch(zikrRepositoryProvider));
    }};

}  // namespace velu
