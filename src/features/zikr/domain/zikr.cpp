/*
 * Decides on which days a schedule is due, counts what is left of a day's target, gives sources
 * their identifying text, and converts repeat rules and prayer anchors to text and back.
 * isActiveOn applies the date limits first, then ruleAccepts for the repeat pattern, then the
 * occurrence limit by replaying the rule from the start. remainingToday combines it with
 * completionsOn, which assigns instants to days in the given zone. The results depend on the
 * arguments alone.
 */
#include "features/zikr/domain/zikr.h"

#include <QRegularExpression>

#include <algorithm>

namespace velu {

namespace {

// Merges several lambdas into one callable for std::visit; a variant alternative that no lambda
// accepts fails to compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

int nonNegativeMod(qint64 a, qint64 b)
{
    const qint64 r = a % b;
    return int(r < 0 ? r + b : r);
}

// Occurrence counting stops this many days after the start.
constexpr int kOccurrenceHorizon = 3660;

// Tests the repeat pattern alone. The start, end and occurrence limits belong to isActiveOn.
bool ruleAccepts(const ZikrSchedule& s, const LocalDay& day)
{
    const int k = std::max(s.interval, 1);
    switch (s.repeat) {
    case ZikrRepeat::daily:
        return nonNegativeMod(s.start.daysUntil(day), k) == 0;
    case ZikrRepeat::weekly: {
        const int weekday = day.weekday();
        if (s.weekdays.isEmpty() ? weekday != s.start.weekday() : !s.weekdays.contains(weekday))
            return false;
        // Weeks are counted from Monday to Monday, so all chosen weekdays of one week are due or
        // skipped together. With a Wednesday start and interval 2, that week's Friday is in week 0
        // and can be due; the following Monday is in week 1 and is not.
        const LocalDay startMonday = s.start.plusDays(1 - s.start.weekday());
        const LocalDay dayMonday = day.plusDays(1 - weekday);
        return nonNegativeMod(startMonday.daysUntil(dayMonday) / 7, k) == 0;
    }
    case ZikrRepeat::monthly: {
        const LocalDay d = LocalDay::fromSysDays(day.sysDays());
        const LocalDay st = LocalDay::fromSysDays(s.start.sysDays());
        const int months = (d.year - st.year) * 12 + d.month - st.month;
        if (nonNegativeMod(months, k) != 0)
            return false;
        // A start day that the month lacks moves to the month's last day: a start on the 31st is
        // due on 30 April and again on 31 May.
        return d.day == std::min(st.day, daysInMonth(d.year, d.month));
    }
    case ZikrRepeat::once:
        return day == s.start;
    }
    return false;
}

}  // namespace

QString ZikrSource::signature() const
{
    // The prefix keeps a phrase and a custom text with the same words apart.
    return std::visit(Overloaded{
                          [](const QuranRangeSource& s) {
                              return QStringLiteral("q:%1:%2-%3:%4")
                                  .arg(s.from.surah)
                                  .arg(s.from.ayah)
                                  .arg(s.to.surah)
                                  .arg(s.to.ayah);
                          },
                          [](const PhraseSource& s) { return QStringLiteral("p:") + s.text; },
                          [](const CustomTextSource& s) { return QStringLiteral("c:") + s.text; },
                          [](const ImageSource& s) { return QStringLiteral("i:") + s.path; },
                          [](const LibrarySource& s) { return QStringLiteral("l:") + s.key; },
                      },
                      m_kind);
}

QString ZikrSource::storageKind() const
{
    // Indexed by the variant's active alternative, so the order here must match the order of types
    // in Kind.
    static const QString names[] = {QStringLiteral("quran"), QStringLiteral("phrase"), QStringLiteral("custom"),
                                    QStringLiteral("image"), QStringLiteral("library")};
    return names[m_kind.index()];
}

QString zikrRepeatName(ZikrRepeat repeat)
{
    switch (repeat) {
    case ZikrRepeat::daily:
        return QStringLiteral("daily");
    case ZikrRepeat::weekly:
        return QStringLiteral("weekly");
    case ZikrRepeat::monthly:
        return QStringLiteral("monthly");
    case ZikrRepeat::once:
        return QStringLiteral("once");
    }
    return QStringLiteral("daily");
}

ZikrRepeat zikrRepeatByName(const QString& name)
{
    for (ZikrRepeat r : {ZikrRepeat::daily, ZikrRepeat::weekly, ZikrRepeat::monthly, ZikrRepeat::once}) {
        if (zikrRepeatName(r) == name)
            return r;
    }
    return ZikrRepeat::daily;
}

QString PrayerAnchor::encodeAll(const QList<PrayerAnchor>& anchors)
{
    QStringList parts;
    for (const PrayerAnchor& a : anchors)
        parts << prayerKey(a.prayer) + u':' + QString::number(a.minutes);
    return parts.join(u';');
}

QList<PrayerAnchor> PrayerAnchor::decodeAll(const QString& text)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    QList<PrayerAnchor> out;
    if (text.isEmpty())
        return out;
    for (const QString& part : text.split(u';')) {
        const QStringList fields = part.split(u':');
        if (fields.size() != 2)
            continue;
        const std::optional<Prayer> prayer = prayerFromKey(fields[0]);
        if (!prayer || !integer.match(fields[1]).hasMatch())
            continue;
        // The pattern has fixed the form; ok then drops numbers that do not fit an int.
        bool ok = false;
        const int minutes = fields[1].toInt(&ok);
        if (ok)
            out << PrayerAnchor{*prayer, minutes};
    }
    return out;
}

