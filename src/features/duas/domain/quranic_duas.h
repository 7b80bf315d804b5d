#pragma once

#include "features/quran/domain/ayah_ref.h"

#include <QList>
#include <QString>

#include <array>

namespace velu {

class AppLocalizations;

// A verse range within one surah; `to` not before `from`.
struct QuranicRange {
    AyahRef from;
    AyahRef to;

    // A single verse when `last` is 0.
    static QuranicRange of(int surah, int first, int last = 0)
    {
        return {AyahRef{surah, first}, AyahRef{surah, last ? last : first}};
    }
    friend bool operator==(const QuranicRange&, const QuranicRange&) = default;
};

enum class DuaTopic {
    acceptance,
    forgiveness,
    mercy,
    guidance,
    faith,
    steadfastness,
    family,
    knowledge,
    protection,
    ease,
    goodness,
    gratitude,
};

inline constexpr std::array<DuaTopic, 12> kDuaTopics = {
    DuaTopic::acceptance, DuaTopic::forgiveness,   DuaTopic::mercy,    DuaTopic::guidance,
    DuaTopic::faith,      DuaTopic::steadfastness, DuaTopic::family,   DuaTopic::knowledge,
    DuaTopic::protection, DuaTopic::ease,          DuaTopic::goodness, DuaTopic::gratitude};

// The value name ("steadfastness"), as in the topic chips' keys.
QString duaTopicKey(DuaTopic topic);
QString duaTopicName(const AppLocalizations& localizations, DuaTopic topic);

// The five Quranic passages of the daily adhkar.
enum class QuranicAdhkar { ayatKursi, baqaraEnd, ikhlas, falaq, nas };

inline constexpr std::array<QuranicAdhkar, 5> kQuranicAdhkar = {QuranicAdhkar::ayatKursi, QuranicAdhkar::baqaraEnd,
                                                                QuranicAdhkar::ikhlas, QuranicAdhkar::falaq,
                                                                QuranicAdhkar::nas};

QuranicRange adhkarRange(QuranicAdhkar passage);
QString adhkarTitle(const AppLocalizations& localizations, QuranicAdhkar passage);

// The 41 built-in duas in their fixed order.
const QList<QuranicRange>& quranicDuas();
// A new list: the 41 duas, then the five adhkar passages.
QList<QuranicRange> quranicRanges();

// "q:2:127-127": surah, first and last ayah in ASCII digits.
QString quranicDuaKey(const QuranicRange& range);
// "u:" and the user dua's row id.
QString userDuaKey(qint64 id);

// The topics of a built-in dua in display order; empty for any other range.
QList<DuaTopic> duaTopics(const QuranicRange& range);

// The dua shown on day `dayIndex` (days since 1970-01-01, any sign).
const QuranicRange& duaOfTheDay(qint64 dayIndex);

}  // namespace velu
