/*
 * Declares the two dua tables, each from one X-macro column list handed to the row, companion and
 * table macros. A column is therefore changed in its list, and the three declarations follow.
 */
#pragma once

// Duas written by the user, and the keys of favourite duas.
#include "data/db/table.h"

namespace velu {

// Defaults are SQL text, so a string default carries its own single quotes inside the C++ string:
// "'[]'" puts the two characters [] into images.
#define VELU_USER_DUAS_COLUMNS(X)                                  \
    X(id, "id", Integer, NotNull, autoIncrement())                 \
    X(title, "title", Text, NotNull, defaultsTo("''"))             \
    X(arabic, "arabic", Text, NotNull, plain())                    \
    X(translation, "translation", Text, NotNull, defaultsTo("''")) \
    X(note, "note", Text, NotNull, defaultsTo("''"))               \
    X(images, "images", Text, NotNull, defaultsTo("'[]'"))         \
    X(createdAt, "created_at", DateTime, NotNull, plain())

VELU_ROW(UserDuaRow, VELU_USER_DUAS_COLUMNS)
struct UserDuasCompanion {
    VELU_COMPANION_FIELDS(UserDuasCompanion, VELU_USER_DUAS_COLUMNS, NoRowid)
};
VELU_TABLE(UserDuas, "user_duas", UserDuaRow, UserDuasCompanion, VELU_USER_DUAS_COLUMNS)

#define VELU_FAVORITE_DUAS_COLUMNS(X)     \
    X(key, "key", Text, NotNull, plain()) \
    X(createdAt, "created_at", DateTime, NotNull, plain())

VELU_ROW(FavoriteDuaRow, VELU_FAVORITE_DUAS_COLUMNS)
struct FavoriteDuasCompanion {
    VELU_COMPANION_FIELDS(FavoriteDuasCompanion, VELU_FAVORITE_DUAS_COLUMNS, WithRowid)
    static FavoriteDuasCompanion insert(const QString& key, const QDateTime& createdAt);
};
// The dua's key is itself the primary key, so a dua is a favourite once at most and a second plain
// insert of it conflicts.
VELU_TABLE(FavoriteDuas, "favorite_duas", FavoriteDuaRow, FavoriteDuasCompanion, VELU_FAVORITE_DUAS_COLUMNS,
           .primaryKey = {"key"})

}  // namespace velu
