#pragma once

#include "core/state/state.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <utility>

class QObject;

namespace velu {

// Why the latest preference write that failed did (a full disk, or other).
StoreError::Cause lastPreferenceWriteFailure();

// The key-value preference store: every key lives in memory; each change is
// written through to one JSON file. A write replaces the file atomically
// (temporary file, flush, rename) on a writer thread, and the file only ever
// moves forward to newer states. Changes made while a write is in flight are
// written together right after it, from the newest state; the returned task
// completes once a write holding its change is on disk and says whether it is.
// A change whose write failed reads as the file holds it again.
// Closing the store, or quitting the application, writes what is still
// unwritten before it returns.
class PreferenceStore {
public:
    // Opens the file (missing: empty). A file that cannot be parsed is moved
    // aside as a backup and the store opens empty.
    static std::shared_ptr<PreferenceStore> open(const QString& filePath);
    // The application's store in the application-support folder.
    static std::shared_ptr<PreferenceStore> openDefault();
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Reads from memory. A value of another kind under the key reads as absent.
    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;
    bool containsKey(const QString& key) const;
    QStringList keys() const;

    QCoro::Task<bool> setString(const QString& key, const QString& value);
    QCoro::Task<bool> setBool(const QString& key, bool value);
    QCoro::Task<bool> setInt(const QString& key, qint64 value);
    QCoro::Task<bool> setStringList(const QString& key, const QStringList& value);
    QCoro::Task<bool> remove(const QString& key);
    QCoro::Task<bool> clear();

    // Waits, on the calling thread, for the write in flight and then writes
    // every change not written yet; false when the file could not be written.
    // The waiting tasks of those changes complete on the next event-loop turns.
    bool flush();

    // Changes whose tasks have not completed yet (0: every change made so far
    // is on disk and its caller resumed).
    int pendingWrites() const;
    // Times the file was written since the store opened.
    int fileWrites() const;

    QString filePath() const { return m_path; }
    // Set when the file could not be read at open and was moved to this path.
    QString backupPath() const { return m_backupPath; }
    // backupPath() the first time it is asked for, empty after: the person is
    // told of the reset once, however often the application is rebuilt.
    QString takeUntoldBackup() { return std::exchange(m_backupPath, QString()); }

private:
    struct State;

    explicit PreferenceStore(QString path);
    QCoro::Task<bool> persist();
    static QCoro::Task<void> drain(std::shared_ptr<State> state);

    QString m_path;
    QString m_backupPath;
    // The values and the writer, shared with the write tasks, which may outlive the store.
    std::shared_ptr<State> m_state;
    std::unique_ptr<QObject> m_quitHook;
};

using PreferenceStorePtr = std::shared_ptr<PreferenceStore>;

// The store opened by the entry; reading it without the override fails.
inline const Provider<PreferenceStorePtr> sharedPreferencesProvider =
    Provider<PreferenceStorePtr>::requiresOverride("sharedPreferencesProvider");

}  // namespace velu
