#pragma once

#include "core/location/location_result.h"
#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/page_frame.h"

#include <qcorotask.h>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace velu {

class CompassDial;
class DialArea;
class NoticeBox;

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
    NoticeBox* m_notice = nullptr;
    DialArea* m_area = nullptr;
    CompassDial* m_dial = nullptr;
    QLabel* m_bearing = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_distance = nullptr;
    QLabel* m_atKaaba = nullptr;
    QLabel* m_distanceTitle = nullptr;
    QLabel* m_main = nullptr;
    QLabel* m_cm = nullptr;
    QLabel* m_miles = nullptr;
    QWidget* m_liveRow = nullptr;
    QLabel* m_liveText = nullptr;
    QLabel* m_originLine = nullptr;
};

}  // namespace velu
