#include "core/ui/keyboard_focus.h"

#include "core/ui/accessible_changes.h"
#include "core/ui/focus_reveal.h"
#include "core/ui/focus_ring.h"
#include "core/ui/modal_overlay.h"
#include "core/ui/page_frame.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace velu {
namespace {

bool& keyboardInput()
{
    static bool keyboard = false;
    return keyboard;
}

// The page the platform's Back key leaves from `focus` (the window when
// nothing has the focus): the nearest page around it that shows Back, else,
// from outside every page (the navigation), the page on show. None while a
// menu, sheet or dialog is open over it, or for a text field's Backspace
// (the Back key of some platforms).
PageFrame* pageToLeave(QWidget* focus, const QKeyEvent* key)
{
    if (!focus || QApplication::activePopupWidget())
        return nullptr;
    if (key->key() == Qt::Key_Backspace && focus->testAttribute(Qt::WA_InputMethodEnabled))
        return nullptr;
    QWidget* window = focus->window();
    if (ModalOverlay::topmostIn(window))
        return nullptr;
    bool inPage = false;
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        if (auto* page = qobject_cast<PageFrame*>(w)) {
            if (page->canGoBack())
                return page;
            inPage = true;
        }
    }
    if (inPage)
        return nullptr;
    for (auto* page : window->findChildren<PageFrame*>()) {
        if (page->isVisible() && page->canGoBack())
            return page;
    }
    return nullptr;
}

class KeyboardRules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            keyboardInput() = true;
            auto* key = static_cast<QKeyEvent*>(event);
            // The platform's Back (Alt+Left here) goes back from any control,
            // before a button takes Left to move the focus.
            QWidget* focus = QApplication::focusWidget();
            if (key->matches(QKeySequence::Back)
                && (watched == focus
                    || (!focus && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()))) {
                if (PageFrame* page = pageToLeave(focus ? focus : static_cast<QWidget*>(watched), key)) {
                    if (!key->isAutoRepeat())
                        page->goBack();
                    return true;
                }
            }
            const bool activate = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            auto* button = qobject_cast<QAbstractButton*>(watched);
            // Qt's buttons take Return only in a dialog (as its default); here
            // every button takes it, as Space.
            if (activate && button && button->isEnabled() && button == focus
                && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                // Nothing below an open sheet or dialog is clicked.
                if (ModalOverlay* top = ModalOverlay::topmostIn(button->window()); top && !top->isAncestorOf(button))
                    return true;
                if (!key->isAutoRepeat())
                    button->click();
                return true;
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            keyboardInput() = false;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

constexpr char kReadBody[] = "veluReadBody";

// A body read with the arrow and page keys is called by what it lies in: a
// named body (a mushaf page), its sheet or dialog, else its page, else the
// nearest heading (unless it has a name of its own).
class BodyAccessible final : public QAccessibleWidget {
public:
    explicit BodyAccessible(QWidget* body) : QAccessibleWidget(body, QAccessible::Pane) {}
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        for (QWidget* up = widget()->parentWidget(); up; up = up->parentWidget()) {
            if (up->property(kReadBody).toBool() && !up->accessibleName().isEmpty())
                return up->accessibleName();
            QString name;
            if (auto* overlay = qobject_cast<ModalOverlay*>(up))
                name = overlay->title();
            else if (auto* frame = qobject_cast<PageFrame*>(up))
                name = frame->title().isEmpty() ? frame->accessibleName() : frame->title();
            // A page whose title is not its frame's (a reader's) is called by its heading, below.
            if (!name.isEmpty())
                return name;
        }
        // Else by the first heading it holds (a welcome page's title), or the
        // first beside it, nearest first (a reader's title over its list).
        for (QWidget* around = widget(); around && !around->isWindow(); around = around->parentWidget()) {
            if (const QString heading = firstHeading(around); !heading.isEmpty())
                return heading;
        }
        return widget()->window()->windowTitle();
    }

private:
    static QString firstHeading(const QWidget* in)
    {
        for (QWidget* inner : in->findChildren<QWidget*>()) {
            QAccessibleInterface* face =
                inner->isVisibleTo(in) ? QAccessible::queryAccessibleInterface(inner) : nullptr;
            if (face && face->role() == QAccessible::Heading && !face->text(QAccessible::Name).isEmpty())
                return face->text(QAccessible::Name);
        }
        return {};
    }
};

QAccessibleInterface* bodyFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->property(kReadBody).toBool()) {
        // Named by its page or heading, which change with the language.
        watchComputedText(widget);
        return new BodyAccessible(widget);
    }
    return nullptr;
}

}  // namespace

