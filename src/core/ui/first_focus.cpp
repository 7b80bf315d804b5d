/*
 * Moves the focus to a widget once: straight away if it is already visible, else from an event
 * filter that waits for its first Show event. Both ways end in takeFocus, which tests the state
 * again after its delay, as the focus may have moved by then.
 */
#include "core/ui/first_focus.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace velu {
namespace {

void takeFocus(QPointer<QWidget> page, QPointer<QWidget> target)
{
    // Two turns: the router places the focus on a page shown on the turn after it shows.
    QTimer::singleShot(0, target, [page, target] {
        QTimer::singleShot(0, target, [page, target] {
            // Either widget may be destroyed, hidden or disabled during the two turns.
            if (!page || !target || !target->isVisible() || !target->isEnabled())
                return;
            const QWidget* focus = target->window()->focusWidget();
            if (!focus || !focus->isVisible() || page->isAncestorOf(focus) || focus == page)
                target->setFocus(Qt::OtherFocusReason);
        });
    });
}

class FirstShow : public QObject {
public:
    // Owned by the target, so a target that never shows takes its filter along.
    FirstShow(QWidget* page, QWidget* target) : QObject(target), m_page(page) { target->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            takeFocus(m_page, static_cast<QWidget*>(watched));
            // Deferred, because this object's own eventFilter is still running.
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_page;
};

}  // namespace

void focusWhenFirstShown(QWidget* page, QWidget* target)
{
    if (target->isVisible())
        takeFocus(page, target);
    else
        new FirstShow(page, target);
}

}  // namespace velu
