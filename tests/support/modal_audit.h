#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace velu {
class ModalOverlay;
}

namespace velu::test {

// Walks an open sheet or dialog as a screen reader and a keyboard meet it and
// names every fault: the focus is not inside, no accessible dialog around it
// named `title` and modal, Tab or Shift+Tab leaves it or never comes round,
// the focus or a key reaches `opener` behind it, Escape from its last stop
// does not close it, or the focus does not go back to `opener`. The overlay
// is closed (and gone) afterwards.
QStringList modalFaults(ModalOverlay* overlay, const QString& title, QWidget* opener);

}  // namespace velu::test
