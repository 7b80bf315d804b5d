#pragma once

#include "data/db/app_database.h"
#include "features/quran/domain/quran_activity.h"

#include <chrono>
#include <functional>

namespace velu {

// Reading and listening time in "quran_activity": one row per local day,
// surah and kind, growing by addition inside the database (so additions that
// overlap never lose time).
class QuranActivityRepository {
public:
    explicit QuranActivityRepository(AppDatabasePtr database);

    // Adds `duration` (whole milliseconds, the rest dropped) to the row of
    // activityDay(at); last_at becomes `at` in UTC.
    QCoro::Task<void> add(QuranActivityKind kind, int surah, std::chrono::microseconds duration, QDateTime at);

    // The five most-read surahs (reading time, ties by the lower number).
    QueryWatch watchMostRead(std::function<void(const QList<int>&)> onData,
                             std::function<void(std::exception_ptr)> onError = {}) const;
    // The five surahs read most recently.
    QueryWatch watchRecent(std::function<void(const QList<int>&)> onData,
                           std::function<void(std::exception_ptr)> onError = {}) const;
    // Today's (`day`) and all-time totals per kind.
    QueryWatch watchTime(const QString& day, std::function<void(const QuranTime&)> onData,
                         std::function<void(std::exception_ptr)> onError = {}) const;

private:
    QueryWatch watchSurahs(const QString& sql, std::function<void(const QList<int>&)> onData,
                           std::function<void(std::exception_ptr)> onError) const;

    AppDatabasePtr m_database;
};

}  // namespace velu
