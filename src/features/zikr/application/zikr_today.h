#pragma once

#include "core/state/state.h"

#include <QList>
#include <QString>

#include <optional>

namespace velu {

// What the home page reads of a zikr.
struct ZikrBrief {
    qint64 id = 0;
    QString name;
    friend bool operator==(const ZikrBrief&, const ZikrBrief&) = default;
};

// Today's state of one scheduled zikr.
struct ZikrTodayStatus {
    bool done = false;
    int remaining = 0;
    int total = 0;
    friend bool operator==(const ZikrTodayStatus&, const ZikrTodayStatus&) = default;
};

// Today's progress over the zikrs due today.
struct ZikrTodaySummary {
    int done = 0;
    int total = 0;
    friend bool operator==(const ZikrTodaySummary&, const ZikrTodaySummary&) = default;
};

// Every zikr in the repository's order. The zikr feature's repository feeds
// these; until it does there is no zikr, no status and no summary.
inline const StreamProvider<QList<ZikrBrief>> zikrsProvider{
    "zikrsProvider", [](Ref&, StreamSink<QList<ZikrBrief>>& sink) { sink.add({}); }};

inline const FutureProviderFamily<std::optional<ZikrTodayStatus>, qint64> todayStatusProvider{
    "todayStatusProvider",
    [](Ref&, const qint64&) -> QCoro::Task<std::optional<ZikrTodayStatus>> { co_return std::nullopt; },
    AutoDispose};

inline const FutureProvider<std::optional<ZikrTodaySummary>> todaySummaryProvider{
    "todaySummaryProvider", [](Ref&) -> QCoro::Task<std::optional<ZikrTodaySummary>> { co_return std::nullopt; },
    AutoDispose};

}  // namespace velu
