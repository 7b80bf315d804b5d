#include "features/prayer_times/domain/time_zones.h"

#include <atomic>

namespace velu {

LocationNotFoundException::LocationNotFoundException(const QString& id)
    : std::runtime_error(QStringLiteral("Location with the name \"%1\" doesn't exist").arg(id).toStdString())
    , m_id(id)
{
}

bool ensureTimeZones()
{
    static std::atomic<bool> loaded{false};
    if (loaded.load(std::memory_order_acquire))
        return true;
    // Qt reads the system's IANA database lazily; a known zone proves it is there.
    if (!QTimeZone(QByteArrayLiteral("Asia/Riyadh")).isValid())
        return false;
    loaded.store(true, std::memory_order_release);
    return true;
}

QTimeZone timeZoneById(const QString& id)
{
    ensureTimeZones();
    QTimeZone zone(id.toUtf8());
    if (!zone.isValid())
        throw LocationNotFoundException(id);
    return zone;
}

}  // namespace velu
