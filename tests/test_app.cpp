/*
 * Tests the application's root widget: restart, theme, language, first frame, stored preferences
 * and window title. Apart from the location test, which uses MountedApp, each one opens a
 * PreferenceStore in a temporary directory, mounts the root over it and works through the
 * providers of the root's current scope. A restart is asked for through appRestartProvider and
 * happens later, from the event loop, so a test waits for the root's rebuilt signal before it
 * looks at the result. After that the scope and the widgets under the root have to be fetched
 * again, while the root and the store stay the same objects.
 */
#include "app.h"
#include "core/app/app_lifecycle.h"
#include "core/l10n/locale_controller.h"
#include "core/notifications/local_notifications.h"
#include "core/router/router.h"
#include "core/text/outside_text.h"
#include "core/theme/theme_controller.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme/palette_theme.h"
#include "l10n/gen/app_localizations.h"
#include "support/event_loop.h"
#include "support/fake_notifications.h"
#include "support/mounted_app.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using velu::test::runTask;

using namespace velu;

namespace {
int instances = 0;
// Numbered as it is made, so two instances can be told apart even if the second lands at the first
// one's address. The restart test reads 1 before the restart and 2 after it.
struct Thing {
    int serial = ++instances;
};
const Provider<std::shared_ptr<Thing>> thingProvider{"thingProvider", [](Ref&) { return std::make_shared<Thing>(); }};

// Looks up the scope under the root at the moment of the call. Don't keep the reference across a
// restart. The cast is unchecked and relies on the root's child being a ScopeHost.
Scope& scopeOf(AppRestart* root)
{
    return static_cast<ScopeHost*>(root->child())->scope();
}
}  // namespace

