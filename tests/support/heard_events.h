#pragma once

#include <QAccessible>
#include <QList>
#include <QString>
#include <QStringList>

namespace velu::test {

// The accessibility events screen readers are told of while it lives (one at
// a time), with accessibility switched on as a running reader switches it:
// each one's kind, its source's object name, and its name, value and role as
// they were when it was sent. Puts the handler and the state it found back.
class HeardEvents {
public:
    struct Heard {
        QAccessible::Event type;
        QString object;
        QString name;
        QString value;
        QAccessible::Role role;
    };

    // Hears nothing on a platform that brings an accessibility bridge of its own.
    HeardEvents();
    ~HeardEvents();
    HeardEvents(const HeardEvents&) = delete;
    HeardEvents& operator=(const HeardEvents&) = delete;

    const QList<Heard>& events() const;
    // The names of the alerts sent from the object of this name, in order.
    QStringList alerts(const QString& objectName) const;
    // The names the object of this name was given, in order.
    QStringList names(const QString& objectName) const;
    void clear();

private:
    QAccessible::UpdateHandler m_before = nullptr;
    bool m_wasActive = false;
};

}  // namespace velu::test
