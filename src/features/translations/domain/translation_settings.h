#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace velu {

// How the reader shows a chosen translation: with the Arabic text, alone, or not at all.
enum class TranslationMode { both, translation, arabic };

QString translationModeName(TranslationMode mode);
// The mode whose name is `name`; anything else reads as both.
TranslationMode translationModeByNameOrDefault(const std::optional<QString>& name);

struct TranslationSettings {
    std::optional<QString> packKey;  // the chosen pack; none when no pack is chosen
    TranslationMode mode = TranslationMode::both;
    bool shown = true;

    // `packKey` is given as a function so that clearing the choice differs
    // from keeping it.
    TranslationSettings copyWith(std::function<std::optional<QString>()> packKey = {},
                                 std::optional<TranslationMode> mode = std::nullopt,
                                 std::optional<bool> shown = std::nullopt) const
    {
        return {packKey ? packKey() : this->packKey, mode.value_or(this->mode), shown.value_or(this->shown)};
    }
    friend bool operator==(const TranslationSettings&, const TranslationSettings&) = default;
};

// One verse's translation as every reader receives it.
struct TranslationEntry {
    QString footnotes;
    QString text;
    friend bool operator==(const TranslationEntry&, const TranslationEntry&) = default;
};

}  // namespace velu
