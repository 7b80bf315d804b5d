#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/soft_card.h"

class QPushButton;

namespace velu {

class DayCycleView;
class PillLabel;
class ThemedLabel;

// The home page's next-prayer card (key "home-next-prayer"): the next prayer,
// its time, the place and the countdown over the day-cycle dial; the city
// prompt without a place; the error display when the place has no times
// today. Follows the prayer view's minute tick.
class HomeNextPrayer : public SoftCard {
    Q_OBJECT
public:
    explicit HomeNextPrayer(Scope& scope, QWidget* parent = nullptr);
    ~HomeNextPrayer() override;
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    Scope& m_scope;
    Subscription m_viewSub;
    CoalescedRefresh m_refresh{this, [this] { refresh(); }};
    QWidget* m_body = nullptr;
    QWidget* m_withView = nullptr;
    QWidget* m_noView = nullptr;
    ThemedLabel* m_label = nullptr;
    QPushButton* m_viewAll = nullptr;
    ThemedLabel* m_name = nullptr;
    ThemedLabel* m_time = nullptr;
    ThemedLabel* m_place = nullptr;
    PillLabel* m_countdown = nullptr;
    ThemedLabel* m_unknown = nullptr;
    ThemedLabel* m_promptTitle = nullptr;
    ThemedLabel* m_promptLine = nullptr;
    QPushButton* m_chooseCity = nullptr;
    QWidget* m_failed = nullptr;
    ThemedLabel* m_failedText = nullptr;
    ThemedLabel* m_failedPlace = nullptr;
    DayCycleView* m_dial = nullptr;
};

}  // namespace velu
