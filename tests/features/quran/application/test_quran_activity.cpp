#include "core/platform/standard_folders.h"
#include "features/quran/application/quran_activity.h"
#include "support/event_loop.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace velu;
using test::runTask;
using namespace std::chrono_literals;

namespace {

QDateTime local(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

}  // namespace

class QuranActivityTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        setStandardFolders(StandardFolders::under(m_root->path()));
        m_db = std::make_shared<AppDatabase>();
        m_repository = std::make_shared<QuranActivityRepository>(m_db);
        m_now = local(2024, 5, 1, 10, 0);
        m_tracker = std::make_unique<QuranActivityTracker>(m_repository, [this] { return m_now; });
    }
    void cleanup()
    {
        m_tracker.reset();
        m_repository.reset();
        m_db->close();
        m_db.reset();
    }

    void dayIsTheLocalDate_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("day");
        QTest::newRow("padded") << local(2024, 3, 7, 23, 59) << "2024-03-07";
        QTest::newRow("short year") << QDateTime(QDate(999, 1, 5), QTime(1, 0)) << "0999-01-05";
        QTest::newRow("own zone") << QDateTime(QDate(2024, 1, 1), QTime(0, 30), QTimeZone("Asia/Karachi"))
                                  << "2024-01-01";
    }
    void dayIsTheLocalDate()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, day);
        QCOMPARE(activityDay(moment), day);
    }

    // Every update closes the running interval; the cap bounds one event; a clock that
    // stands still or goes back records nothing.
    void meterClosesCappedIntervals()
    {
        ActivityMeter meter(300s);
        const QDateTime t0 = local(2024, 5, 1, 10, 0);
        QCOMPARE(meter.update(2, t0), std::nullopt);
        QCOMPARE(meter.update(2, t0.addSecs(120)), (std::optional(std::pair(2, ActivityMeter::Duration(120s)))));
        QCOMPARE(meter.update(3, t0.addSecs(120 + 1200)), (std::optional(std::pair(2, ActivityMeter::Duration(300s)))));
        QCOMPARE(meter.update(3, t0.addSecs(120 + 1200)), std::nullopt);
        QCOMPARE(meter.update(std::nullopt, t0.addSecs(100)), std::nullopt);
        QCOMPARE(meter.runningKey(), std::nullopt);
        QCOMPARE(meter.update(std::nullopt, t0.addSecs(5000)), std::nullopt);
    }

    // Opening a surah and scrolling after 2 minutes credits 120 s; after 20 still minutes 300 s.
    void readingTicksCredit()
    {
        QObject reader;
        m_tracker->readTick(&reader, 18);
        advance(120);
        m_tracker->readTick(&reader, 18);
        QTRY_COMPARE(millis("2024-05-01", 18, 0), 120'000);
        advance(1200);
        m_tracker->readTick(&reader, 18);
        QTRY_COMPARE(millis("2024-05-01", 18, 0), 420'000);
    }

    // Hidden for an hour: the time until hiding counts, the hour does not; shown again, it goes on.
    void hiddenWindowPausesReading()
    {
        QObject reader;
        m_tracker->readTick(&reader, 36);
        advance(60);
        m_tracker->appPaused();
        QTRY_COMPARE(millis("2024-05-01", 36, 0), 60'000);
        advance(3600);
        m_tracker->appResumed();
        advance(30);
        m_tracker->readTick(&reader, 36);
        QTRY_COMPARE(millis("2024-05-01", 36, 0), 90'000);
    }

    // A reader closed while the window was hidden does not resume.
    void resumeNeedsTheReader()
    {
        auto reader = std::make_unique<QObject>();
        m_tracker->readTick(reader.get(), 36);
        m_tracker->appPaused();
        reader.reset();
        m_tracker->appResumed();
        QCOMPARE(m_tracker->readingMeter().runningKey(), std::nullopt);
    }

    // The first reader's stop after a second one opened is ignored.
    void secondReaderKeepsCounting()
    {
        QObject first;
        QObject second;
        m_tracker->readTick(&first, 1);
        advance(10);
        m_tracker->readTick(&second, 2);
        m_tracker->readStop(&first);
        QCOMPARE(m_tracker->readingMeter().runningKey(), std::optional<int>(2));
        advance(20);
        m_tracker->readStop(&second);
        QTRY_COMPARE(millis("2024-05-01", 2, 0), 20'000);
        QCOMPARE(millis("2024-05-01", 1, 0), 10'000);
        QCOMPARE(m_tracker->readingMeter().runningKey(), std::nullopt);
    }

    // An interval across local midnight goes wholly to the day on which it ended.
    void midnightCreditsTheNewDay()
    {
        QObject reader;
        m_now = local(2024, 5, 1, 23, 58);
        m_tracker->readTick(&reader, 67);
        m_now = local(2024, 5, 2, 0, 3);
        m_tracker->readTick(&reader, 67);
        QTRY_COMPARE(millis("2024-05-02", 67, 0), 300'000);
        QCOMPARE(millis("2024-05-01", 67, 0), -1);
    }

    // Ten minutes across the change to summer time are ten minutes, not seventy.
    void daylightSavingChangeAddsNothing()
    {
        ActivityMeter meter(3600s);
        const QTimeZone berlin("Europe/Berlin");
        const QDateTime before(QDate(2024, 3, 31), QTime(1, 55), berlin);
        const QDateTime after = before.addSecs(600);
        QCOMPARE(after.time(), QTime(3, 5));
        meter.update(1, before);
        QCOMPARE(meter.update(1, after)->second, ActivityMeter::Duration(600s));
    }

    // Listening keeps counting while hidden and is capped at 600 s per event.
    void listeningIgnoresTheWindow()
    {
        m_tracker->listening(55);
        m_tracker->appPaused();
        advance(2000);
        m_tracker->appResumed();
        m_tracker->listening(55);
        QTRY_COMPARE(millis("2024-05-01", 55, 1), 600'000);
        advance(42);
        m_tracker->listening(std::nullopt);
        QTRY_COMPARE(millis("2024-05-01", 55, 1), 642'000);
    }

    // Additions to one row add up in whole milliseconds.
    void additionsAddUpInWholeMilliseconds()
    {
        runTask(m_repository->add(QuranActivityKind::read, 3, 1500ms, m_now));
        runTask(m_repository->add(QuranActivityKind::read, 3, 1500ms, m_now));
        runTask(m_repository->add(QuranActivityKind::read, 3, 400us, m_now));
        QCOMPARE(millis("2024-05-01", 3, 0), 3000);
        QCOMPARE(runTask(m_db->select(m_db->quranActivity()).get()).size(), 1);
    }

    // Most read: reading time only, ties by the lower surah, five at most; recent by the last addition.
    void mostReadAndRecent()
    {
        const auto add = [&](QuranActivityKind kind, int surah, std::chrono::seconds s, int minute) {
            runTask(m_repository->add(kind, surah, s, local(2024, 5, 1, 10, minute)));
        };
        add(QuranActivityKind::read, 9, 60s, 1);
        add(QuranActivityKind::read, 4, 60s, 2);
        add(QuranActivityKind::read, 7, 90s, 3);
        add(QuranActivityKind::read, 1, 10s, 4);
        add(QuranActivityKind::read, 2, 20s, 5);
        add(QuranActivityKind::read, 3, 5s, 6);
        add(QuranActivityKind::listen, 114, 5000s, 7);
        QCOMPARE(watched(&QuranActivityRepository::watchMostRead), (QList<int>{7, 4, 9, 2, 1}));
        QCOMPARE(watched(&QuranActivityRepository::watchRecent), (QList<int>{3, 2, 1, 7, 4}));
    }

    // Today's figures are those of the day the provider was first read.
    void quranTimeSumsTodayAndAll()
    {
        Scope scope({appDatabaseProvider.overrideWithValue(m_db),
                     clockProvider.overrideWithValue(Clock([this] { return m_now; }))});
        runTask(m_repository->add(QuranActivityKind::read, 1, 60s, local(2024, 4, 30, 9, 0)));
        runTask(m_repository->add(QuranActivityKind::read, 1, 30s, m_now));
        runTask(m_repository->add(QuranActivityKind::listen, 2, 45s, m_now));
        QTRY_COMPARE(scope.read(quranTimeProvider).valueOr({}), (QuranTime{30s, 45s, 90s, 45s}));
        m_now = local(2024, 5, 2, 8, 0);
        runTask(m_repository->add(QuranActivityKind::read, 1, 10s, m_now));
        QTRY_COMPARE(scope.read(quranTimeProvider).valueOr({}), (QuranTime{30s, 45s, 100s, 45s}));
        QTRY_COMPARE(scope.read(mostReadProvider).valueOr({}), QList<int>{1});
        QTRY_COMPARE(scope.read(recentlyReadProvider).valueOr({}), QList<int>{1});
    }

    // The hold ends once every addition under way has ended, however many of
    // them end in one turn of the event loop, and each is in the table.
    void holdWaitsForEveryAddition()
    {
        for (int surah = 1; surah <= 12; ++surah) {
            m_tracker->listening(surah);
            advance(10);
        }
        m_tracker->listening(std::nullopt);
        runTask(m_tracker->hold());
        QVERIFY(test::drainEventLoop());
        for (int surah = 1; surah <= 12; ++surah)
            QCOMPARE(millis("2024-05-01", surah, 1), 10'000);
        // Held: nothing more is recorded.
        m_tracker->listening(20);
        advance(10);
        m_tracker->listening(std::nullopt);
        QVERIFY(test::drainEventLoop());
        QCOMPARE(millis("2024-05-01", 20, 1), -1);
    }

private:
    void advance(int seconds) { m_now = m_now.addSecs(seconds); }

    // The row's milliseconds, or −1 when there is none.
    qint64 millis(const QString& day, int surah, int kind)
    {
        const QuranActivity& a = m_db->quranActivity();
        const auto row = runTask(
            m_db->select(a).where(a.day.equals(day) && a.surah.equals(surah) && a.kind.equals(kind)).getSingleOrNull());
        return row ? row->millis : -1;
    }

    QList<int> watched(QueryWatch (QuranActivityRepository::*watch)(std::function<void(const QList<int>&)>,
                                                                    std::function<void(std::exception_ptr)>) const)
    {
        std::optional<QList<int>> list;
        QueryWatch handle = ((*m_repository).*watch)([&](const QList<int>& l) { list = l; }, {});
        // Fails the case (not the whole program) when the watch never answers.
        if (!QTest::qWaitFor([&] { return list.has_value(); }, 5000))
            QTest::qFail("no list came", __FILE__, __LINE__);
        return list.value_or(decltype(list)::value_type());
    }

    std::unique_ptr<QTemporaryDir> m_root;
    AppDatabasePtr m_db;
    std::shared_ptr<QuranActivityRepository> m_repository;
    QDateTime m_now;
    std::unique_ptr<QuranActivityTracker> m_tracker;
};

QTEST_GUILESS_MAIN(QuranActivityTest)
#include "test_quran_activity.moc"
