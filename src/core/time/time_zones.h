#pragma once

#include <QString>
#include <QTimeZone>

#include <stdexcept>

namespace velu {

// A zone id the zone database does not know.
class LocationNotFoundException : public std::runtime_error {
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

}  // namespace velu
