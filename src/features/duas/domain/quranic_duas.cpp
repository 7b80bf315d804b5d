/*
 * Holds the fixed table of Quranic duas with their topics and derives everything else about them
 * from it: the list of ranges, the topic lookup and the dua of the day. The derived tables are
 * built once, on first use, and live until the program ends, so the references handed out stay
 * valid. Ranges and user rows are turned into prefixed string keys, and the same range key serves
 * the topic lookup. The remaining functions map the enums to localized texts and verse ranges.
 */
#include "features/duas/domain/quranic_duas.h"

#include "l10n/gen/app_localizations.h"

#include <QHash>

namespace velu {

namespace {

using enum DuaTopic;

// One table row: a verse range within a surah and its topics in display order. A single verse has
// `last` equal to `first`.
struct BuiltInDua {
    int surah;
    int first;
    int last;
    QList<DuaTopic> topics;
};

// The row order is part of the behaviour: duaOfTheDay() picks by position, so adding, removing or
// moving a row changes which dua falls on which day.
const QList<BuiltInDua>& builtIn()
{
    static const QList<BuiltInDua> duas{
        {2, 127, 127, {acceptance}},
        {2, 128, 128, {acceptance, forgiveness, family}},
        {2, 201, 201, {goodness, protection}},
        {2, 250, 250, {steadfastness}},
        {2, 286, 286, {forgiveness, ease}},
        {3, 8, 8, {guidance, mercy}},
        {3, 9, 9, {faith}},
        {3, 16, 16, {forgiveness, protection}},
        {3, 38, 38, {family}},
        {3, 53, 53, {faith}},
        {3, 147, 147, {forgiveness, steadfastness}},
        {3, 191, 194, {protection, forgiveness}},
        {7, 23, 23, {forgiveness, mercy}},
        {7, 47, 47, {protection}},
        {7, 126, 126, {steadfastness}},
        {7, 151, 151, {forgiveness, mercy}},
        {10, 85, 86, {protection}},
        {14, 40, 41, {family, forgiveness}},
        {17, 24, 24, {family, mercy}},
        {17, 80, 80, {ease}},
        {18, 10, 10, {mercy, guidance}},
        {20, 25, 28, {ease}},
        {20, 114, 114, {knowledge}},
        {21, 83, 83, {ease, mercy}},
        {21, 89, 89, {family}},
        {23, 29, 29, {goodness}},
        {23, 97, 98, {protection}},
        {23, 109, 109, {forgiveness, mercy}},
        {23, 118, 118, {forgiveness, mercy}},
        {25, 65, 66, {protection}},
        {25, 74, 74, {family}},
        {26, 83, 85, {guidance, goodness}},
        {27, 19, 19, {gratitude, family}},
        {28, 16, 16, {forgiveness}},
        {28, 24, 24, {goodness}},
        {40, 7, 9, {forgiveness, family, protection}},
        {46, 15, 15, {gratitude, family}},
        {59, 10, 10, {forgiveness}},
        {60, 4, 5, {faith, forgiveness}},
        {66, 8, 8, {forgiveness}},
        {71, 28, 28, {forgiveness, family}},
    };
    return duas;
}

// The topic table, by key; it covers exactly the 41 built-in duas.
const QHash<QString, QList<DuaTopic>>& topicTable()
{
    // The hash is keyed by the text of quranicDuaKey(), so two rows with the same range would
    // collapse into one, the later topics replacing the earlier.
    static const QHash<QString, QList<DuaTopic>> table = [] {
        QHash<QString, QList<DuaTopic>> t;
        for (const BuiltInDua& d : builtIn())
            t.insert(quranicDuaKey(QuranicRange::of(d.surah, d.first, d.last)), d.topics);
        return t;
    }();
    return table;
}

}  // namespace

QString duaTopicKey(DuaTopic topic)
{
    // Indexed by the enum's numeric value, so the order has to follow DuaTopic exactly: knowledge
    // is 7 and finds the eighth name. A new topic needs its name at the same position.
    static const char* const names[] = {"acceptance", "forgiveness",   "mercy",    "guidance",
                                        "faith",      "steadfastness", "family",   "knowledge",
                                        "protection", "ease",          "goodness", "gratitude"};
    return QString::fromLatin1(names[int(topic)]);
}

QString duaTopicName(const AppLocalizations& l, DuaTopic topic)
{
    // With no default label, a compiler can warn about a topic added to the enum but not here. The
    // empty return below is reached only by a value outside the enum.
    switch (topic) {
    case acceptance:
        return l.duaTopicAcceptance();
    case forgiveness:
        return l.duaTopicForgiveness();
    case mercy:
        return l.duaTopicMercy();
    case guidance:
        return l.duaTopicGuidance();
    case faith:
        return l.duaTopicFaith();
    case steadfastness:
        return l.duaTopicSteadfastness();
    case family:
        return l.duaTopicFamily();
    case knowledge:
        return l.duaTopicKnowledge();
    case protection:
        return l.duaTopicProtection();
    case ease:
        return l.duaTopicEase();
    case goodness:
        return l.duaTopicGoodness();
    case gratitude:
        return l.duaTopicGratitude();
    }
    return {};
}

QuranicRange adhkarRange(QuranicAdhkar passage)
{
    // The last three passages are whole short surahs; the first two are cut out of surah 2.
    switch (passage) {
    case QuranicAdhkar::ayatKursi:
        return QuranicRange::of(2, 255, 255);
    case QuranicAdhkar::baqaraEnd:
        return QuranicRange::of(2, 285, 286);
    case QuranicAdhkar::ikhlas:
        return QuranicRange::of(112, 1, 4);
    case QuranicAdhkar::falaq:
        return QuranicRange::of(113, 1, 5);
    case QuranicAdhkar::nas:
        return QuranicRange::of(114, 1, 6);
    }
    return {};
}

QString adhkarTitle(const AppLocalizations& l, QuranicAdhkar passage)
{
    switch (passage) {
    case QuranicAdhkar::ayatKursi:
        return l.duaAdhkarAyatKursi();
    case QuranicAdhkar::baqaraEnd:
        return l.duaAdhkarBaqaraEnd();
    case QuranicAdhkar::ikhlas:
        return l.duaAdhkarIkhlas();
    case QuranicAdhkar::falaq:
        return l.duaAdhkarFalaq();
    case QuranicAdhkar::nas:
        return l.duaAdhkarNas();
    }
    return {};
}

const QList<QuranicRange>& quranicDuas()
{
    static const QList<QuranicRange> ranges = [] {
        QList<QuranicRange> out;
        for (const BuiltInDua& d : builtIn())
            out << QuranicRange::of(d.surah, d.first, d.last);
        return out;
    }();
    return ranges;
}

QList<QuranicRange> quranicRanges()
{
    // The copy shares its data with the static list until the first append detaches it, so
    // quranicDuas() keeps its own 41 entries.
    QList<QuranicRange> out = quranicDuas();
    for (QuranicAdhkar passage : kQuranicAdhkar)
        out << adhkarRange(passage);
    return out;
}

QString quranicDuaKey(const QuranicRange& range)
{
    // The surah of `to` is left out because a range stays within one surah. Changing this format
    // would orphan favourites stored under the old keys.
    return QStringLiteral("q:%1:%2-%3").arg(range.from.surah).arg(range.from.ayah).arg(range.to.ayah);
}

QString userDuaKey(qint64 id)
{
    // The "u:" prefix keeps row ids apart from the "q:" keys, so both kinds can share one set of
    // favourites.
    return QStringLiteral("u:") + QString::number(id);
}

QList<DuaTopic> duaTopics(const QuranicRange& range)
{
    // Only an exact range matches: 2:127-127 has topics, while 2:127-128 gives an empty list
    // although both verses are in the table.
    return topicTable().value(quranicDuaKey(range));
}

const QuranicRange& duaOfTheDay(qint64 dayIndex)
{
    const qint64 n = quranicDuas().size();
    // In C++ the remainder takes the sign of the dividend, so days before 1970 need shifting. With
    // 41 duas, day 41 gives 0 and the first dua, and day -1 gives -1, then 40 and the last.
    const qint64 r = dayIndex % n;
    return quranicDuas().at(r < 0 ? r + n : r);
}

}  // namespace velu
