#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>

namespace velu {

// Where the application's native libraries live: beside the application
// library (its "../lib" and its own folder), then the host program's "lib".
QStringList nativeLibraryFolders();

// Opens the native library `name` (no prefix or suffix) from the first folder
// that has it, else by name from the system's search path. Returns the reasons
// of the failed tries, joined; empty when it is loaded.
QString openNativeLibrary(QLibrary& library, const QString& name, const QStringList& folders);

}  // namespace velu
