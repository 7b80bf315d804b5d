#include "core/time/time_zones.h"

#include <QHash>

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
    // Opening a zone reads its file; the same one or two zones are asked for on
    // every tick and re-plan, so each thread keeps the zones it has opened.
    thread_local QHash<QString, QTimeZone> opened;
    if (const auto it = opened.constFind(id); it != opened.cend())
        return *it;
    QTimeZone zone(id.toUtf8());
    if (!zone.isValid())
        throw LocationNotFoundException(id);
    if (opened.size() > 64)
        opened.clear();
    opened.insert(id, zone);
    return zone;
}

}  // namespace velu
