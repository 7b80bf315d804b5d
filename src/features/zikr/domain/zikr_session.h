#pragma once

#include "features/zikr/domain/zikr.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace velu {

// A UTC instant to the microsecond (QDateTime keeps milliseconds only).
using UtcInstant = std::chrono::sys_time<std::chrono::microseconds>;

UtcInstant toUtcInstant(const QDateTime& at);
QDateTime toQDateTime(const UtcInstant& at);
// ISO-8601 extended form in UTC with milliseconds and "Z"; microseconds when not zero.
QString formatUtcInstant(const UtcInstant& at);
// An ISO-8601 date-time ("2025-03-07T10:00:00.123456Z", an offset, or none for
// local time); none for anything else.
std::optional<UtcInstant> parseUtcInstant(const QString& text);

// The outcome of one tap.
enum class ZikrEvent { none, count, itemComplete, sessionComplete };

// The item-list signature of a counting session: each item's source signature,
// "x", its target; joined by "|".
QString sessionSignature(const QList<ZikrItem>& items);

// One run through a zikr's items: an immutable value with pure transitions.
// Running while resumedAt is set, paused while it is none, complete once
// itemIndex reaches the number of targets.
struct ZikrSession {
    qint64 zikrId = 0;
    QString signature;
    QList<int> repeats;
    int itemIndex = 0;
    int count = 0;
    UtcInstant startedAt{};
    qint64 activeMs = 0;
    std::optional<UtcInstant> resumedAt;

    struct Tap;

    static ZikrSession start(const QList<ZikrItem>& items, UtcInstant now, qint64 zikrId);

    Tap tap(UtcInstant now) const;
    ZikrSession pause(UtcInstant now) const;
    ZikrSession resume(UtcInstant now) const;
    // Counting time: earlier stretches plus the running one.
    std::chrono::milliseconds running(UtcInstant now) const;
    // The wall-clock age of the session.
    std::chrono::microseconds elapsed(UtcInstant now) const { return now - startedAt; }
    bool complete() const { return itemIndex >= repeats.size(); }
    bool matches(const QList<ZikrItem>& items) const { return sessionSignature(items) == signature; }
    // Whether the counters fit the targets (a stored session can be tampered with).
    bool isConsistent() const;

    // The stored text: toJson (zikr_session_json.h), compact.
    QByteArray toJsonText() const;

    friend bool operator==(const ZikrSession&, const ZikrSession&) = default;
};

struct ZikrSession::Tap {
    ZikrEvent event = ZikrEvent::none;
    ZikrSession session;
};

}  // namespace velu
