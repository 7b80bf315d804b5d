/*
 * Builds the companion for a new favourite dua from its key and creation time.
 */
#include "data/db/tables/dua_tables.h"

namespace velu {

FavoriteDuasCompanion FavoriteDuasCompanion::insert(const QString& key, const QDateTime& createdAt)
{
    return FavoriteDuasCompanion{.key = key, .createdAt = createdAt};
}

}  // namespace velu
