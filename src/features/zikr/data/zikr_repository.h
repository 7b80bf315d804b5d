#pragma once

#include "core/state/state.h"
#include "data/db/app_database.h"
#include "features/zikr/domain/zikr.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace velu {

// The only reader and writer of the zikr tables: turns rows into zikrs and back,
// saves and deletes a zikr with its items in one transaction, records
// completions and offers watched queries. Holds only the database.
class ZikrRepository {
public:
    using Completions = QHash<qint64, QList<QDateTime>>;

    explicit ZikrRepository(AppDatabasePtr db) : m_db(std::move(db)) {}

    // Every zikr by id, each with its items by position. A "quran" item without
    // its numbers fails the read.
    QCoro::Task<QList<Zikr>> all() const;
    // all() now and again after every change of the zikr tables.
    QueryWatch watchAll(std::function<void(const QList<Zikr>&)> onData,
                        std::function<void(std::exception_ptr)> onError) const;
    QCoro::Task<std::optional<Zikr>> get(qint64 id) const;
    // Inserts (id 0) or updates the zikr and rewrites its items; gives its id.
    // An id that matches no row fails with RowNotFoundError and writes nothing.
    QCoro::Task<qint64> save(Zikr zikr) const;
    // Removes the zikr's items, completions and row in one transaction.
    QCoro::Task<void> remove(qint64 id) const;
    QCoro::Task<void> addCompletion(qint64 zikrId, QDateTime at) const;
    // Each zikr's completion instants (UTC) at or after `since`, oldest first.
    QCoro::Task<Completions> completionsSince(QDateTime since) const;
    QueryWatch watchCompletionsSince(QDateTime since, std::function<void(const Completions&)> onData,
                                     std::function<void(std::exception_ptr)> onError) const;
    // The path of every picture item of every stored zikr.
    QCoro::Task<QSet<QString>> usedImagePaths() const;

    // Saves inside a caller's transaction (the presets share it).
    static QCoro::Task<qint64> saveIn(Transaction& tx, const AppDatabase& db, Zikr zikr);

private:
    AppDatabasePtr m_db;
};

using ZikrRepositoryPtr = std::shared_ptr<ZikrRepository>;

inline const Provider<ZikrRepositoryPtr> zikrRepositoryProvider{
    "zikrRepositoryProvider",
    [](Ref& ref) { return std::make_shared<ZikrRepository>(ref.watch(appDatabaseProvider)); }};

}  // namespace velu
