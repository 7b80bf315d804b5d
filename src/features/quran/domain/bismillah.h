#pragma once

#include <QString>

#include <optional>

namespace velu {

struct BismillahSplit {
    std::optional<QString> bismillah;  // none when the verse carries no bismillah
    QString rest;

    friend bool operator==(const BismillahSplit&, const BismillahSplit&) = default;
};

// Verse 1 of every surah but 1 and 9 is stored with the four-word bismillah in
// front; this takes it off. Surah 1's first verse is the bismillah itself and
// stays a verse; surah 9 has none. A first verse with fewer than four spaces is
// returned whole.
BismillahSplit splitBismillah(int ayah, int surah, const QString& text);

}  // namespace velu
