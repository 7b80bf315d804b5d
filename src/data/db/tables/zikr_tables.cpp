/*
 * Builds companions for a zikr's item and for one completion of a zikr; both leave id out for
 * SQLite to assign.
 */
#include "data/db/tables/zikr_tables.h"

namespace velu {

ZikrItemsCompanion ZikrItemsCompanion::insert(qint64 zikrId, qint64 position, const QString& kind, qint64 repeat)
{
    return ZikrItemsCompanion{.zikrId = zikrId, .position = position, .kind = kind, .repeat = repeat};
}

ZikrCompletionsCompanion ZikrCompletionsCompanion::insert(qint64 zikrId, const QDateTime& completedAt)
{
    return ZikrCompletionsCompanion{.zikrId = zikrId, .completedAt = completedAt};
}

}  // namespace velu
