#pragma once

#include "core/prefs/stored_value.h"
#include "core/theme/theme_choice.h"

namespace velu {

struct ThemeSpec {
    using Value = ThemeChoice;
    using Stored = QString;
    static QString key() { return QStringLiteral("theme"); }
    static Value decode(const std::optional<QString>& stored)
    {
        return stored ? themeChoiceFromName(*stored).value_or(ThemeChoice::beige) : ThemeChoice::beige;
    }
    static std::optional<QString> encode(const Value& choice) { return themeChoiceName(choice); }
    // Nothing is shown that is not on disk: a failed write publishes nothing.
    static constexpr WriteOrder order = WriteOrder::writeThenPublish;
};

// The stored theme choice ("theme"); read once per scope, beige by default.
class ThemeController : public StoredValue<ThemeSpec> {};

inline const NotifierProvider<ThemeController> themeChoiceProvider{"themeChoiceProvider"};

}  // namespace velu
