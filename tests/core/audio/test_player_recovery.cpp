#include "core/audio/quran_player.h"
#include "support/run_task.h"
#include "support/scripted_platform.h"

#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace velu;
using namespace velu::test;
using namespace std::chrono_literals;

namespace {

constexpr auto kBound = 10s;
const QUrl kSource(QStringLiteral("http://127.0.0.1:9/audio/1.mp3"));
const QUrl kOther(QStringLiteral("http://127.0.0.1:9/audio/112.mp3"));

}  // namespace

// The application's player over a scripted platform: what it does when a
// source that loaded stops playing on.
class PlayerRecoveryTest : public QObject {
    Q_OBJECT

    ScriptedPlatform* m_platform = nullptr;  // owned by m_player
    std::unique_ptr<PlatformQuranPlayer> m_player;
    QList<bool> m_playing;  // what listeners heard
    std::unique_ptr<QSignalSpy> m_completed;
    std::unique_ptr<QSignalSpy> m_failed;
    std::unique_ptr<QSignalSpy> m_positions;

    // The source loaded, put at `from` and playing, as a driver does it: one
    // coroutine, going on from each call as it completes.
    void startPlaying(std::chrono::milliseconds from)
    {
        auto drive = [this, from]() -> QCoro::Task<void> {
            // Named: the compiler mishandles a braced temporary inside a co_await.
            const MediaRecord media{"Reciter", "1", "Al-Fatiha"};
            co_await m_player->setUrl(kSource.toString(), media);
            co_await m_player->seek(from);
            co_await m_player->play();
        };
        runTask(drive(), kBound);
        QVERIFY(m_player->isPlaying());
    }

private Q_SLOTS:
    void init()
    {
        auto platform = std::make_unique<ScriptedPlatform>();
        m_platform = platform.get();
        m_player = std::make_unique<PlatformQuranPlayer>(std::move(platform));
        // No stall unless a test looks for one.
        m_player->setStallTimeout(std::chrono::hours(1));
        m_playing.clear();
        m_player->subscribePlaying(this, [this](bool playing) { m_playing << playing; });
        m_completed = std::make_unique<QSignalSpy>(m_player.get(), &QuranPlayer::completed);
        m_failed = std::make_unique<QSignalSpy>(m_player.get(), &QuranPlayer::failed);
        m_positions = std::make_unique<QSignalSpy>(m_player.get(), &QuranPlayer::positionChanged);
    }
    void cleanup()
    {
        m_completed.reset();
        m_failed.reset();
        m_positions.reset();
        m_player.reset();
        m_platform = nullptr;
    }

    // Playing, with the data there, but the position stands still: the source is
    // loaded again, put back where it stood and resumed. Listeners hear none of it.
    void stalledSourceIsLoadedAgainWhereItStood()
    {
        startPlaying(1000ms);
        // Short, so that the stall shows soon; once resumed, the source is not judged again.
        m_player->setStallTimeout(50ms);
        m_platform->onPlay = [this] { m_player->setStallTimeout(std::chrono::hours(1)); };
        m_platform->advanceTo(1100);
        m_platform->advanceTo(1200);
        const int heard = m_positions->count();
        QTRY_COMPARE_WITH_TIMEOUT(m_platform->sources.size(), 3, 5000);
        QCOMPARE(m_platform->sources, (QList<QUrl>{kSource, QUrl(), kSource}));
        QTRY_VERIFY_WITH_TIMEOUT(m_platform->isPlaying(), 5000);
        QCOMPARE(m_platform->seeks.last(), 1200);
        QCOMPARE(m_playing, (QList<bool>{false, true}));
        QVERIFY(m_player->isPlaying());
        // Of the reload only the position it was put back at is reported.
        for (qsizetype i = heard; i < m_positions->count(); ++i)
            QCOMPARE(m_positions->at(i).first().toLongLong(), 1200);
        QCOMPARE(m_completed->count(), 0);
        QCOMPARE(m_failed->count(), 0);
        m_platform->advanceTo(1300);
        QCOMPARE(m_positions->last().first().toLongLong(), 1300);
    }

    // A stop the platform makes of itself is told once control is back in the
    // event loop: at the end as the completion alone, with no pause before it,
    // so that a source set in answer is set outside the platform's report.
    void platformStopIsToldFromTheEventLoop_data()
    {
        QTest::addColumn<bool>("atTheEnd");
        QTest::newRow("end") << true;
        QTest::newRow("halt") << false;
    }
    void platformStopIsToldFromTheEventLoop()
    {
        QFETCH(bool, atTheEnd);
        startPlaying(0ms);
        m_platform->advanceTo(900);
        std::optional<QCoro::Task<void>> next;
        connect(m_player.get(), &QuranPlayer::completed, this, [&] {
            QVERIFY(!m_player->isPlaying());
            next.emplace(m_player->setUrl(kOther.toString(), {}));
        });
        if (atTheEnd)
            m_platform->end();
        else
            m_platform->halt();
        QCOMPARE(m_completed->count(), 0);
        QCOMPARE(m_playing, (QList<bool>{false, true}));
        if (atTheEnd) {
            QTRY_COMPARE_WITH_TIMEOUT(m_completed->count(), 1, 5000);
            QVERIFY(next);
            runTask(std::move(*next), kBound);
            QCOMPARE(m_platform->source(), kOther);
            QCOMPARE(m_playing, (QList<bool>{false, true}));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(m_playing, (QList<bool>{false, true, false}), 5000);
            QCOMPARE(m_completed->count(), 0);
        }
        QVERIFY(!m_player->isPlaying());
        QCOMPARE(m_platform->callsInsideReports, 0);
        // Once the loop has turned nothing more is told.
        QTest::qWait(50);
        QCOMPARE(m_completed->count(), atTheEnd ? 1 : 0);
    }

