#include "core/time/time_zones.h"

#include <QHash>

#include <atomic>

namespace velu {

LocationNotFoundException::LocationNotFoundException(const QString& id)
    : Error(QStringLiteral("Location with the name \"%1\" doesn't exist").arg(id).toStdString()), m_id(id)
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

QDateTime wallClockInstant(const QDate& date, const QTime& time, const QTimeZone& zone)
{
    // The wall time read as if it were UTC; an instant t shows it when
    // t + offset(t) equals it. The offsets in force a day either side cover
    // both sides of any one transition (zones change at most once in two days).
    const QDateTime wall(date, time, QTimeZone::utc());
    const int before = zone.offsetFromUtc(wall.addDays(-1));
    const int after = zone.offsetFromUtc(wall.addDays(1));
    QDateTime first;
    for (const int offset : {before, after}) {
        const QDateTime candidate = wall.addSecs(-offset);
        if (zone.offsetFromUtc(candidate) == offset && (!first.isValid() || candidate < first))
            first = candidate;
    }
    // In a gap neither offset fits: the offset from before the jump carries the
    // time past it by the gap's length.
    if (!first.isValid())
        first = wall.addSecs(-before);
    return first.toTimeZone(zone);
}

}  // namespace velu
