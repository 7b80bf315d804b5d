#include "core/ui/accessible_role.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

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

void announceAlert(QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return;
    QAccessibleEvent alert(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    // Qt's Linux bridge does not carry that event. What it carries, and
    // readers speak wherever the focus is, is an alert that shows: the
    // window's one alert line, named by the message, shown again for each.
    QWidget* window = widget->window();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (!window || !face || !QAccessible::isActive())
        return;
    auto* line = window->findChild<QWidget*>(QString::fromLatin1(kAlertLine), Qt::FindDirectChildrenOnly);
    if (!line) {
        line = new QWidget(window);
        line->setObjectName(QString::fromLatin1(kAlertLine));
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->setFocusPolicy(Qt::NoFocus);
        line->setGeometry(0, 0, 1, 1);
        setRole(line, QAccessible::AlertMessage);
    }
    line->hide();
    line->setAccessibleName(face->text(QAccessible::Name));
    line->show();
}

}  // namespace velu
