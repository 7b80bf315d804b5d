#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/page_frame.h"
#include "features/zikr/domain/zikr.h"

#include <QHash>
#include <QPointer>

#include <vector>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace velu {

class EmptyState;
class HeroHeader;
class LinearProgress;
class LoadState;
class MonthCard;
class ThemedLabel;
class ZikrCard;

// The root of the zikr tab ("/zikr", key "page-zikr"): today's progress over
// the zikrs due today, one card per zikr (tap to count, edit, share, swipe or
// the named action to delete; past the first 40, built as the list is
// scrolled towards it), the month calendar, and the empty state when there is
// no zikr. While the list loads, or when it failed, the header and the
// loading or failure state.
// Its title stands in the frame's top bar, where every tab has its title.
// Keeps no state of its own.
class ZikrListPage : public PageFrame {
    Q_OBJECT
public:
    explicit ZikrListPage(Scope& scope, QWidget* parent = nullptr);
    ~ZikrListPage() override;

    // The card of a zikr once built, else null.
    ZikrCard* cardOf(qint64 id) const { return m_cards.value(id); }
    // The zikrs whose cards stand in the list, in order: all of a short list,
    // else the first ones, as many as the list was scrolled towards.
    QList<qint64> shownIds() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void refreshHeader();
    void placeCards(const QList<Zikr>& zikrs);
    // Lets more cards be built when the last one built is near the view.
    void buildNearView();
    void placeAddButton();

    Scope& m_scope;
    QScrollArea* m_scroll;
    QWidget* m_inner;
    QVBoxLayout* m_column;
    QVBoxLayout* m_body;
    QVBoxLayout* m_cardsColumn;
    ThemedLabel* m_title;
    HeroHeader* m_header;
    ThemedLabel* m_today;
    LinearProgress* m_todayBar;
    QPointer<EmptyState> m_empty;
    LoadState* m_load;
    QPointer<MonthCard> m_month;
    QPushButton* m_add;
    QHash<qint64, ZikrCard*> m_cards;
    QList<Zikr> m_shown;
    int m_limit = 0;   // the zikrs that may have a card, from the first
    int m_placed = 0;  // the first zikrs of m_shown whose cards are placed
    QString m_language;
    std::vector<Subscription> m_subs;
    CoalescedRefresh m_refresh{this, [this] { refresh(); }};
};

}  // namespace velu
