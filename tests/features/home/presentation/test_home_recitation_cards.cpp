/*
 * Runs the home page over a scripted player and a fixed clock, and checks the card of reading and
 * listening times and the card of the current recitation. Each test calls open() first, which
 * builds the screen from the service and player that init() made; scope(), text() and nowPlaying()
 * work only after that. Tests then act on the controllers or click the card, and read the result
 * from provider state and from labels found by name. Much of this settles on the event loop, so
 * most checks retry instead of comparing once.
 */
#include "core/platform/assets.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/time/clock_provider.h"
#include "core/ui/filled_icon_button.h"
#include "core/ui/section_title.h"
#include "core/ui/soft_card.h"
#include "features/audio/application/plan_player.h"
#include "features/audio/application/recitation_controller.h"
#include "features/quran/application/quran_activity.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/presentation/quran_time_card.h"
#include "l10n/gen/app_localizations.h"
#include "support/env.h"
#include "support/event_loop.h"
#include "support/recitation_fixture.h"
#include "support/routed_screen.h"
#include "support/run_task.h"
#include "support/shots.h"
#include "support/text_audit.h"

#include <QTest>

using namespace velu;
using namespace velu::test;
using namespace std::chrono;
using namespace std::chrono_literals;

// The two recitation cards of the home page: the Quran time and what is playing.
class HomeRecitationCardsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RecitationService> m_service;
    // The test keeps its own share of the player given to the screen, so it can end a track with
    // complete().
    std::shared_ptr<ScriptedPlayer> m_player;
    std::unique_ptr<RoutedScreen> m_screen;
    // Activity stamped with this moment counts as today, and one day less as yesterday, whatever
    // the real date is.
    QDateTime m_now{QDate(2024, 5, 2), QTime(9, 0)};

    // Builds a new screen for each call, with the service's overrides and the clock in one list.
    // The clock must be added before mount(), which takes the list over.
    void open(const QString& language = "en", QSize size = {480, 860})
    {
        m_screen = std::make_unique<RoutedScreen>();
        std::vector<Override> overrides = m_service->overrides(m_screen->supportFolder(), m_player);
        // Captured by value, so the clock stays at this moment even if m_now changes after open().
        const QDateTime now = m_now;
        overrides.push_back(clockProvider.overrideWithValue(Clock([now] { return now; })));
        m_screen->mount(std::move(overrides));
        m_screen->show("/", language, size);
    }
    Scope& scope() { return *m_screen->scope; }
    RecitationController& recitation() { return scope().notifier(recitationProvider); }
    QString text(const QString& key) { return m_screen->text(key); }
    // Looks the card up afresh on each call. The card is on the page even when nothing plays, so
    // tests ask whether it is hidden, not whether it exists.
    SoftCard* nowPlaying()
    {
        return test::findIn<SoftCard>(m_screen->view.get(), "home-now-playing", __FILE__, __LINE__);
    }

