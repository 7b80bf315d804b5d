#include "core/prefs/preference_store.h"

#include "core/platform/standard_folders.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>
#include <QtConcurrent>

#include <qcorofuture.h>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace velu {
namespace {

const QString kFileName = QStringLiteral("preferences.json");

bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString temp = path + QStringLiteral(".tmp");
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.close();
        QFile::remove(temp);
        return false;
    }
#ifdef Q_OS_WIN
    _commit(file.handle());
#else
    ::fsync(file.handle());
#endif
    file.close();
    // rename() over an existing file is atomic on POSIX; QFile::rename refuses
    // to overwrite, so use the C call.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

QJsonValue toJson(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::LongLong:
        return QJsonValue(v.toLongLong());
    case QMetaType::QStringList:
        return QJsonArray::fromStringList(v.toStringList());
    default:
        return v.toString();
    }
}

std::optional<QVariant> fromJson(const QJsonValue& v)
{
    if (v.isBool())
        return QVariant(v.toBool());
    if (v.isString())
        return QVariant(v.toString());
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d != static_cast<double>(static_cast<qint64>(d)))
            return std::nullopt;
        return QVariant(static_cast<qint64>(d));
    }
    if (v.isArray()) {
        QStringList list;
        for (const QJsonValue& item : v.toArray()) {
            if (!item.isString())
                return std::nullopt;
            list << item.toString();
        }
        return QVariant(list);
    }
    return std::nullopt;
}

}  // namespace

PreferenceStore::PreferenceStore(QString path) : m_path(std::move(path)), m_writer(std::make_unique<QThreadPool>())
{
    // One writer thread: writes reach the disk in the order they were made.
    m_writer->setMaxThreadCount(1);
    m_writer->setExpiryTimeout(-1);
}

PreferenceStore::~PreferenceStore()
{
    m_writer->waitForDone();
}

std::shared_ptr<PreferenceStore> PreferenceStore::open(const QString& filePath)
{
    std::shared_ptr<PreferenceStore> store(new PreferenceStore(filePath));
    QFile file(filePath);
    if (!file.exists())
        return store;
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        file.close();
        const QString backup =
            filePath + QStringLiteral(".corrupt-") + QString::number(QDateTime::currentMSecsSinceEpoch());
        if (QFile::rename(filePath, backup))
            store->m_backupPath = backup;
        qWarning().noquote() << "Preferences could not be read; moved aside to" << backup;
        return store;
    }
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (auto v = fromJson(it.value()))
            store->m_values.insert(it.key(), *v);
    }
    return store;
}

std::shared_ptr<PreferenceStore> PreferenceStore::openDefault()
{
    return open(QDir(standardFolders().applicationSupport).filePath(kFileName));
}

std::optional<QString> PreferenceStore::getString(const QString& key) const
{
    auto it = m_values.constFind(key);
    if (it == m_values.cend() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

std::optional<bool> PreferenceStore::getBool(const QString& key) const
{
    auto it = m_values.constFind(key);
    if (it == m_values.cend() || it->typeId() != QMetaType::Bool)
        return std::nullopt;
    return it->toBool();
}

std::optional<qint64> PreferenceStore::getInt(const QString& key) const
{
    auto it = m_values.constFind(key);
    if (it == m_values.cend() || it->typeId() != QMetaType::LongLong)
        return std::nullopt;
    return it->toLongLong();
}

std::optional<QStringList> PreferenceStore::getStringList(const QString& key) const
{
    auto it = m_values.constFind(key);
    if (it == m_values.cend() || it->typeId() != QMetaType::QStringList)
        return std::nullopt;
    return it->toStringList();
}

QCoro::Task<bool> PreferenceStore::setString(const QString& key, const QString& value)
{
    m_values.insert(key, QVariant(value));
    return persist();
}

QCoro::Task<bool> PreferenceStore::setBool(const QString& key, bool value)
{
    m_values.insert(key, QVariant(value));
    return persist();
}

QCoro::Task<bool> PreferenceStore::setInt(const QString& key, qint64 value)
{
    m_values.insert(key, QVariant(value));
    return persist();
}

QCoro::Task<bool> PreferenceStore::setStringList(const QString& key, const QStringList& value)
{
    m_values.insert(key, QVariant(value));
    return persist();
}

QCoro::Task<bool> PreferenceStore::remove(const QString& key)
{
    m_values.remove(key);
    return persist();
}

QCoro::Task<bool> PreferenceStore::clear()
{
    m_values.clear();
    return persist();
}

QCoro::Task<bool> PreferenceStore::persist()
{
    QJsonObject object;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        object.insert(it.key(), toJson(it.value()));
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    const QString path = m_path;
    // The snapshot is taken now, so the file always holds a state that existed.
    QFuture<bool> written = QtConcurrent::run(m_writer.get(), [path, bytes] { return writeAtomically(path, bytes); });
    const std::shared_ptr<int> pending = m_pending;
    ++*pending;
    const bool ok = co_await written;
    --*pending;
    if (!ok)
        qWarning().noquote() << "Preferences could not be written to" << path;
    co_return ok;
}

}  // namespace velu
