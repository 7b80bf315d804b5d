// Reciting a Quranic dua from its card against a real HTTP server on
// 127.0.0.1 and a sound server with a null sink: the card of every range that
// ends where the recitation ends shows the stop icon, and its button stops it.
#include "core/app/app_lifecycle.h"
#include "core/audio/quran_player.h"
#include "core/platform/media_module.h"
#include "core/time/clock_provider.h"
#include "core/ui/elided_line.h"
#include "core/ui/icons.h"
#include "core/ui/round_icon_button.h"
#include "duas_screen_fixture.h"
#include "features/audio/application/recitation_controller.h"
#include "features/duas/presentation/dua_of_the_day_card.h"
#include "features/duas/presentation/duas_page.h"
#include "features/duas/presentation/quranic_dua_card.h"
#include "l10n/gen/app_localizations.h"
#include "support/event_loop.h"
#include "support/http_server.h"
#include "support/recitation_service.h"
#include "support/run_task.h"
#include "support/sound_server.h"

#include <QLabel>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

using namespace velu;
using namespace velu::test;
using namespace std::chrono;
using nlohmann::json;

namespace {

// Playback runs in real time on a shared sound server: a loaded machine needs the headroom.
constexpr int kMediaBoundMs = 90000;

}  // namespace

class DuaRecitationTest : public QObject {
    Q_OBJECT

    TestSoundServer m_sound;
    QTemporaryDir m_media;
    QByteArray m_mp3;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<DuasApp> m_app;
    QList<int> m_chapters;

