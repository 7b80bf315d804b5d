/*
 * Exercises the listen button and the recitation bar with real playback: a local HTTP server
 * supplies the chapter record, the reciter list and a three-second tone, and a test sound server
 * takes the output. Clicks go through the widgets to the recitation provider, whose state the
 * tests read back beside what the bar shows. The tone is made once, while folders, preferences and
 * server are new for each test. A test sets the service flag and any cached files first and then
 * calls mount(), which builds the scope and the widgets on it.
 */
#include "core/platform/standard_folders.h"
#include "core/prefs/preference_store.h"
#include "core/ui/theme/palette_theme.h"
#include "features/audio/application/recitation_controller.h"
#include "features/audio/data/recitation_remote.h"
#include "features/audio/presentation/recitation_controls.h"
#include "features/quran/application/quran_providers.h"
#include "support/http_server.h"
#include "support/recitation_service.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"
#include "support/shots.h"
#include "support/sound_server.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace velu;
using namespace velu::test;
using namespace std::chrono;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

// Playback runs in real time on a shared sound server: a loaded machine needs the headroom.
constexpr int kMediaBoundMs = 90000;

// Three ayahs of a second each over a three-second tone.
json timestamps()
{
    // The spans touch without gaps: for i = 2 the entry is "1:2" from 1000 to 2000 ms. The inner
    // braces hold pairs that begin with a string, so nlohmann json makes an object of them, not an
    // array.
    json stamps = json::array();
    for (int i = 1; i <= 3; ++i)
        stamps.push_back(
            {{"verse_key", "1:" + std::to_string(i)}, {"timestamp_from", (i - 1) * 1000}, {"timestamp_to", i * 1000}});
    return stamps;
}

}  // namespace

class RecitationControlsTest : public QObject {
    Q_OBJECT

    TestSoundServer m_sound;
    // Belongs to the test object and outlives the single tests, unlike m_dir, which init()
    // replaces.
    QTemporaryDir m_media;
    QByteArray m_mp3;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestHttpServer> m_server;
    PreferenceStorePtr m_prefs;
    std::unique_ptr<Scope> m_scope;
    // Owns the button and the bar as child widgets. The two raw pointers below are valid only
    // until this is reset, and mount() sets them again.
    std::unique_ptr<QWidget> m_host;
    ListenButton* m_listen = nullptr;
    RecitationBar* m_bar = nullptr;
    // The request handler reads this for each request, so a test can take the service down or
    // bring it back while the widgets stay mounted.
    bool m_serviceDown = false;

    int requests(const QString& what) const
    {
        int n = 0;
        // The sound file has no r parameter, so "audio" is also matched by its path. Other kinds
        // are matched by how the query begins, such as "r=chapter".
        for (const HttpRequest& r : m_server->requests())
            n += (r.url.query().startsWith("r=" + what) || (what == "audio" && r.url.path() == "/audio/1.mp3")) ? 1 : 0;
        return n;
    }

