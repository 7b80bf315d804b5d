#pragma once

#include "features/quran/domain/ayah_ref.h"

namespace velu {

// One bookmarked verse.
struct Bookmark {
    AyahRef ref;
    friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

}  // namespace velu
