#pragma once

#include "core/state/state.h"
#include "data/db/tables/translation_tables.h"

#include <optional>

namespace velu {

// What the list reader shows under each verse: the active pack, and whether the
// Arabic text stays. None: no active pack, translations hidden, or mode arabic.
struct ShownTranslation {
    InstalledPackRow pack;
    bool withArabic = true;
    friend bool operator==(const ShownTranslation&, const ShownTranslation&) = default;
};

extern const Provider<std::optional<ShownTranslation>> shownTranslationProvider;

}  // namespace velu
