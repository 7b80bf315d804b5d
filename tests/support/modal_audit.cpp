/*
 * Runs an open overlay through a fixed course of focus, accessibility and key checks, gathering
 * faults instead of stopping at the first. The order matters: the focus found at the start is the
 * mark that Tab and Shift+Tab must come back to, the opener is tried before Escape is pressed, and
 * Escape comes last because it should end the overlay. The overlay may be deleted along the way,
 * so a QPointer tells whether it still stands.
 */
#include "support/modal_audit.h"

#include "core/ui/keyboard_focus.h"
#include "core/ui/modal_overlay.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace velu::test {
namespace {

class KeyCounter : public QObject {
public:
    int keys = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++keys;
        // Returning false lets the key go on to the watched widget, so counting does not shield
        // it.
        return false;
    }
};

QString nameOf(const QWidget* w)
{
    if (!w)
        return QStringLiteral("nothing");
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

}  // namespace

QStringList modalFaults(ModalOverlay* overlay, const QString& title, QWidget* opener)
{
    QStringList faults;
    QPointer<ModalOverlay> open = overlay;
    QSignalSpy finished(overlay, &ModalOverlay::finished);
    // False once the overlay is deleted, when nothing has the focus, and also when the overlay
    // itself has it, as isAncestorOf does not count the widget itself.
    const auto inside = [&] { return open && open->isAncestorOf(QApplication::focusWidget()); };

    QWidget* first = QApplication::focusWidget();
    if (!inside())
        faults << QStringLiteral("opens with the focus on %1, not inside").arg(nameOf(first));
    QAccessibleInterface* dialog = first ? QAccessible::queryAccessibleInterface(first) : nullptr;
    while (dialog && dialog->role() != QAccessible::Dialog)
        dialog = dialog->parent();
    if (!dialog || dialog->object() != overlay) {
        faults << QStringLiteral("no accessible dialog around the focus");
    } else {
        if (title.isEmpty() || dialog->text(QAccessible::Name) != title)
            faults << QStringLiteral("dialog named \"%1\", not \"%2\"").arg(dialog->text(QAccessible::Name), title);
        if (!dialog->state().modal)
            faults << QStringLiteral("dialog not modal");
    }

    const QList<QWidget*> stops = tabStops(overlay->panel());
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        int round = 0;
        // Three stops allow 8 presses; the loop ends sooner once the focus is back on `first` or
        // has left.
        for (int i = 1; i <= 2 * stops.size() + 2 && !round && inside(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), key);
            if (!inside())
                faults << QStringLiteral("%1 %2 left it for %3")
                              .arg(i)
                              .arg(key == Qt::Key_Tab ? "Tab" : "Shift+Tab", nameOf(QApplication::focusWidget()));
            else if (QApplication::focusWidget() == first)
                round = i;
        }
        if (inside() && !round)
            faults << QStringLiteral("%1 never came round").arg(key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
    }

    KeyCounter counter;
    if (opener) {
        opener->installEventFilter(&counter);
        opener->setFocus(Qt::OtherFocusReason);
        if (!inside())
            faults << QStringLiteral("the page behind took the focus");
        // keyClick delivers to `opener` itself wherever the focus is, so the key has to be stopped
        // before the counter's filter sees it.
        QTest::keyClick(opener, Qt::Key_Space);
        QTest::keyClick(opener, Qt::Key_Return);
    }
    if (open) {
        QWidget* last = stops.isEmpty() ? open.data() : stops.last();
        last->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    // The spy has listened since the start, so finishing early or twice is a fault too. The count
    // is tested before first(), which needs an entry.
    if (finished.count() != 1 || finished.first().value(0).toInt() != -1)
        faults << QStringLiteral("Escape from its last stop did not dismiss it");
    if (opener && QApplication::focusWidget() != opener)
        faults << QStringLiteral("the focus went to %1, not back to %2")
                      .arg(nameOf(QApplication::focusWidget()), nameOf(opener));
    if (counter.keys > 0)
        faults << QStringLiteral("%1 keys reached the page behind").arg(counter.keys);
    if (opener)
        opener->removeEventFilter(&counter);
    // Comes after the count was checked, so this call cannot pass for a working Escape.
    if (open)
        open->finish(-1);
    if (!QTest::qWaitFor([&] { return open.isNull(); }, 5000))
        faults << QStringLiteral("still there after closing");
    return faults;
}

}  // namespace velu::test
