/*
 * Tells assistive technology when the name or description a widget reports has changed. A filter
 * on the application object sees paint, locale and tooltip events; the first two only mark watched
 * widgets as due. A zero-interval timer then runs checkDue(), which compares the current texts
 * with those last read and sends an event for each difference. Tooltip changes are announced at
 * once and also for widgets that aren't watched.
 */
#include "core/ui/accessible_changes.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <utility>

namespace velu {
namespace {

struct Told {
    QString name;
    QString description;
};

Told readNow(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    // A widget without an interface reads as two empty strings.
    if (!face)
        return {};
    return {face->text(QAccessible::Name), face->text(QAccessible::Description)};
}

void tell(QWidget* widget, QAccessible::Event kind)
{
    QAccessibleEvent event(widget, kind);
    QAccessible::updateAccessibility(&event);
}

class AccessibleChanges : public QObject {
public:
    explicit AccessibleChanges(QObject* parent) : QObject(parent)
    {
        m_check.setSingleShot(true);
        m_check.setInterval(0);
        connect(&m_check, &QTimer::timeout, this, &AccessibleChanges::checkDue);
    }

    void watch(QWidget* widget)
    {
        if (m_told.contains(widget))
            return;
        // Read once the event loop turns: the widget's interface may be in the making.
        m_told.insert(widget, std::nullopt);
        m_due.insert(widget);
        m_check.start();
        // By the time destroyed is emitted the QWidget part is gone, so the pointer serves only as
        // a key here.
        connect(widget, &QObject::destroyed, this, [this, widget] {
            m_told.remove(widget);
            m_due.remove(widget);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ToolTipChange: {
            auto* widget = qobject_cast<QWidget*>(watched);
            // A description of its own hides the tooltip from readers.
            if (widget && widget->accessibleDescription().isEmpty() && QAccessible::isActive())
                tell(widget, QAccessible::DescriptionChanged);
            break;
        }
        case QEvent::LocaleChange:
            if (!m_told.isEmpty() && QAccessible::isActive()) {
                for (auto it = m_told.cbegin(); it != m_told.cend(); ++it)
                    m_due.insert(it.key());
                m_check.start();
            }
            break;
        case QEvent::Paint:
            // What a watched widget shows changed (a count, a title): its
            // painting, or a child's over it, comes first.
            if (!m_told.isEmpty() && QAccessible::isActive()) {
                // Walks to the top instead of stopping at the first match, since several nested
                // ancestors may be watched.
                for (auto* up = qobject_cast<QWidget*>(watched); up; up = up->parentWidget()) {
                    if (m_told.contains(up)) {
                        m_due.insert(up);
                        // Restarting the single-shot timer folds a burst of paints into one check.
                        m_check.start();
                    }
                }
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void checkDue()
    {
        // Emptied first, so widgets marked while events are being sent wait for the next run.
        const QSet<QWidget*> due = std::exchange(m_due, {});
        for (QWidget* widget : due) {
            // Handling an event may destroy another widget; the destroyed handler takes it out of
            // m_told but not out of this local set.
            auto it = m_told.find(widget);
            if (it == m_told.end())
                continue;
            const Told now = readNow(widget);
            const std::optional<Told> before = std::exchange(*it, now);
            // The first reading is only the baseline and isn't announced.
            if (!before)
                continue;
            if (now.name != before->name)
                tell(widget, QAccessible::NameChanged);
            if (now.description != before->description)
                tell(widget, QAccessible::DescriptionChanged);
        }
    }

    // An entry without a value is watched but not read yet.
    QHash<QWidget*, std::optional<Told>> m_told;
    QSet<QWidget*> m_due;
    QTimer m_check;
};

AccessibleChanges* changes()
{
    static QPointer<AccessibleChanges> installed;
    // The application owns the filter, and the QPointer turns null when it is deleted. Without an
    // application the callers get null.
    if (!installed && qApp) {
        installed = new AccessibleChanges(qApp);
        qApp->installEventFilter(installed);
    }
    return installed;
}

}  // namespace

void installAccessibleChanges()
{
    changes();
}

void watchComputedText(QWidget* widget)
{
    if (AccessibleChanges* all = changes(); all && widget)
        all->watch(widget);
}

}  // namespace velu
