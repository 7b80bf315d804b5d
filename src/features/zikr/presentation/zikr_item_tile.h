#pragma once

#include "features/zikr/domain/zikr.h"

#include <QWidget>

namespace velu {

class Scope;

// The most times an item is said; a larger count typed is held at it, and
// its tile says so.
inline constexpr int kMaxZikrRepeat = 9999;

// One item of the zikr being edited: its source and its target as typed.
struct ZikrEditItem {
    ZikrSource source;
    QString repeat;
};

// One row of the editor's item list ("zikr-item-<i>"): the item's title (two
// lines at most, cut with an ellipsis) and kind, a thumbnail before a picture,
// then its target field ("repeat-<i>", "×" before the number, in the
// interface's digits), move up, move down and remove; under them, while the
// count typed is past kMaxZikrRepeat, the limit ("repeat-limit-<i>"). Asks;
// the page changes the list.
class ZikrItemTile : public QWidget {
    Q_OBJECT
public:
    // `index` of `count` items; the surah names come from the scope.
    ZikrItemTile(Scope& scope, const ZikrEditItem& item, int index, int count, QWidget* parent = nullptr);
    ~ZikrItemTile() override;

Q_SIGNALS:
    void repeatEdited(const QString& text);
    void moveUpRequested();
    void moveDownRequested();
    void removeRequested();
};

}  // namespace velu
