/*
 * Checks when the first-run welcome is shown and how it is left. The redirect rule is tested as a
 * plain function and the providers over a preference file in a temporary folder; the other tests
 * mount the whole application and drive it with clicks, swipes and router calls. The two
 * preferences "onboarded" and "place" decide the answer, the listenable passes a change of it on,
 * and the router then moves the location. Finishing is asynchronous, so tests poll for its
 * effects, whereas a direct go() is compared at once.
 */
#include "app.h"
#include "core/l10n/locale_controller.h"
#include "core/platform/standard_folders.h"
#include "core/router/router.h"
#include "core/state/state.h"
#include "core/theme/theme_controller.h"
#include "core/ui/router/router_view.h"
#include "features/onboarding/application/onboarding.h"
#include "features/onboarding/presentation/welcome_page.h"
#include "features/prayer_times/application/place_controller.h"
#include "support/event_loop.h"
#include "support/mounted_app.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"
#include "support/shots.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using velu::test::runTask;

using namespace velu;

namespace {

// A saved place as stored under the preference "place". It is passed through QString::fromUtf8
// where it is used because the Arabic name is not ASCII.
const char* kPlace =
    R"({"name":"Makkah","nameAr":"مكة","country":"SA","lat":21.4225,"lng":39.8262,"tz":"Asia/Riyadh","fromGps":false})";

using App = velu::test::MountedApp;

}  // namespace

class OnboardingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::setUpScreens(); }

    // While onboarding is needed, the welcome page and the place picker stay open and the other
    // addresses listed here, even an unknown one, lead to "/welcome". Once it is not needed, the
    // rule turns round: "/welcome" alone is sent away, to "/".
    void gateTable_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("needed");
        QTest::addColumn<QString>("expected");  // empty: no redirect
        QTest::newRow("welcome, needed") << "/welcome" << true << "";
        QTest::newRow("reader, needed") << "/quran/2" << true << "/welcome";
        QTest::newRow("no route, needed") << "/nope" << true << "/welcome";
        QTest::newRow("place picker, needed") << "/prayer/place" << true << "";
        QTest::newRow("home, needed") << "/" << true << "/welcome";
        // The query must not hide that this is the welcome page already, or the page would be
        // redirected to itself.
        QTest::newRow("welcome with query, needed") << "/welcome?x=1" << true << "";
        QTest::newRow("welcome, not needed") << "/welcome" << false << "/";
        QTest::newRow("reader, not needed") << "/quran/2" << false << "";
        QTest::newRow("no route, not needed") << "/nope" << false << "";
        QTest::newRow("place picker, not needed") << "/prayer/place" << false << "";
    }
    void gateTable()
    {
        QFETCH(QString, location);
        QFETCH(bool, needed);
        QFETCH(QString, expected);
        // value_or folds "no redirect" into the table's empty string. For "/quran/2" the rule
        // gives "/welcome" while needed, and no value, so "", when not.
        QCOMPARE(firstRunRedirect(location, needed).value_or(QString()), expected);
    }

    void neededOnlyWithoutFlagAndPlace_data()
    {
        QTest::addColumn<bool>("onboarded");
        QTest::addColumn<bool>("place");
        QTest::addColumn<bool>("needed");
        QTest::newRow("fresh") << false << false << true;
        QTest::newRow("place saved before the flag existed") << false << true << false;
        QTest::newRow("finished") << true << false << false;
        QTest::newRow("finished with place") << true << true << false;
    }
    void neededOnlyWithoutFlagAndPlace()
    {
        QFETCH(bool, onboarded);
        QFETCH(bool, place);
        QFETCH(bool, needed);
        // Each row gets its own folder, so a flag saved by one row cannot reach the next. Being
        // declared first, the folder is also destroyed last, after the store and the scope that
        // use it.
        QTemporaryDir dir;
        auto prefs = PreferenceStore::open(dir.filePath("p.json"));
        if (onboarded)
            runTask(prefs->setBool("onboarded", true));
        if (place)
            runTask(prefs->setString("place", QString::fromUtf8(kPlace)));
        // The scope is made after the preferences are written, so the providers find the finished
        // state on their first read.
        Scope scope({sharedPreferencesProvider.overrideWithValue(prefs)});
        QCOMPARE(scope.read(needsOnboardingProvider), needed);
        // The listenable has to start with the right value, not just follow later changes.
        QCOMPARE(scope.read(onboardingListenableProvider)->value(), needed);
    }

    // The listenable follows the answer without being rebuilt itself.
    void listenableMirrorsTheAnswer()
    {
        QTemporaryDir dir;
        auto prefs = PreferenceStore::open(dir.filePath("p.json"));
        Scope scope({sharedPreferencesProvider.overrideWithValue(prefs)});
        const auto listenable = scope.read(onboardingListenableProvider);
        QList<bool> changes;
        // Connected before finish(), so that the change it causes is recorded.
        connect(listenable.get(), &ListenableBool::changed, this, [&changes](bool v) { changes << v; });
        runTask(scope.notifier(onboardedProvider).finish());
        // It must still be the same object: a replacement would leave those already connected to
        // the old one without further news.
        QCOMPARE(scope.read(onboardingListenableProvider).get(), listenable.get());
        // Exactly one notice, from true to false. A repeated notice of the same value would make
        // this list longer.
        QCOMPARE(changes, QList<bool>{false});
        QCOMPARE(prefs->getBool("onboarded"), std::optional<bool>(true));
    }

    // Fresh start: "/welcome"; Skip: "/" from then on, even when asked for "/welcome".
    void freshStartThenSkip()
    {
        App app;
        QCOMPARE(app.location(), QStringLiteral("/welcome"));
        QCOMPARE(app.page()->objectName(), QStringLiteral("page-welcome"));
        // The reader is refused while onboarding is needed, and the location is back at "/welcome"
        // as soon as go() returns.
        app.view()->router().go(QStringLiteral("/quran/2"));
        QCOMPARE(app.location(), QStringLiteral("/welcome"));
        // The picker is the exception, because the welcome page itself leads there through its
        // city button.
        app.view()->router().go(QStringLiteral("/prayer/place"));
        QCOMPARE(app.location(), QStringLiteral("/prayer/place"));
        // Back to the welcome page, since the Skip button clicked next belongs to it.
        app.view()->router().go(QStringLiteral("/welcome"));

        QTest::mouseClick(VELU_FIND(QAbstractButton, app, "welcome-skip"), Qt::LeftButton);
        // The click only starts the finishing, so the move and the saved flag are waited for.
        QTRY_COMPARE(app.location(), QStringLiteral("/"));
        QCOMPARE(app.page()->objectName(), QStringLiteral("page-home"));
        QTRY_COMPARE(app.prefs->getBool("onboarded"), std::optional<bool>(true));
        app.view()->router().go(QStringLiteral("/welcome"));
        QCOMPARE(app.location(), QStringLiteral("/"));

        // And after a restart of the scope.
        app.scope().read(appRestartProvider)();
        // The view is tested before the location because a restart may leave a moment with no view
        // to ask.
        QTRY_VERIFY(app.view() && app.location() == QStringLiteral("/"));
    }

    // The router's refresh signal: the flag set anywhere moves "/welcome" to "/".
    void finishingElsewhereRefreshesTheRouter()
    {
        App app;
        QCOMPARE(app.location(), QStringLiteral("/welcome"));
        // Nothing is clicked and no address is asked for here, so the move to "/" can only come
        // from the changed flag.
        runTask(app.scope().notifier(onboardedProvider).finish());
        QTRY_COMPARE(app.location(), QStringLiteral("/"));
    }

    void savedPlaceOpensDirectly()
    {
        // Only the place is saved, not the flag: the whole application must agree with the table
        // row for a place saved before the flag existed.
        App app([](PreferenceStore& p) { runTask(p.setString("place", QString::fromUtf8(kPlace))); });
        QCOMPARE(app.location(), QStringLiteral("/"));
    }

    // Next walks the pages; on the last it reads "Start" and finishes like Skip.
    void nextThenStart()
    {
        App app;
        auto* welcome = app.root->findChild<WelcomePage*>();
        QVERIFY(welcome);
        // One button serves all the pages and just changes its text, so the pointer stays good
        // through the three clicks: index 0 to 1, 1 to 2, then finish.
        auto* next = VELU_FIND(QPushButton, app, "welcome-next");
        QCOMPARE(next->text(), QStringLiteral("Next"));
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(welcome->index(), 1);
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(welcome->index(), 2);
        QCOMPARE(next->text(), QStringLiteral("Start"));
        QTest::mouseClick(next, Qt::LeftButton);
        QTRY_COMPARE(app.location(), QStringLiteral("/"));
    }

    // A swipe towards the start shows the next page; in Arabic the start is on the right.
    void swipesFollowTheReadingDirection()
    {
        App app;
        auto* welcome = app.root->findChild<WelcomePage*>();
        // From x 400 to x 100 is a drag of 300 to the left, which in a left-to-right layout goes
        // on to page 1. The opposite drag below comes back to page 0.
        QTest::mousePress(welcome, Qt::LeftButton, {}, QPoint(400, 300));
        QTest::mouseRelease(welcome, Qt::LeftButton, {}, QPoint(100, 300));
        QCOMPARE(welcome->index(), 1);
        QTest::mousePress(welcome, Qt::LeftButton, {}, QPoint(100, 300));
        QTest::mouseRelease(welcome, Qt::LeftButton, {}, QPoint(400, 300));
        QCOMPARE(welcome->index(), 0);
        runTask(app.scope().notifier(localeControllerProvider).set(QStringLiteral("ar")));
        // The language reaches the page's direction on a later turn. Swiping before that would
        // still be read left to right and leave the page at 0.
        QTRY_COMPARE(welcome->layoutDirection(), Qt::RightToLeft);
        // The same rightward drag that went back a moment ago now goes forward.
        QTest::mousePress(welcome, Qt::LeftButton, {}, QPoint(100, 300));
        QTest::mouseRelease(welcome, Qt::LeftButton, {}, QPoint(400, 300));
        QCOMPARE(welcome->index(), 1);
        // The dots have to move with the page, also when a swipe and not the button turned it.
        QCOMPARE(VELU_FIND(PageDots, app.root, QString())->current(), 1);
    }

    void cityButtonFinishesIntoThePlacePicker()
    {
        App app;
        auto* city = VELU_FIND(QAbstractButton, app, "welcome-city");
        QVERIFY(city);
        city->click();
        QTRY_COMPARE(app.location(), QStringLiteral("/prayer/place"));
        // The address alone proves little, as the picker is open to a user who has not finished
        // too. The flag shows that the button really finished onboarding.
        QCOMPARE(app.scope().read(onboardedProvider), true);
        QCOMPARE(app.view()->router().currentBranch(), 0);
    }

    void languageRowsSwitchAtOnce()
    {
        App app;
        auto* page = app.root->findChild<WelcomePage*>();
        auto* arabic = VELU_FIND(WelcomeOption, app, "welcome-lang-ar");
        auto* device = VELU_FIND(WelcomeOption, app, "welcome-lang-device");
        // With no language saved, the row that follows the device is the chosen one.
        QVERIFY(device->isSelected());
        arabic->click();
        QTRY_COMPARE(page->layoutDirection(), Qt::RightToLeft);
        QVERIFY(arabic->isSelected());
        QVERIFY(!device->isSelected());
        QCOMPARE(VELU_FIND(QPushButton, app, "welcome-skip")->text(), QStringLiteral("تخطٍّ"));
        QCOMPARE(page->index(), 0);
        device->click();
        // Following the device is kept as the absence of a choice: the controller holds no value
        // and the preference is removed, not set to the language in use.
        QTRY_VERIFY(!app.scope().read(localeControllerProvider).has_value());
        QVERIFY(device->isSelected());
        QVERIFY(!app.prefs->getString("locale").has_value());
        QCOMPARE(page->layoutDirection(), Qt::LeftToRight);
    }

    void themeRowsSwitchAtOnce()
    {
        App app;
        auto* beige = VELU_FIND(WelcomeOption, app, "welcome-theme-beige");
        // Beige is the choice when no theme is saved.
        QVERIFY(beige->isSelected());
        VELU_FIND(WelcomeOption, app, "welcome-theme-dark")->click();
        QTRY_COMPARE(app.scope().read(themeChoiceProvider), ThemeChoice::dark);
        QVERIFY(VELU_FIND(WelcomeOption, app, "welcome-theme-dark")->isSelected());
        QVERIFY(!beige->isSelected());
    }

    void shots()
    {
        const QString shots = test::shotDir();
        // The pictures are for looking at, so without a folder to put them in the test is skipped
        // and does not fail.
        if (shots.isEmpty())
            QSKIP("VELU_SHOT_DIR not set");
        for (const QString& lang : {QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("ur")}) {
            for (const QString& theme : {QStringLiteral("beige"), QStringLiteral("dark")}) {
                // A freshly mounted application for each pair, with language and theme saved
                // beforehand. Three languages, two themes and three pages make 18 pictures.
                App app([&](PreferenceStore& p) {
                    runTask(p.setString("locale", lang));
                    runTask(p.setString("theme", theme));
                });
                auto* welcome = app.root->findChild<WelcomePage*>();
                for (int i = 0; i < 3; ++i) {
                    // Lets pending layout and page changes run before the picture is taken.
                    QVERIFY(test::drainEventLoop());
                    // The first arg() fills the folder, language and theme, the second the page
                    // number, as in welcome-ar-dark-2.png.
                    app.root->grab().save(QStringLiteral("%1/welcome-%2-%3-%4.png").arg(shots, lang, theme).arg(i));
                    welcome->next();
                }
            }
        }
    }
};

QTEST_MAIN(OnboardingTest)
#include "test_onboarding.moc"
