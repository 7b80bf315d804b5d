#pragma once

#include "core/state/state.h"
#include "features/translations/domain/translation_settings.h"

namespace velu {

// The translation settings under "translation_pack", "translation_mode" and
// "translation_on"; unreadable values read as the defaults. Each setter
// publishes, then writes; a failed write fails the setter and leaves the
// published value (PreferenceWriteError).
class TranslationSettingsController : public Notifier<TranslationSettings> {
public:
    TranslationSettings build() override;
    // None removes "translation_pack".
    QCoro::Task<void> setPack(std::optional<QString> key);
    QCoro::Task<void> setMode(TranslationMode mode);
    QCoro::Task<void> setShown(bool shown);
};

inline const NotifierProvider<TranslationSettingsController> translationSettingsProvider{"translationSettingsProvider"};

}  // namespace velu