// Qt Test runs each private slot as one test function, and a slot named with the suffix _data
// fills the table of rows for the slot it is named after.
class AppTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void restartGivesNewProvidersAndKeepsPreferences()
    {
        // Declared first and so destroyed last: the directory has to outlive the root, which
        // writes the preferences when it goes.
        QTemporaryDir dir;
        auto prefs = PreferenceStore::open(dir.filePath("p.json"));
        std::unique_ptr<AppRestart> root(mountRoot(prefs));
        const int first = scopeOf(root.get()).read(thingProvider)->serial;
        runTask(scopeOf(root.get()).read(sharedPreferencesProvider)->setString("theme", "dark"));
        const quint64 key = root->key();
        auto restart = scopeOf(root.get()).read(appRestartProvider);
        restart();
        restart();  // coalesces into one rebuild
        // Attached after both requests, which works because the rebuild waits for the event loop;
        // a rebuild done inside restart() would be missed and the wait would time out.
        QSignalSpy rebuilt(root.get(), &AppRestart::rebuilt);
        QVERIFY(rebuilt.wait(1000));
        // Gives a second, unwanted rebuild the chance to arrive before the count is compared with
        // 1.
        QVERIFY(test::drainEventLoop());
        QCOMPARE(rebuilt.count(), 1);
        QCOMPARE(root->key(), key + 1);
        QVERIFY(scopeOf(root.get()).read(thingProvider)->serial != first);
        // Same store object, not just equal contents: the restart must not open the file a second
        // time.
        QCOMPARE(scopeOf(root.get()).read(sharedPreferencesProvider).get(), prefs.get());
        QCOMPARE(scopeOf(root.get()).read(sharedPreferencesProvider)->getString("theme").value_or(""),
                 QStringLiteral("dark"));
    }

    // The stored choice shows at once and again after a restart.
    void themeChoiceShowsAndSurvivesRestart()
    {
        QTemporaryDir dir;
        auto prefs = PreferenceStore::open(dir.filePath("p.json"));
        std::unique_ptr<AppRestart> root(mountRoot(prefs));
        auto* app = root->findChild<VeluApp*>();
        // Nothing is stored yet, so this is the default palette, and the later green can only come
        // from the choice.
        QCOMPARE(paletteOf(app).kind, PaletteKind::beige);
        runTask(scopeOf(root.get()).notifier(themeChoiceProvider).set(ThemeChoice::green));
        QCOMPARE(paletteOf(app).kind, PaletteKind::green);
        QSignalSpy rebuilt(root.get(), &AppRestart::rebuilt);
        scopeOf(root.get()).read(appRestartProvider)();
        QVERIFY(rebuilt.wait(1000));
        QCOMPARE(scopeOf(root.get()).read(themeChoiceProvider), ThemeChoice::green);
        // The VeluApp is looked up again because the pointer taken before the restart belongs to
        // the old tree.
        QCOMPARE(paletteOf(root->findChild<VeluApp*>()).kind, PaletteKind::green);
    }

    void languageSwitchFlipsDirectionInPlace()
    {
        QTemporaryDir dir;
        auto prefs = PreferenceStore::open(dir.filePath("p.json"));
        std::unique_ptr<AppRestart> root(mountRoot(prefs));
        auto* app = root->findChild<VeluApp*>();
        QVERIFY(app);
        // Kept only to compare addresses after the switch; a rebuilt tree would give another
        // widget.
        QWidget* content = app->findChild<QWidget*>();
        runTask(scopeOf(root.get()).notifier(localeControllerProvider).set(QStringLiteral("ar")));
        QCOMPARE(app->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(app->locale().language(), QLocale::Arabic);
        QCOMPARE(app->findChild<QWidget*>(), content);  // nothing rebuilt
        runTask(scopeOf(root.get()).notifier(localeControllerProvider).set(QStringLiteral("en")));
        QCOMPARE(app->layoutDirection(), Qt::LeftToRight);
    }

    // Both languages run right to left but name the tab differently, so a row passes only if its
    // own translation is loaded, not merely the direction flipped.
    void languageSwitchKeepsTheLocation_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("quranTab");
        QTest::newRow("ar") << "ar" << QString::fromUtf8("القرآن");
        QTest::newRow("ur") << "ur" << QString::fromUtf8("قرآن");
    }
    // Through the real root and router: the language flips the direction of the
    // page on show at once, and the location and its stack stay.
    void languageSwitchKeepsTheLocation()
    {
        QFETCH(QString, language);
        QFETCH(QString, quranTab);
        test::MountedApp app([](PreferenceStore& p) { test::runTask(p.setBool(QStringLiteral("onboarded"), true)); });
        app.view()->router().go(QStringLiteral("/quran/2/x"));
        QWidget* page = app.page();
        QCOMPARE(app.location(), QStringLiteral("/quran/2/x"));
        test::runTask(app.scope().notifier(localeControllerProvider).set(language));
        QCOMPARE(app.location(), QStringLiteral("/quran/2/x"));
        QCOMPARE(app.page(), page);
        QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(VELU_FIND(QAbstractButton, app, QStringLiteral("nav-quran"))->text(), quranTab);
        test::runTask(app.scope().notifier(localeControllerProvider).set(QStringLiteral("en")));
        QCOMPARE(app.location(), QStringLiteral("/quran/2/x"));
        QCOMPARE(page->layoutDirection(), Qt::LeftToRight);
    }

    // Changes still on their way are on disk once the root is gone, though the
    // store lives on and the event loop never turns again.
    void closingTheRootWritesThePreferences()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.json");
        auto prefs = PreferenceStore::open(path);
        std::unique_ptr<AppRestart> root(mountRoot(prefs));
        // The tasks are held without being waited for, so the writes may still be under way when
        // the root goes.
        std::vector<QCoro::Task<bool>> writes;
        for (int i = 1; i <= 30; ++i)
            writes.push_back(prefs->setInt("n", i));
        root.reset();
        // A second store reads the file itself, so the value can't come from the first store's
        // memory. The last write has to win: 30, with -1 standing for a missing key.
        QCOMPARE(PreferenceStore::open(path)->getInt("n").value_or(-1), 30);
        // Waited for only after the file was checked, since running the event loop earlier could
        // finish the writes without the root's help.
        for (QCoro::Task<bool>& write : writes)
            QVERIFY(runTask(std::move(write)));
    }

    void firstFrameFiresOncePerScope()
    {
        QTemporaryDir dir;
        auto prefs = PreferenceStore::open(dir.filePath("p.json"));
        std::unique_ptr<AppRestart> root(mountRoot(prefs));
        root->resize(400, 300);
        root->show();
        auto lifecycle = scopeOf(root.get()).read(appLifecycleProvider);
        QSignalSpy first(lifecycle.get(), &AppLifecycle::firstFrame);
        QVERIFY(first.wait(2000));
        // Asks for another paint, which must not count as a first frame again.
        root->update();
        QVERIFY(test::drainEventLoop());
        QCOMPARE(first.count(), 1);
    }

    // A preference file that cannot be read: the first page says, once, in
    // the language then chosen, that the settings were reset and where the
    // old file is kept; a restart does not say it again. A readable file or
    // none says nothing.
    void unreadableSettingsAreToldOnce_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("language");
        QTest::newRow("cut short, en") << QByteArray("{\"theme\": \"dark\",") << QStringLiteral("en");
        QTest::newRow("not JSON, ar") << QByteArray("\x00\x01garbage") << QStringLiteral("ar");
        // Valid JSON, but a list instead of an object, which the store must also treat as
        // unreadable.
        QTest::newRow("a list, ur") << QByteArray("[1, 2]") << QStringLiteral("ur");
        QTest::newRow("readable") << QByteArray("{\"theme\": \"dark\"}") << QStringLiteral("en");
        // A null array, which makes the test write no file at all.
        QTest::newRow("none") << QByteArray() << QStringLiteral("en");
    }
    void unreadableSettingsAreToldOnce()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, language);
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        if (!file.isNull()) {
            QFile damaged(path);
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            damaged.write(file);
        }
        auto prefs = PreferenceStore::open(path);
        const QString backup = prefs->backupPath();
        // The compared prefix includes the closing brace, so the cut-short row, which has a comma
        // there, still counts as unreadable.
        const bool unreadable = !file.isNull() && !file.startsWith("{\"theme\": \"dark\"}");
        QCOMPARE(!backup.isEmpty(), unreadable);
        if (unreadable)
            QVERIFY(QFile::exists(backup));
        // Set after the store was opened, because opening an unreadable file resets the settings.
        runTask(prefs->setString("locale", language));
        // The page waits long enough for the background re-plans, which need a
        // notification facility.
        auto notifications = std::make_shared<test::FakeNotifications>();
        std::unique_ptr<AppRestart> root(mountRoot(
            prefs, nullptr, {appNotificationsProvider.overrideWithValue(AppNotificationsPtr(notifications))}));
        root->resize(480, 860);
        root->show();
        QSignalSpy first(scopeOf(root.get()).read(appLifecycleProvider).get(), &AppLifecycle::firstFrame);
        QVERIFY(first.wait(5000));
        QVERIFY(test::drainEventLoop());
        SnackBar* bar = SnackBar::current(root.get());
        if (!unreadable) {
            QVERIFY2(!bar, qPrintable(bar ? bar->text() : QString()));
            return;
        }
        QVERIFY(bar);
        QCOMPARE(bar->text(), lookupAppLocalizations(language).settingsUnreadableReset(
                                  isolatedOutsideText(QDir::toNativeSeparators(backup))));
        QVERIFY(bar->text().contains(QDir::toNativeSeparators(backup)));
        QCOMPARE(bar->layoutDirection(), language == u"en" ? Qt::LeftToRight : Qt::RightToLeft);
        // Removed before the restart, so that a bar found afterwards could only be a new one.
        bar->dismiss();
        QVERIFY(test::drainEventLoop());

        QSignalSpy rebuilt(root.get(), &AppRestart::rebuilt);
        scopeOf(root.get()).read(appRestartProvider)();
        QVERIFY(rebuilt.wait(1000));
        auto lifecycle = scopeOf(root.get()).read(appLifecycleProvider);
        // The new scope's first frame may already have come while the test waited for the rebuild;
        // waiting for a signal that has passed would time out.
        if (!lifecycle->firstFrameSeen()) {
            QSignalSpy again(lifecycle.get(), &AppLifecycle::firstFrame);
            QVERIFY(again.wait(5000));
        }
        QVERIFY(test::drainEventLoop());
        QVERIFY(!SnackBar::current(root.get()));
    }

    // The window carries the application's name in the interface language
    // alone, and the display name the window system adds matches it: after a
    // start in Arabic, a change to English and back, and a reset's restart.
    void windowTitleFollowsTheLanguage()
    {
        QTemporaryDir dir;
        auto prefs = PreferenceStore::open(dir.filePath("p.json"));
        runTask(prefs->setString("locale", "ar"));
        // As the host opens its window, and only then puts the root in it.
        QWidget frame;
        frame.setWindowTitle("Zelvaro");
        frame.resize(400, 300);
        // Declared after the frame, so it is destroyed first even when a check returns early.
        // Otherwise the frame would delete its child and the pointer would delete it again.
        std::unique_ptr<AppRestart> root(mountRoot(prefs));
        root->setParent(&frame);
        frame.show();
        const auto titled = [&](const QString& title) {
            return frame.windowTitle() == title && QGuiApplication::applicationDisplayName() == title;
        };
        const QString arabic = QStringLiteral("زلفارو");
        // Retried, as the title may be set only once the event loop runs.
        QTRY_VERIFY2(titled(arabic), qPrintable(frame.windowTitle()));
        const auto choose = [&](const QString& language) {
            runTask(scopeOf(root.get()).notifier(localeControllerProvider).set(language));
            QVERIFY(test::drainEventLoop());
        };
        choose("en");
        QVERIFY2(titled("Zelvaro"), qPrintable(frame.windowTitle()));
        // The title is spelled the same in Urdu as in Arabic, so one constant serves both.
        choose("ur");
        QVERIFY2(titled(arabic), qPrintable(frame.windowTitle()));
        // A reset erases the choice and restarts: the device's language, English here.
        runTask(prefs->clear());
        QSignalSpy rebuilt(root.get(), &AppRestart::rebuilt);
        scopeOf(root.get()).read(appRestartProvider)();
        QVERIFY(rebuilt.wait(1000));
        QVERIFY(test::drainEventLoop());
        QVERIFY2(titled("Zelvaro"), qPrintable(frame.windowTitle()));
        root.reset();
    }
};

// Creates the application object that the widgets need and runs the slots. The include below it
// brings in the meta-object code, needed here because the class is declared in a source file.
QTEST_MAIN(AppTest)
#include "test_app.moc"
