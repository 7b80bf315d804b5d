#pragma once

#include "features/quran/domain/ayah_ref.h"

#include <QList>
#include <QString>

namespace velu::test {

struct TanzilVerse {
    AyahRef ref;
    QString text;
};

// The verse lines ("surah|ayah|text") of one of the Tanzil texts the Quran
// asset is built from, in file order: "quran-uthmani.txt" or
// "quran-simple-clean.txt" of tools/quran_db/sources/tanzil. The notice after
// the verses is skipped. Empty when the file cannot be read.
QList<TanzilVerse> tanzilVerses(const QString& fileName);

}  // namespace velu::test
