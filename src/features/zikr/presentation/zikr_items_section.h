#pragma once

#include "features/zikr/presentation/zikr_item_tile.h"

#include <QList>
#include <QWidget>

namespace velu {

class Scope;

// The editor's "Items" heading and one ZikrItemTile per item, in order. Shows
// the list it was made from; the page makes a new section when the list
// changes, and changes the list when a tile asks.
class ZikrItemsSection : public QWidget {
    Q_OBJECT
public:
    ZikrItemsSection(Scope& scope, const QList<ZikrEditItem>& items, QWidget* parent = nullptr);
    ~ZikrItemsSection() override;

Q_SIGNALS:
    void repeatEdited(int index, const QString& text);
    // The item at `from` asks to stand at `to` (one place up or down).
    void moveRequested(int from, int to);
    void removeRequested(int index);
};

}  // namespace velu
