#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"

#include <QList>
#include <QWidget>

#include <vector>

namespace velu {

class QuickTile;

// Tiles per row of the quick-access grid: all eight from 560 of width, else four.
int quickTilesPerRow(double availableWidth);

// The eight quick-access tiles in rows of eight (from 560 of width) or four,
// 12 apart; the qibla tile shows the bearing, the tawaf tile the rounds.
class QuickAccess : public QWidget {
    Q_OBJECT
public:
    QuickAccess(Scope& scope, QWidget* parent = nullptr);
    ~QuickAccess() override;
    void refresh();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {560, heightForWidth(560)}; }
    QSize minimumSizeHint() const override { return {280, heightForWidth(280)}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Every tile's height: room for the longest subtitle's lines at that width.
    int tileHeightFor(int width) const;
    void placeTiles();

    Scope& m_scope;
    QList<QuickTile*> m_tiles;
    std::vector<Subscription> m_subs;
    CoalescedRefresh m_refresh{this, [this] { refresh(); }};
};

}  // namespace velu