    // The platform reports an error: recovered once; an error again before the
    // source played on, or a reload that fails, is the failure listeners hear.
    void faultWhilePlaying_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("plays on") << "plays on";
        QTest::newRow("fails again") << "fails again";
        QTest::newRow("reload fails") << "reload fails";
    }
    void faultWhilePlaying()
    {
        QFETCH(QString, then);
        startPlaying(500ms);
        m_platform->advanceTo(800);
        m_platform->failLoads = then == "reload fails";
        m_platform->fault();
        QCOMPARE(m_playing, (QList<bool>{false, true}));  // the reload comes first
        if (then == "reload fails") {
            QVERIFY(m_failed->wait(5000));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(m_platform->isPlaying(), 5000);
            QCOMPARE(m_platform->seeks.last(), 800);
            if (then == "plays on") {
                m_platform->advanceTo(900);
                m_platform->fault();
                QTRY_COMPARE_WITH_TIMEOUT(m_platform->sources.size(), 5, 5000);
                QTRY_VERIFY_WITH_TIMEOUT(m_platform->isPlaying(), 5000);
                QCOMPARE(m_platform->seeks.last(), 900);
                QCOMPARE(m_failed->count(), 0);
                QVERIFY(m_player->isPlaying());
                return;
            }
            m_platform->fault();
            QCOMPARE(m_failed->count(), 1);
        }
        QCOMPARE(m_failed->count(), 1);
        QVERIFY(!m_player->isPlaying());
        QCOMPARE(m_playing, (QList<bool>{false, true, false}));
        QCOMPARE(m_completed->count(), 0);
        // The driver's retry is a fresh load.
        m_platform->failLoads = false;
        runTask(m_player->setUrl(kSource.toString(), {}), kBound);
        runTask(m_player->play(), kBound);
        QVERIFY(m_player->isPlaying());
    }

    // A driver's call while the reload is under way takes over from it.
    void driverCallDuringARecoveryWins_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("new source") << "setUrl";
        QTest::newRow("stop") << "stop";
        QTest::newRow("pause") << "pause";
        QTest::newRow("seek") << "seek";
    }
    void driverCallDuringARecoveryWins()
    {
        QFETCH(QString, call);
        startPlaying(500ms);
        m_platform->advanceTo(700);
        m_platform->holdLoads = true;
        m_platform->fault();
        QTRY_COMPARE_WITH_TIMEOUT(m_platform->sources.size(), 3, 5000);
        m_platform->calls.clear();
        m_platform->seeks.clear();
        if (call == "setUrl") {
            QCoro::Task<void> load = m_player->setUrl(kOther.toString(), {});
            m_platform->releaseLoads();
            runTask(std::move(load), kBound);
            QCOMPARE(m_platform->source(), kOther);
            QVERIFY(m_platform->seeks.isEmpty());
            QVERIFY(m_platform->calls.isEmpty());
            QVERIFY(!m_player->isPlaying());
        } else if (call == "stop") {
            runTask(m_player->stop(), kBound);
            QVERIFY(!m_player->isPlaying());
            m_platform->releaseLoads();
            QCOMPARE(m_platform->calls, QStringList{"stop"});
            QVERIFY(m_platform->seeks.isEmpty());
        } else if (call == "pause") {
            runTask(m_player->pause(), kBound);
            QVERIFY(!m_player->isPlaying());
            m_platform->releaseLoads();
            QTRY_COMPARE_WITH_TIMEOUT(m_platform->seeks, QList<qint64>{700}, 5000);
            QVERIFY(!m_platform->calls.contains("play"));
            QVERIFY(!m_player->isPlaying());
        } else {
            runTask(m_player->seek(2000ms), kBound);
            m_platform->releaseLoads();
            QTRY_COMPARE_WITH_TIMEOUT(m_platform->seeks, QList<qint64>{2000}, 5000);
            QTRY_VERIFY_WITH_TIMEOUT(m_platform->isPlaying(), 5000);
        }
        QCOMPARE(m_failed->count(), 0);
        QCOMPARE(m_platform->callsInsideReports, 0);
    }
};

QTEST_GUILESS_MAIN(PlayerRecoveryTest)
#include "test_player_recovery.moc"
