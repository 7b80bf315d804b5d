/*
 * Sends the application router to /quran/juz locations and checks that it ends on the page where
 * the juz begins, with the real lookup behind the redirect. Each test starts on a fresh temporary
 * root, so a Quran copy installed by one is not found by the next. Two tests read the router from
 * a Scope and wait until isNavigating() turns false, because the lookup answers later. The last
 * one takes the same path through a mounted application.
 */
#include "core/platform/assets.h"
#include "core/platform/standard_folders.h"
#include "core/router/route_table.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/ui/router/router_view.h"
#include "data/quran_db/quran_install.h"
#include "features/onboarding/application/onboarding.h"
#include "support/mounted_app.h"
#include "support/shots.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace velu;

// The application router's juz route against the real Quran database.
class JuzRedirectTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::setUpScreens(); }
    void init()
    {
        // Qt runs init() before every data row too, and reset() deletes the previous directory
        // with its files, so each row has to install its copy anew.
        m_root.reset(new QTemporaryDir);
        QVERIFY(m_root->isValid());
        setStandardFolders(StandardFolders::under(m_root->path()));
    }

    void leadsToTheFirstPage_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("landsAt");
        QTest::newRow("juz 1") << "/quran/juz/1"
                               << "/quran/page/1";
        QTest::newRow("juz 2") << "/quran/juz/2"
                               << "/quran/page/22";
        QTest::newRow("juz 30") << "/quran/juz/30"
                                << "/quran/page/582";
    }
    void leadsToTheFirstPage()
    {
        QFETCH(QString, location);
        QFETCH(QString, landsAt);
        Scope scope({needsOnboardingProvider.overrideWithValue(false)});  // past the first run
        Router& router = *scope.read(routerProvider);
        router.go(location);
        QTRY_VERIFY_WITH_TIMEOUT(!router.isNavigating(), 5000);
        QCOMPARE(router.location(), landsAt);
        QCOMPARE(router.currentStack().back().route, route::pageReader);
    }

    // A lookup that fails (a damaged copy, and no asset to install it again
    // from) keeps the juz location, whose page is NotFoundPage.
    void failedLookupShowsNotFound()
    {
        QTemporaryDir noAssets;
        // The current root is read before it is replaced. The guard puts it back even when a
        // failed check returns early, so later tests find their assets.
        const QString assets = assetRoot();
        setAssetRoot(noAssets.path());
        const auto restore = qScopeGuard([&] { setAssetRoot(assets); });
        const QString folder = standardFolders().applicationSupport + QStringLiteral("/quran");
        QVERIFY(QDir().mkpath(folder));
        // Written before the scope exists, so the lookup meets a file that already has the name of
        // the installed copy.
        QFile damaged(folder + u'/' + kQuranCopyName);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(4096, 'x'));
        damaged.close();

        Scope scope({needsOnboardingProvider.overrideWithValue(false)});  // past the first run
        Router& router = *scope.read(routerProvider);
        // Has to be registered before the navigation that logs it. QTest also fails the test if
        // the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no first page for juz 3")));
        router.go(QStringLiteral("/quran/juz/3"));
        QTRY_VERIFY_WITH_TIMEOUT(!router.isNavigating(), 5000);
        QCOMPARE(router.location(), QStringLiteral("/quran/juz/3"));
        QCOMPARE(router.currentStack().back().route, route::juz);
    }

    // The whole application: a fresh start installs the Quran copy and the
    // juz location ends on the page reader of the juz's first page.
    void mountedAppOpensTheFirstPage()
    {
        test::MountedApp app(test::AppSeed{});
        app.view()->router().go(QStringLiteral("/quran/juz/30"));
        QTRY_COMPARE_WITH_TIMEOUT(app.location(), QStringLiteral("/quran/page/582"), 5000);
        QVERIFY(QFile::exists(standardFolders().applicationSupport + QStringLiteral("/quran/") + kQuranCopyName));
        QVERIFY(app.page() != nullptr);
        test::saveShot(app.root.get(), QStringLiteral("juz30"));
    }

private:
    // Owns the directory that the standard folders point into, so it must live as long as a test
    // uses them.
    std::unique_ptr<QTemporaryDir> m_root;
};

QTEST_MAIN(JuzRedirectTest)
#include "test_juz_redirect.moc"
