#pragma once

#include "core/state/state.h"
#include "core/time/clock_provider.h"
#include "features/quran/data/quran_activity_repository.h"

#include <QPointer>

#include <memory>

namespace velu {

// Turns reader and recitation events into capped intervals of reading (300 s
// per event) and listening (600 s) and adds each to the activity table,
// without waiting for the write. UI thread only; owned by its provider.
class QuranActivityTracker {
public:
    static constexpr ActivityMeter::Duration kReadCap{300'000};
    static constexpr ActivityMeter::Duration kListenCap{600'000};

    QuranActivityTracker(std::shared_ptr<QuranActivityRepository> repository, Clock clock);

    // The reader `owner` shows `surah`: it becomes the reading owner and a new
    // interval starts (closing the running one).
    void readTick(QObject* owner, int surah);
    // The reader goes; ignored unless it is the current reading owner.
    void readStop(QObject* owner);
    // The window was hidden: the reading interval closes (listening goes on).
    void appPaused();
    // The window is shown again: reading resumes while its reader is still open.
    void appResumed();
    // The surah being recited, or none.
    void listening(std::optional<int> surah);

    // Additions under way; shared with them, since they may outlive the tracker.
    struct Writes;

    // For the data reset: records nothing until resume() and completes once
    // the additions under way have ended. The meters keep running.
    QCoro::Task<void> hold();
    void resume() { m_held = false; }

    const ActivityMeter& readingMeter() const { return m_reading; }
    const ActivityMeter& listeningMeter() const { return m_listening; }

private:
    void record(QuranActivityKind kind, const std::optional<std::pair<int, ActivityMeter::Duration>>& closed);

    std::shared_ptr<QuranActivityRepository> m_repository;
    Clock m_clock;
    ActivityMeter m_reading{kReadCap};
    ActivityMeter m_listening{kListenCap};
    QPointer<QObject> m_owner;
    bool m_hasOwner = false;
    std::optional<int> m_pausedSurah;
    bool m_held = false;
    std::shared_ptr<Writes> m_writes;
};

inline const Provider<std::shared_ptr<QuranActivityRepository>> quranActivityRepositoryProvider{
    "quranActivityRepositoryProvider",
    [](Ref& ref) { return std::make_shared<QuranActivityRepository>(ref.watch(appDatabaseProvider)); }};

inline const Provider<std::shared_ptr<QuranActivityTracker>> quranActivityTrackerProvider{
    "quranActivityTrackerProvider", [](Ref& ref) {
        return std::make_shared<QuranActivityTracker>(ref.watch(quranActivityRepositoryProvider),
                                                      ref.watch(clockProvider));
    }};

// The five most-read and the five most recently read surahs (reading only).
extern const StreamProvider<QList<int>> mostReadProvider;
extern const StreamProvider<QList<int>> recentlyReadProvider;
// Reading and listening time; "today" is the day on which it was first read
// (it lives for the scope, so it does not roll over at midnight).
extern const StreamProvider<QuranTime> quranTimeProvider;

}  // namespace velu
