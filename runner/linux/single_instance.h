#pragma once

#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

namespace velu::host {

// One copy of the program per account, as desktop programs run: the first
// copy holds a lock file in the account's data folder and listens on a local
// socket beside it; a later start finds the lock held, asks the running copy
// to come to the front and exits. Two copies would write the same database
// and preference file, each over the other's changes.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // The account's data folder, as the application names it ("Zelvaro/Zelvaro"
    // in the generic data folder, or under VELU_FOLDERS_ROOT).
    static QString dataFolder();

    // Takes the lock in `folder` and listens for later starts. False when
    // another copy holds it: that copy has then been asked to come to the
    // front. A lock held with nobody listening is a crashed copy's and is
    // taken over; one that cannot be taken leaves this copy running
    // unguarded. Needs no application object.
    bool acquire(const QString& folder);
    // Calls `activate` on the event loop each time a later start asks for the
    // window. Needs the application object; after acquire().
    bool listen(std::function<void()> activate);

    // Where the running copy listens for `folder`.
    static QString socketPath(const QString& folder);

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    // The socket listening since acquire(), until listen() hands it to the server.
    int m_listening = -1;
    std::unique_ptr<QLocalServer> m_server;
};

}  // namespace velu::host
