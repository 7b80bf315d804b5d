/*
 * Accumulates reading and listening time per day, surah and kind, and watches summaries of it.
 * add() folds each new duration into the matching row, and the watches aggregate those rows in SQL
 * on every change. The two surah lists differ only in their ordering and share watchSurahs(),
 * while watchTime() sums both kinds in one query.
 */
#include "features/quran/data/quran_activity_repository.h"

namespace velu {
namespace {

// Given to watchCustom with the hand-written SQL to say which table the watch follows; it has to
// match the table named in the queries.
const QString kTable = QStringLiteral("quran_activity");
constexpr qint64 kListLimit = 5;

}  // namespace

QuranActivityRepository::QuranActivityRepository(AppDatabasePtr database) : m_database(std::move(database)) {}

QCoro::Task<void> QuranActivityRepository::add(QuranActivityKind kind, int surah, std::chrono::microseconds duration,
                                               QDateTime at)
{
    const auto database = m_database;
    // The cast truncates: 1999 microseconds count as 1 millisecond, and anything shorter than a
    // millisecond adds 0.
    const qint64 millis = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    // The first addition for a day, surah and kind inserts the row and later ones update it: 60000
    // ms followed by 30000 ms leaves one row with 90000.
    co_await database->insertWithConflictUpdate(
        database->quranActivity(),
        QuranActivityCompanion::insert(activityDay(at), surah, qint64(kind), millis, at.toUTC()),
        [](const QuranActivity& existing, const QuranActivity& excluded) {
            // Here existing is the stored row and excluded the one that could not be inserted. The
            // sum is an SQL expression, so no total is read into the program and written back.
            return QuranActivityCompanion::custom(existing.millis + excluded.millis, excluded.lastAt);
        });
}

// The SQL must return a column named surah and hold exactly two placeholders, the kind first and
// the limit second, as the arguments are bound by position.
QueryWatch QuranActivityRepository::watchSurahs(const QString& sql, std::function<void(const QList<int>&)> onData,
                                                std::function<void(std::exception_ptr)> onError) const
{
    return m_database->watchCustom(
        sql, {toSqlValue(qint64(QuranActivityKind::read)), toSqlValue(kListLimit)}, {kTable},
        [onData = std::move(onData)](const QList<SqlRow>& rows) {
            QList<int> surahs;
            surahs.reserve(rows.size());
            for (const SqlRow& row : rows)
                surahs.append(int(row.read<qint64>(QStringLiteral("surah"))));
            onData(surahs);
        },
        std::move(onError));
}

QueryWatch QuranActivityRepository::watchMostRead(std::function<void(const QList<int>&)> onData,
                                                  std::function<void(std::exception_ptr)> onError) const
{
    // SUM adds up a surah's rows over all days: 10 minutes on each of three days rank above 25
    // minutes on one.
    return watchSurahs(QStringLiteral("SELECT surah FROM quran_activity WHERE kind = ? GROUP BY surah "
                                      "ORDER BY SUM(millis) DESC, surah LIMIT ?"),
                       std::move(onData), std::move(onError));
}

QueryWatch QuranActivityRepository::watchRecent(std::function<void(const QList<int>&)> onData,
                                                std::function<void(std::exception_ptr)> onError) const
{
    return watchSurahs(QStringLiteral("SELECT surah FROM quran_activity WHERE kind = ? GROUP BY surah "
                                      "ORDER BY MAX(last_at) DESC LIMIT ?"),
                       std::move(onData), std::move(onError));
}

QueryWatch QuranActivityRepository::watchTime(const QString& day, std::function<void(const QuranTime&)> onData,
                                              std::function<void(std::exception_ptr)> onError) const
{
    // The day is bound once, when the watch starts, so a caller has to watch again after midnight.
    // It must have the form activityDay() gives, since it is compared for equality with the stored
    // day. With 50 minutes from earlier days and 10 from this one, total is 60 and today is 10.
    return m_database->watchCustom(
        QStringLiteral("SELECT kind, SUM(millis) AS total, SUM(CASE WHEN day = ? THEN millis ELSE 0 END) AS today "
                       "FROM quran_activity GROUP BY kind"),
        {toSqlValue(day)}, {kTable},
        [onData = std::move(onData)](const QList<SqlRow>& rows) {
            // A kind without any rows is absent from the result, so its fields keep their initial
            // values.
            QuranTime time;
            for (const SqlRow& row : rows) {
                const std::chrono::milliseconds total(row.read<qint64>(QStringLiteral("total")));
                const std::chrono::milliseconds today(row.read<qint64>(QStringLiteral("today")));
                if (row.read<qint64>(QStringLiteral("kind")) == qint64(QuranActivityKind::read)) {
                    time.readTotal = total;
                    time.readToday = today;
                } else {
                    // Every kind other than read is counted as listening; a further kind would
                    // overwrite these totals here.
                    time.listenTotal = total;
                    time.listenToday = today;
                }
            }
            onData(time);
        },
        std::move(onError));
}

}  // namespace velu
