/*
 * Paints a rounded card and, once it has a tap action, makes it act as one button for mouse,
 * keyboard and assistive technology. These ways of pressing it all emit tapped, and a connection
 * made in the constructor then runs the stored action. The shadow falls outside the card's
 * rectangle, so it is drawn from an event filter on the parent, which moves along when the card is
 * reparented. The input handlers and the splash animation set the splash state that paintEvent
 * reads. The accessible interface looks up the card's current state on each call.
 */
#include "core/ui/soft_card.h"

#include "core/text/separators.h"
#include "core/ui/accessible_changes.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/motion.h"
#include "core/ui/readable_text.h"
#include "core/ui/soft_shadow.h"
#include "core/ui/theme/palette_theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace velu {
namespace {

// A tappable card is one button whose name merges the texts inside it; an
// untappable card is only a grouping of its children.
class SoftCardAccessible final : public QAccessibleWidget {
public:
    explicit SoftCardAccessible(SoftCard* card)
        : QAccessibleWidget(card, card->isTappable() ? QAccessible::Button : QAccessible::Grouping)
    {
    }
    SoftCard* card() const { return static_cast<SoftCard*>(widget()); }
    // The focusable widgets inside the card, outermost only, then its
    // painted texts (a dua in Arabic), readable as text in their own language.
    QList<QWidget*> controls() const
    {
        QList<QWidget*> found;
        QList<QWidget*> texts;
        for (QWidget* w : card()->findChildren<QWidget*>()) {
            // findChildren() also returns windows parented inside the card, such as dialogs, which
            // are not part of its content.
            if (w->isWindow())
                continue;
            bool nested = false;
            // Climbs from w to the card; a tab-focusable ancestor on the way makes w a part of
            // that control. A focusable icon inside a focusable button thus yields the button
            // alone.
            for (QWidget* up = w->parentWidget(); up && up != card(); up = up->parentWidget())
                nested = nested || (up->focusPolicy() & Qt::TabFocus);
            if (nested)
                continue;
            if (w->focusPolicy() & Qt::TabFocus)
                found << w;
            else if (dynamic_cast<const ReadableText*>(w))
                texts << w;
        }
        // child() and indexOfChild() both count in this order, so the two must keep using the same
        // list.
        return found + texts;
    }
    QAccessible::Role role() const override
    {
        // Worked out on each call, because the role handed to the base class is fixed at
        // construction while setTapAction() can change the card later.
        return card()->isTappable() ? QAccessible::Button : QAccessible::Grouping;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !card()->isTappable())
            return QAccessibleWidget::text(t);
        // A name set on the card wins over the merged texts.
        if (!card()->accessibleName().isEmpty())
            return card()->accessibleName();
        QStringList parts;
        // The search covers every depth. Empty texts are dropped so that the joined name has no
        // doubled separators.
        for (const QWidget* child : card()->findChildren<QWidget*>()) {
            QString shown;
            if (const auto* label = qobject_cast<const QLabel*>(child))
                shown = label->text();
            else if (const auto* painted = dynamic_cast<const ReadableText*>(child))
                shown = painted->readableText();
            if (!shown.isEmpty())
                parts << shown;
        }
        return parts.join(listSeparator(languageOf(card())));
    }
    // A tappable card's texts are merged into its name; the controls inside
    // it (a "View all" button) stay reachable as its only children.
    int childCount() const override
    {
        return card()->isTappable() ? int(controls().size()) : QAccessibleWidget::childCount();
    }
    QAccessibleInterface* child(int index) const override
    {
        if (!card()->isTappable())
            return QAccessibleWidget::child(index);
        const QList<QWidget*> inner = controls();
        return index >= 0 && index < inner.size() ? QAccessible::queryAccessibleInterface(inner.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!card()->isTappable())
            return QAccessibleWidget::indexOfChild(child);
        // An object that is not a widget casts to null, which the list never holds, so the result
        // is -1.
        return child ? int(controls().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }
    QStringList actionNames() const override
    {
        QStringList names = card()->isTappable() ? QStringList{pressAction()} : QStringList{};
        return names + card()->namedActions();
    }
    void doAction(const QString& name) override
    {
        // The press is matched before the named actions. On an untappable card the same name falls
        // through to them.
        if (name == pressAction() && card()->isTappable())
            Q_EMIT card()->tapped();
        else
            card()->triggerNamedAction(name);
    }
};

QAccessibleInterface* softCardFactory(const QString& className, QObject* object)
{
    // Qt asks the factories again with each base class name, so subclasses without an interface of
    // their own also arrive here. Null lets it go on looking.
    if (className == QLatin1String("velu::SoftCard")) {
        // A tappable card is named by the texts it shows, which change (a count).
        watchComputedText(static_cast<SoftCard*>(object));
        return new SoftCardAccessible(static_cast<SoftCard*>(object));
    }
    return nullptr;
}

}  // namespace

