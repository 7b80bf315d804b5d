#pragma once

#include <QHash>
#include <QString>

#include <compare>
#include <functional>

namespace velu {

// The address of one verse. The constructor does not validate: an address
// outside the Quran is refused by QuranRepository, which knows the surahs.
struct AyahRef {
    int surah = 0;
    int ayah = 0;

    // "2:255", ASCII digits.
    QString toString() const { return QString::number(surah) + u':' + QString::number(ayah); }

    friend bool operator==(const AyahRef&, const AyahRef&) = default;
    friend auto operator<=>(const AyahRef&, const AyahRef&) = default;
};

inline size_t qHash(const AyahRef& ref, size_t seed = 0) noexcept
{
    return qHashMulti(seed, ref.surah, ref.ayah);
}

}  // namespace velu

template <>
struct std::hash<velu::AyahRef> {
    size_t operator()(const velu::AyahRef& ref) const noexcept { return velu::qHash(ref); }
};
