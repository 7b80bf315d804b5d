#pragma once

#include "core/state/state.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class QThreadPool;

namespace velu {

// The key-value preference store: every key lives in memory; each change is
// written through to one JSON file. A write replaces the file atomically
// (temporary file, flush, rename) and writes land in the order they were made;
// the returned task completes once the file is on disk and says whether it is.
class PreferenceStore {
public:
    // Opens the file (missing: empty). A file that cannot be parsed is moved
    // aside as a backup and the store opens empty.
    static std::shared_ptr<PreferenceStore> open(const QString& filePath);
    // The application's store in the application-support folder.
    static std::shared_ptr<PreferenceStore> openDefault();
    ~PreferenceStore();

    // Reads from memory. A value of another kind under the key reads as absent.
    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;
    bool containsKey(const QString& key) const { return m_values.contains(key); }
    QStringList keys() const { return m_values.keys(); }

    QCoro::Task<bool> setString(const QString& key, const QString& value);
    QCoro::Task<bool> setBool(const QString& key, bool value);
    QCoro::Task<bool> setInt(const QString& key, qint64 value);
    QCoro::Task<bool> setStringList(const QString& key, const QStringList& value);
    QCoro::Task<bool> remove(const QString& key);
    QCoro::Task<bool> clear();

    // Writes started whose tasks have not completed yet (0: every change made
    // so far is on disk and its caller resumed).
    int pendingWrites() const { return *m_pending; }

    QString filePath() const { return m_path; }
    // Set when the file could not be read at open and was moved to this path.
    QString backupPath() const { return m_backupPath; }

private:
    explicit PreferenceStore(QString path);
    QCoro::Task<bool> persist();

    QString m_path;
    QString m_backupPath;
    QHash<QString, QVariant> m_values;
    std::unique_ptr<QThreadPool> m_writer;
    // Shared with the write tasks, which may outlive the store.
    std::shared_ptr<int> m_pending = std::make_shared<int>(0);
};

using PreferenceStorePtr = std::shared_ptr<PreferenceStore>;

// The store opened by the entry; reading it without the override fails.
inline const Provider<PreferenceStorePtr> sharedPreferencesProvider =
    Provider<PreferenceStorePtr>::requiresOverride("sharedPreferencesProvider");

}  // namespace velu
