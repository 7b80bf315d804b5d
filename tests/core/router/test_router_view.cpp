/*
 * Drives a real router and view through locations and clicks, then checks which page is shown,
 * which parameters it received and which tab navigators exist. Most tests build a Fixture, move
 * with go() or a mouse click, and compare location() and currentPage() straight afterwards, so
 * they rely on the view following the router before the call returns. Polling is kept for the
 * things that end later: a removed page and a restarted root. The last test goes through mountRoot
 * instead of the fixture, to cover the view as the application root hosts it.
 */
#include "app.h"
#include "core/prefs/preference_store.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/shell/home_shell.h"
#include "core/shell/not_found_page.h"
#include "core/state/state.h"
#include "core/ui/router/navigator.h"
#include "core/ui/router/router_view.h"
#include "features/duas/presentation/dua_share_page.h"
#include "features/quran/presentation/reader_page.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"
#include "support/shots.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using velu::test::runTask;

using namespace velu;

namespace {

// Member order matters, since members are destroyed in reverse: root goes first and deletes the
// view it owns, while the router, the scope and the directory still exist. Moving root above scope
// would leave pages alive after the scope they were built with.
struct Fixture {
    // Real pages (the readers) read the preference store.
    QTemporaryDir dir;
    // Must come after dir, whose path it uses. Each fixture opens a store in a directory of its
    // own, so no preference passes from one test to the next.
    Scope scope{{sharedPreferencesProvider.overrideWithValue(PreferenceStore::open(dir.filePath("prefs.json")))}};
    std::shared_ptr<Router> router = std::make_shared<Router>(appRouteTable());
    QWidget root;
    RouterView* view = nullptr;

    // A test may pass its own builders to replace a single page, as failingBuilderShowsNotFound
    // does.
    explicit Fixture(const PageBuilders& builders = appPageBuilders())
    {
        // Fixes the language, as the titles are compared with English text whatever the host's
        // locale is.
        root.setLocale(QLocale(QStringLiteral("en")));
        // Started before the view is made: pagesTakeTheirParameters expects the home page to be
        // there with no go() at all.
        router->start();
        view = new RouterView(router, scope, builders, &root);
        root.resize(480, 800);
        // The root has no layout, so the view does not follow its size and needs the same one set
        // by hand.
        view->resize(480, 800);
        // Without this the isVisible() checks would fail, because a child only counts as visible
        // once its ancestors are shown.
        root.show();
    }
    QWidget* page() const { return view->currentPage(); }
    template <class T>
    T* tab(const char* key) const
    {
        // Looks the control up by object name, so "quran" finds "nav-quran". A key that matches
        // nothing gives null.
        return view->findChild<T*>(QStringLiteral("nav-") + QLatin1String(key));
    }
};

// Gives an empty string when there is no page or no label, so a comparison fails with a message
// instead of crashing.
QString titleOf(QWidget* page)
{
    auto* label = page ? page->findChild<QLabel*>(QStringLiteral("titleLabel")) : nullptr;
    return label ? label->text() : QString();
}

}  // namespace

class RouterViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::setUpScreens(); }

    // A location that matches nothing shows NotFoundPage alone; a bad parameter shows it inside its tab.
    void notFoundAloneOrInsideTheTab()
    {
        Fixture f;
        f.router->go(QStringLiteral("/nowhere"));
        QCOMPARE(f.view->currentWidget(), f.view->outside());
        QVERIFY(qobject_cast<NotFoundPage*>(f.page()));
        QCOMPARE(titleOf(f.page()), QStringLiteral("This page doesn't exist"));
        // The shell is only hidden, not destroyed: the next step returns to it.
        QVERIFY(!f.view->shell()->isVisible());

        // There are 114 surahs, so 115 has the right shape for the route but is out of range. That
        // is what keeps the page inside the Quran tab, unlike "/nowhere".
        f.router->go(QStringLiteral("/quran/115"));
        QCOMPARE(f.view->currentWidget(), f.view->shell());
        QVERIFY(qobject_cast<NotFoundPage*>(f.page()));
        QVERIFY(f.tab<QAbstractButton>("quran")->isVisible());
        QVERIFY(f.tab<QAbstractButton>("quran")->isChecked());

        // Its back control shows the level above.
        auto* back = f.page()->findChild<QAbstractButton*>(QStringLiteral("backButton"));
        QVERIFY(back && back->isVisible());
        QTest::mouseClick(back, Qt::LeftButton);
        // This test never opened "/quran", so the target comes from the location itself and not
        // from a history of visited pages.
        QCOMPARE(f.router->location(), QStringLiteral("/quran"));
        QCOMPARE(f.page()->objectName(), QStringLiteral("page-quran"));
        // A tab's first page has the control too, but hidden, as there is no level above it.
        QVERIFY(!VELU_FIND(QAbstractButton, f.page(), QStringLiteral("backButton"))->isVisible());
    }

    // Pages get their route's parameters; the constant root pages carry their keys.
    void pagesTakeTheirParameters()
    {
        Fixture f;
        QCOMPARE(f.page()->objectName(), QStringLiteral("page-home"));
        f.router->go(QStringLiteral("/prayer"));
        QCOMPARE(f.page()->objectName(), QStringLiteral("page-prayer"));

        // The two path parts become surah 2 and ayah 5, and the query gives the end of the range,
        // 7.
        f.router->go(QStringLiteral("/quran/2/5?to=7"));
        auto* reader = qobject_cast<ReaderPage*>(f.page());
        QVERIFY(reader);
        QCOMPARE(reader->surah(), 2);
        QCOMPARE(reader->ayah(), std::optional<int>(5));
        QCOMPARE(reader->to(), std::optional<int>(7));

        // The key has colons and a dash of its own and must arrive whole, as one parameter.
        f.router->go(QStringLiteral("/duas/share/q:2:201-201"));
        auto* share = qobject_cast<DuaSharePage*>(f.page());
        QVERIFY(share);
        QCOMPARE(share->key(), QStringLiteral("q:2:201-201"));

        // The juz route shows nothing of its own until its redirect is wired.
        f.router->go(QStringLiteral("/quran/juz/30"));
        QVERIFY(qobject_cast<NotFoundPage*>(f.page()));
    }

    // Tabs: created when first shown, kept with their pages, reset by a second tap.
    void tabsKeepResetRestore()
    {
        Fixture f;
        HomeShell* shell = f.view->shell();
        QVERIFY(shell->navigatorOf(0));
        // Tabs 1 to 4 have no navigator until they are shown; only the first tab starts with one.
        for (int b = 1; b < 5; ++b)
            QVERIFY(!shell->navigatorOf(b));

        QTest::mouseClick(f.tab<QAbstractButton>("quran"), Qt::LeftButton);
        QCOMPARE(f.router->location(), QStringLiteral("/quran"));
        QVERIFY(shell->navigatorOf(1));
        // A QPointer turns null when its widget is deleted, which lets the test tell a page that
        // was kept from one that was removed.
        QPointer<QWidget> index = f.page();
        f.router->go(QStringLiteral("/quran/2"));
        QPointer<QWidget> reader = f.page();
        QCOMPARE(shell->navigatorOf(1)->pages().size(), 2);
        QCOMPARE(shell->navigatorOf(1)->pages().front(), index.data());

        QTest::mouseClick(f.tab<QAbstractButton>("duas"), Qt::LeftButton);
        QCOMPARE(f.router->location(), QStringLiteral("/duas"));
        QVERIFY(f.tab<QAbstractButton>("duas")->isChecked());
        // The first tap on a tab that is not selected only switches to it: its location and the
        // very same reader widget come back.
        QTest::mouseClick(f.tab<QAbstractButton>("quran"), Qt::LeftButton);
        QCOMPARE(f.router->location(), QStringLiteral("/quran/2"));
        QCOMPARE(f.page(), reader.data());

        // The tab is already selected, so this tap resets it. The index page below is reused and
        // the reader is dropped.
        QTest::mouseClick(f.tab<QAbstractButton>("quran"), Qt::LeftButton);
        QCOMPARE(f.router->location(), QStringLiteral("/quran"));
        QCOMPARE(f.page(), index.data());
        // Polled, since the removed page may be deleted only in a later turn of the event loop.
        QTRY_VERIFY(reader.isNull());

        // This tap switches from the Quran tab; the one after "/prayer" is the reset, because the
        // prayer page lives in the home tab.
        QTest::mouseClick(f.tab<QAbstractButton>("home"), Qt::LeftButton);
        f.router->go(QStringLiteral("/prayer"));
        QTest::mouseClick(f.tab<QAbstractButton>("home"), Qt::LeftButton);
        QCOMPARE(f.router->location(), QStringLiteral("/"));
        QCOMPARE(f.page()->objectName(), QStringLiteral("page-home"));
    }

    // A page that fails to build shows NotFoundPage in its place.
    void failingBuilderShowsNotFound()
    {
        PageBuilders builders = appPageBuilders();
        builders[route::qibla] = [](Scope&, const RouteArgs&, QWidget*) -> QWidget* {
            throw std::runtime_error("no compass");
        };
        Fixture f(builders);
        f.router->go(QStringLiteral("/qibla"));
        QVERIFY(qobject_cast<NotFoundPage*>(f.page()));
        // The page that failed still takes its place above the home page, so the stack holds two
        // pages.
        QCOMPARE(f.view->shell()->navigatorOf(0)->pages().size(), 2);
    }

    void followsTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("notFound");
        QTest::addColumn<QString>("quranTab");
        QTest::newRow("en") << "en" << int(Qt::LeftToRight) << "This page doesn't exist"
                            << "Quran";
        QTest::newRow("ar") << "ar" << int(Qt::RightToLeft) << QString::fromUtf8("هذه الصفحة غير موجودة")
                            << QString::fromUtf8("القرآن");
        QTest::newRow("ur") << "ur" << int(Qt::RightToLeft) << QString::fromUtf8("یہ صفحہ موجود نہیں ہے")
                            << QString::fromUtf8("قرآن");
    }
    // Pages and tabs take the root's language and direction at once, without losing the location.
    void followsTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(int, direction);
        QFETCH(QString, notFound);
        QFETCH(QString, quranTab);
        Fixture f;
        // "x" is no ayah number, so this page has both the translated title and the back control
        // checked below. It is built in English first, which makes the test cover a change to a
        // live page.
        f.router->go(QStringLiteral("/quran/2/x"));
        f.root.setLocale(QLocale(language));
        // Set apart from the locale, because setLocale() does not turn a widget's layout around.
        f.root.setLayoutDirection(Qt::LayoutDirection(direction));
        QCOMPARE(f.router->location(), QStringLiteral("/quran/2/x"));
        QCOMPARE(int(f.page()->layoutDirection()), direction);
        QCOMPARE(titleOf(f.page()), notFound);
        QCOMPARE(f.tab<QAbstractButton>("quran")->text(), quranTab);

        // The back control sits at the start edge.
        QCoreApplication::processEvents();
        auto* back = f.page()->findChild<QWidget*>(QStringLiteral("backButton"));
        auto* title = f.page()->findChild<QWidget*>(QStringLiteral("titleLabel"));
        // For "en" the control must be left of the title. For "ar" and "ur" both sides must be
        // false, so it must be to the right.
        QCOMPARE(back->x() < title->x(), direction == int(Qt::LeftToRight));

        test::saveShot(&f.root, QStringLiteral("router-%1").arg(language));
    }

    // The root view shows the router of its scope, on "/" after every restart.
    void rootShowsTheRouter()
    {
        QTemporaryDir dir;
        installRouterView();
        auto prefs = PreferenceStore::open(dir.filePath("p.json"));
        runTask(prefs->setBool(QStringLiteral("onboarded"), true));  // past the first run
        std::unique_ptr<AppRestart> root(mountRoot(prefs));
        auto* view = root->findChild<RouterView*>();
        QVERIFY(view);
        QCOMPARE(view->currentPage()->objectName(), QStringLiteral("page-home"));
        if (!test::shotDir().isEmpty()) {
            root->resize(480, 800);
            test::saveShot(root.get(), QStringLiteral("root"));
        }
        view->router().go(QStringLiteral("/zikr/3/session"));
        // This page has no object name, so the empty string shows that "page-home" was left before
        // the restart.
        QCOMPARE(view->currentPage()->objectName(), QString());

        // The cast holds only while the root's direct child is the scope host.
        Scope& scope = static_cast<ScopeHost*>(root->child())->scope();
        scope.read(appRestartProvider)();
        // The old view may be deleted by now, so its pointer is only compared and not followed.
        // The first half of the condition covers the moment with no view at all.
        QTRY_VERIFY(root->findChild<RouterView*>() && root->findChild<RouterView*>() != view);
        QCOMPARE(VELU_FIND(RouterView, root, QString())->router().location(), QStringLiteral("/"));
        // The builder is set through a free function and does not go away with the root, so it is
        // emptied here.
        setRoutedContentBuilder({});
    }
};

// The tests show widgets, so they need a full application object and not the core one that
// QTEST_GUILESS_MAIN creates.
QTEST_MAIN(RouterViewTest)
#include "test_router_view.moc"
