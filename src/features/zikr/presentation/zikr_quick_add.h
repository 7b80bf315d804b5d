#pragma once

#include "features/zikr/domain/zikr.h"

#include <QWidget>

namespace velu {

// The editor's "Quick add" heading over one horizontally scrolling row
// ("quick-add"): the 33 · 33 · 34 set ("preset-33-33-34"), then the nine
// phrase chips ("phrase-0" … "phrase-8"), each right to left. A chip asks for
// its items; the page appends them.
class ZikrQuickAdd : public QWidget {
    Q_OBJECT
public:
    explicit ZikrQuickAdd(QWidget* parent = nullptr);
    ~ZikrQuickAdd() override;

Q_SIGNALS:
    void itemRequested(const ZikrSource& source, int repeat);
};

}  // namespace velu
