#pragma once

#include <QString>

#include <qcorotask.h>

class QWidget;

namespace velu {

// Starts a change of a stored setting (a StoredValue setter, or a task that
// awaits one) from a page, without waiting for it. A failed write
// (PreferenceWriteError) is shown where it happened: a snack bar on the
// window of `where` (or the window it was in, if `where` went meanwhile).
// Any other failure goes to reportUncaughtError under `what`.
void spawnSettingChange(QWidget* where, QCoro::Task<void> task, QString what);

}  // namespace velu
