#include "core/ui/accessible_role.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace velu {
namespace {

constexpr char kRoleProperty[] = "veluAccessibleRole";
constexpr char kAlertLine[] = "accessibleAlert";

// A button or label under another role; names, states and actions as Qt
// gives its own buttons and labels.
class RoleAccessible final : public QAccessibleWidget {
public:
    RoleAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAbstractButton* button() const { return qobject_cast<QAbstractButton*>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            QString shown;
            if (const QAbstractButton* b = button())
                shown = b->text();
            else if (const auto* label = qobject_cast<const QLabel*>(widget()))
                shown = label->text();
            else
                return QAccessibleWidget::text(t);  // a group, by its buddy label
            shown.remove(QLatin1Char('&'));
            return shown;
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (const QAbstractButton* b = button(); b && b->isCheckable()) {
            s.checkable = true;
            s.checked = b->isChecked();
        }
        if (role() == QAccessible::Link)
            s.linked = true;
        return s;
    }
    QStringList actionNames() const override
    {
        if (!button())
            return {};
        return {button()->isCheckable() ? toggleAction() : pressAction()};
    }
    void doAction(const QString& name) override
    {
        if (button() && (name == pressAction() || name == toggleAction()))
            button()->click();
    }
};

QAccessibleInterface* roleFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    const QVariant role = widget->property(kRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new RoleAccessible(widget, QAccessible::Role(role.toInt()));
}

void setRole(QWidget* widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(kRoleProperty, int(role));
    // An interface made before the mark (a change of text announces itself)
    // would stay cached under the class's own role.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    if (made && !dynamic_cast<RoleAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace

void markSingleChoice(QAbstractButton* button)
{
    setRole(button, QAccessible::RadioButton);
}

bool hasMarkedRole(const QWidget* widget)
{
    return widget && widget->property(kRoleProperty).isValid();
}

void markGroup(QWidget* group, const QString& name)
{
    setRole(group, QAccessible::Grouping);
    if (!name.isEmpty())
        group->setAccessibleName(name);
}

void markHeading(QWidget* label)
{
    setRole(label, QAccessible::Heading);
}

void markLink(QAbstractButton* button)
{
    setRole(button, QAccessible::Link);
}

void markListItem(QWidget* item)
{
    setRole(item, QAccessible::ListItem);
}

namespace {

// How long the message line keeps a message in the tree: long enough for a
// busy reader to read it, short enough that reading the window later does
// not come upon an old message.
constexpr int kLineLifeMs = 8000;

// Says `text` through the window's message line: Qt's Linux bridge does not
// carry an alert event, and the readers speak a showing object wherever the
// focus is only for a notification (or a tool tip). The line is made for each
// message, shown, and gone a while after; an alert event goes from it too.
void sayThroughLine(QWidget* window, const QString& text)
{
    auto* line = window->findChild<QWidget*>(QString::fromLatin1(kAlertLine), Qt::FindDirectChildrenOnly);
    if (line) {
        line->hide();
        line->setObjectName(QString());
        line->deleteLater();
    }
    line = new QWidget(window);
    line->setObjectName(QString::fromLatin1(kAlertLine));
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->setFocusPolicy(Qt::NoFocus);
    line->setGeometry(0, 0, 1, 1);
    setRole(line, QAccessible::Notification);
    line->setAccessibleName(text);
    line->show();
    QAccessibleEvent alert(line, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    QTimer::singleShot(kLineLifeMs, line, [line] { line->deleteLater(); });
}

}  // namespace

void announceAlert(QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return;
    QAccessibleEvent alert(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (widget->window() && face && QAccessible::isActive())
        sayThroughLine(widget->window(), face->text(QAccessible::Name));
}

void announce(QWidget* from, const QString& text)
{
    if (!from || !from->window()->isVisible() || text.isEmpty() || !QAccessible::isActive())
        return;
    sayThroughLine(from->window(), text);
}

void announceAtFocus(QWidget* widget, const QString& text)
{
    const QWidget* focus = QApplication::focusWidget();
    if (widget && focus && (focus == widget || widget->isAncestorOf(focus)))
        announce(widget, text);
}

void setAccessibleTexts(QWidget* widget, const QString& name, const QString& description)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
    if (widget->toolTip() != description)
        widget->setToolTip(description);
}

}  // namespace velu
