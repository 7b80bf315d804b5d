#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/page_frame.h"
#include "features/prayer_times/domain/prayer.h"

#include <qcorotask.h>

#include <array>

class QStackedWidget;

namespace velu {

class DayCycleView;
class IconView;
class PillButton;
class PrayerRow;
class SoftCard;
class ThemedLabel;
struct PrayerView;

// The prayer times screen ("/prayer"): the place, today's dates, how many
// alerts are on, the next prayer with its countdown and the day-cycle dial,
// and today's six times with a bell per prayer. Without a place it shows the
// place prompt. Holds no state of its own; does not own the scope.
class PrayerPage : public PageFrame {
    Q_OBJECT
public:
    explicit PrayerPage(Scope& scope, QWidget* parent = nullptr);
    ~PrayerPage() override;

    // The bell's action: off when on; on asks through the alerts controller and
    // tells a refusal.
    QCoro::Task<void> toggleAlert(Prayer prayer);

protected:
    void retranslate() override;

private:
    QWidget* buildContent();
    void refresh();
    void showView(const PrayerView& view);
    void showFailure(const QString& text);
    void showFailed(bool failed);

    Scope& m_scope;
    Subscription m_viewSub;
    Subscription m_alertsSub;
    CoalescedRefresh m_refresh{this, [this] { refresh(); }};

    QStackedWidget* m_stack = nullptr;
    QWidget* m_prompt = nullptr;
    QWidget* m_content = nullptr;
    ThemedLabel* m_error = nullptr;
    SoftCard* m_failedCard = nullptr;
    QWidget* m_summary = nullptr;
    SoftCard* m_nextCard = nullptr;
    SoftCard* m_rowsCard = nullptr;
    PillButton* m_placeChip = nullptr;
    ThemedLabel* m_dateLine = nullptr;
    IconView* m_summaryIcon = nullptr;
    ThemedLabel* m_summaryText = nullptr;
    ThemedLabel* m_nextLabel = nullptr;
    ThemedLabel* m_nextName = nullptr;
    ThemedLabel* m_nextTime = nullptr;
    ThemedLabel* m_countdown = nullptr;
    QWidget* m_timeRow = nullptr;
    ThemedLabel* m_nextUnknown = nullptr;
    DayCycleView* m_dial = nullptr;
    std::array<PrayerRow*, 6> m_rows{};
};

}  // namespace velu
