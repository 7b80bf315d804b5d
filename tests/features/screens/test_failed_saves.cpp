#include "core/notifications/notification_facility.h"
#include "core/platform/standard_folders.h"
#include "core/prefs/preference_store.h"
#include "core/router/router.h"
#include "core/state/waker.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/notice_line.h"
#include "core/ui/snack_bar.h"
#include "data/db/app_database.h"
#include "features/duas/data/duas_repository.h"
#include "features/quran/application/quran_text_settings_controller.h"
#include "features/tawaf/application/tawaf_session.h"
#include "features/zikr/application/zikr_defaults.h"
#include "features/zikr/application/zikr_scheduler.h"
#include "features/zikr/data/zikr_repository.h"
#include "l10n/gen/app_localizations.h"
#include "support/blocked_file.h"
#include "support/event_loop.h"
#include "support/mounted_app.h"
#include "support/notification_server.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"
#include "support/shots.h"
#include "support/uncaught_errors.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <qcorosignal.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

using namespace velu;

namespace {

enum class Store { preferences, database };

// One form whose save fails: where it is, what the person types and chooses,
// what starts the save, what the page must still show after the failure, and
// what is stored once the retry went through.
struct Form {
    const char* name;
    QString route;
    Store store;
    std::function<void(test::MountedApp&)> fill;
    std::function<void(test::MountedApp&)> act;
    std::function<bool(test::MountedApp&)> kept;
    std::function<bool(test::MountedApp&)> saved;
};

const QString kName = QStringLiteral("Evening remembrance");
const QString kArabic = QStringLiteral("رَبِّ ٱغْفِرْ لِي");

void click(test::MountedApp& app, const QString& key)
{
    QAbstractButton* button = VELU_FIND(QAbstractButton, app, key);
    QTRY_VERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// The stored zikrs of the test's name with its three items (the presets may be there besides).
int namedZikrs(test::MountedApp& app)
{
    const QList<Zikr> all = test::runTask(app.scope().read(zikrRepositoryProvider)->all());
    return int(
        std::count_if(all.begin(), all.end(), [](const Zikr& z) { return z.name == kName && z.items.size() == 3; }));
}

// The presets and the zikr re-plan after them write at start; a block set up
// while they write would fail them (reported as uncaught), or find the journal in use.
void awaitStartUpWrites(test::MountedApp& app)
{
    QTRY_VERIFY_WITH_TIMEOUT(app.prefs->getBool(ZikrDefaults::flagKey).value_or(false), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(app.prefs->getStringList(ZikrScheduler::idsKey).has_value(), 10000);
    QTRY_COMPARE(app.prefs->pendingWrites(), 0);
    QVERIFY(test::drainEventLoop());
}

// The preference file as a new process reads it.
PreferenceStorePtr reread(test::MountedApp& app)
{
    return PreferenceStore::open(app.prefs->filePath());
}

const QList<Form>& forms()
{
    static const QList<Form> table{
        {"zikr", QStringLiteral("/zikr/new"), Store::database,
         [](test::MountedApp& app) {
             test::runTask(app.scope().read(zikrRepositoryProvider)->all());  // the database is open
             QTRY_VERIFY(VELU_FIND(QAbstractButton, app, QStringLiteral("zikr-save"))->isEnabled());
             QTest::keyClicks(VELU_FIND(QLineEdit, app, QStringLiteral("zikr-name")), kName);
             click(app, QStringLiteral("preset-33-33-34"));
         },
         [](test::MountedApp& app) { click(app, QStringLiteral("zikr-save")); },
         [](test::MountedApp& app) {
             if (app.location() != QLatin1String("/zikr/new"))
                 return false;
             auto* name = test::findIn<QLineEdit>(app.searchRoot(), QStringLiteral("zikr-name"), __FILE__, __LINE__);
             return name && name->text() == kName;
         },
         [](test::MountedApp& app) { return app.location() == QLatin1String("/zikr") && namedZikrs(app) == 1; }},
        {"dua", QStringLiteral("/duas/new"), Store::database,
         [](test::MountedApp& app) {
             test::runTask(app.scope().read(duasRepositoryProvider)->userDuas());
             VELU_FIND(QPlainTextEdit, app, QStringLiteral("dua-arabic"))->setPlainText(kArabic);
         },
         [](test::MountedApp& app) { click(app, QStringLiteral("dua-save")); },
         [](test::MountedApp& app) {
             if (app.location() != QLatin1String("/duas/new"))
                 return false;
             auto* arabic =
                 test::findIn<QPlainTextEdit>(app.searchRoot(), QStringLiteral("dua-arabic"), __FILE__, __LINE__);
             return arabic && arabic->toPlainText() == kArabic;
         },
         [](test::MountedApp& app) {
             const QList<UserDuaRow> rows = test::runTask(app.scope().read(duasRepositoryProvider)->userDuas());
             return app.location() == QLatin1String("/duas") && rows.size() == 1 && rows.first().arabic == kArabic;
         }},
        {"plan", QStringLiteral("/quran/plans/new"), Store::preferences,
         [](test::MountedApp& app) {
             QTest::keyClicks(VELU_FIND(QLineEdit, app, QStringLiteral("plan-name")), kName);
             click(app, QStringLiteral("preset-fatiha"));
         },
         [](test::MountedApp& app) { click(app, QStringLiteral("plan-save")); },
         [](test::MountedApp& app) {
             if (app.location() != QLatin1String("/quran/plans/new"))
                 return false;
             auto* name = test::findIn<QLineEdit>(app.searchRoot(), QStringLiteral("plan-name"), __FILE__, __LINE__);
             return name && name->text() == kName && app.root->findChild<QWidget*>(QStringLiteral("step-0"));
         },
         [](test::MountedApp& app) {
             const QString stored = reread(app)->getString(QStringLiteral("recitation_plans")).value_or(QString());
             return app.location() == QLatin1String("/quran/plans") && stored.count(kName) == 1;
         }},
        {"text setting", QStringLiteral("/more"), Store::preferences,
         [](test::MountedApp& app) {
             click(app, QStringLiteral("more-quran-text"));
             QTRY_VERIFY(app.root->findChild<BottomSheet*>());
         },
         [](test::MountedApp& app) { click(app, QStringLiteral("quran-ruled")); },
         [](test::MountedApp& app) {
             // The sheet stays open, on the setting as the file still holds it.
             if (!app.root->findChild<BottomSheet*>())
                 return false;
             auto* ruled =
                 test::findIn<QAbstractButton>(app.searchRoot(), QStringLiteral("quran-ruled"), __FILE__, __LINE__);
             return ruled && ruled->isChecked() && app.scope().read(quranTextSettingsProvider).ruled;
         },
         [](test::MountedApp& app) {
             return reread(app)->getBool(QStringLiteral("quran_ruled")) == std::optional<bool>(false);
         }},
        {"tawaf", QStringLiteral("/tawaf"), Store::preferences, [](test::MountedApp&) {},
         [](test::MountedApp& app) {
             QWidget* tap = VELU_FIND(QWidget, app, QStringLiteral("tawaf-tap"));
             QTest::mouseClick(tap, Qt::LeftButton, {}, tap->rect().center());
         },
         [](test::MountedApp& app) { return app.scope().read(tawafProvider).rounds == 1; },
         [](test::MountedApp& app) {
             return app.scope().read(tawafProvider).rounds == 1
                    && reread(app)->getInt(QStringLiteral("tawaf_rounds")) == std::optional<qint64>(1);
         }},
    };
    return table;
}

}  // namespace

// Every form whose save fails says so on its page, in the page's language,
// keeps what the person typed and chose, and saves on "Try again" once the
// store can be written again.
class FailedSavesTest : public QObject {
    Q_OBJECT
    test::TestSessionBus m_bus;
    test::NotificationServer m_server;

private Q_SLOTS:
    void initTestCase()
    {
        test::setUpScreens();
        // The application re-plans and the reset cancels notifications: a private bus with a notification service.
        QVERIFY2(m_bus.start(), qPrintable(m_bus.error()));
        QVERIFY(m_server.start(m_bus.address()));
        NotificationFacility::instance().registerPlugin({QStringLiteral(VELU_BUNDLE_DIR "/lib")});
        QVERIFY(NotificationFacility::instance().isLoaded());
    }

    void failedSaveIsShownKeptAndRetried_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("language");
        for (int i = 0; i < forms().size(); ++i) {
            for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("ur")})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(forms()[i].name), language)))
                    << i << language;
        }
    }
    void failedSaveIsShownKeptAndRetried()
    {
        QFETCH(int, form);
        QFETCH(QString, language);
        const Form& f = forms()[form];
        test::MountedApp app(test::onboardedIn(language, false));
        VELU_CHECKED(awaitStartUpWrites(app));
        app.view()->router().go(f.route);
        QTRY_COMPARE(app.location(), f.route);
        VELU_CHECKED(f.fill(app));
        QTRY_COMPARE(app.prefs->pendingWrites(), 0);

        const QString file = f.store == Store::preferences
                                 ? app.prefs->filePath()
                                 : standardFolders().documents + "/" + AppDatabase::fileName + "-journal";
        test::BlockedFile blocked(file);
        QVERIFY(blocked.isBlocked());
        VELU_CHECKED(f.act(app));
        QTRY_VERIFY_WITH_TIMEOUT(SnackBar::current(app.root.get()), 10000);
        SnackBar* bar = SnackBar::current(app.root.get());
        const AppLocalizations& l10n = AppLocalizations::of(app.page());
        QCOMPARE(bar->text(), l10n.actionNotSaved());
        QVERIFY(bar->action());
        QCOMPARE(bar->action()->text(), l10n.actionTryAgain());
        QVERIFY(f.kept(app));
        test::saveShot(app.root.get(),
                       QStringLiteral("failed-save-%1-%2").arg(QLatin1String(f.name), language).replace(u' ', u'-'));

        blocked.lift();
        QTest::mouseClick(bar->action(), Qt::LeftButton);
        QTRY_COMPARE(app.prefs->pendingWrites(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(f.saved(app), 10000);
        QVERIFY(!SnackBar::current(app.root.get())
                || SnackBar::current(app.root.get())->text() != l10n.actionNotSaved());
    }

    // A reset that stops at a step says which on the More page, in its language,
    // and the page stays as it was. What it says of the erase is true: the last
    // cancel fails after everything was erased, the first before anything was.
    void failedResetSaysWhichStep_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("language");
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("ur")}) {
            for (const char* failing : {"first cancel", "database", "preferences", "last cancel"}) {
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(failing), language)))
                    << QString::fromLatin1(failing) << language;
            }
        }
    }
    void failedResetSaysWhichStep()
    {
        QFETCH(QString, failing);
        QFETCH(QString, language);
        const bool cancel = failing.endsWith(QLatin1String("cancel"));
        // A failing cancel is scripted on the recorder; the stores fail for real.
        test::MountedApp app(test::onboardedIn(language, false), cancel ? test::AppNotificationsTo::recorder
                                                                        : test::AppNotificationsTo::facilityWhenLoaded);
        VELU_CHECKED(awaitStartUpWrites(app));
        app.view()->router().go(QStringLiteral("/more"));
        QTRY_COMPARE(app.location(), QStringLiteral("/more"));
        std::optional<test::BlockedFile> blocked;
        if (cancel) {
            app.notifications->failCancelAllAt = app.notifications->count(QStringLiteral("cancelAll"))
                                                 + (failing == QLatin1String("first cancel") ? 1 : 2);
        } else {
            // The database cannot write its rollback journal, or the preference
            // file cannot be written.
            blocked.emplace(failing == QLatin1String("database")
                                ? standardFolders().documents + "/" + AppDatabase::fileName + "-journal"
                                : app.prefs->filePath());
            QVERIFY(blocked->isBlocked());
        }
        // A re-plan asked for while the reset held the planners runs when it
        // resumes them, and meets the blocked file too.
        std::optional<test::UncaughtErrorLog> replans;
        if (!cancel)
            replans.emplace();
        const quint64 key = app.root->key();
        VELU_FIND(QAbstractButton, app, QStringLiteral("more-reset"))->click();
        VELU_FIND(QCheckBox, app, QStringLiteral("reset-understand"))->click();
        VELU_FIND(QPushButton, app, QStringLiteral("reset-confirm"))->click();
        auto* notice = VELU_FIND(NoticeLine, app, QStringLiteral("more-reset-failed"));
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10000);
        const AppLocalizations& l10n = AppLocalizations::of(app.page());
        const QHash<QString, QString> said{
            {QStringLiteral("first cancel"), l10n.moreResetFailedNotifications()},
            {QStringLiteral("database"), l10n.moreResetFailedDatabase()},
            {QStringLiteral("preferences"), l10n.moreResetFailedPreferences()},
            {QStringLiteral("last cancel"), l10n.moreResetFailedLateNotifications()},
        };
        QCOMPARE(notice->text(), said.value(failing));
        QCOMPARE(app.root->key(), key);
        QCOMPARE(app.location(), QStringLiteral("/more"));
        if (replans) {
            for (const QString& report : replans->reports())
                QVERIFY2(report.contains(QLatin1String("re-plan: ")), qPrintable(report));
        }
        if (cancel) {
            const bool erased = failing == QLatin1String("last cancel");
            QCOMPARE(test::runTask(app.scope().read(zikrRepositoryProvider)->all()).isEmpty(), erased);
            QCOMPARE(app.prefs->getBool(QStringLiteral("onboarded")).has_value(), !erased);
        }
        test::saveShot(app.root.get(), QStringLiteral("failed-reset-%1-%2").arg(failing, language).replace(u' ', u'-'));
    }

    // The zikr editor closed while its save waits for the database: nothing
    // uses the page after the wait, and the save still completes.
    void zikrSaveOutlivesItsEditor()
    {
        test::MountedApp app(test::onboardedIn(QStringLiteral("en"), false));
        app.view()->router().go(QStringLiteral("/zikr/new"));
        VELU_CHECKED(forms()[0].fill(app));
        // A transaction the test holds open: every other statement waits for it.
        const AppDatabasePtr db = app.scope().read(appDatabaseProvider);
        Waker release;
        bool holding = false;
        auto hold = [](AppDatabasePtr db, Waker* release, bool* holding) -> QCoro::Task<void> {
            // Named first: GCC 12 mishandles temporaries built inside a co_await expression.
            auto body = [release, holding](Transaction& tx) -> QCoro::Task<void> {
                co_await tx.customStatement(QStringLiteral("SELECT 1"));
                *holding = true;
                co_await qCoro(release, &Waker::woken);
            };
            co_await db->transaction(body);
            *holding = false;
        };
        spawn(hold(db, &release, &holding), QStringLiteral("held transaction"));
        QTRY_VERIFY(holding);
        click(app, QStringLiteral("zikr-save"));
        app.view()->router().go(QStringLiteral("/zikr"));
        QTRY_VERIFY(!app.has(QStringLiteral("zikr-name")));
        release.wake();
        QTRY_VERIFY(!holding);
        QTRY_COMPARE(namedZikrs(app), 1);
    }
};

QTEST_MAIN(FailedSavesTest)
#include "test_failed_saves.moc"
