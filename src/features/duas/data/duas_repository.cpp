/*
 * Stores user duas and favourite keys in the database and turns both tables into stream providers
 * for the UI. Row texts are held to the field limits in both directions: a save trims and cuts
 * them, and the reads cut them again. The watches feed the providers' sinks, so a screen listening
 * there sees a write without asking for it. A favourite is tied to its user dua by the key string
 * alone, which is why a delete has to clear both tables.
 */
#include "features/duas/data/duas_repository.h"

#include "core/json/json.h"
#include "core/text/text_limits.h"
#include "data/db/watch_stream.h"
#include "features/duas/domain/quranic_duas.h"

namespace velu {
namespace {

// A stored dua longer than a field takes (written by another program) is
// shown cut, as the editor would have kept it.
QList<UserDuaRow> cutToFields(QList<UserDuaRow> rows)
{
    // The list came in by value, so writing through the reference detaches this copy and leaves
    // the caller's rows uncut.
    for (UserDuaRow& row : rows) {
        row.title = cutToLength(row.title, kNameLengthLimit);
        row.arabic = cutToLength(row.arabic, kLongTextLengthLimit);
        row.translation = cutToLength(row.translation, kLongTextLengthLimit);
        row.note = cutToLength(row.note, kLongTextLengthLimit);
    }
    return rows;
}

}  // namespace

QStringList duaImages(const UserDuaRow& row)
{
    const std::optional<nlohmann::json> doc = json::parse(row.images);
    QStringList out;
    if (!doc || !doc->is_array())
        return out;
    // Entries that are not strings are skipped, so the result can be shorter than the stored
    // array: ["a", 3, "b"] gives a and b.
    for (const nlohmann::json& v : *doc) {
        if (v.is_string())
            out << json::text(v.get<std::string>());
    }
    return out;
}

QCoro::Task<QList<UserDuaRow>> DuasRepository::userDuas() const
{
    const UserDuas& t = m_db->userDuas();
    // Named first: GCC 12 mishandles an initializer list inside a co_await expression.
    const QList<OrderingTerm> order{t.createdAt.desc(), t.id.desc()};
    auto query = m_db->select(t).orderBy(order);
    co_return cutToFields(co_await query.get());
}

QueryWatch DuasRepository::watchUserDuas(std::function<void(const QList<UserDuaRow>&)> onData,
                                         std::function<void(std::exception_ptr)> onError) const
{
    const UserDuas& t = m_db->userDuas();
    // The order has to match userDuas(): newest first, with the higher id winning when two duas
    // share an instant.
    return m_db->select(t)
        .orderBy({t.createdAt.desc(), t.id.desc()})
        .watch([onData = std::move(onData)](const QList<UserDuaRow>& rows) { onData(cutToFields(rows)); },
               std::move(onError));
}

QCoro::Task<qint64> DuasRepository::saveUserDua(UserDuaDraft draft) const
{
    const QString arabic = draft.arabic.trimmed();
    // The check uses the trimmed text, so Arabic of spaces alone counts as empty. A title,
    // translation or note does not make up for it, but one picture does.
    if (arabic.isEmpty() && draft.images.isEmpty())
        throw EmptyDuaError();
    UserDuasCompanion values;
    // Trimming comes before cutting, so leading spaces do not use up the length limit.
    values.title = cutToLength(draft.title.trimmed(), kNameLengthLimit);
    values.arabic = cutToLength(arabic, kLongTextLengthLimit);
    values.translation = cutToLength(draft.translation.trimmed(), kLongTextLengthLimit);
    values.note = cutToLength(draft.note.trimmed(), kLongTextLengthLimit);
    values.images = QString::fromUtf8(json::dump(json::fromVariant(draft.images)));
    // The coroutine may resume after this repository is gone; the steps after a suspension use
    // this local pointer, not the member.
    const AppDatabasePtr db = m_db;
    if (!draft.id) {
        // Set on insert alone. An update leaves this field out of the written values, so an edited
        // dua keeps its place in the list.
        values.createdAt = QDateTime::currentDateTimeUtc();
        co_return co_await db->insert(db->userDuas(), values);
    }
    const qint64 id = *draft.id;
    const qint64 changed = co_await db->update(db->userDuas()).where(db->userDuas().id.equals(id)).write(values);
    // No row changed means the dua no longer exists, for example because it was deleted while the
    // editor was open.
    if (changed == 0)
        throw RowNotFoundError(db->userDuas().actualTableName(), id);
    co_return id;
}

QCoro::Task<void> DuasRepository::deleteUserDua(qint64 id) const
{
    const AppDatabasePtr db = m_db;
    // Named before the co_await: GCC 12 mishandles captures built inside one.
    auto body = [db, id](Transaction& tx) -> QCoro::Task<void> {
        // The favourite of dua 7 is stored under "u:7". Both deletes share the transaction, so a
        // failure between them cannot leave a favourite pointing at a missing dua.
        co_await tx.deleteFrom(db->userDuas()).where(db->userDuas().id.equals(id)).go();
        co_await tx.deleteFrom(db->favoriteDuas()).where(db->favoriteDuas().key.equals(userDuaKey(id))).go();
    };
    QCoro::Task<void> task = db->transaction(std::move(body));
    co_await std::move(task);
}

QueryWatch DuasRepository::watchFavorites(std::function<void(const QSet<QString>&)> onData,
                                          std::function<void(std::exception_ptr)> onError) const
{
    return m_db->select(m_db->favoriteDuas())
        .watch(
            [onData = std::move(onData)](const QList<FavoriteDuaRow>& rows) {
                // Every change of the table delivers a complete new set, not a difference from the
                // previous one.
                QSet<QString> keys;
                for (const FavoriteDuaRow& row : rows)
                    keys.insert(row.key);
                onData(keys);
            },
            std::move(onError));
}

QCoro::Task<void> DuasRepository::setFavorite(QString key, bool favorite) const
{
    const AppDatabasePtr db = m_db;
    if (favorite) {
        // A key that is already stored makes this insert do nothing, so repeating the call neither
        // fails nor moves the stored instant.
        QCoro::Task<qint64> task =
            db->insert(db->favoriteDuas(), FavoriteDuasCompanion::insert(key, QDateTime::currentDateTimeUtc()),
                       InsertMode::InsertOrIgnore);
        co_await std::move(task);
    } else {
        QCoro::Task<qint64> task = db->deleteFrom(db->favoriteDuas()).where(db->favoriteDuas().key.equals(key)).go();
        co_await std::move(task);
    }
}

const StreamProvider<QList<UserDuaRow>> userDuasProvider{
    "userDuasProvider", [](Ref& ref, StreamSink<QList<UserDuaRow>>& sink) {
        const DuasRepositoryPtr repository = ref.watch(duasRepositoryProvider);
        // The callbacks run after this function has returned, so they capture the sink by value.
        keepWatch(ref, repository->watchUserDuas([sink](const QList<UserDuaRow>& rows) { sink.add(rows); },
                                                 [sink](std::exception_ptr e) { sink.addError(e); }));
    }};

const StreamProvider<QSet<QString>> favoriteDuasProvider{
    "favoriteDuasProvider", [](Ref& ref, StreamSink<QSet<QString>>& sink) {
        const DuasRepositoryPtr repository = ref.watch(duasRepositoryProvider);
        keepWatch(ref, repository->watchFavorites([sink](const QSet<QString>& keys) { sink.add(keys); },
                                                  [sink](std::exception_ptr e) { sink.addError(e); }));
    }};

}  // namespace velu
