#pragma once

#include "core/l10n/locale_controller.h"
#include "core/state/state.h"

#include <memory>

namespace velu {

// Installs the preset zikrs once ("zikr_defaults_v1"). This stand-in does
// nothing until the zikr feature provides the presets.
class ZikrDefaults {
public:
    virtual ~ZikrDefaults() = default;
    virtual QCoro::Task<void> ensure(AppLocale locale);
};

inline const Provider<std::shared_ptr<ZikrDefaults>> zikrDefaultsProvider{
    "zikrDefaultsProvider", [](Ref&) { return std::make_shared<ZikrDefaults>(); }};

}  // namespace velu
