#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/soft_card.h"

#include <vector>

namespace velu {

class ElidedLine;
class FilledIconButton;
class RoundIconButton;

// The bar that controls the plan being played (key "plan-bar"): the current
// step's name, its pass, ayah and load state, previous step / play-pause /
// next step / stop, and a thin bar of the tracks heard so far. It takes no
// space while no plan has a current track.
class PlanBar : public SoftCard {
    Q_OBJECT
public:
    explicit PlanBar(Scope& scope, QWidget* parent = nullptr);
    ~PlanBar() override;

    QSize sizeHint() const override;
    // The share of the queue's tracks reached, 0..1 (the thin bar's value).
    double progress() const { return m_progress; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    Scope& m_scope;
    std::vector<Subscription> m_subs;
    bool m_watchesSurahs = false;
    double m_progress = 0;
    bool m_saidFailure = false;
    ElidedLine* m_title = nullptr;
    ElidedLine* m_status = nullptr;
    RoundIconButton* m_previous = nullptr;
    FilledIconButton* m_toggle = nullptr;
    RoundIconButton* m_next = nullptr;
    RoundIconButton* m_stop = nullptr;
    QWidget* m_track = nullptr;
    CoalescedRefresh m_refresh{this, [this] { refresh(); }};
};

}  // namespace velu
