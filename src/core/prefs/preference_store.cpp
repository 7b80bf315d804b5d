#include "core/prefs/preference_store.h"

#include "core/json/json.h"
#include "core/platform/standard_folders.h"
#include "core/platform/write_failure.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QSaveFile>
#include <QThreadPool>
#include <QtConcurrent>

#include <qcorofuture.h>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

#include <atomic>
#include <utility>

namespace velu {
namespace {

const QString kFileName = QStringLiteral("preferences.json");

// Why the last write that failed did: a full disk, or something else.
std::atomic<StoreError::Cause> s_lastFailure{StoreError::Cause::other};

// QSaveFile writes a temporary file and renames it over the old one, replacing
// it on every platform (the C rename refuses to on Windows).
bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        s_lastFailure = writeFailureCause(file);
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // QSaveFile removes its temporary file.
        s_lastFailure = writeFailureCause(file);
        file.cancelWriting();
        return false;
    }
    // QSaveFile renames without forcing the data out first.
    if (const int handle = file.handle(); handle >= 0) {
#ifdef Q_OS_WIN
        _commit(handle);
#else
        ::fsync(handle);
#endif
    }
    if (!file.commit()) {
        s_lastFailure = writeFailureCause(file);
        return false;
    }
    return true;
}

nlohmann::json toJson(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::QStringList: {
        nlohmann::json list = nlohmann::json::array();
        for (const QString& item : v.toStringList())
            list.push_back(json::utf8(item));
        return list;
    }
    default:
        return json::utf8(v.toString());
    }
}

std::optional<QVariant> fromJson(const nlohmann::json& v)
{
    if (v.is_boolean())
        return QVariant(v.get<bool>());
    if (v.is_string())
        return QVariant(json::text(v.get<std::string>()));
    if (v.is_number()) {
        const std::optional<qint64> whole = json::integerOf(v);
        if (!whole)
            return std::nullopt;
        return QVariant(*whole);
    }
    if (v.is_array()) {
        QStringList list;
        for (const nlohmann::json& item : v) {
            if (!item.is_string())
                return std::nullopt;
            list << json::text(item.get<std::string>());
        }
        return QVariant(list);
    }
    return std::nullopt;
}

QByteArray serialise(const QHash<QString, QVariant>& values)
{
    // Keys in sorted order, as a person reading the file expects.
    nlohmann::json object = nlohmann::json::object();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        object[json::utf8(it.key())] = toJson(it.value());
    return json::dump(object, 4);
}

// The writes of one group of changes: every change made before its snapshot
// is taken waits on the same outcome.
struct WriteBatch {
    QPromise<bool> promise;
    QFuture<bool> outcome = promise.future();
    bool told = false;

    WriteBatch() { promise.start(); }
    void tell(bool ok)
    {
        if (std::exchange(told, true))
            return;
        promise.addResult(ok);
        promise.finish();
    }
};

}  // namespace

// Used on the UI thread only; the writer thread gets copies of the values.
struct PreferenceStore::State {
    QString path;
    QHash<QString, QVariant> values;
    // What the file holds: read at open, then each snapshot once written.
    QHash<QString, QVariant> stored;
    // The values the write in flight is writing.
    QHash<QString, QVariant> snapshot;
    // One writer thread, kept alive: writes reach the disk in the order they were made.
    QThreadPool writer;
    // The changes since the snapshot of the write in flight, none when there are none.
    std::shared_ptr<WriteBatch> next;
    // The write in flight and the changes it holds.
    std::shared_ptr<WriteBatch> writing;
    QFuture<bool> written;
    bool draining = false;
    int pending = 0;
    int fileWrites = 0;

    explicit State(QString filePath) : path(std::move(filePath))
    {
        writer.setMaxThreadCount(1);
        writer.setExpiryTimeout(-1);
    }

    // Starts the write of the current values, which hold every change so far.
    void startWrite(std::shared_ptr<WriteBatch> batch)
    {
        // The hash is shared, not copied: the next change on this thread detaches it.
        snapshot = values;
        const QString file = path;
        writing = std::move(batch);
        written =
            QtConcurrent::run(&writer, [file, values = snapshot] { return writeAtomically(file, serialise(values)); });
        ++fileWrites;
    }

    // The write in flight has landed (or failed): tell its callers.
    void finishWrite()
    {
        const bool ok = written.result();
        landed(ok);
        if (const std::shared_ptr<WriteBatch> done = std::exchange(writing, nullptr))
            done->tell(ok);
    }

    // After the write of `snapshot`: on disk, it is what the file holds; not,
    // each change it carried reads as the file has it again (unless changed
    // since), so nothing reads as saved that is not.
    void landed(bool ok)
    {
        if (ok) {
            stored = std::exchange(snapshot, {});
            return;
        }
        qWarning().noquote() << "Preferences could not be written to" << path;
        QStringList keys = snapshot.keys() + stored.keys();
        keys.removeDuplicates();
        for (const QString& key : std::as_const(keys)) {
            const auto written = snapshot.constFind(key);
            const auto kept = stored.constFind(key);
            const bool inWrite = written != snapshot.cend();
            const bool onDisk = kept != stored.cend();
            if (inWrite == onDisk && (!inWrite || *written == *kept))
                continue;  // not a change of this write
            const auto now = values.constFind(key);
            const bool present = now != values.cend();
            if (present != inWrite || (present && *now != *written))
                continue;  // changed again since: that change's own write decides
            if (onDisk)
                values.insert(key, *kept);
            else
                values.remove(key);
        }
        snapshot.clear();
    }
};

