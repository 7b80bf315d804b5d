#pragma once

#include "core/state/state.h"
#include "features/audio/domain/recitation_plan.h"

#include <QList>
#include <QString>

#include <optional>

namespace velu {

// The saved recitation plans, kept whole under "recitation_plans". The list
// in memory is the truth once read: every change publishes the new list, then
// rewrites the whole value (PreferenceWriteError to the caller when that write
// does not land, the list staying published).
//
// A stored text that does not read in full loses only what does not read; the
// text itself is first copied to "recitation_plans_backup" before anything
// writes over it, and no write goes ahead while that copy fails.
class PlansController : public Notifier<QList<RecitationPlan>> {
public:
    static inline const QString kKey = QStringLiteral("recitation_plans");
    static inline const QString kBackupKey = QStringLiteral("recitation_plans_backup");

    QList<RecitationPlan> build() override;

    // Replaces the first plan with the same id in its place, or appends it.
    QCoro::Task<void> save(RecitationPlan plan);
    // Removes every plan with this id.
    QCoro::Task<void> remove(QString id);

    // The saved plan with this id, or none.
    std::optional<RecitationPlan> find(const QString& id) const;

private:
    QCoro::Task<void> write(QList<RecitationPlan> plans);

    std::optional<QString> m_unreadText;  // a stored text not yet backed up
};

inline const NotifierProvider<PlansController> plansProvider{"plansProvider"};

}  // namespace velu
