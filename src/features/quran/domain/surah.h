#pragma once

#include <QString>

namespace velu {

// Where a surah was revealed. The Quran database stores the value's name.
enum class Revelation { meccan, medinan };

// The name a Revelation is stored under ("meccan", "medinan").
QString revelationName(Revelation revelation);

// The Revelation stored under `name`; throws std::invalid_argument for any
// other text, which fails the read of the surah list.
Revelation revelationByName(const QString& name);

// One chapter, as QuranRepository::surahs() reads it.
struct Surah {
    int number = 0;
    QString nameArabic;
    QString nameTranslit;
    QString nameEnglish;
    Revelation revelation = Revelation::meccan;
    int ayahCount = 0;

    friend bool operator==(const Surah&, const Surah&) = default;
};

}  // namespace velu
