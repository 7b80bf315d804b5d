#pragma once

#include "core/state/state.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

#include <functional>

namespace velu {

// The device's zone from what the platform reports: the zone of `reportedId`
// when the zone database knows it, else the first zone whose offset at `now`
// equals the device's `offsetSeconds`, else UTC.
QTimeZone resolveDeviceZone(const QByteArray& reportedId, int offsetSeconds, const QDateTime& now);

// The device's time zone, kept until invalidated (on every return to the
// foreground). A failure of the platform's lookup fails it.
extern const FutureProvider<QTimeZone> deviceZoneProvider;

}  // namespace velu
