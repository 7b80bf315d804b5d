/*
 * Turns the stored text into the published plan list and sends each edit back along one path: save
 * and remove change a copy of the list and hand it to write, which publishes it before storing it.
 * A text that decoded with losses waits in m_unreadText from build until a write has copied it to
 * the backup key.
 */
#include "features/audio/application/plans_controller.h"

#include "core/prefs/preference_store.h"
#include "core/prefs/stored_value.h"

namespace velu {

QList<RecitationPlan> PlansController::build()
{
    const PreferenceStorePtr& prefs = ref().watch(sharedPreferencesProvider);
    m_unreadText.reset();
    const std::optional<QString> stored = prefs->getString(kKey);
    if (!stored)
        return {};
    DecodedPlans decoded = decodePlans(*stored);
    if (decoded.lossy)
        m_unreadText = *stored;
    return std::move(decoded.plans);
}

std::optional<RecitationPlan> PlansController::find(const QString& id) const
{
    for (const RecitationPlan& plan : state()) {
        if (plan.id == id)
            return plan;
    }
    return std::nullopt;
}

QCoro::Task<void> PlansController::save(RecitationPlan plan)
{
    QList<RecitationPlan> next = state();
    auto same = std::find_if(next.begin(), next.end(), [&](const RecitationPlan& p) { return p.id == plan.id; });
    if (same != next.end())
        *same = std::move(plan);
    else
        next.append(std::move(plan));
    co_await write(std::move(next));
}

QCoro::Task<void> PlansController::remove(QString id)
{
    QList<RecitationPlan> next = state();
    next.removeIf([&](const RecitationPlan& p) { return p.id == id; });
    co_await write(std::move(next));
}

QCoro::Task<void> PlansController::write(QList<RecitationPlan> plans)
{
    auto self = keepAlive();
    // Encoded first, because the next line moves the list away.
    const QString text = encodePlans(plans);
    setState(std::move(plans));
    const PreferenceStorePtr prefs = ref().read(sharedPreferencesProvider);
    if (m_unreadText) {
        const QString unread = *m_unreadText;
        co_await writePreference<QString>(prefs, kBackupKey, unread);
        // A rebuild during the wait may have put a different unread text here. That one has no
        // backup yet, so only the text just copied is cleared.
        if (m_unreadText == unread)
            m_unreadText.reset();
    }
    co_await writePreferenceOrRestore<QString>(prefs, kKey, text, [this] { rebuild(); });
}

}  // namespace velu