    // Needs the server, folders and preferences from init(). The provider may look for cached
    // files once used, so a test that wants some has to write them before this call.
    void mount(const QString& language = "en")
    {
        const QString base = m_server->base() + "/api/qf.php";
        const QString support = standardFolders().applicationSupport;
        std::vector<Override> overrides = recitationOverrides(base, support);
        // Puts the test's own store behind the preferences provider, so a test can check through
        // m_prefs what the controls saved.
        overrides.push_back(sharedPreferencesProvider.overrideWithValue(m_prefs));
        m_scope = std::make_unique<Scope>(std::move(overrides));
        m_host = std::make_unique<QWidget>();
        m_host->setLocale(QLocale(language));
        // The other languages used here, Arabic and Urdu, are written from right to left.
        m_host->setLayoutDirection(language == "en" ? Qt::LeftToRight : Qt::RightToLeft);
        // The scope is attached to the host before the button and the bar are created as its
        // children.
        Scope::attach(m_host.get(), m_scope.get());
        auto* column = new QVBoxLayout(m_host.get());
        m_listen = new ListenButton(*m_scope, 1, std::nullopt, m_host.get());
        m_bar = new RecitationBar(*m_scope, m_host.get());
        column->addWidget(m_listen, 0, Qt::AlignLeft);
        column->addStretch(1);
        column->addWidget(m_bar);
        m_host->resize(420, 300);
        m_host->show();
    }
    const RecitationState& state() { return m_scope->read(recitationProvider); }
    QString ayahLine() const
    {
        // Looked up anew at each call, and an empty string is returned when the line does not
        // exist, so the waits can poll this while the bar is still being filled.
        auto* line = m_bar->findChild<QWidget*>("recitationAyahLine");
        return line ? line->accessibleName() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        VELU_REQUIRE_SOUND_SERVER(m_sound);
        VELU_REQUIRE_SOX();
        m_mp3 = toneMp3(m_media.filePath("chapter.mp3"), QStringLiteral("3"));
        // A failure here keeps Qt Test from running the test functions, which could not play
        // anything without the tone.
        QVERIFY(!m_mp3.isEmpty());
        test::setUpScreens();
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // Has to come before mount(), which takes the support folder from here. With a new
        // directory for each test, a chapter or reciter saved by one test is not found by the
        // next.
        setStandardFolders(StandardFolders::under(m_dir->path()));
        m_prefs = PreferenceStore::open(m_dir->filePath("prefs.json"));
        m_serviceDown = false;
        m_server = std::make_unique<TestHttpServer>();
        m_server->on("/api/qf.php", [this](const HttpRequest& r) {
            HttpAnswer a;
            // Checked before the kind of request, so chapters and the reciter list fail alike with
            // 503. The sound file has its own route and is not affected.
            if (m_serviceDown) {
                a.status = 503;
                return a;
            }
            if (QUrlQuery(r.url).queryItemValue("r") == "reciters") {
                a.body =
                    R"({"reciters":[{"id":7,"name":"First Voice","style":{"name":"Murattal"}},{"id":9,"name":"Second Voice"}]})";
                return a;
            }
            // Anything other than the reciter list gets this chapter record. Its address points
            // back to the same server, so the player fetches the tone from the route below.
            const json answer{
                {"audio_file",
                 {{"audio_url", (m_server->base() + "/audio/1.mp3").toStdString()}, {"timestamps", timestamps()}}}};
            a.body = QByteArray::fromStdString(answer.dump());
            return a;
        });
        HttpAnswer audio;
        audio.body = m_mp3;
        audio.contentType = "audio/mpeg";
        m_server->on("/audio/1.mp3", audio);
    }
    void cleanup()
    {
        // The order matters: the widgets were built with a reference to the scope, so they go
        // first, and the scope goes before the server its providers talk to.
        m_host.reset();
        m_scope.reset();
        m_server.reset();
    }

