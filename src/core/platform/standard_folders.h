#pragma once

#include <QString>

namespace velu {

// The folders the application stores into. One injectable place: tests point
// every folder into a temporary directory, and nothing touches the real ones.
struct StandardFolders {
    QString documents;           // the user's documents (user database, picture folders)
    QString applicationSupport;  // roaming application data + "Zelvaro/Zelvaro"
    QString cache;               // local application data + "Zelvaro/Zelvaro"
    QString temporary;           // the system temporary folder
    QString pictures;            // the user's pictures (where shared posters are saved by default)

    // Every folder under one root (tests, screenshot runs).
    static StandardFolders under(const QString& root);
};

// The folders in force: those set last, else VELU_FOLDERS_ROOT's, else the platform's.
const StandardFolders& standardFolders();
void setStandardFolders(const StandardFolders& folders);

}  // namespace velu
