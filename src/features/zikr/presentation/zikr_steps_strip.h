#pragma once

#include "features/zikr/domain/zikr.h"
#include "features/zikr/domain/zikr_session.h"

#include <QList>
#include <QWidget>

class QPropertyAnimation;
class QScrollArea;

namespace velu {

class LinearProgress;
class ThemedLabel;
class ZikrStepChip;

// The steps band: 36 times the text scale clamped to 1..2.
int stepsBandHeight(double textScale);

// The counting screen's strip of steps ("zikrSteps"): one ZikrStepChip per
// item in a band that scrolls sideways to keep the current one in the middle,
// over the overall progress ("zikrProgress") and "{done} / {total}"
// ("zikr-total").
class ZikrStepsStrip : public QWidget {
    Q_OBJECT
public:
    ZikrStepsStrip(const QList<ZikrItem>& items, QWidget* parent = nullptr);
    ~ZikrStepsStrip() override;

    // Shows the session's steps and progress out of `total` counts.
    void showSession(const ZikrSession& session, int total);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // After the next frame, brings the current chip to the middle of the strip
    // (at once when shown after a change made while hidden).
    void follow(bool animate);
    // The scroll value that puts `chip` in the middle of the strip, within its ends.
    int middleOf(const QWidget* chip) const;

    QList<ZikrItem> m_items;
    QScrollArea* m_scroll;
    QList<ZikrStepChip*> m_chips;
    LinearProgress* m_bar;
    ThemedLabel* m_total;
    QPropertyAnimation* m_animation;
    int m_followed = -2;  // -2: not shown yet; -1: no current chip
    bool m_followWhenShown = false;
};

}  // namespace velu
