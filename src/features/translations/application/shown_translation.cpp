/*
 * Joins the active pack with the display settings into one optional value, computed from both
 * watched providers. The check for none comes first, so the pack is dereferenced only when
 * present; after it, mode both keeps the Arabic and a remaining mode drops it.
 */
#include "features/translations/application/shown_translation.h"

#include "features/translations/application/translation_providers.h"
#include "features/translations/application/translation_settings_controller.h"

namespace velu {

const Provider<std::optional<ShownTranslation>> shownTranslationProvider{
    "shownTranslationProvider", [](Ref& ref) -> std::optional<ShownTranslation> {
        const std::optional<InstalledPackRow> active = ref.watch(activePackProvider);
        const TranslationSettings& settings = ref.watch(translationSettingsProvider);
        if (!active || !settings.shown || settings.mode == TranslationMode::arabic)
            return std::nullopt;
        return ShownTranslation{*active, settings.mode == TranslationMode::both};
    }};

}  // namespace velu
