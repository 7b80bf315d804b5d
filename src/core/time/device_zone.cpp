/*
 * Finds the device's time zone on a worker thread, by its id first and by its current offset if
 * that fails.
 */
#include "core/time/device_zone.h"

#include "core/time/time_zones.h"

#include <QtConcurrent>

#include <qcorofuture.h>

namespace velu {

QTimeZone resolveDeviceZone(const QByteArray& reportedId, int offsetSeconds, const QDateTime& now)
{
    ensureTimeZones();
    if (!reportedId.isEmpty() && QTimeZone::isTimeZoneIdAvailable(reportedId))
        return QTimeZone(reportedId);
    // The match is by offset at now alone: 10800 picks the first listed zone then at UTC+3, whose
    // daylight-saving rules may differ from the device's.
    for (const QByteArray& id : QTimeZone::availableTimeZoneIds()) {
        const QTimeZone zone(id);
        if (zone.isValid() && zone.offsetFromUtc(now) == offsetSeconds)
            return zone;
    }
    return QTimeZone::utc();
}

const FutureProvider<QTimeZone> deviceZoneProvider{
    "deviceZoneProvider", [](Ref&) -> QCoro::Task<QTimeZone> {
        // The offset is taken from this same instant, so the two agree when zones are compared.
        const QDateTime now = QDateTime::currentDateTime();
        const int offset = now.offsetFromUtc();
        // Walking the zone database when the id is unknown reads many files.
        co_return co_await QtConcurrent::run(
            [offset, now] { return resolveDeviceZone(QTimeZone::systemTimeZoneId(), offset, now); });
    }};

}  // namespace velu
