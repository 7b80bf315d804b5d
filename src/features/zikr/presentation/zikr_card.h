#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/swipe_to_delete.h"
#include "features/zikr/domain/zikr.h"

class QHBoxLayout;
class QVBoxLayout;

namespace velu {

class ProgressRing;
class SoftCard;
class ThemedLabel;

// Today's ring of a zikr due several times a day: done / total in `primary` on
// the soft surface, "{done}/{total}" inside, 48 × 48.
class TodayRing : public QWidget {
    Q_OBJECT
public:
    TodayRing(int done, int total, QWidget* parent = nullptr);
    ~TodayRing() override;
    int done() const { return m_done; }
    int total() const { return m_total; }
    QString text() const;

private:
    int m_done;
    int m_total;
    ProgressRing* m_ring;
    ThemedLabel* m_label;
};

// One zikr of the list: its today mark, name, content, schedule and today's
// line, with edit and share; a tap opens the counting screen. Swiped towards
// the start edge (or by its named action "Delete {name}") it asks, then deletes.
class ZikrCard : public SwipeToDelete {
    Q_OBJECT
public:
    ZikrCard(Scope& scope, const Zikr& zikr, QWidget* parent = nullptr);
    ~ZikrCard() override;

    const Zikr& zikr() const { return m_zikr; }
    SoftCard* card() const { return m_card; }
    // Asks, then deletes and waits for it (the accessible action's way).
    QCoro::Task<void> deleteAfterAsking();

private:
    void refreshStatus();

    Scope& m_scope;
    Zikr m_zikr;
    SoftCard* m_card;
    QHBoxLayout* m_row;
    QWidget* m_leading;
    QVBoxLayout* m_texts;
    ThemedLabel* m_status;
    Subscription m_statusSub;
    // Listeners hear of a change while the provider still builds: read it on the next turn.
    CoalescedRefresh m_refresh{this, [this] { refreshStatus(); }};
};

// The confirmation of a delete: the zikr's name over "Delete this zikr and its
// history?", with Cancel and Delete; true only for Delete.
QCoro::Task<bool> confirmZikrDelete(QWidget* from, QString name);

}  // namespace velu
