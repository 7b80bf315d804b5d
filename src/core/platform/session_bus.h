#pragma once

#include <QFuture>

namespace velu {

// Whether this process reached the desktop's session bus. The connection is
// made once, on a pool thread, at the first call: connecting blocks (without a
// bus, D-Bus first starts a helper process to look for one), and Qt's
// accessibility bridge makes the same connection, blocking, at the first widget
// text. Asked early, the connection overlaps the rest of start-up.
QFuture<bool> sessionBusReady();

}  // namespace velu
