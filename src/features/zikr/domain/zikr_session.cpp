/*
 * Tracks progress through a list of items tap by tap, measures the time spent, and converts the
 * session to JSON and back. start makes a session; tap, pause and resume leave it unchanged and
 * return the next state, which the caller must keep. Time is held as finished milliseconds in
 * activeMs plus an open span that began at resumedAt, which is empty while paused. toJson and
 * zikrSessionFromJson carry this state, with instants written by formatUtcInstant and read by
 * parseUtcInstant.
 */
#include "features/zikr/domain/zikr_session.h"

#include "features/zikr/domain/zikr_session_json.h"

#include "core/json/json.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace velu {

using namespace std::chrono;

UtcInstant toUtcInstant(const QDateTime& at)
{
    return UtcInstant(milliseconds(at.toMSecsSinceEpoch()));
}

QDateTime toQDateTime(const UtcInstant& at)
{
    // floor goes to the earlier millisecond for instants before 1970 as well, where a plain cast
    // would round towards 1970.
    return QDateTime::fromMSecsSinceEpoch(floor<milliseconds>(at).time_since_epoch().count(), QTimeZone::utc());
}

QString formatUtcInstant(const UtcInstant& at)
{
    // Taking the floor keeps the time of day below non-negative, even before 1970.
    const sys_days day = floor<days>(at);
    const year_month_day ymd(day);
    const hh_mm_ss<microseconds> t(at - day);
    const qint64 micros = t.subseconds().count();
    QString text = QStringLiteral("%1-%2-%3T%4:%5:%6.%7")
                       .arg(int(ymd.year()), 4, 10, QLatin1Char('0'))
                       .arg(unsigned(ymd.month()), 2, 10, QLatin1Char('0'))
                       .arg(unsigned(ymd.day()), 2, 10, QLatin1Char('0'))
                       .arg(t.hours().count(), 2, 10, QLatin1Char('0'))
                       .arg(t.minutes().count(), 2, 10, QLatin1Char('0'))
                       .arg(qint64(t.seconds().count()), 2, 10, QLatin1Char('0'))
                       .arg(micros / 1000, 3, 10, QLatin1Char('0'));
    // The last three digits appear only when they are not zero: 120,000 microseconds end in .120,
    // and 120,500 in .120500.
    if (micros % 1000 != 0)
        text += QStringLiteral("%1").arg(micros % 1000, 3, 10, QLatin1Char('0'));
    return text + u'Z';
}

std::optional<UtcInstant> parseUtcInstant(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})[T ]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:[.,]([0-9]+))?)?"
                       "(Z|z|[+-][0-9]{2}(?::?[0-9]{2})?)?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int h = m.captured(4).toInt(), min = m.captured(5).toInt(), sec = m.captured(6).toInt();
    if (!date.isValid() || h > 23 || min > 59 || sec > 59)
        return std::nullopt;
    QString fraction = m.captured(7).left(6);
    // Digits after the sixth are cut, and a short fraction is padded on the right: .5 becomes
    // 500000 microseconds.
    const qint64 micros = fraction.isEmpty() ? 0 : fraction.leftJustified(6, u'0').toLongLong();

    const QString zone = m.captured(8);
    qint64 offsetSeconds = 0;
    if (zone.isEmpty()) {
        // No zone given: local wall time, as ISO-8601 reads it.
        const QDateTime local(date, QTime(h, min, sec), QTimeZone::systemTimeZone());
        if (!local.isValid())
            return std::nullopt;
        // The microseconds are added separately because QDateTime holds no more than milliseconds.
        return UtcInstant(seconds(local.toSecsSinceEpoch()) + microseconds(micros));
    }
    if (zone != u"Z" && zone != u"z") {
        const QString digits = QString(zone.mid(1)).remove(u':');
        const int oh = digits.left(2).toInt(), om = digits.size() > 2 ? digits.mid(2).toInt() : 0;
        // An offset of +05:30 gives 19,800 seconds, which are subtracted below, so 05:30+05:30
        // becomes midnight UTC.
        offsetSeconds = (oh * 3600 + om * 60) * (zone.startsWith(u'-') ? -1 : 1);
    }
    const sys_days day = sys_days(
        year_month_day(year(date.year()), month(unsigned(date.month())), std::chrono::day(unsigned(date.day()))));
    return UtcInstant(day) + hours(h) + minutes(min) + seconds(sec) - seconds(offsetSeconds) + microseconds(micros);
}

// Joins source and target with the letter x where presetSignature uses the sign ×, so the two
// texts cannot be compared with each other.
QString sessionSignature(const QList<ZikrItem>& items)
{
    QStringList parts;
    parts.reserve(items.size());
    for (const ZikrItem& item : items)
        parts << item.source.signature() + u'x' + QString::number(item.repeat);
    return parts.join(u'|');
}

ZikrSession ZikrSession::start(const QList<ZikrItem>& items, UtcInstant now, qint64 zikrId)
{
    ZikrSession s;
    s.zikrId = zikrId;
    s.signature = sessionSignature(items);
    // The session keeps its own targets, so tap works without the items.
    for (const ZikrItem& item : items)
        s.repeats << item.repeat;
    s.startedAt = now;
    s.resumedAt = now;
    return s;
}

