/*
 * Measures reading and listening time and stores it, and streams the stored figures back. Reader,
 * window and recitation events update one of two meters; whatever interval an event closes goes
 * through record() to a background write. The count of running writes is shared with them, so
 * hold() can wait for it to reach zero even if the tracker goes away. The providers at the end
 * follow database queries until they are disposed.
 */
#include "features/quran/application/quran_activity.h"

#include "core/state/wake_wait.h"
#include "core/state/waker.h"
#include "features/quran/application/follow_watch.h"

#include <QLoggingCategory>

namespace velu {
namespace {

Q_LOGGING_CATEGORY(lcActivity, "velu.quran.activity")

}  // namespace

struct QuranActivityTracker::Writes {
    int running = 0;
    Waker ended;
};

namespace {

// Takes its arguments by value, so the repository and the counter live until the write ends,
// whatever happens to the tracker.
QCoro::Task<void> addQuietly(std::shared_ptr<QuranActivityRepository> repository, QuranActivityKind kind, int surah,
                             ActivityMeter::Duration duration, QDateTime at,
                             std::shared_ptr<QuranActivityTracker::Writes> writes)
{
    ++writes->running;
    // Metering is best effort: a failed addition loses that interval only.
    try {
        co_await repository->add(kind, surah, duration, at);
    } catch (const std::exception& e) {
        qCWarning(lcActivity) << "activity not recorded:" << e.what();
    }
    --writes->running;
    writes->ended.wake();
}

}  // namespace

QuranActivityTracker::QuranActivityTracker(std::shared_ptr<QuranActivityRepository> repository, Clock clock)
    : m_repository(std::move(repository)), m_clock(std::move(clock)), m_writes(std::make_shared<Writes>())
{
}

QCoro::Task<void> QuranActivityTracker::hold()
{
    // Set before waiting, so no new write can join those being waited for.
    m_held = true;
    const std::shared_ptr<Writes> writes = m_writes;
    // Additions can end several in a turn, each with its wake.
    WakeWait wait;
    QObject::connect(&writes->ended, &Waker::woken, &wait, &WakeWait::wake);
    // Counts again after each wake; with nothing running it completes at once.
    while (writes->running > 0)
        co_await wait.next();
}

void QuranActivityTracker::readTick(QObject* owner, int surah)
{
    m_owner = owner;
    m_hasOwner = owner != nullptr;
    // A new tick replaces a paused surah, so a later resume cannot bring the old one back.
    m_pausedSurah.reset();
    record(QuranActivityKind::read, m_reading.update(surah, m_clock()));
}

void QuranActivityTracker::readStop(QObject* owner)
{
    // When a new reader ticks before the old one closes, the old one's stop must not end the new
    // interval. The flag also keeps a null owner from matching an empty pointer.
    if (!m_hasOwner || owner != m_owner.data())
        return;
    m_owner.clear();
    m_hasOwner = false;
    m_pausedSurah.reset();
    record(QuranActivityKind::read, m_reading.update(std::nullopt, m_clock()));
}

void QuranActivityTracker::appPaused()
{
    // Read before the update clears it. A second pause finds nothing running and leaves the
    // remembered surah alone.
    const std::optional<int> running = m_reading.runningKey();
    if (!running)
        return;
    record(QuranActivityKind::read, m_reading.update(std::nullopt, m_clock()));
    m_pausedSurah = running;
}

void QuranActivityTracker::appResumed()
{
    // Taken and cleared in one step, so a repeated resume does nothing. A new interval starts now,
    // leaving out the hidden time.
    const std::optional<int> paused = std::exchange(m_pausedSurah, std::nullopt);
    // The owner must still be there: a reader closed while hidden ends it.
    if (paused && m_hasOwner && m_owner)
        record(QuranActivityKind::read, m_reading.update(paused, m_clock()));
}

void QuranActivityTracker::listening(std::optional<int> surah)
{
    record(QuranActivityKind::listen, m_listening.update(surah, m_clock()));
}

void QuranActivityTracker::record(QuranActivityKind kind,
                                  const std::optional<std::pair<int, ActivityMeter::Duration>>& closed)
{
    // An interval that closes while held is dropped, not queued.
    if (!closed || m_held)
        return;
    spawnBackground(addQuietly(m_repository, kind, closed->first, closed->second, m_clock(), m_writes),
                    QStringLiteral("Quran activity"));
}

const StreamProvider<QList<int>> mostReadProvider{
    "mostReadProvider", [](Ref& ref, StreamSink<QList<int>>& sink) {
        const auto repository = ref.watch(quranActivityRepositoryProvider);
        followWatch<QList<int>>(ref, sink, [repository](auto onData, auto onError) {
            return repository->watchMostRead(std::move(onData), std::move(onError));
        });
    }};

const StreamProvider<QList<int>> recentlyReadProvider{
    "recentlyReadProvider", [](Ref& ref, StreamSink<QList<int>>& sink) {
        const auto repository = ref.watch(quranActivityRepositoryProvider);
        followWatch<QList<int>>(ref, sink, [repository](auto onData, auto onError) {
            return repository->watchRecent(std::move(onData), std::move(onError));
        });
    }};

const StreamProvider<QuranTime> quranTimeProvider{
    "quranTimeProvider", [](Ref& ref, StreamSink<QuranTime>& sink) {
        const auto repository = ref.watch(quranActivityRepositoryProvider);
        // Read, not watched: the day is fixed when the provider is built.
        const QString day = activityDay(ref.read(clockProvider)());
        followWatch<QuranTime>(ref, sink, [repository, day](auto onData, auto onError) {
            return repository->watchTime(day, std::move(onData), std::move(onError));
        });
    }};

}  // namespace velu
