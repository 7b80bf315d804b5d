#pragma once

#include "core/state/state.h"
#include "data/db/app_database.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace velu {

// What the dua editor hands over; texts as typed.
struct UserDuaDraft {
    std::optional<qint64> id;  // none: a new dua
    QString title;
    QString arabic;
    QString translation;
    QString note;
    QStringList images;  // relative picture paths, in order
    friend bool operator==(const UserDuaDraft&, const UserDuaDraft&) = default;
};

// A dua with neither Arabic text nor a picture.
class EmptyDuaError : public std::invalid_argument {
public:
    EmptyDuaError() : std::invalid_argument("empty dua") {}
};

// The picture paths of a user dua row, in stored order; none for malformed JSON.
QStringList duaImages(const UserDuaRow& row);

// The user's own duas and the favourite keys over the user database.
class DuasRepository {
public:
    explicit DuasRepository(AppDatabasePtr db) : m_db(std::move(db)) {}

    // Newest first (creation instant, then id).
    QCoro::Task<QList<UserDuaRow>> userDuas() const;
    QueryWatch watchUserDuas(std::function<void(const QList<UserDuaRow>&)> onData,
                             std::function<void(std::exception_ptr)> onError) const;
    // Trims the texts; inserts a new dua or updates the draft's row (keeping its
    // creation instant) and gives the id. Fails with EmptyDuaError without
    // Arabic text or pictures, and with RowNotFoundError for an id that matches
    // no row (so the caller never prunes the pictures it just attached).
    QCoro::Task<qint64> saveUserDua(UserDuaDraft draft) const;
    // Removes the dua and its favourite in one transaction.
    QCoro::Task<void> deleteUserDua(qint64 id) const;
    QueryWatch watchFavorites(std::function<void(const QSet<QString>&)> onData,
                              std::function<void(std::exception_ptr)> onError) const;
    // Makes the key a favourite (keeping when it was first made one) or not:
    // the state the person chose, whatever the file held meanwhile.
    QCoro::Task<void> setFavorite(QString key, bool favorite) const;

private:
    AppDatabasePtr m_db;
};

using DuasRepositoryPtr = std::shared_ptr<DuasRepository>;

inline const Provider<DuasRepositoryPtr> duasRepositoryProvider{
    "duasRepositoryProvider",
    [](Ref& ref) { return std::make_shared<DuasRepository>(ref.watch(appDatabaseProvider)); }};

extern const StreamProvider<QList<UserDuaRow>> userDuasProvider;
extern const StreamProvider<QSet<QString>> favoriteDuasProvider;

}  // namespace velu
