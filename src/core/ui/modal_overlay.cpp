#include "core/ui/modal_overlay.h"

#include "core/ui/choice_keys.h"
#include "core/ui/keyboard_focus.h"
#include "core/ui/motion.h"
#include "core/ui/theme/palette_theme.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVariantAnimation>

#include <algorithm>

namespace velu {

// The overlay as assistive technology reads it: a modal dialog (or the role
// it was made with) named by its title, as large as its panel.
class ModalOverlayAccessible : public QAccessibleWidget {
public:
    explicit ModalOverlayAccessible(ModalOverlay* overlay) : QAccessibleWidget(overlay, overlay->m_role) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return overlay()->title();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = true;
        return s;
    }

    QRect rect() const override
    {
        const QFrame* panel = overlay()->panel();
        return QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size());
    }

private:
    ModalOverlay* overlay() const { return static_cast<ModalOverlay*>(widget()); }
};

namespace {

// Scrolls every scrolling area around `widget` so it shows (setFocus alone scrolls nothing).
void focusShown(QWidget* widget, Qt::FocusReason reason)
{
    widget->setFocus(reason);
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w))
            area->ensureWidgetVisible(widget, 0, 0);
    }
}

QList<QPointer<ModalOverlay>>& openOverlays()
{
    static QList<QPointer<ModalOverlay>> open;
    return open;
}

QAccessibleInterface* overlayAccessible(const QString&, QObject* object)
{
    if (auto* overlay = qobject_cast<ModalOverlay*>(object))
        return new ModalOverlayAccessible(overlay);
    return nullptr;
}

// Keeps the input of a window with an open overlay inside its topmost one:
// keys sent below it are dropped, Escape from anywhere inside reaches the
// overlay itself, and a focus that lands below it is taken back.
class ModalGuard : public QObject {
public:
    explicit ModalGuard(QObject* parent) : QObject(parent)
    {
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, &ModalGuard::refocus);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        if (!watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        auto* widget = static_cast<QWidget*>(watched);
        ModalOverlay* top = ModalOverlay::topmostIn(widget->window());
        if (!top || widget == top)
            return QObject::eventFilter(watched, event);
        if (!top->isAncestorOf(widget))
            return true;
        auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::KeyPress && key->key() == Qt::Key_Escape) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, key->modifiers());
            QCoreApplication::sendEvent(top, &escape);
            return true;
        }
        if (type == QEvent::KeyPress && moveAmongOptions(top, widget, *key))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    // In a single choice the arrows, Home and End move the focus between its
    // options and choose nothing (Qt's radio buttons check the one they move
    // to, which would apply it and close the sheet): Space or Return chooses.
    static bool moveAmongOptions(ModalOverlay* top, QWidget* widget, const QKeyEvent& key)
    {
        auto* option = qobject_cast<QAbstractButton*>(widget);
        if (!option || !option->isCheckable() || key.modifiers() != Qt::NoModifier)
            return false;
        int step = choiceStep(key, option->layoutDirection());
        if (key.key() == Qt::Key_Home)
            step = -2;
        else if (key.key() == Qt::Key_End)
            step = 2;
        if (step == 0)
            return false;
        QList<QAbstractButton*> choice;
        if (QButtonGroup* group = option->group(); group && group->exclusive()) {
            choice = group->buttons();
        } else if (option->autoExclusive() && option->parentWidget()) {
            for (auto* sibling : option->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
                if (sibling->autoExclusive())
                    choice << sibling;
            }
        } else {
            return false;
        }
        // In the focus chain's order (Qt lets only the checked option of an
        // exclusive choice take Tab, so they are not all Tab stops).
        QList<QAbstractButton*> options;
        QWidget* panel = top->panel();
        for (QWidget* w = panel->nextInFocusChain(); w && w != panel; w = w->nextInFocusChain()) {
            auto* button = qobject_cast<QAbstractButton*>(w);
            if (button && choice.contains(button) && button->isEnabled() && button->isVisibleTo(panel)
                && panel->isAncestorOf(button))
                options << button;
        }
        const int at = int(options.indexOf(option));
        if (at < 0)
            return false;
        const int to = step == -2  ? 0
                       : step == 2 ? int(options.size()) - 1
                                   : std::clamp(at + step, 0, int(options.size()) - 1);
        if (to != at)
            focusShown(options[to], to < at ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }

    void refocus(QWidget* old, QWidget* now)
    {
        if (!now || m_busy)
            return;
        ModalOverlay* top = ModalOverlay::topmostIn(now->window());
        if (!top || top == now || top->isAncestorOf(now))
            return;
        m_busy = true;
        QWidget* back = old && top->isAncestorOf(old) ? old : top->initialFocus();
        back->setFocus(Qt::OtherFocusReason);
        m_busy = false;
    }

    bool m_busy = false;
};

void guardInput()
{
    static QPointer<ModalGuard> guard;
    if (!guard && qApp) {
        guard = new ModalGuard(qApp);
        QAccessible::installFactory(overlayAccessible);
    }
}

}  // namespace

ModalOverlay::ModalOverlay(QWidget* host, const char* panelRole, QAccessible::Role role)
    : QWidget(host ? host->window() : nullptr), m_role(role)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    // The overlay lives on the window, above the view that carries the
    // language: it takes the host's, so its panel reads and mirrors as the
    // page behind it does.
    if (host) {
        setLayoutDirection(host->layoutDirection());
        setLocale(host->locale());
    }
    m_panel = new QFrame(this);
    m_panel->setProperty("veluRole", QString::fromLatin1(panelRole));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    guardInput();
}