bool ZikrSchedule::isActiveOn(const LocalDay& day) const
{
    if (day.isBefore(start))
        return false;
    if (end && day.isAfter(*end))
        return false;
    if (!ruleAccepts(*this, day))
        return false;
    if (!occurrences)
        return true;
    // With an occurrence limit, a day beyond the horizon is not due even if the limit was not
    // reached. This bounds the loop below.
    const int n = start.daysUntil(day);
    if (n > kOccurrenceHorizon)
        return false;
    // Counts the accepted days from the start up to and including this one. With a limit of 3 and
    // every second day from 1 January, the 1st, 3rd and 5th are due; on the 7th the count reaches
    // 4 and the day is refused.
    int count = 0;
    for (int j = 0; j <= n; ++j) {
        if (ruleAccepts(*this, start.plusDays(j)) && ++count > *occurrences)
            return false;
    }
    return true;
}

int Zikr::totalCount() const
{
    int total = 0;
    for (const ZikrItem& item : items)
        total += item.repeat;
    return total;
}

int completionsOn(const LocalDay& day, const QList<QDateTime>& completions, const QTimeZone& zone)
{
    return int(std::count_if(completions.begin(), completions.end(),
                             [&](const QDateTime& at) { return localDay(at, zone) == day; }));
}

int remainingToday(const ZikrSchedule& schedule, const QList<QDateTime>& completions, const QDateTime& now,
                   const QTimeZone& zone)
{
    const LocalDay today = localDay(now, zone);
    if (!schedule.isActiveOn(today))
        return 0;
    return std::max(0, schedule.timesPerDay - completionsOn(today, completions, zone));
}

MonthGrid monthGrid(int year, int month)
{
    MonthGrid grid;
    const LocalDay first{year, month, 1};
    const int count = daysInMonth(year, month);
    for (int i = 0; i < count; ++i)
        grid.days << first.plusDays(i);
    // A month that starts on a Wednesday (3) gets 2 blanks, one that starts on a Monday none.
    grid.leadingBlanks = first.weekday() - 1;
    return grid;
}

int zikrStreak(const QSet<LocalDay>& days, const LocalDay& today)
{
    // A day still open does not break the run: with the 3rd and 4th done and today the 5th,
    // counting starts at the 4th and gives 2. If yesterday is missing too, the result is 0.
    LocalDay at = days.contains(today) ? today : today.plusDays(-1);
    int run = 0;
    while (days.contains(at)) {
        ++run;
        at = at.plusDays(-1);
    }
    return run;
}

}  // namespace velu
