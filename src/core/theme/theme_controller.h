#pragma once

#include "core/state/state.h"
#include "core/theme/theme_choice.h"

namespace velu {

// The stored theme choice ("theme"); read once per scope, beige by default.
class ThemeController : public Notifier<ThemeChoice> {
public:
    ThemeChoice build() override;
    // Writes the choice's name, waits for the write, and only then publishes.
    // A failed write throws std::runtime_error and publishes nothing.
    QCoro::Task<void> set(ThemeChoice choice);
};

inline const NotifierProvider<ThemeController> themeChoiceProvider{"themeChoiceProvider"};

}  // namespace velu
