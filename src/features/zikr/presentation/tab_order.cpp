/*
 * Links a part's Tab stops into the window's focus chain, each after the one before it, and finds
 * a part's last stop so that something else can follow it.
 */
#include "features/zikr/presentation/tab_order.h"

#include <QWidget>

namespace velu {

namespace {

bool isTabOrderStop(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

}  // namespace

void placeInTabOrder(QWidget* after, QWidget* part)
{
    QWidget* previous = after;
    if (isTabOrderStop(part)) {
        QWidget::setTabOrder(previous, part);
        // Moves the anchor along: stops A and B placed after X give X, A, B.
        previous = part;
    }
    for (QWidget* widget : part->findChildren<QWidget*>()) {
        if (isTabOrderStop(widget)) {
            QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    }
}

QWidget* lastTabStop(QWidget* part)
{
    QWidget* last = part;
    for (QWidget* widget : part->findChildren<QWidget*>()) {
        if (isTabOrderStop(widget))
            last = widget;
    }
    return last;
}

}  // namespace velu
