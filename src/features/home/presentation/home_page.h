#pragma once

#include "core/state/state.h"
#include "features/prayer_times/presentation/prayer_widgets.h"
#include "core/ui/soft_card.h"

#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace velu {

class DayCycleView;
class HomeHeader;
class QuickAccess;
class QuranCard;
class SectionTitle;
class ZikrSection;
class PillLabel;
class ThemedLabel;

// Tiles per row of the quick-access grid: all eight from 560 of width, else four.
int quickTilesPerRow(double availableWidth);

// The home page's next-prayer card (key "home-next-prayer"): the next prayer,
// its time, the place and the countdown over the day-cycle dial; the city
// prompt without a place. Follows the prayer view's minute tick.
class HomeNextPrayer : public SoftCard {
    Q_OBJECT
public:
    explicit HomeNextPrayer(Scope& scope, QWidget* parent = nullptr);
    ~HomeNextPrayer() override;
    void refresh();

private:
    Scope& m_scope;
    Subscription m_viewSub;
    QWidget* m_body = nullptr;
    QWidget* m_withView = nullptr;
    QWidget* m_noView = nullptr;
    ThemedLabel* m_label = nullptr;
    QPushButton* m_viewAll = nullptr;
    ThemedLabel* m_name = nullptr;
    ThemedLabel* m_time = nullptr;
    ThemedLabel* m_place = nullptr;
    PillLabel* m_countdown = nullptr;
    ThemedLabel* m_promptTitle = nullptr;
    ThemedLabel* m_promptLine = nullptr;
    QPushButton* m_chooseCity = nullptr;
    DayCycleView* m_dial = nullptr;
};

// The first tab's root ("/", key "page-home"): the day at a glance and the way
// to every feature. Holds no state; each section follows its providers.
// Does not own the scope.
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(Scope& scope, QWidget* parent = nullptr);
    ~HomePage() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    Scope& m_scope;
    std::vector<Subscription> m_subs;
    CoalescedRefresh m_refresh{this, [this] { refresh(); }};
    HomeHeader* m_header = nullptr;
    HomeNextPrayer* m_next = nullptr;
    QuickAccess* m_quick = nullptr;
    QuranCard* m_quran = nullptr;
    ZikrSection* m_zikr = nullptr;
    SectionTitle* m_verseTitle = nullptr;
};

}  // namespace velu
