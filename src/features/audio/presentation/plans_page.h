#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/page_frame.h"
#include "features/audio/domain/recitation_plan.h"

#include <QPointer>

#include <optional>

#include <vector>

class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace velu {

class PlanBar;
class PlanCard;

// The saved recitation plans ("/quran/plans", key "page-plans"): one card per
// plan in the saved order, or the empty state; the floating "New plan"
// button while no plan is loaded in the player, else the plan bar.
class PlansPage : public PageFrame {
    Q_OBJECT
public:
    explicit PlansPage(Scope& scope, QWidget* parent = nullptr);
    ~PlansPage() override;

    // The cards shown, in order.
    QList<PlanCard*> cards() const;

    // The saved plan of this id, or none.
    std::optional<RecitationPlan> plans(const QString& id) const;
    // Asks whether to delete the plan (its name and "Delete this plan?").
    QCoro::Task<bool> askDelete(RecitationPlan plan);
    // Asks, and deletes the plan on a yes; completes with the answer.
    QCoro::Task<bool> confirmDelete(RecitationPlan plan);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void retranslate() override;

private:
    void fill();
    void refreshCards();
    void updateFloatingButton();
    void placeFloatingButton();
    void openEditor(const QString& location);

    Scope& m_scope;
    std::vector<Subscription> m_subs;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_empty = nullptr;
    QScrollArea* m_list = nullptr;
    QVBoxLayout* m_column = nullptr;
    QPushButton* m_new = nullptr;
    PlanBar* m_bar = nullptr;
    QList<QPointer<PlanCard>> m_cards;
    QList<QWidget*> m_rows;
    CoalescedRefresh m_fill{this, [this] { fill(); }};
    CoalescedRefresh m_names{this, [this] { refreshCards(); }};
};

}  // namespace velu
