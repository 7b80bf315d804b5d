#include "support/heard_events.h"

// Qt hears accessibility events only while the platform's accessibility is
// on, which only a platform bridge (AT-SPI over D-Bus) turns on; the test
// platform has none, and QAccessible::setActive merely tells observers. The
// platform's own switch is reached as the bridge reaches it: through Qt's
// platform interface (private, exported; the offscreen platform keeps the
// base integration's accessibility object).
class QPlatformAccessibility {
public:
    void setActive(bool active);
};
class QPlatformIntegration {
public:
    QPlatformAccessibility* accessibility() const;
};
class QGuiApplicationPrivate {
public:
    static QPlatformIntegration* platform_integration;
};

namespace velu::test {
namespace {

void switchAccessibility(bool on)
{
    if (QPlatformIntegration* platform = QGuiApplicationPrivate::platform_integration)
        platform->accessibility()->setActive(on);
}

QList<HeardEvents::Heard>& heardEvents()
{
    static QList<HeardEvents::Heard> all;
    return all;
}

void hear(QAccessibleEvent* event)
{
    QObject* source = event->object();
    QAccessibleInterface* face = event->accessibleInterface();
    heardEvents().append(
        {event->type(), source ? source->objectName() : QString(), face ? face->text(QAccessible::Name) : QString(),
         face ? face->text(QAccessible::Value) : QString(), face ? face->role() : QAccessible::NoRole});
}

QStringList namesOf(QAccessible::Event type, const QString& objectName)
{
    QStringList names;
    for (const HeardEvents::Heard& heard : heardEvents()) {
        if (heard.type == type && heard.object == objectName)
            names << heard.name;
    }
    return names;
}

}  // namespace

HeardEvents::HeardEvents()
{
    heardEvents().clear();
    m_wasActive = QAccessible::isActive();
    // Events reach a handler only while accessibility is on, as with a reader running.
    switchAccessibility(true);
    m_before = QAccessible::installUpdateHandler(hear);
}

HeardEvents::~HeardEvents()
{
    QAccessible::installUpdateHandler(m_before);
    switchAccessibility(m_wasActive);
    heardEvents().clear();
}

const QList<HeardEvents::Heard>& HeardEvents::events() const
{
    return heardEvents();
}

QStringList HeardEvents::alerts(const QString& objectName) const
{
    return namesOf(QAccessible::Alert, objectName);
}

QStringList HeardEvents::names(const QString& objectName) const
{
    return namesOf(QAccessible::NameChanged, objectName);
}

void HeardEvents::clear()
{
    heardEvents().clear();
}

}  // namespace velu::test