ZikrSession::Tap ZikrSession::tap(UtcInstant now) const
{
    if (complete())
        return {ZikrEvent::none, *this};
    // A tap on a paused session also restarts its clock.
    ZikrSession next = resume(now);
    // With target 3, two taps report count and the third completes the item. A target of 1 or less
    // is complete after one tap.
    if (next.count + 1 < repeats[itemIndex]) {
        ++next.count;
        return {ZikrEvent::count, next};
    }
    ++next.itemIndex;
    next.count = 0;
    // The last item reports sessionComplete alone, with no itemComplete before it.
    if (!next.complete())
        return {ZikrEvent::itemComplete, next};
    // The counting clock stops at the last tap.
    return {ZikrEvent::sessionComplete, next.pause(now)};
}

// Moves the open span into activeMs and closes it. A second pause changes nothing, so no span is
// counted twice.
ZikrSession ZikrSession::pause(UtcInstant now) const
{
    if (!resumedAt)
        return *this;
    ZikrSession next = *this;
    next.activeMs += duration_cast<milliseconds>(now - *resumedAt).count();
    next.resumedAt.reset();
    return next;
}

// A running session keeps its earlier resumedAt; replacing it would lose the time since then.
ZikrSession ZikrSession::resume(UtcInstant now) const
{
    if (resumedAt)
        return *this;
    ZikrSession next = *this;
    next.resumedAt = now;
    return next;
}

// Reads the time without closing the open span: activeMs 4,000 and a resume 2.5 seconds ago give
// 6,500 ms.
milliseconds ZikrSession::running(UtcInstant now) const
{
    milliseconds total(activeMs);
    if (resumedAt)
        total += duration_cast<milliseconds>(now - *resumedAt);
    return total;
}

// An index equal to the number of targets stands for a finished session, whose count must be 0.
// Before that, count stays below the target because tap moves on when it is reached. The max lets
// an item with a target of 0 or less hold the count 0.
bool ZikrSession::isConsistent() const
{
    if (itemIndex < 0 || itemIndex > repeats.size() || count < 0)
        return false;
    if (itemIndex == repeats.size())
        return count == 0;
    return count < std::max(repeats[itemIndex], 1);
}

nlohmann::ordered_json toJson(const ZikrSession& session)
{
    // The names bind by position, so they must list the members in declaration order; swapping two
    // members of the same type would put values under the wrong keys.
    const auto& [zikrId, signature, repeats, itemIndex, count, startedAt, activeMs, resumedAt] = session;
    nlohmann::ordered_json o;
    o["zikrId"] = zikrId;
    o["signature"] = json::utf8(signature);
    o["repeats"] = nlohmann::ordered_json::array();
    for (int r : repeats)
        o["repeats"].push_back(r);
    o["itemIndex"] = itemIndex;
    o["count"] = count;
    o["startedAt"] = json::utf8(formatUtcInstant(startedAt));
    o["activeMs"] = activeMs;
    // null marks a paused session, and the reader accepts it as such.
    o["resumedAt"] = resumedAt ? nlohmann::ordered_json(json::utf8(formatUtcInstant(*resumedAt))) : nullptr;
    return o;
}

QByteArray ZikrSession::toJsonText() const
{
    return json::dump(velu::toJson(*this));
}

// A missing key, a wrong type or an unreadable instant rejects the whole object, while extra keys
// are ignored. Whether index and count fit the targets is not decided here; isConsistent answers
// that.
std::optional<ZikrSession> zikrSessionFromJson(const nlohmann::json& o)
{
    static const char* const keys[] = {"zikrId", "signature", "repeats",  "itemIndex",
                                       "count",  "startedAt", "activeMs", "resumedAt"};
    if (!o.is_object())
        return std::nullopt;
    // Reading an absent key through operator[] of a const json is undefined behaviour, so presence
    // is checked before any access.
    for (const char* key : keys) {
        if (!o.contains(key))
            return std::nullopt;
    }
    const auto zikrId = json::integerOf(o["zikrId"]);
    const auto itemIndex = json::integerOf(o["itemIndex"]);
    const auto count = json::integerOf(o["count"]);
    const auto activeMs = json::integerOf(o["activeMs"]);
    const nlohmann::json& signature = o["signature"];
    const nlohmann::json& startedAt = o["startedAt"];
    const nlohmann::json& repeats = o["repeats"];
    const nlohmann::json& resumedAt = o["resumedAt"];
    if (!zikrId || !itemIndex || !count || !activeMs || !signature.is_string() || !startedAt.is_string()
        || !repeats.is_array() || !(resumedAt.is_string() || resumedAt.is_null()))
        return std::nullopt;
    ZikrSession s;
    for (const nlohmann::json& r : repeats) {
        const auto target = json::integerOf(r);
        if (!target)
            return std::nullopt;
        s.repeats << int(*target);
    }
    const auto started = parseUtcInstant(json::text(startedAt.get<std::string>()));
    if (!started)
        return std::nullopt;
    // When this is null, resumedAt stays empty and the session comes back paused.
    if (resumedAt.is_string()) {
        const auto resumed = parseUtcInstant(json::text(resumedAt.get<std::string>()));
        if (!resumed)
            return std::nullopt;
        s.resumedAt = *resumed;
    }
    s.zikrId = *zikrId;
    s.signature = json::text(signature.get<std::string>());
    s.itemIndex = int(*itemIndex);
    s.count = int(*count);
    s.startedAt = *started;
    s.activeMs = *activeMs;
    return s;
}

}  // namespace velu
