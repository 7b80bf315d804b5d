#pragma once

#include "core/location/location_result.h"
#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/page_frame.h"

#include <qcorotask.h>

class QPushButton;
class QStackedWidget;

namespace velu {

class CompassDial;
class DialArea;
class NoticeLine;
class ThemedLabel;

// The qibla screen ("/qibla"): the dial turning with the device, the bearing in
// words, the distance to the Kaaba and how it was measured, and the one-shot
// position button. While shown it keeps the live position stream and the
// compass running, follows every live fix and taps once on turning into the
// qibla. Does not own the scope.
class QiblaPage : public PageFrame {
    Q_OBJECT
public:
    explicit QiblaPage(Scope& scope, QWidget* parent = nullptr);
    ~QiblaPage() override;

    // The one-shot position request of the GPS buttons; a fix starts live
    // following, a refusal shows a snack bar while the page still stands.
    QCoro::Task<void> useGps();

protected:
    void retranslate() override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildNoPlace();
    QWidget* buildCompass();
    QWidget* buildDistance();
    QPushButton* buildGpsButton(QWidget* parent);
    void refresh();
    // A refresh that failed: the notice tells it; the rest keeps its last state.
    void showRefreshError();
    void onAligned(bool aligned);

    Scope& m_scope;
    Subscription m_targetSub;
    Subscription m_compassSub;
    Subscription m_alignedSub;
    Subscription m_liveSub;
    bool m_aligned = false;
    CoalescedRefresh m_refresh{this, [this] { refresh(); }, [this](std::exception_ptr) { showRefreshError(); }};

    QStackedWidget* m_stack = nullptr;
    QWidget* m_noPlace = nullptr;
    QWidget* m_compass = nullptr;
    QPushButton* m_chooseCity = nullptr;
    QList<QPushButton*> m_gpsButtons;
    NoticeLine* m_notice = nullptr;
    DialArea* m_area = nullptr;
    CompassDial* m_dial = nullptr;
    ThemedLabel* m_bearing = nullptr;
    ThemedLabel* m_status = nullptr;
    QWidget* m_distance = nullptr;
    ThemedLabel* m_atKaaba = nullptr;
    ThemedLabel* m_distanceTitle = nullptr;
    ThemedLabel* m_main = nullptr;
    ThemedLabel* m_cm = nullptr;
    ThemedLabel* m_miles = nullptr;
    QWidget* m_liveRow = nullptr;
    ThemedLabel* m_liveText = nullptr;
    ThemedLabel* m_originLine = nullptr;
};

}  // namespace velu