SoftCard::SoftCard(QWidget* child, bool shadow, QWidget* parent) : QWidget(parent), m_shadow(shadow)
{
    // The static initialiser registers the factory once, with the first card constructed.
    static const bool installed = [] {
        QAccessible::installFactory(softCardFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // The keyboard focus ring follows the card's corners.
    setProperty("veluFocusRadius", kRadius);
    setObjectName(QStringLiteral("softCard"));
    setAttribute(Qt::WA_Hover);
    // The layout has to exist before setChild() and relayout(), which both reach it through
    // layout().
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    setChild(child);
    relayout();
    watchParent();
    connect(this, &SoftCard::tapped, this, [this] {
        if (m_tap)
            m_tap();
    });
}

SoftCard::~SoftCard() = default;

void SoftCard::setChild(QWidget* child)
{
    if (m_child == child)
        return;
    // m_child is a QPointer, so a child already deleted elsewhere reads as null and the delete
    // does nothing. A living child leaves the layout as it is destroyed.
    delete m_child;
    m_child = child;
    if (child) {
        child->setParent(this);
        layout()->addWidget(child);
        // A card not shown yet shows the child with itself; showing it now
        // would lay the card out at a size it never has.
        if (isVisible() || child->testAttribute(Qt::WA_WState_ExplicitShowHide))
            child->show();
    }
}

void SoftCard::setPadding(const QMargins& padding)
{
    m_padding = padding;
    relayout();
}

void SoftCard::addNamedAction(const QString& name, std::function<void()> action)
{
    // Names are not checked for duplicates: triggerNamedAction() runs the first match, while each
    // menu entry runs its own action.
    m_named.append({name, action});
    auto* menuAction = new QAction(name, this);
    // Counted after the append, so the first entry is "cardAction-0".
    menuAction->setObjectName(QStringLiteral("cardAction-") + QString::number(m_named.size() - 1));
    connect(menuAction, &QAction::triggered, this, [action] { action(); });
    addAction(menuAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

QStringList SoftCard::namedActions() const
{
    QStringList names;
    for (const auto& named : m_named)
        names << named.first;
    return names;
}

bool SoftCard::triggerNamedAction(const QString& name)
{
    for (const auto& named : m_named) {
        if (named.first == name) {
            // The action may delete the card: copy it out first.
            const std::function<void()> action = named.second;
            action();
            return true;
        }
    }
    return false;
}

void SoftCard::setTapAction(std::function<void()> action)
{
    m_tap = std::move(action);
    // StrongFocus lets Tab as well as a click reach the card; without an action it drops out of
    // the tab order.
    setFocusPolicy(m_tap ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(m_tap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void SoftCard::setFill(std::optional<QColor> fill)
{
    m_fill = fill;
    update();
}

QRectF SoftCard::boxRect() const
{
    return QRectF(rect());
}

void SoftCard::relayout()
{
    layout()->setContentsMargins(m_padding);
}

void SoftCard::watchParent()
{
    // The old parent is released first, or it would go on painting this card's shadow after a
    // move. It may also be gone already, which the QPointer shows as null.
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = m_shadow ? parentWidget() : nullptr;
    if (m_watched)
        m_watched->installEventFilter(this);
}

bool SoftCard::eventFilter(QObject* watched, QEvent* event)
{
    // The parent's paint event runs before its children's, so a shadow drawn
    // here lies under every card of that parent.
    if (watched == m_watched && event->type() == QEvent::Paint && isVisible()) {
        // The painter works in the parent's coordinates, hence geometry() and not rect(). What the
        // parent draws in its own paintEvent comes after this and lies over the shadow.
        QPainter p(m_watched);
        p.setClipRegion(static_cast<QPaintEvent*>(event)->region());
        for (const BoxShadow& shadow : softShadow(paletteOf(this)))
            paintBoxShadow(p, QRectF(geometry()), kRadius, shadow);
    }
    return QWidget::eventFilter(watched, event);
}

void SoftCard::changeEvent(QEvent* event)
{
    // The event filter sits on the former parent and has to follow the card.
    if (event->type() == QEvent::ParentChange)
        watchParent();
    QWidget::changeEvent(event);
}

void SoftCard::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.fillPath(shape, m_fill.value_or(palette.card));
    const bool hovered = m_tap && underMouse();
    const bool splashing = m_tap && (m_pressed || m_splash > 0);
    // Clipped only for the splash: a clip path costs about as much as the fill.
    if (hovered)
        p.fillPath(shape, withAlpha(palette.primary, 0.04));
    if (splashing) {
        p.save();
        p.setClipPath(shape);
        // The diagonal is the longest distance inside the box, so a circle of that radius covers
        // the card from any starting point. A 300 by 400 card has a diagonal of 500: a held press
        // shows 0.15 * 500 = 75 px, and the splash grows from there to 500 while its alpha fades
        // to 0.
        const qreal far = std::hypot(box.width(), box.height());
        const qreal radius = far * qMax(m_splash, m_pressed ? 0.15 : 0.0);
        const qreal fade = m_pressed ? 1.0 : 1.0 - m_splash;
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(palette.primary, 0.10 * fade));
        p.drawEllipse(m_splashCentre, radius, radius);
        p.restore();
    }
    p.setPen(QPen(palette.line, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

void SoftCard::startSplash(const QPointF& at)
{
    m_splashCentre = at;
    // A finished animation has deleted itself and reads as null here. One still running is stopped
    // so that two do not write m_splash in turn.
    if (m_splashAnimation)
        m_splashAnimation->stop();
    const int duration = motionDuration(300);
    // With no duration there is nothing to animate, and m_splash must be 0 or paintEvent would
    // keep drawing the circle.
    if (duration == 0) {
        m_splash = 0;
        update();
        return;
    }
    auto* animation = new QVariantAnimation(this);
    m_splashAnimation = animation;
    animation->setDuration(duration);
    // The same share of the diagonal that paintEvent shows for a held press, so the circle does
    // not jump on release.
    animation->setStartValue(0.15);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_splash = v.toReal();
        update();
    });
    connect(animation, &QVariantAnimation::finished, this, [this] {
        m_splash = 0;
        update();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SoftCard::mousePressEvent(QMouseEvent* event)
{
    if (!m_tap || event->button() != Qt::LeftButton || !boxRect().contains(event->position())) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_splashCentre = event->position();
    update();
}

void SoftCard::mouseReleaseEvent(QMouseEvent* event)
{
    // Only an accepted press sets m_pressed, and leaveEvent() clears it, so a release after the
    // pointer has left does not activate the card.
    if (!m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    // Started before activate(), after which the card may no longer exist. A release outside the
    // box still plays the splash but does not activate.
    startSplash(m_splashCentre);
    if (boxRect().contains(event->position()))
        activate();
}

void SoftCard::keyPressEvent(QKeyEvent* event)
{
    // Key_Return is the main key and Key_Enter the one on the keypad.
    if (m_tap && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        startSplash(boxRect().center());
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SoftCard::leaveEvent(QEvent* event)
{
    m_pressed = false;
    update();
    QWidget::leaveEvent(event);
}

void SoftCard::activate()
{
    // The action may delete the card: nothing touches `this` afterwards.
    Q_EMIT tapped();
}

QPainterPath enclosingCardShape(const QWidget* widget)
{
    QPainterPath shape;
    // The search starts at the parent, so a card passed in is not its own enclosing card, and it
    // ends at the window, which is itself still tested.
    for (const QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (const auto* card = qobject_cast<const SoftCard*>(w)) {
            // mapTo() gives the widget's origin inside the card; negated, it is the card's origin
            // as the widget sees it. A row at (16, 60) in a 300 by 200 card gets a box at (-16,
            // -60) of that size.
            const QRectF box = card->boxRect().translated(QPointF(widget->mapTo(card, QPoint(0, 0))) * -1);
            shape.addRoundedRect(box, SoftCard::kRadius, SoftCard::kRadius);
            break;
        }
        if (w->isWindow())
            break;
    }
    return shape;
}

}  // namespace velu
