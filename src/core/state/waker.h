#pragma once

#include <QObject>

namespace velu {

// A signal to await from a coroutine (qCoro(waker, &Waker::woken)).
class Waker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void wake() { Q_EMIT woken(); }
Q_SIGNALS:
    void woken();
};

}  // namespace velu