    // From the listen button against the service: the ayah follows the positions,
    // the bar shows it, and at the chapter's end the bar goes. An ayah lasts a
    // second of real time: a loaded machine may report positions too sparsely to
    // see each one, so the bar is read while paused, and what was heard is checked
    // for order, from the first ayah to the last.
    void listenHighlightsAyahsUntilTheEnd()
    {
        mount();
        QVERIFY(m_bar->isHidden());
        QCOMPARE(m_listen->toolTip(), QStringLiteral("Listen"));
        QList<int> heard;
        auto sub = m_scope->listen(recitationProvider, [&](const auto&, const RecitationState& s) {
            // Repeated states with the same ayah are stored once, and states without an ayah are
            // skipped: 1, 1, 2, 3 becomes 1, 2, 3.
            if (s.ayah && (heard.isEmpty() || heard.last() != *s.ayah))
                heard << *s.ayah;
        });
        QTest::mouseClick(m_listen, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_bar->isHidden(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(state().status, RecitationStatus::playing, kMediaBoundMs);
        // An empty ayah compares less than 1, so it does not end the wait. Idle is accepted
        // because the three seconds may be over before a later ayah is seen.
        QTRY_VERIFY_WITH_TIMEOUT(state().ayah > 1 || state().status == RecitationStatus::idle, kMediaBoundMs);
        // If the chapter has already ended there is nothing left to pause, and only the order of
        // the ayahs is checked.
        if (state().status == RecitationStatus::playing) {
            auto* toggle = m_bar->findChild<QAbstractButton*>("recitationToggle");
            QVERIFY(toggle);
            QTest::mouseClick(toggle, Qt::LeftButton);
            QCOMPARE(state().status, RecitationStatus::paused);
            // Taken after the pause, when the ayah no longer moves, so the bar has time to catch
            // up with a fixed text.
            const QString shown = QStringLiteral("ayah %1").arg(*state().ayah);
            QTRY_VERIFY2_WITH_TIMEOUT(ayahLine().endsWith(shown), qPrintable(ayahLine()), 10000);
            QTest::mouseClick(toggle, Qt::LeftButton);
            QCOMPARE(state().status, RecitationStatus::playing);
        }
        QTRY_COMPARE_WITH_TIMEOUT(state().status, RecitationStatus::idle, kMediaBoundMs);
        // Neighbours in the list differ, so sorted here means strictly rising. A skipped ayah
        // passes, as in 1, 3; a step back, as in 1, 2, 1, 3, does not.
        QVERIFY2(heard.first() == 1 && heard.last() == 3 && std::is_sorted(heard.cbegin(), heard.cend()),
                 qPrintable(QDebug::toString(heard)));
        QCOMPARE(state().surah, 1);
        QTRY_VERIFY_WITH_TIMEOUT(m_bar->isHidden(), 5000);
        // A lower bound only, since a media player may fetch one file in several requests.
        QVERIFY(requests("audio") >= 1);
    }

    // A chapter in the audio cache plays from the file without a single request.
    void cachedChapterMakesNoRequest()
    {
        // The cache keeps a folder per reciter and two files per surah, the sound and its record.
        // Reciter 7 is the one used when none is saved.
        const QString folder = standardFolders().applicationSupport + "/audio/7";
        QVERIFY(QDir().mkpath(folder));
        QFile mp3(folder + "/1.mp3");
        QVERIFY(mp3.open(QIODevice::WriteOnly));
        mp3.write(m_mp3);
        mp3.close();
        QFile record(folder + "/1.json");
        QVERIFY(record.open(QIODevice::WriteOnly));
        // Each span is ayah, start and end in milliseconds, the same timeline as the service gives
        // but in the cache's shorter form.
        const json spans =
            json::array({json::array({1, 0, 1000}), json::array({2, 1000, 2000}), json::array({3, 2000, 3000})});
        record.write(QByteArray::fromStdString(
            json{{"saved", AudioCache::formatSaved(system_clock::now()).toStdString()}, {"spans", spans}}.dump()));
        // Closing writes out what QFile still buffers; both files must be complete before the
        // click looks for them.
        record.close();
        mount();
        // Played on from the file: past its first ayah, or to its end (a loaded
        // machine may report no position inside the second).
        bool played = false;
        auto sub = m_scope->listen(recitationProvider, [&](const RecitationState& before, const RecitationState& s) {
            // Once true it stays true. This is noted in the listener because the chapter can reach
            // its end between two polls of the wait, which would then see only idle.
            played = played || (s.status == RecitationStatus::playing && s.ayah > 1)
                     || (before.status == RecitationStatus::playing && s.status == RecitationStatus::idle);
        });
        QTest::mouseClick(m_listen, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(played, kMediaBoundMs);
        QVERIFY(state().audio && state().audio->isCached());
        // Neither the chapter record nor the sound was asked for; the reciter list is not part of
        // these counts.
        QCOMPARE(requests("chapter"), 0);
        QCOMPARE(requests("audio"), 0);
        runTask(m_scope->notifier(recitationProvider).stop(), 20s);
        QVERIFY(m_bar->isHidden());
    }

    // With the service unreachable the bar shows the failure and a retry that works once it is back.
    void offlineShowsTheFailureAndRetries()
    {
        m_serviceDown = true;
        mount();
        QTest::mouseClick(m_listen, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(state().status, RecitationStatus::error, 20000);
        auto* error = m_bar->findChild<QLabel*>("recitationError");
        QVERIFY(error && error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Couldn't load the recitation. Check your connection."));
        auto* retry = m_bar->findChild<QAbstractButton*>("recitationRetry");
        QVERIFY(retry && retry->isVisible());
        QCOMPARE(retry->toolTip(), QStringLiteral("Try again"));
        // The retry button takes the place of the toggle while there is an error.
        QVERIFY(!VELU_FIND(QWidget, m_bar, "recitationToggle")->isVisible());
        // Only the flag changes: the server, scope and widgets stay, so the retry has to recover
        // from the state the failure left behind.
        m_serviceDown = false;
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(state().status, RecitationStatus::playing, kMediaBoundMs);
        QCOMPARE(state().surah, 1);
        auto* stop = m_bar->findChild<QAbstractButton*>("recitationStop");
        QTest::mouseClick(stop, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(state().status, RecitationStatus::idle, 5000);
        QVERIFY(m_bar->isHidden());
    }

    // The reciter sheet lists the reciters; a choice is saved, a dismissal saves nothing.
    void reciterSheetChoosesAndDismisses()
    {
        mount();
        QTest::mouseClick(m_listen, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(state().status, RecitationStatus::playing, kMediaBoundMs);
        // The name comes from the reciter list, which loads separately from the chapter, so
        // playing alone does not mean it is there.
        QTRY_VERIFY_WITH_TIMEOUT(VELU_FIND(QWidget, m_bar, "recitationReciterName")->accessibleName() == "First Voice",
                                 10000);
        auto* block = m_bar->findChild<QAbstractButton*>("recitationReciterBlock");
        QTest::mouseClick(block, Qt::LeftButton);
        // The sheet is searched for from the window, not from the bar. Waiting for a reciter's
        // button also makes sure that the list in it is filled.
        QTRY_VERIFY_WITH_TIMEOUT(m_host->window()->findChild<QAbstractButton*>("reciter-9"), 5000);
        QWidget* sheet = m_host->window()->findChild<QWidget*>("reciterSheet");
        QVERIFY(sheet);
        // Nothing is saved yet, so the default reciter is the one marked.
        QVERIFY(VELU_FIND(QAbstractButton, m_host->window(), "reciter-7")->isChecked());
        // The footnote credits the outside source by its web address, not the service that relays it.
        auto* note = m_host->window()->findChild<QLabel*>("reciterSheetNote");
        QVERIFY(note);
        QCOMPARE(note->text(), QStringLiteral("Recitations are streamed from https://recitations.example."));
        QVERIFY(!note->text().contains(recitationProxy().host()));
        QTest::keyClick(sheet, Qt::Key_Escape);
        // The old sheet must be gone before the block is clicked again, or the next search could
        // find a button of the closing sheet.
        QTRY_VERIFY_WITH_TIMEOUT(!m_host->window()->findChild<QWidget*>("reciterSheet"), 5000);
        // Still empty, not 7: the default reciter is used without being written to the store.
        QCOMPARE(m_prefs->getInt("reciter_id"), std::nullopt);

        QTest::mouseClick(block, Qt::LeftButton);
        QAbstractButton* second = nullptr;
        // The assignment is inside the wait, so each poll searches again and the pointer ends on
        // the button of the newly opened sheet.
        QTRY_VERIFY_WITH_TIMEOUT((second = m_host->window()->findChild<QAbstractButton*>("reciter-9")), 5000);
        QTest::mouseClick(second, Qt::LeftButton);
        // The controller stores the choice before it publishes it, so the two waits follow that
        // order.
        QTRY_COMPARE_WITH_TIMEOUT(m_prefs->getInt("reciter_id"), 9, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(state().reciterId, 9, 10000);
        // Choosing a reciter during playback starts the chapter again, so it is stopped before the
        // widgets are torn down.
        runTask(m_scope->notifier(recitationProvider).stop(), 20s);
    }

    // The controls in three languages, light and dark, saved for a look (VELU_SHOT_DIR).
    void screenshots_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dark");
        // The loop variable is a QString, not a const char*, so that + joins the texts of the row
        // name. The loop gives six rows, two for each language.
        for (const QString l : {"en", "ar", "ur"}) {
            QTest::newRow(qPrintable(l + " light")) << l << false;
            QTest::newRow(qPrintable(l + " dark")) << l << true;
        }
    }
    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        // Tested before anything is mounted, so a normal run skips the row without starting
        // playback.
        if (test::shotDir().isEmpty())
            QSKIP("set VELU_SHOT_DIR to save the screenshots");
        // The theme belongs to the whole application, so it is set before the widgets are built,
        // and the light one is put back at the end of the row.
        applyApplicationTheme(buildPaletteTheme(dark ? VeluPalette::dark() : VeluPalette::light()));
        m_serviceDown = true;
        mount(language);
        m_host->setAutoFillBackground(true);
        QTest::mouseClick(m_listen, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(state().status, RecitationStatus::error, 20000);
        // A window that has not been exposed yet may not have its final layout when the picture is
        // taken.
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        test::saveShot(m_host.get(), QString("recitation-offline-%1-%2").arg(language, dark ? "dark" : "light"));
        m_serviceDown = false;
        QTest::mouseClick(m_bar->findChild<QAbstractButton*>("recitationRetry"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(state().status, RecitationStatus::playing, kMediaBoundMs);
        // The ayah line and the reciter's name fill in separately; both are awaited so that the
        // picture shows a complete bar.
        QTRY_VERIFY_WITH_TIMEOUT(
            !ayahLine().isEmpty() && !VELU_FIND(QWidget, m_bar, "recitationReciterName")->accessibleName().isEmpty(),
            10000);
        // Pauses first: the chapter lasts only three seconds, and the bar would be hidden if it
        // ended before the picture was taken.
        runTask(m_scope->notifier(recitationProvider).toggle(), 20s);
        test::saveShot(m_host.get(), QString("recitation-bar-%1-%2").arg(language, dark ? "dark" : "light"));
        runTask(m_scope->notifier(recitationProvider).stop(), 20s);
        applyApplicationTheme(buildPaletteTheme(VeluPalette::light()));
    }
};

// Widgets need a full QApplication, unlike the controller test, which runs without a GUI.
QTEST_MAIN(RecitationControlsTest)
#include "test_recitation_controls.moc"