// Writes group after group until no change is left unwritten; one runs at a time.
QCoro::Task<void> PreferenceStore::drain(std::shared_ptr<State> state)
{
    while (std::shared_ptr<WriteBatch> batch = std::exchange(state->next, nullptr)) {
        state->startWrite(std::move(batch));
        const QFuture<bool> written = state->written;
        co_await written;
        // A flush meanwhile has told this write's callers already.
        if (state->writing)
            state->finishWrite();
    }
    state->draining = false;
}

PreferenceStore::PreferenceStore(QString path)
    : m_path(path), m_state(std::make_shared<State>(std::move(path))), m_quitHook(std::make_unique<QObject>())
{
}

PreferenceStore::~PreferenceStore()
{
    flush();
}

bool PreferenceStore::flush()
{
    State& state = *m_state;
    bool ok = true;
    if (state.writing) {
        state.writer.waitForDone();
        ok = state.written.result();
        state.finishWrite();
    }
    if (const std::shared_ptr<WriteBatch> batch = std::exchange(state.next, nullptr)) {
        ++state.fileWrites;
        state.snapshot = state.values;
        ok = writeAtomically(state.path, serialise(state.snapshot));
        state.landed(ok);
        batch->tell(ok);
    }
    return ok;
}

StoreError::Cause lastPreferenceWriteFailure()
{
    return s_lastFailure;
}

int PreferenceStore::pendingWrites() const
{
    return m_state->pending;
}

int PreferenceStore::fileWrites() const
{
    return m_state->fileWrites;
}

bool PreferenceStore::containsKey(const QString& key) const
{
    return m_state->values.contains(key);
}

QStringList PreferenceStore::keys() const
{
    return m_state->values.keys();
}

std::shared_ptr<PreferenceStore> PreferenceStore::open(const QString& filePath)
{
    std::shared_ptr<PreferenceStore> store(new PreferenceStore(filePath));
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // The event loop may never turn again after this: what is unwritten goes now.
        const std::weak_ptr<PreferenceStore> weak = store;
        QObject::connect(app, &QCoreApplication::aboutToQuit, store->m_quitHook.get(), [weak] {
            if (const std::shared_ptr<PreferenceStore> alive = weak.lock())
                alive->flush();
        });
    }
    QFile file(filePath);
    if (!file.exists())
        return store;
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    const std::optional<nlohmann::json> doc = json::parse(bytes);
    if (!doc || !doc->is_object()) {
        file.close();
        const QString backup =
            filePath + QStringLiteral(".corrupt-") + QString::number(QDateTime::currentMSecsSinceEpoch());
        if (QFile::rename(filePath, backup))
            store->m_backupPath = backup;
        qWarning().noquote() << "Preferences could not be read; moved aside to" << backup;
        return store;
    }
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        if (auto v = fromJson(it.value()))
            store->m_state->values.insert(json::text(it.key()), *v);
    }
    store->m_state->stored = store->m_state->values;
    return store;
}

std::shared_ptr<PreferenceStore> PreferenceStore::openDefault()
{
    return open(QDir(standardFolders().applicationSupport).filePath(kFileName));
}

std::optional<QString> PreferenceStore::getString(const QString& key) const
{
    auto it = m_state->values.constFind(key);
    if (it == m_state->values.cend() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

std::optional<bool> PreferenceStore::getBool(const QString& key) const
{
    auto it = m_state->values.constFind(key);
    if (it == m_state->values.cend() || it->typeId() != QMetaType::Bool)
        return std::nullopt;
    return it->toBool();
}

std::optional<qint64> PreferenceStore::getInt(const QString& key) const
{
    auto it = m_state->values.constFind(key);
    if (it == m_state->values.cend() || it->typeId() != QMetaType::LongLong)
        return std::nullopt;
    return it->toLongLong();
}

std::optional<QStringList> PreferenceStore::getStringList(const QString& key) const
{
    auto it = m_state->values.constFind(key);
    if (it == m_state->values.cend() || it->typeId() != QMetaType::QStringList)
        return std::nullopt;
    return it->toStringList();
}

QCoro::Task<bool> PreferenceStore::setString(const QString& key, const QString& value)
{
    m_state->values.insert(key, QVariant(value));
    return persist();
}

QCoro::Task<bool> PreferenceStore::setBool(const QString& key, bool value)
{
    m_state->values.insert(key, QVariant(value));
    return persist();
}

QCoro::Task<bool> PreferenceStore::setInt(const QString& key, qint64 value)
{
    m_state->values.insert(key, QVariant(value));
    return persist();
}

QCoro::Task<bool> PreferenceStore::setStringList(const QString& key, const QStringList& value)
{
    m_state->values.insert(key, QVariant(value));
    return persist();
}

QCoro::Task<bool> PreferenceStore::remove(const QString& key)
{
    m_state->values.remove(key);
    return persist();
}

QCoro::Task<bool> PreferenceStore::clear()
{
    m_state->values.clear();
    return persist();
}

QCoro::Task<bool> PreferenceStore::persist()
{
    const std::shared_ptr<State> state = m_state;
    if (!state->next)
        state->next = std::make_shared<WriteBatch>();
    const QFuture<bool> outcome = state->next->outcome;
    if (!state->draining) {
        // Begins at once: with no write in flight, the snapshot is taken now.
        state->draining = true;
        spawn(drain(state), QStringLiteral("preference writes"));
    }
    ++state->pending;
    const bool ok = co_await outcome;
    --state->pending;
    co_return ok;
}

}  // namespace velu
