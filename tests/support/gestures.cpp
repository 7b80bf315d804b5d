/*
 * Sends made-up input straight to a widget: a left-button drag of stepped moves, or text as one
 * key press and release per QChar.
 */
#include "support/gestures.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

namespace velu::test {

void swipeTowardsStart(QWidget* widget, int distance)
{
    const QPoint from(widget->width() - 20, widget->height() / 2);
    const int towardsStart = widget->layoutDirection() == Qt::RightToLeft ? 1 : -1;
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    // For a distance of 50 the moves are at 20 and 40, and the release lands at 50.
    for (int step = 20; step <= distance; step += 20)
        QTest::mouseMove(widget, from + QPoint(towardsStart * step, 0));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, from + QPoint(towardsStart * distance, 0));
}

void typeInto(QWidget* target, const QString& text)
{
    for (QChar c : text) {
        // The key code is unknown, so the target has only the event's text to go by.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &up);
    }
    QApplication::processEvents();
}

}  // namespace velu::test