private Q_SLOTS:
    void initTestCase() { setUpScreens(); }
    void init()
    {
        // Qt Test calls init() before each test function and each data row, so no recitation state
        // carries over from one row to the next.
        m_service = std::make_unique<RecitationService>();
        m_player = std::make_shared<ScriptedPlayer>();
    }
    void cleanup()
    {
        // The screen goes first, because its scope was built on the overrides of the service and
        // the player.
        m_screen.reset();
        m_service.reset();
        m_player.reset();
    }

    void durationFormat_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("shown");
        // Part minutes are dropped, not rounded: 59 seconds is 0 min, and 3599 seconds in the next
        // row is 59 min.
        QTest::newRow("under a minute") << "en" << qint64(59) << "0 min";
        QTest::newRow("59:59") << "en" << qint64(59 * 60 + 59) << "59 min";
        QTest::newRow("61 min") << "en" << qint64(61 * 60) << "1 h 1 min";
        // A zero minute part is still written once there are hours.
        QTest::newRow("whole hours") << "en" << qint64(2 * 3600) << "2 h 0 min";
        QTest::newRow("arabic") << "ar" << qint64(61 * 60) << QString::fromUtf16(u"\u0661 س \u0661 د");
        QTest::newRow("arabic minutes") << "ar" << qint64(12 * 60) << QString::fromUtf16(u"\u0661\u0662 د");
        // 125 minutes is 2 h 5 min, in the Urdu digits, which have other code points than the
        // Arabic ones above.
        QTest::newRow("urdu") << "ur" << qint64(125 * 60) << QString::fromUtf16(u"\u06F2 گھنٹے \u06F5 منٹ");
    }
    void durationFormat()
    {
        QFETCH(QString, language);
        QFETCH(qint64, seconds);
        QFETCH(QString, shown);
        QWidget context;
        // The formatter takes its language from the widget's locale, so a bare widget that is
        // never shown is enough.
        context.setLocale(QLocale(language));
        // Multiplying by 1000ms turns the count of seconds into a duration: 59 becomes 59,000 ms.
        QCOMPARE(formatQuranDuration(&context, seconds * 1000ms), shown);
    }

    // The card sums today and all time from the stored activity; zeros before any.
    void quranTimeCardShowsTodayAndTotals()
    {
        open();
        QCOMPARE(text("home-quran-time-title"), QStringLiteral("Your Quran time"));
        QTRY_COMPARE(text("home-quran-read-today"), QStringLiteral("0 min"));
        QCOMPARE(text("home-quran-read-today-label"), QStringLiteral("Read today"));
        QCOMPARE(text("home-quran-listen-today-label"), QStringLiteral("Listened today"));
        // Read from the page's own scope, so the card must pick up the new entries without being
        // opened again.
        auto repository = scope().read(quranActivityRepositoryProvider);
        runTask(repository->add(QuranActivityKind::read, 18, 65min, m_now), 10s);
        // Yesterday's two hours must stay out of today's figure and count only in the total: 1 h 5
        // min + 2 h = 3 h 5 min.
        runTask(repository->add(QuranActivityKind::read, 2, 2h, m_now.addDays(-1)), 10s);
        // The extra 30 seconds must not show: 5 min 30 s of listening reads as 5 min.
        runTask(repository->add(QuranActivityKind::listen, 36, 5min + 30s, m_now), 10s);
        QTRY_COMPARE(text("home-quran-read-today"), QStringLiteral("1 h 5 min"));
        QTRY_COMPARE(text("home-quran-listen-today"), QStringLiteral("5 min"));
        QTRY_COMPARE(text("home-quran-time-totals"), QStringLiteral("In total: 3 h 5 min reading · 5 min listening"));
        // The language changes on the page already open, so both the labels and the figures have
        // to be rewritten in place.
        m_screen->setLanguage("ar");
        QTRY_COMPARE(text("home-quran-read-today"), QString::fromUtf16(u"\u0661 س \u0665 د"));
        QCOMPARE(text("home-quran-time-title"), QStringLiteral("وقتك مع القرآن"));
    }

    // The single recitation on the card: the surah, reciter and ayah, play and
    // pause, the way to the verse in the reader, and stop.
    void nowPlayingFollowsTheSingleRecitation()
    {
        open();
        QVERIFY(VELU_FOUND(nowPlaying())->isHidden());
        // Showing the page must not create the player; it comes into being only when something is
        // played.
        QVERIFY(!scope().contains(quranPlayerProvider));
        runTask(recitation().playSurah(18, 12), 20s);
        QTRY_VERIFY(VELU_FOUND(nowPlaying())->isVisible());
        QTRY_COMPARE(text("home-now-title"), QStringLiteral("Al-Kahf"));
        // The reciter's name, from the service, isolated from the line's own text.
        QTRY_COMPARE(text("home-now-subtitle"),
                     QChar(0x2068) + QStringLiteral("First Voice") + QChar(0x2069) + QStringLiteral("  ·  Ayah 12"));
        // The pointer is used across several state changes, so the card must update this button
        // rather than replace it.
        auto* toggle = VELU_FIND(FilledIconButton, m_screen, "home-now-toggle");
        QTRY_COMPARE(toggle->toolTip(), QStringLiteral("Pause"));
        QCOMPARE(VELU_FIND(QAbstractButton, m_screen, "home-now-stop")->toolTip(), QStringLiteral("Stop"));
        QTest::mouseClick(toggle, Qt::LeftButton);
        QTRY_COMPARE(scope().read(recitationProvider).status, RecitationStatus::paused);
        QTRY_COMPARE(toggle->toolTip(), QStringLiteral("Play"));
        QTest::mouseClick(toggle, Qt::LeftButton);
        QTRY_COMPARE(scope().read(recitationProvider).status, RecitationStatus::playing);

        // A click without a point goes to the widget's centre. This one lands near the top left
        // corner, to hit the card itself and not one of its buttons.
        QTest::mouseClick(VELU_FOUND(nowPlaying()), Qt::LeftButton, {}, QPoint(30, 30));
        QTRY_COMPARE(m_screen->location(), QStringLiteral("/quran/18/12"));
        // The tap left the home page, so the test returns there before it looks for the stop
        // button.
        scope().read(routerProvider)->go("/");
        QTRY_COMPARE(m_screen->location(), QStringLiteral("/"));
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "home-now-stop"), Qt::LeftButton);
        QTRY_COMPARE(scope().read(recitationProvider).status, RecitationStatus::idle);
        QTRY_VERIFY(VELU_FOUND(nowPlaying())->isHidden());
    }

    // When the chapter ends (idle, the surah still set) the card goes.
    void nowPlayingGoesAtTheChaptersEnd()
    {
        open("ur");
        runTask(recitation().playSurah(112), 20s);
        QTRY_VERIFY(VELU_FOUND(nowPlaying())->isVisible());
        m_player->complete();
        // The surah outlives the recitation, so the card has to go by the status; going by the
        // surah would keep it up.
        QCOMPARE(scope().read(recitationProvider).surah, 112);
        QTRY_VERIFY(VELU_FOUND(nowPlaying())->isHidden());
    }

    // A plan that plays wins over a finished single recitation; its pass
    // shows in the language's order and digits, and a tap leads to the plans.
    void nowPlayingShowsThePlan_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("subtitle");
        // The second field of the line is the pass: the test finishes the first of three, so "2 of
        // 3" is expected.
        QTest::newRow("en") << "en" << QStringLiteral("Evening  ·  2 of 3  ·  Ayah 1");
        QTest::newRow("ur") << "ur" << QString::fromUtf16(u"Evening  –  ۳ میں سے ۲  –  آیت ۱");
    }
    void nowPlayingShowsThePlan()
    {
        QFETCH(QString, language);
        QFETCH(QString, subtitle);
        open(language);
        // Played to its end first, so that an idle recitation with its surah still set is there
        // for the plan to win over.
        runTask(recitation().playSurah(1), 20s);
        m_player->complete();
        QCOMPARE(scope().read(recitationProvider).status, RecitationStatus::idle);
        // One step on surah 112 from ayah 1, to be played three times.
        const RecitationPlan plan{"p", "Evening", 7, {PlanStep{112, 1, std::nullopt, 3}}};
        PlanPlayer& player = scope().notifier(planPlayerProvider);
        runTask(player.start(plan), 20s);
        // Ends the first pass, and the plan must go on by itself. The index counts from 0, so 1 is
        // the second pass.
        m_player->complete();
        QTRY_COMPARE(scope().read(planPlayerProvider).index, 1);
        QTRY_COMPARE(scope().read(planPlayerProvider).status, PlanStatus::playing);
        QTRY_VERIFY(VELU_FOUND(nowPlaying())->isVisible());
        QTRY_COMPARE(text("home-now-subtitle"), subtitle);
        if (language == "en")
            QTRY_COMPARE(text("home-now-title"), QStringLiteral("Al-Ikhlaas"));
        // The same button now steers the plan, so it is the plan's status that has to change, not
        // the single recitation's.
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_screen, "home-now-toggle"), Qt::LeftButton);
        QTRY_COMPARE(scope().read(planPlayerProvider).status, PlanStatus::paused);
        QTest::mouseClick(VELU_FOUND(nowPlaying()), Qt::LeftButton, {}, QPoint(30, 30));
        QTRY_COMPARE(m_screen->location(), QStringLiteral("/quran/plans"));
        // With the plan stopped, the finished recitation of surah 1 is all that is left, and it
        // must not bring the card back.
        runTask(player.stop(), 20s);
        QTRY_VERIFY(VELU_FOUND(nowPlaying())->isHidden());
    }

    // Both cards on the home page in three languages, light and dark, narrow
    // and wide: no text of the page is cut, elided or runs the wrong way. With
    // VELU_SHOT_DIR set the pages are saved to look at.
    void screenshots_data() { addShotRows(); }
    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        QFETCH(int, width);
        open(language, {width, 900});
        m_screen->setPalette(dark ? PaletteKind::dark : PaletteKind::light);
        auto repository = scope().read(quranActivityRepositoryProvider);
        runTask(repository->add(QuranActivityKind::read, 18, 65min, m_now), 10s);
        runTask(repository->add(QuranActivityKind::listen, 36, 12min, m_now), 10s);
        runTask(recitation().playSurah(18, 12), 20s);
        QTRY_VERIFY(VELU_FOUND(nowPlaying())->isVisible());
        // The reciter's name comes from the service and can arrive after the card shows; without
        // this wait the picture could lack it.
        QTRY_VERIFY(!text("home-now-subtitle").isEmpty()
                    && text("home-now-subtitle").contains(QStringLiteral("Voice")));
        // Compared with zero as formatted in the page's own language, so one check serves every
        // row.
        QTRY_VERIFY(text("home-quran-read-today") != formatQuranDuration(VELU_FOUND(nowPlaying()), 0ms));
        // Lets pending updates finish, so the picture and the text check see the settled page.
        QVERIFY(drainEventLoop());
        // The two-argument arg() fills %1 and %2 together, and the second call then fills the
        // remaining %3 with the width.
        m_screen->shoot(QString("home-cards-%1-%2-%3").arg(language, dark ? "dark" : "light").arg(width));
        auto* verseTitle = m_screen->view->findChild<SectionTitle*>(QStringLiteral("homeVerseTitle"));
        QVERIFY(verseTitle);
        QCOMPARE(verseTitle->title(), AppLocalizations::of(verseTitle).homeTodaysVerse());
        // The two sides must agree: the title is the English text exactly when the language is
        // English, so an untranslated title fails in the other rows.
        QCOMPARE(verseTitle->title() == QStringLiteral("Today's verse"), language == u"en");
        // Joined into one string so that a failure lists every fault on the page at once.
        const QString faults = test::textFaults(m_screen->view.get()).join(u'\n');
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }
};

QTEST_MAIN(HomeRecitationCardsTest)
#include "test_home_recitation_cards.moc"
