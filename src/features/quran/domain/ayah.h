#pragma once

#include "features/quran/domain/ayah_ref.h"

#include <QString>

namespace velu {

// One verse as the readers show it. The search form, hizb quarter and sajda
// flag of the database row are not carried.
struct Ayah {
    int id = 0;  // global number 1..6236 in Quran order; translations share it
    AyahRef ref;
    QString text;  // Uthmani text
    int page = 0;  // mushaf page 1..604
    int juz = 0;   // 1..30

    friend bool operator==(const Ayah&, const Ayah&) = default;
};

}  // namespace velu
