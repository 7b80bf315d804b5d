#include "app.h"
#include "core/notifications/app_notifications.h"
#include "core/platform/standard_folders.h"
#include "core/reset/reset_app.h"
#include "core/state/state.h"
#include "features/audio/application/plan_downloads.h"
#include "features/audio/application/plans_controller.h"
#include "features/translations/application/pack_ops.h"
#include "features/translations/data/pack_remote.h"
#include "support/blocked_file.h"
#include "support/event_loop.h"
#include "support/fake_notifications.h"
#include "support/http_server.h"
#include "support/recitation_service.h"
#include "support/run_task.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace velu;
using velu::test::failureOf;
using velu::test::HttpAnswer;
using velu::test::HttpRequest;
using velu::test::runTask;

namespace {

// A pack remote whose transfers fail at once: an operation that runs ends as
// PackFailed, one that is refused leaves no trace.
class UnreachablePacks : public PackRemote {
public:
    QCoro::Task<QString> manifest() override { throw std::runtime_error("offline"); }
    QCoro::Task<QByteArray> pack(PackInfo, std::function<void(double)>) override
    {
        throw std::runtime_error("offline");
    }
};

// Every file under `folder`, relative to it.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    return files;
}

}  // namespace

// The reset as an ordered shutdown against the writers that run in a real
// application: plan downloads from the recitation service on 127.0.0.1 into
// the audio cache, and translation-pack operations.
class ResetWritersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    PreferenceStorePtr m_prefs;
    std::shared_ptr<test::FakeNotifications> m_notifications;
    std::unique_ptr<test::TestHttpServer> m_server;
    std::unique_ptr<Scope> m_scope;
    int m_restarts = 0;
    QHash<int, int> m_chapterDelays;  // by surah, ms before the service answers
    HttpAnswer m_audio;
    HttpAnswer m_secondAudio;

    QString audioFolder() const { return standardFolders().applicationSupport + "/audio"; }
    int chapterRequests(int surah) const
    {
        int n = 0;
        for (const HttpRequest& r : m_server->requests())
            n += QUrlQuery(r.url).queryItemValue("chapter").toInt() == surah;
        return n;
    }

    void mount()
    {
        std::vector<Override> overrides =
            test::recitationOverrides(m_server->base() + "/api/qf.php", standardFolders().applicationSupport, true);
        overrides.push_back(sharedPreferencesProvider.overrideWithValue(m_prefs));
        overrides.push_back(appNotificationsProvider.overrideWithValue(AppNotificationsPtr(m_notifications)));
        overrides.push_back(appRestartProvider.overrideWithValue(RestartCallback([this] { ++m_restarts; })));
        overrides.push_back(packRemoteProvider.overrideWith(
            [](Ref&) -> std::shared_ptr<PackRemote> { return std::make_shared<UnreachablePacks>(); }));
        m_scope = std::make_unique<Scope>(std::move(overrides));
    }

    // A saved plan of Al-Fatihah, then Ya-Sin: two chapters to download.
    void savePlan()
    {
        const RecitationPlan plan{"two", "Two", 7, {PlanStep{1, 1, {}, 1}, PlanStep{36, 1, {}, 1}}};
        runTask(m_scope->notifier(plansProvider).save(plan));
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        setStandardFolders(StandardFolders::under(m_dir->path()));
        m_prefs = PreferenceStore::open(m_dir->filePath("prefs.json"));
        m_notifications = std::make_shared<test::FakeNotifications>();
        m_restarts = 0;
        m_chapterDelays.clear();
        m_audio = {};
        m_audio.body = QByteArray(64 * 1024, 'a');
        m_audio.contentType = "audio/mpeg";
        m_secondAudio = m_audio;
        m_server = std::make_unique<test::TestHttpServer>();
        m_server->on("/api/qf.php", [this](const HttpRequest& r) {
            HttpAnswer a;
            const int surah = QUrlQuery(r.url).queryItemValue("chapter").toInt();
            a.body = test::chapterAnswer(surah, 3, m_server->base() + QString("/audio/%1.mp3").arg(surah));
            a.delayMs = m_chapterDelays.value(surah);
            return a;
        });
        m_server->on("/audio/1.mp3", [this](const HttpRequest&) { return m_audio; });
        m_server->on("/audio/36.mp3", [this](const HttpRequest&) { return m_secondAudio; });
    }
    void cleanup()
    {
        m_scope.reset();
        m_server.reset();
    }

    // A reset while a plan downloads ends the download before it deletes the
    // cache, and nothing is written into the cache afterwards: neither by the
    // transfer under way nor by a chapter whose answer comes after the reset.
    void resetDuringAPlanDownloadLeavesNoAudio_data()
    {
        QTest::addColumn<bool>("lateAnswer");
        QTest::newRow("audio arriving") << false;
        QTest::newRow("chapter answered after the reset") << true;
    }
    void resetDuringAPlanDownloadLeavesNoAudio()
    {
        QFETCH(bool, lateAnswer);
        if (lateAnswer) {
            m_chapterDelays[36] = 1500;
        } else {
            // The second chapter's audio trickles in for far longer than the reset takes.
            m_secondAudio.chunkSize = 1024;
            m_secondAudio.chunkIntervalMs = 200;
        }
        mount();
        savePlan();
        std::optional<std::exception_ptr> ended;
        auto download = [](PlanDownloads& downloads, std::optional<std::exception_ptr>& ended) -> QCoro::Task<void> {
            std::exception_ptr failure;
            try {
                co_await downloads.download(QStringLiteral("two"));
            } catch (...) {
                failure = std::current_exception();
            }
            ended = failure;
        };
        spawn(download(m_scope->notifier(planDownloadsProvider), ended), QStringLiteral("plan download"));
        // The first chapter is saved; the second is being fetched.
        if (lateAnswer)
            QTRY_COMPARE_WITH_TIMEOUT(chapterRequests(36), 1, 20000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(audioFolder() + "/7/36.mp3.part").size() > 0, 20000);
        runTask(resetApp(*m_scope));
        QCOMPARE(m_restarts, 1);
        QVERIFY2(filesUnder(audioFolder()).isEmpty(), qPrintable(filesUnder(audioFolder()).join(", ")));
        // The download ends quietly, also once the late answer has come.
        QTRY_VERIFY_WITH_TIMEOUT(ended.has_value(), 20000);
        QVERIFY(!*ended);
        test::drainEventLoop();
        QVERIFY2(!QDir(audioFolder()).exists(), qPrintable(filesUnder(audioFolder()).join(", ")));
        QVERIFY(m_scope->read(planDownloadsProvider).isEmpty());
    }

    // A reset that fails at a late step, after it stopped the writers and erased
    // the database and files (here the preference file cannot be written), lets
    // them work again: a plan download saves its chapters and a pack download
    // runs (to its failure line, as the pack server cannot be reached).
    void failedResetLeavesTheDownloadsWorking()
    {
        mount();
        savePlan();
        test::BlockedFile blocked(m_prefs->filePath());
        QVERIFY(blocked.isBlocked());
        const std::exception_ptr failure = failureOf(resetApp(*m_scope));
        blocked.lift();
        QVERIFY(failure);
        try {
            std::rethrow_exception(failure);
        } catch (const ResetError& e) {
            QCOMPARE(e.step(), ResetStep::preferences);
        } catch (...) {
            QFAIL("not a ResetError");
        }
        QCOMPARE(m_restarts, 0);

        PackInfo info;
        info.key = QStringLiteral("en-sahih");
        info.version = QStringLiteral("1");
        runTask(m_scope->notifier(packOpsProvider).install(info));
        const PackOps ops = m_scope->read(packOpsProvider);
        QVERIFY(ops.contains(info.key));
        QVERIFY(std::holds_alternative<PackFailed>(ops.value(info.key)));

        runTask(m_scope->notifier(planDownloadsProvider).download(QStringLiteral("two")));
        QCOMPARE(filesUnder(audioFolder()).size(), 4);
    }
};

QTEST_MAIN(ResetWritersTest)
#include "test_reset_writers.moc"
