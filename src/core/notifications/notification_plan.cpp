/*
 * Carries state from one plan to the next through a list of ids in the preferences. The ids left
 * by the previous plan are read back and filtered, stale ones are cancelled, the new plan is
 * scheduled, and the list is rewritten last.
 */
#include "core/notifications/notification_plan.h"

#include "core/notifications/notification_errors.h"
#include "core/prefs/stored_value.h"

#include <QSet>

namespace velu {

namespace {

std::optional<qint64> parseDecimal(const QString& text)
{
    // Eighteen characters always fit in qint64, whose maximum has 19 digits, so the conversion
    // below cannot overflow.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    int start = text.startsWith(u'-') ? 1 : 0;
    if (start == text.size())
        return std::nullopt;
    for (int i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    return text.toLongLong();
}

}  // namespace

QList<int> storedPlannerIds(const PreferenceStore& prefs, const PlannerIds& ids)
{
    QList<int> out;
    for (const QString& entry : prefs.getStringList(ids.key).value_or(QStringList())) {
        const auto id = parseDecimal(entry);
        // Tested as 64 bits before narrowing: 4294967297 would turn into 1 as an int.
        if (id && ids.inRange(*id))
            out << int(*id);
    }
    return out;
}

QCoro::Task<void> applyPlan(AppNotificationsPtr service, PreferenceStorePtr prefs, PlannerIds ids,
                            QList<PlannedNotification> plan, std::function<QDateTime()> now)
{
    QSet<int> planned;
    for (const auto& n : plan)
        planned.insert(n.id);

    // With 1 and 3 stored and a plan of 1 and 2, this cancels 3. If 1 is already due, just 2 is
    // stored afterwards.
    for (int id : storedPlannerIds(*prefs, ids)) {
        if (!planned.contains(id))
            co_await service->cancel(id);
    }

    QStringList scheduled;
    for (const auto& n : plan) {
        // The clock is read anew for each entry because the awaited calls take time.
        if (n.at.toUTC() <= now().toUTC())
            continue;
        try {
            co_await service->schedule(n);
        } catch (const NotificationArgumentError&) {
            // The facility refuses an instant that passed by its own clock while
            // the re-plan was running.
            continue;
        }
        scheduled << QString::number(n.id);
    }
    // Ids that are not stored cannot be cancelled by the next plan: the re-plan fails.
    co_await writePreference<QStringList>(prefs, ids.key, scheduled);
}

}  // namespace velu
