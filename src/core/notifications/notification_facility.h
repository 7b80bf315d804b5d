#pragma once

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace velu {

// What the facility answered to one call: VELU_NOTIFY_OK or another code of
// velu_notifications_api.h with the library's message.
struct FacilityAnswer {
    int code = 0;
    QString error;
    bool initialised = false;  // initialize only
    QList<int> ids;            // pendingIds only

    bool ok() const { return code == 0; }
    // Throws the NotificationError that matches a failing code.
    void throwIfFailed() const;
};

// The platform's local-notification facility: the native library, opened once
// per process and kept for its life, so its initialisation survives restarts of
// the dependency scope. Calls run one at a time, in the order they were made, on
// a worker thread of the facility's own, so the UI thread never waits on the
// platform. Safe to use from the UI thread only.
class NotificationFacility {
public:
    struct Settings {
        QString appName;
        QString appUserModelId;
        QString activatorGuid;
    };

    static NotificationFacility& instance();
    ~NotificationFacility();

    // Opens the native library "velu_notifications" from the first folder that
    // has it, else by name from the system's search path. Called when the host
    // registers its plug-ins; a failure is written to the debug output and every
    // later call answers with it. Only the first call has an effect.
    void registerPlugin(const QStringList& folders = defaultFolders());
    // Beside the application library: its "../lib" and its own folder, then the
    // host program's "lib" folder.
    static QStringList defaultFolders();
    bool isLoaded() const;
    QString loadError() const;
    // How many times initialize was called in this process (diagnostics).
    int initializeCount() const;

    QFuture<FacilityAnswer> initialize(const Settings& settings);
    // `atEpochMs` is the instant in UTC.
    QFuture<FacilityAnswer> schedule(int id, qint64 atEpochMs, const QString& title, const QString& body);
    QFuture<FacilityAnswer> cancel(int id);
    QFuture<FacilityAnswer> cancelAll();
    QFuture<FacilityAnswer> pendingIds();

private:
    NotificationFacility();
    struct Native;
    std::unique_ptr<Native> m_native;
};

}  // namespace velu
