/*
 * Widgets are marked by a dynamic property, and an accessibility factory answers for marked ones
 * with an interface that has no role, text or children. Marking installs the factory and sets the
 * property before it looks at the widget's interface, because that query can itself create one
 * through the factory.
 */
#include "core/ui/decorative.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace velu {

namespace {

constexpr char kDecorativeProperty[] = "veluDecorative";

class DecorativeAccessible final : public QAccessibleWidget {
public:
    explicit DecorativeAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}

    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = true;
        return s;
    }

    QString text(QAccessible::Text) const override { return {}; }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

QAccessibleInterface* decorativeFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->property(kDecorativeProperty).toBool()) {
        return new DecorativeAccessible(widget);
    }
    // Null passes the object on to Qt's other factories, so unmarked widgets keep their usual
    // interface.
    return nullptr;
}

}  // namespace

void markDecorative(QWidget* widget)
{
    // The static's initialiser runs once, so marking many widgets still installs one factory.
    static const bool installed = [] {
        QAccessible::installFactory(decorativeFactory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(kDecorativeProperty, true);
    widget->setFocusPolicy(Qt::NoFocus);
    // An interface made before the mark (a button Qt makes and shows at once,
    // as a field's icon) would stay cached as an unnamed button.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    // Only an interface of another type is dropped; the next query then builds a decorative one.
    if (made && !dynamic_cast<DecorativeAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

bool isDecorative(const QWidget* widget)
{
    return widget->property(kDecorativeProperty).toBool();
}

}  // namespace velu
