#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/soft_card.h"
#include "features/zikr/domain/local_day.h"

#include <QSet>

namespace velu {

class ThemedLabel;
class MonthGridView;

// The dot diameter of a day for a grid `width` wide: a seventh less 12, within 20..28.
double monthDotSize(double width);

// The calendar card at the end of the zikr list: the current month, Monday
// first (right to left in Arabic and Urdu), the days with a completed session
// filled, today ringed, days to come dimmed, and the count of this month's days
// with the current run. Follows the month activity; changes nothing.
class MonthCard : public SoftCard {
    Q_OBJECT
public:
    explicit MonthCard(Scope& scope, QWidget* parent = nullptr);
    ~MonthCard() override;

    MonthGridView* grid() const { return m_grid; }
    QString headingText() const;
    QString countText() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    Scope& m_scope;
    ThemedLabel* m_month;
    ThemedLabel* m_count;
    MonthGridView* m_grid;
    Subscription m_activity;
    CoalescedRefresh m_refresh{this, [this] { refresh(); }};
};

// The grid of one month: the weekday row, the blanks before day 1, one cell a
// day. Cells of done days are named "day-YYYY-MM-DD".
class MonthGridView : public QWidget {
    Q_OBJECT
public:
    explicit MonthGridView(QWidget* parent = nullptr);
    ~MonthGridView() override;

    void setMonth(int year, int month, const QSet<LocalDay>& done, const LocalDay& today);
    int leadingBlanks() const { return m_blanks; }
    int dayCount() const { return int(m_days.size()); }
    // Where the cell of day `n` (1-based) lies.
    QRectF cellRect(int n) const;
    double dotSize() const { return monthDotSize(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeMarkers();
    void nameMarkers();

    QList<LocalDay> m_days;
    QSet<LocalDay> m_done;
    LocalDay m_today;
    int m_blanks = 0;
    QList<QWidget*> m_markers;
};

}  // namespace velu
