#pragma once

#include <QDateTime>

#include <optional>

namespace velu::astronomy {

// The same date-time with the given fields of its time replaced.
QDateTime copyWith(const QDateTime& date, std::optional<int> hour = std::nullopt,
                   std::optional<int> minute = std::nullopt, std::optional<int> second = std::nullopt);

// 1 for 1 January. Counted on the date's UTC calendar, so the seasonal adjustment of
// a place does not depend on the zone the computer is set to.
int dayOfYear(const QDateTime& date);

}  // namespace velu::astronomy
