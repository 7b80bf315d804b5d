#pragma once

#include "core/ui/page_frame.h"
#include "features/zikr/domain/zikr.h"
#include "features/zikr/domain/zikr_session.h"

#include <QPointer>

#include <functional>

class QScrollArea;

namespace velu {

class Scope;
class ThemedLabel;
class ZikrStepsStrip;
class ZikrTapArea;

// The counting screen proper ("zikrSessionFrame"), made once the session has
// loaded: the zikr's name as the title, the steps strip, the current item's
// content ("zikr-item"; once complete, the done panel with "Start again" and
// "Back to list"), the item line and the two clocks, and the tap area, which
// calls `onTap`. Shows what it is given; reads the clock and today's status
// from the scope it is given, which it does not own.
class SessionFrame : public PageFrame {
    Q_OBJECT
public:
    SessionFrame(Scope& scope, const Zikr& zikr, std::function<void()> onTap, QWidget* parent = nullptr);
    ~SessionFrame() override;

    // Shows the session: its steps, its current item (made again only when the
    // item changes), the count and the clocks.
    void showSession(const ZikrSession& session);
    // The elapsed and counting clocks at the clock's now.
    void showClocks();
    // Today's line of the done panel, from today's status of the zikr.
    void showToday();
    // Where the counting happens, and where the focus starts.
    QWidget* tapArea() const;

private:
    QWidget* badged(const QString& badge, QWidget* content, QWidget* parent);
    QWidget* itemContent(const ZikrItem& item, QWidget* parent);
    QWidget* donePanel(QWidget* parent);
    void showContent();
    // Says what changed at the tap area since `before`: a count at its
    // milestones, the next item, the session's end.
    void sayChange(const ZikrSession& before);
    QString spokenItem(int index) const;

    Scope& m_scope;
    Zikr m_zikr;
    int m_total = 0;
    ZikrSession m_session;
    ThemedLabel* m_title;
    ZikrStepsStrip* m_steps;
    QScrollArea* m_itemScroll;
    ThemedLabel* m_itemLine;
    ThemedLabel* m_elapsed;
    ThemedLabel* m_counting;
    ZikrTapArea* m_tapArea;
    QPointer<ThemedLabel> m_todayLine;
    int m_contentKey = -2;
    bool m_shown = false;
};

}  // namespace velu
