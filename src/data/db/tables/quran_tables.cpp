/*
 * Builds companions for new bookmarks, the reading position and activity time, and the assignments
 * that update an existing activity row.
 */
#include "data/db/tables/quran_tables.h"

namespace velu {

BookmarksCompanion BookmarksCompanion::insert(qint64 surah, qint64 ayah, const QDateTime& createdAt)
{
    return BookmarksCompanion{.surah = surah, .ayah = ayah, .createdAt = createdAt};
}

ReadingProgressCompanion ReadingProgressCompanion::insert(qint64 surah, qint64 ayah, const QDateTime& updatedAt)
{
    return ReadingProgressCompanion{.id = 1, .surah = surah, .ayah = ayah, .updatedAt = updatedAt};
}

QuranActivityCompanion QuranActivityCompanion::insert(const QString& day, qint64 surah, qint64 kind, qint64 millis,
                                                      const QDateTime& lastAt)
{
    return QuranActivityCompanion{.day = day, .surah = surah, .kind = kind, .millis = millis, .lastAt = lastAt};
}

// The strings are SQL column names, last_at and not lastAt. Nothing ties them to the column list
// at compile time, so a column renamed there must be renamed here too.
ColumnAssignments QuranActivityCompanion::custom(const Expr& millis, const Expr& lastAt)
{
    return ColumnAssignments{{{QStringLiteral("millis"), millis}, {QStringLiteral("last_at"), lastAt}}};
}

}  // namespace velu
