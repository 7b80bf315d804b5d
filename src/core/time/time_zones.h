#pragma once

#include "core/state/errors.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <stdexcept>

namespace velu {

// A zone id the zone database does not know.
class LocationNotFoundException : public Error {
public:
    explicit LocationNotFoundException(const QString& id);
    QString id() const { return m_id; }

private:
    QString m_id;
};

// Makes sure the IANA zone database is usable; the first successful check is kept for
// the whole process (a scope restart does not repeat it). Returns whether it is.
bool ensureTimeZones();

// The zone of an IANA id. Throws LocationNotFoundException for an unknown id.
QTimeZone timeZoneById(const QString& id);

// The instant at which `zone`'s wall clock shows `date` `time`, as calendars
// resolve it: a time the clocks skip (a daylight-saving gap) moves forward by
// the gap (02:30 on a night that jumps from 02:00 to 03:00 gives 03:30), and a
// time shown twice (the repeated hour) gives the first of the two instants.
// Always valid for a valid zone, date and time.
QDateTime wallClockInstant(const QDate& date, const QTime& time, const QTimeZone& zone);

}  // namespace velu