    const RecitationState& state() { return m_app->scope->read(recitationProvider); }

private Q_SLOTS:
    void initTestCase()
    {
        VELU_REQUIRE_SOUND_SERVER(m_sound);
        VELU_REQUIRE_SOX();
        m_mp3 = toneMp3(m_media.filePath("chapter.mp3"), "4");
        QVERIFY(!m_mp3.isEmpty());
        setUpScreens(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    void init()
    {
        m_server = std::make_unique<TestHttpServer>();
        m_chapters.clear();
        // Surah 2 with every ayah but the last three empty at the start, those
        // a second each, then a second of silence.
        m_server->on("/api/qf.php", [this](const HttpRequest& r) {
            HttpAnswer a;
            const QUrlQuery query(r.url);
            if (query.queryItemValue("r") == "reciters") {
                a.body = R"({"reciters":[{"id":7,"name":"First Voice"}]})";
                return a;
            }
            m_chapters << query.queryItemValue("chapter").toInt();
            json stamps = json::array();
            for (int ayah = 1; ayah <= 286; ++ayah)
                stamps.push_back({{"verse_key", "2:" + std::to_string(ayah)},
                                  {"timestamp_from", std::max(0, ayah - 284) * 1000},
                                  {"timestamp_to", std::max(0, ayah - 283) * 1000}});
            const json answer{
                {"audio_file",
                 {{"audio_url", (m_server->base() + "/audio/2.mp3").toStdString()}, {"timestamps", stamps}}}};
            a.body = QByteArray::fromStdString(answer.dump());
            return a;
        });
        HttpAnswer audio;
        audio.body = m_mp3;
        audio.contentType = "audio/mpeg";
        m_server->on("/audio/2.mp3", audio);
        m_app = std::make_unique<DuasApp>(
            QStringLiteral("en"), recitationOverrides(m_server->base() + "/api/qf.php", m_media.filePath("support")));
    }
    void cleanup()
    {
        if (m_app && state().status != RecitationStatus::idle)
            runTask(m_app->scope->notifier(recitationProvider).stop(), 20s);
        m_app.reset();
        m_server.reset();
    }

    // The home page with its dua card loaded makes no player, so the media
    // module stays closed; the card's listen opens it, and the now-playing
    // card and the dua card follow what plays. First: the module, once
    // opened, stays so for the process.
    void homeOpensTheMediaModuleOnlyToPlay()
    {
        QVERIFY(!media::isLoaded());
        // Day 4 after 1970-01-01: the dua 2:286, which the server above times.
        const QDateTime now(QDate(1970, 1, 5), QTime(9, 0));
        std::vector<Override> overrides =
            recitationOverrides(m_server->base() + "/api/qf.php", m_media.filePath("support-home"));
        overrides.push_back(clockProvider.overrideWithValue(Clock([now] { return now; })));
        m_app = std::make_unique<DuasApp>(QStringLiteral("en"), std::move(overrides));
        auto* home = VELU_FIND(DuaOfTheDayCard, m_app->page(), "home-dua-of-the-day");
        m_app->scope->read(appLifecycleProvider)->notifyFirstFrame();
        QVERIFY(home->card());
        QCOMPARE(home->card()->key(), QStringLiteral("q:2:286-286"));
        QTRY_VERIFY_WITH_TIMEOUT(home->card()->isLoaded(), 20000);
        auto* nowPlaying = VELU_FIND(QWidget, m_app->page(), "home-now-playing");
        QVERIFY(drainEventLoop());
        QVERIFY(!m_app->scope->contains(quranPlayerProvider));
        QVERIFY(!media::isLoaded());
        QVERIFY(nowPlaying->isHidden());

        auto* play = VELU_FIND(RoundIconButton, m_app, "play-q:2:286-286");
        QCOMPARE(play->glyph(), icons::playCircle);
        QTest::mouseClick(play, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(state().status, RecitationStatus::playing, kMediaBoundMs);
        QVERIFY(media::isLoaded());
        // Paused, it stays under way while the cards catch up.
        runTask(m_app->scope->notifier(recitationProvider).toggle(), 20s);
        QCOMPARE(state().status, RecitationStatus::paused);
        QTRY_VERIFY(nowPlaying->isVisible());
        QTRY_COMPARE(VELU_FIND(ElidedLine, m_app->page(), "home-now-title")->text(), QStringLiteral("Al-Baqara"));
        QTRY_COMPARE(play->glyph(), icons::stopCircle);
        QTest::mouseClick(play, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(state().status, RecitationStatus::idle, kMediaBoundMs);
        QTRY_COMPARE(play->glyph(), icons::playCircle);
        QTRY_VERIFY(nowPlaying->isHidden());
    }

    // The adhkar passage 2:285-286 recites from its first ayah to its last;
    // the 2:286 dua of the Quran tab counts as being recited too (same surah,
    // same last ayah) and its button stops the recitation.
    void reciteAndStop()
    {
        m_app->router().go("/duas");
        auto* page = qobject_cast<DuasPage*>(m_app->page());
        QVERIFY(page);
        QTest::mouseClick(VELU_FIND(QAbstractButton, page, "duas-tab-adhkar"), Qt::LeftButton);
        auto* passage = VELU_FIND(QuranicDuaCard, page, "qdua-q:2:285-286");
        QTRY_VERIFY_WITH_TIMEOUT(passage->isLoaded(), 20000);
        auto* play = VELU_FIND(RoundIconButton, m_app, "play-q:2:285-286");
        QCOMPARE(play->glyph(), icons::playCircle);
        QCOMPARE(play->toolTip(), QStringLiteral("Listen to this dua"));
        QTest::mouseClick(play, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(state().status, RecitationStatus::playing, kMediaBoundMs);
        QCOMPARE(state().surah, 2);
        QCOMPARE(state().untilAyah, 286);
        QTRY_COMPARE_WITH_TIMEOUT(state().ayah, 285, kMediaBoundMs);
        // Paused, its two seconds cannot run out while the buttons are checked.
        runTask(m_app->scope->notifier(recitationProvider).toggle(), 20s);
        QCOMPARE(state().status, RecitationStatus::paused);
        QTRY_COMPARE(play->glyph(), icons::stopCircle);
        QCOMPARE(m_chapters.value(0), 2);

        QTest::mouseClick(VELU_FIND(QAbstractButton, page, "duas-tab-quran"), Qt::LeftButton);
        auto* last = VELU_FIND(RoundIconButton, m_app, "play-q:2:286-286");
        QTRY_COMPARE(last->glyph(), icons::stopCircle);
        QCOMPARE(VELU_FIND(RoundIconButton, m_app, "play-q:2:127-127")->glyph(), icons::playCircle);
        QTest::mouseClick(last, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(state().status, RecitationStatus::idle, kMediaBoundMs);
        QTRY_COMPARE(last->glyph(), icons::playCircle);
    }

    // With no service to reach (its host a closed port), Listen says the
    // recitation failed on the card, as the reader's bar does, and the button
    // and its name go back to Listen; a tap tries again, and the line goes
    // once the recitation is let go.
    void failedListenIsShownOnTheCard_data()
    {
        QTest::addColumn<QString>("language");
        for (const char* language : {"en", "ar", "ur"})
            QTest::newRow(language) << QString::fromLatin1(language);
    }
    void failedListenIsShownOnTheCard()
    {
        QFETCH(QString, language);
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
        m_app.reset();
        m_app = std::make_unique<DuasApp>(
            language, recitationOverrides(base + "/api/qf.php", m_media.filePath("support-offline")));
        m_app->router().go("/duas");
        auto* page = qobject_cast<DuasPage*>(m_app->page());
        QVERIFY(page);
        auto* card = VELU_FIND(QuranicDuaCard, page, "qdua-q:3:8-8");
        QTRY_VERIFY_WITH_TIMEOUT(card->isLoaded(), 20000);
        const AppLocalizations& l10n = AppLocalizations::of(card);
        auto* play = VELU_FIND(RoundIconButton, card, "play-q:3:8-8");
        auto* failure = VELU_FIND(QLabel, card, "play-failed-q:3:8-8");
        QVERIFY(failure->isHidden());
        QCOMPARE(play->accessibleName(), l10n.duasListen());

        for (int attempt = 1; attempt <= 2; ++attempt) {
            QTest::mouseClick(play, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(state().status, RecitationStatus::error, kMediaBoundMs);
            QTRY_VERIFY(failure->isVisible());
            QCOMPARE(failure->text(), l10n.recitationLoadFailed());
            QCOMPARE(play->glyph(), icons::playCircle);
            QCOMPARE(play->accessibleName(), l10n.duasListen());
            QCOMPARE(play->toolTip(), l10n.duasListen());
            QCOMPARE(play->accessibleDescription(), l10n.recitationLoadFailed());
            // The other cards know nothing of it.
            QVERIFY(VELU_FIND(QLabel, page, "play-failed-q:2:127-127")->isHidden());
        }
        runTask(m_app->scope->notifier(recitationProvider).stop(), 20s);
        QTRY_VERIFY(failure->isHidden());
        QCOMPARE(play->accessibleDescription(), QString());
    }

    // While a dua is recited its button is a stop, and says so.
    void recitedButtonIsNamedStop()
    {
        m_app->router().go("/duas");
        auto* page = qobject_cast<DuasPage*>(m_app->page());
        QVERIFY(page);
        auto* card = VELU_FIND(QuranicDuaCard, page, "qdua-q:2:286-286");
        QTRY_VERIFY_WITH_TIMEOUT(card->isLoaded(), 20000);
        auto* play = VELU_FIND(RoundIconButton, card, "play-q:2:286-286");
        QTest::mouseClick(play, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(state().status, RecitationStatus::playing, kMediaBoundMs);
        runTask(m_app->scope->notifier(recitationProvider).toggle(), 20s);
        QTRY_COMPARE(play->glyph(), icons::stopCircle);
        const AppLocalizations& l10n = AppLocalizations::of(card);
        QCOMPARE(play->accessibleName(), l10n.recitationStop());
        QCOMPARE(play->toolTip(), l10n.recitationStop());
        QVERIFY(VELU_FIND(QLabel, card, "play-failed-q:2:286-286")->isHidden());
    }
};

QTEST_MAIN(DuaRecitationTest)
#include "test_dua_recitation.moc"
