#include "core/ui/focus_reveal.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace velu {
namespace {

// How far a span from `start` of `length` stands out of a view of `room`,
// `margin` from its edges: below 0 past the start, above 0 past the end. A
// span wholly shown stays (a list key that put the focus on a shown row does
// not move the list again); a span longer than the view shows its start.
int overshoot(int start, int length, int room, int margin)
{
    if (start >= 0 && start + length <= room)
        return 0;
    const int keep = std::min(margin, std::max(0, (room - length) / 2));
    if (start < keep)
        return start - keep;
    if (start + length > room - keep)
        return std::min(start - keep, start + length - (room - keep));
    return 0;
}

void reveal(QScrollArea* area, QWidget* target, int margin)
{
    QWidget* viewport = area->viewport();
    const auto at = [&] { return target->mapTo(viewport, QPoint(0, 0)); };
    const int down = overshoot(at().y(), target->height(), viewport->height(), margin);
    if (down != 0)
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + down);
    const auto across = [&] { return overshoot(at().x(), target->width(), viewport->width(), margin); };
    const int need = across();
    if (need == 0)
        return;
    QScrollBar* bar = area->horizontalScrollBar();
    // Right to left the bar's values run the other way: its maximum shows the
    // content's left end.
    bar->setValue(area->isRightToLeft() ? bar->value() - need : bar->value() + need);
}

}  // namespace

void revealInScrollAreas(QWidget* widget, int margin)
{
    if (!widget || !widget->isVisible())
        return;
    for (QWidget* w = widget->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (area && area->widget() && area->widget()->isAncestorOf(widget))
            reveal(area, widget, margin);
    }
}

void installFocusReveal()
{
    static QPointer<QObject> installed;
    if (installed || !qApp)
        return;
    installed = new QObject(qApp);
    QObject::connect(qApp, &QApplication::focusChanged, installed, [](QWidget*, QWidget* now) {
        if (!now || QApplication::mouseButtons() != Qt::NoButton)
            return;
        // After the area's own scroll on Tab and the layout of a page just shown.
        QTimer::singleShot(0, now, [target = QPointer<QWidget>(now)] {
            if (target && target->hasFocus())
                revealInScrollAreas(target);
        });
    });
}

}  // namespace velu