QList<QWidget*> tabStops(const QWidget* root)
{
    QList<QWidget*> stops;
    if (!root)
        return stops;
    const auto takes = [root](QWidget* w) {
        return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isEnabled()
               && (w == root || w->isVisibleTo(const_cast<QWidget*>(root)));
    };
    auto* self = const_cast<QWidget*>(root);
    if (takes(self))
        stops << self;
    // The focus chain runs through the whole window; the widgets inside
    // `root` are those it has as an ancestor.
    for (QWidget* w = self->nextInFocusChain(); w && w != self; w = w->nextInFocusChain()) {
        if (root->isAncestorOf(w) && takes(w))
            stops << w;
    }
    return stops;
}

bool focusFirstControl(QWidget* root, Qt::FocusReason reason)
{
    const QList<QWidget*> stops = tabStops(root);
    if (stops.isEmpty())
        return false;
    stops.first()->setFocus(reason);
    return true;
}

bool focusFirstShownControl(QWidget* root, Qt::FocusReason reason)
{
    const QList<QWidget*> stops = tabStops(root);
    if (stops.isEmpty())
        return false;
    // A stop scrolled out of its view shows nothing of itself.
    const auto shown = std::ranges::find_if(stops, [](QWidget* w) { return !w->visibleRegion().isEmpty(); });
    (shown != stops.end() ? *shown : stops.first())->setFocus(reason);
    return true;
}

void keepFocusInView(const QWidget* viewport, const QWidget* content, ShownEnd end)
{
    QWidget* focus = QApplication::focusWidget();
    if (!viewport || !content || !focus || (focus != content && !content->isAncestorOf(focus)))
        return;
    const QRect view = viewport->rect();
    const auto shownAt = [viewport](const QWidget* w) { return QRect(w->mapTo(viewport, QPoint(0, 0)), w->size()); };
    const QRect at = shownAt(focus);
    if (focus->isVisible() && (view.contains(at) || (at.height() > view.height() && at.intersects(view))))
        return;
    QList<QWidget*> stops = tabStops(content);
    // A text field (a list's filter) keeps Home, End and the page keys for
    // itself: the list keys would stop moving the list.
    const auto keepsListKeys = [](const QWidget* w) { return w->testAttribute(Qt::WA_InputMethodEnabled); };
    if (!std::ranges::all_of(stops, keepsListKeys))
        stops.removeIf(keepsListKeys);
    if (end == ShownEnd::last)
        std::reverse(stops.begin(), stops.end());
    QWidget* partly = nullptr;
    for (QWidget* stop : stops) {
        const QRect r = shownAt(stop);
        if (view.contains(r)) {
            stop->setFocus(end == ShownEnd::first ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
        if (!partly && r.intersects(view))
            partly = stop;
    }
    if (partly)
        partly->setFocus(end == ShownEnd::first ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void handFocusOver(QWidget* old, QWidget* replacement)
{
    QWidget* focus = QApplication::focusWidget();
    if (!old || !replacement || !focus || (focus != old && !old->isAncestorOf(focus)))
        return;
    replacement->show();
    QWidget* same = nullptr;
    if (!focus->objectName().isEmpty()) {
        for (QWidget* w : replacement->findChildren<QWidget*>(focus->objectName())) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(replacement)) {
                same = w;
                break;
            }
        }
    }
    if (same)
        same->setFocus(Qt::OtherFocusReason);
    else
        focusFirstControl(replacement);
}

void readAsBody(QWidget* view)
{
    static const bool installed = [] {
        QAccessible::installFactory(bodyFactory);
        return true;
    }();
    Q_UNUSED(installed);
    if (view->property(kReadBody).toBool())
        return;
    view->setProperty(kReadBody, true);
    // An interface made before stays cached under the area's own class.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(view);
    if (made && !dynamic_cast<BodyAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void focusBodyWhenBare(QAbstractScrollArea* body, const QWidget* content)
{
    readAsBody(body);
    body->setFocusPolicy(tabStops(content).isEmpty() ? Qt::StrongFocus : Qt::NoFocus);
}

void installKeyboardRules()
{
    static QPointer<KeyboardRules> rules;
    if (rules || !qApp)
        return;
    rules = new KeyboardRules(qApp);
    qApp->installEventFilter(rules);
    installFocusRing();
    installFocusReveal();
    installAccessibleChanges();
}

bool lastInputWasKeyboard()
{
    return keyboardInput();
}

}  // namespace velu
