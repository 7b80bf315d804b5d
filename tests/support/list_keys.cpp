/*
 * Drives a list with End, Home and the page keys and returns a sentence for each departure from
 * the expected focus. Each step reads the scroll position, sends one key, lets events settle, then
 * checks the focus against the Tab stops that shownWhole accepts. End comes before Page Up and
 * Home before Page Down, so the page keys have somewhere to go.
 */
#include "support/list_keys.h"

#include "core/ui/keyboard_focus.h"
#include "support/event_loop.h"

#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace velu::test {

bool shownWhole(const QWidget* viewport, const QWidget* w)
{
    // Both rectangles are in viewport coordinates, and mapTo needs `viewport` to be an ancestor of
    // `w`. In a viewport 100 high, a row 30 high at y = 80 ends at 109, past 99, and is refused.
    return w && w->isVisible() && viewport->rect().contains(QRect(w->mapTo(viewport, QPoint(0, 0)), w->size()));
}

QStringList listKeyFaults(const QWidget* viewport, const QWidget* content, const std::function<qreal()>& position)
{
    QStringList faults;
    // `first` picks which end of the stops shown whole must hold the focus after the key.
    const struct {
        Qt::Key key;
        bool first;
    } steps[] = {{Qt::Key_End, false}, {Qt::Key_PageUp, false},  {Qt::Key_PageUp, false},
                 {Qt::Key_Home, true}, {Qt::Key_PageDown, true}, {Qt::Key_PageDown, true}};
    const auto nameOf = [](const QWidget* w) {
        return w ? QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                 : QStringLiteral("nothing");
    };
    for (const auto& step : steps) {
        const QString key = QKeySequence(step.key).toString();
        const qreal before = position();
        QWidget* at = QApplication::focusWidget();
        QTest::keyClick(at ? at : const_cast<QWidget*>(content), step.key);
        drainEventLoop(2);
        QWidget* focus = QApplication::focusWidget();
        // isAncestorOf is false for `content` itself, so focus on the container counts as lost
        // too. The later steps would press keys elsewhere, hence the return.
        if (!focus || !content->isAncestorOf(focus)) {
            faults << QStringLiteral("%1 from %2: the focus went to %3").arg(key, nameOf(at), nameOf(focus));
            return faults;
        }
        const qreal after = position();
        if (after == before) {
            // At that end already: nothing moved, the focus stays.
            if (focus != at)
                faults << QStringLiteral("%1 at the end moved the focus to %2").arg(key, nameOf(focus));
            continue;
        }
        // A row taller than the view keeps the focus while part of it shows.
        const QRect focusAt(focus->mapTo(viewport, QPoint(0, 0)), focus->size());
        if (focusAt.height() > viewport->height() && focusAt.intersects(viewport->rect()))
            continue;
        if (!shownWhole(viewport, focus))
            faults << QStringLiteral("%1: the focus is on %2, not shown").arg(key, nameOf(focus));
        QList<QWidget*> shown = tabStops(content);
        shown.removeIf([viewport](QWidget* w) { return !shownWhole(viewport, w); });
        // A text field (the list's filter) would keep the list keys for itself.
        const auto typedInto = [](const QWidget* w) {
            return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w)
                   || qobject_cast<const QPlainTextEdit*>(w);
        };
        // Fields are dropped only while another stop is shown; when nothing but fields shows, they
        // stay candidates.
        if (!std::ranges::all_of(shown, typedInto))
            shown.removeIf(typedInto);
        QWidget* wanted = shown.isEmpty() ? nullptr : step.first ? shown.first() : shown.last();
        if (focus != wanted)
            faults << QStringLiteral("%1: the focus is on %2, not on %3").arg(key, nameOf(focus), nameOf(wanted));
        // A delayed scroll would show only now, after `after` was read.
        drainEventLoop(4);
        if (position() != after)
            faults << QStringLiteral("%1: the list moved on to %2 from %3").arg(key).arg(position()).arg(after);
    }
    return faults;
}

}  // namespace velu::test