ModalOverlay::~ModalOverlay()
{
    leaveStack();
    // Destroyed with its window before an answer: whoever waits hears a
    // dismissal instead of waiting for ever.
    if (!m_finished) {
        m_finished = true;
        Q_EMIT finished(-1);
    }
}

QString ModalOverlay::title() const
{
    return m_title.isEmpty() ? m_panel->accessibleName() : m_title;
}

void ModalOverlay::setTitle(const QString& title)
{
    m_title = title;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

QWidget* ModalOverlay::initialFocus() const
{
    if (m_initialFocus && isAncestorOf(m_initialFocus) && m_initialFocus->isVisibleTo(this)) {
        QWidget* focus = m_initialFocus;
        while (focus->focusProxy())
            focus = focus->focusProxy();
        return focus;
    }
    const QList<QWidget*> stops = tabStops(m_panel);
    // A single choice opens on its chosen option, as a radio group takes the
    // focus: the keys then move from what is chosen.
    for (QWidget* stop : stops) {
        auto* option = qobject_cast<QAbstractButton*>(stop);
        if (option && option->autoExclusive() && option->isChecked())
            return option;
    }
    if (!stops.isEmpty())
        return stops.first();
    return const_cast<ModalOverlay*>(this);
}

ModalOverlay* ModalOverlay::topmostIn(const QWidget* window)
{
    const auto& open = openOverlays();
    for (auto it = open.crbegin(); it != open.crend(); ++it) {
        ModalOverlay* overlay = *it;
        if (overlay && overlay->window() == window && overlay->isVisible())
            return overlay;
    }
    return nullptr;
}

void ModalOverlay::leaveStack()
{
    openOverlays().removeIf([this](const QPointer<ModalOverlay>& o) { return !o || o == this; });
}

void ModalOverlay::open()
{
    m_previousFocus.clear();
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        m_previousFocus << w;
    m_openerName = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    openOverlays() << this;
    show();
    raise();
    initialFocus()->setFocus(Qt::OtherFocusReason);
    QAccessibleEvent opened(this, QAccessible::DialogStart);
    QAccessible::updateAccessibility(&opened);
    const int duration = motionDuration(220);
    if (duration == 0) {
        m_progress = 1;
        placePanel(1);
        return;
    }
    auto* animation = new QVariantAnimation(this);
    m_animation = animation;
    animation->setDuration(duration);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_progress = v.toReal();
        placePanel(m_progress);
        update();
    });
    placePanel(0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ModalOverlay::placeCentred(qreal progress, int maxWidth)
{
    const int width = qMin(maxWidth, this->width() - 48);
    const int wanted =
        m_panel->heightForWidth(width) > 0 ? m_panel->heightForWidth(width) : m_panel->sizeHint().height();
    const int height = qMin(wanted, this->height() - 48);
    const qreal scale = 0.92 + 0.08 * progress;
    const int w = int(width * scale);
    const int h = int(height * scale);
    m_panel->setGeometry((this->width() - w) / 2, (this->height() - h) / 2, w, h);
}

void ModalOverlay::restoreFocus()
{
    // What opened it, else the nearest of its holders still shown: the
    // opener's replacement there (a part built again while it was open), else
    // its first control (a page that replaced the opener's).
    for (int i = 0; i < m_previousFocus.size(); ++i) {
        QWidget* w = m_previousFocus[i];
        if (!w || !w->isVisible() || !w->isEnabled() || w == this || isAncestorOf(w))
            continue;
        if (i > 0 && !m_openerName.isEmpty()) {
            for (QWidget* same : w->findChildren<QWidget*>(m_openerName)) {
                if (same->isVisible() && same->isEnabled() && (same->focusPolicy() & Qt::TabFocus)) {
                    same->setFocus(Qt::OtherFocusReason);
                    return;
                }
            }
        }
        if (i == 0 || !focusFirstControl(w))
            w->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void ModalOverlay::finish(int result)
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_animation)
        m_animation->stop();
    leaveStack();
    if (hasFocus() || isAncestorOf(QApplication::focusWidget()))
        restoreFocus();
    QAccessibleEvent closed(this, QAccessible::DialogEnd);
    QAccessible::updateAccessibility(&closed);
    Q_EMIT finished(result);
    close();
}

bool ModalOverlay::focusNextPrevChild(bool next)
{
    // Every Tab inside ends here (a widget hands it to its parent): the cycle
    // runs through the panel's stops and never leaves it.
    const QList<QWidget*> stops = tabStops(m_panel);
    if (stops.isEmpty())
        return true;
    QWidget* focus = QApplication::focusWidget();
    int at = int(stops.indexOf(focus));
    // A focus inside a stop (a field's inner editor) counts as the innermost stop around it.
    if (at < 0) {
        for (int i = 0; i < stops.size(); ++i) {
            if (stops[i]->isAncestorOf(focus))
                at = i;
        }
    }
    const int count = int(stops.size());
    const int to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    focusShown(stops[to], next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ModalOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, int(82 * m_progress)));
}

void ModalOverlay::mousePressEvent(QMouseEvent* event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        finish(-1);
    event->accept();
}

void ModalOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        finish(-1);
        return;
    }
    event->accept();
}

void ModalOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePanel(m_progress);
}

}  // namespace velu
