// The re-planning binding's event table, driven by firing the lifecycle hooks
// and changing the real settings providers, with planners that log when they
// are started; and the on-time alerts dialog.
#include "app_layers.h"
#include "core/app/app_lifecycle.h"
#include "core/prefs/preference_store.h"
#include "core/time/device_zone.h"
#include "features/home/application/occasion_scheduler.h"
#include "features/home/application/occasion_settings.h"
#include "features/onboarding/application/onboarding.h"
#include "features/prayer_times/application/exact_alarms.h"
#include "features/prayer_times/application/home_widgets.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/prayer_times/application/prayer_alerts.h"
#include "features/prayer_times/application/prayer_scheduler.h"
#include "features/prayer_times/application/prayer_settings_controller.h"
#include "features/prayer_times/presentation/exact_alarms_dialog.h"
#include "features/quran/presentation/quran_text_scope.h"
#include "features/zikr/application/zikr_defaults.h"
#include "features/zikr/application/zikr_scheduler.h"
#include "prayer_scheduler_binding.h"
#include "support/fake_notifications.h"
#include "support/find_widget.h"
#include "support/run_task.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <qcorosignal.h>

using namespace velu;
using velu::test::FakeNotifications;
using velu::test::runTask;

namespace {

using Log = std::shared_ptr<QStringList>;

// Setting this place has to count as a change: the "new city" row expects a re-plan from it, so it
// must differ from the place a scope with fresh preferences starts with.
const Place kMakkah{
    "Makkah al Mukarramah", QStringLiteral("مكة المكرمة"), "Saudi Arabia", 21.42664, 39.82563, "Asia/Riyadh", false};

// Plans nothing; it writes down how often the zone and the exact-timing answer had been built when
// the re-plan began. The two counters are the ones the overrides in makeScope() increase, so the
// log shows whether a provider was asked again before or after this call.
class LoggingPrayerScheduler : public PrayerScheduler {
public:
    LoggingPrayerScheduler(Scope& scope, Log log, std::shared_ptr<int> zoneBuilds, std::shared_ptr<int> exactBuilds)
        : PrayerScheduler(scope), m_log(std::move(log)), m_zone(std::move(zoneBuilds)), m_exact(std::move(exactBuilds))
    {
    }
    // Reading the zone provider builds it if nothing has yet, while the exact-timing provider is
    // not read here. That is why a first re-plan in a fresh scope logs "zone=1 exact=0". A QCoro
    // task runs at once up to its first suspension, and there is none here, so the line is in the
    // log when the call returns.
    QCoro::Task<void> replan() override
    {
        // What the device zone and the exact-timing answer are at this moment.
        scope().read(deviceZoneProvider);
        *m_log << QStringLiteral("prayer zone=%1 exact=%2").arg(*m_zone).arg(*m_exact);
        // There is nothing to await, but this keyword is what makes the function a coroutine that
        // yields a finished task.
        co_return;
    }

private:
    Log m_log;
    std::shared_ptr<int> m_zone;
    std::shared_ptr<int> m_exact;
};

class LoggingOccasionScheduler : public OccasionScheduler {
public:
    LoggingOccasionScheduler(Scope& scope, Log log) : OccasionScheduler(scope), m_log(std::move(log)) {}
    QCoro::Task<void> replan() override
    {
        *m_log << QStringLiteral("occasion");
        co_return;
    }

private:
    Log m_log;
};

class LoggingZikrScheduler : public ZikrScheduler {
public:
    LoggingZikrScheduler(Scope& scope, Log log) : ZikrScheduler(scope), m_log(std::move(log)) {}
    // The entry carries no detail; its position is what the tests check, after "presets ..." at
    // start-up and absent when the presets fail.
    QCoro::Task<void> replan() override
    {
        *m_log << QStringLiteral("zikr");
        co_return;
    }

private:
    Log m_log;
};

// The presets: logs the language, then waits until released (as a database
// would), and fails when asked to.
class Presets : public QObject, public ZikrDefaults {
    Q_OBJECT
public:
    // The base class gets null for both arguments; ensure() is overridden and uses nothing of the
    // base, so the fake needs neither.
    explicit Presets(Log log) : ZikrDefaults(nullptr, nullptr), m_log(std::move(log)) {}
    // The line is logged before any suspension, so "presets ur" shows up even while the
    // installation is held. The order of the steps lets a test see the start, the wait and the
    // outcome separately.
    QCoro::Task<void> ensure(AppLocale locale) override
    {
        *m_log << QStringLiteral("presets ") + locale;
        // Waits for the next released() signal. A signal is not remembered, so release() must come
        // after ensure() has started; an earlier one would leave this waiting.
        if (hold)
            co_await qCoro(this, &Presets::released);
        // Checked after the wait, so a held installation can still be made to fail. The exception
        // is kept in the task and thrown again in whatever awaits it.
        if (fail)
            throw std::runtime_error("zikr database failed");
    }
    // Resumes an ensure() that is waiting; with none waiting it has no effect.
    void release() { Q_EMIT released(); }
    bool hold = false;
    bool fail = false;

Q_SIGNALS:
    void released();

private:
    Log m_log;
};

// save() stands for the summary being published and leaves one log line, whatever the values are.
// update() stays silent, so expected logs hold a single "summary" for each save.
class LoggingHomeWidgets : public HomeWidgets {
public:
    explicit LoggingHomeWidgets(Log log) : m_log(std::move(log)) {}
    QCoro::Task<void> save(QMap<QString, QString>) override
    {
        *m_log << QStringLiteral("summary");
        co_return;
    }
    QCoro::Task<void> update() override { co_return; }

private:
    Log m_log;
};

}  // namespace

class TestPrayerSchedulerBinding : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void firstFrameRunsTheStartUpWorkOnce();
    void resumeRereadsZoneAndExactTimingFirst();
    void changes_data();
    void changes();
    void presetsWaitForTheFirstRun();
    void failingPresetsSkipTheZikrReplan();
    void bindingGoneBeforePresetsEnd();
    void layersWrapTheRoutedContent();
    void exactAlarmsDialog_data();
    void exactAlarmsDialog();

private:
    // Builds a scope from the members as they are now. A test that changes the stored preferences
    // first can call it again to get providers that start from the new state.
    std::unique_ptr<Scope> makeScope();
    std::shared_ptr<AppLifecycle> lifecycle() { return m_scope->read(appLifecycleProvider); }

    std::unique_ptr<QTemporaryDir> m_dir;
    PreferenceStorePtr m_prefs;
    std::shared_ptr<FakeNotifications> m_fake;
    Log m_log;
    // Counts how often the override of deviceZoneProvider has run; shared with the logging prayer
    // scheduler, as is the exact-timing counter below.
    std::shared_ptr<int> m_zoneBuilds;
    std::shared_ptr<int> m_exactBuilds;
    std::shared_ptr<Presets> m_presets;
    std::unique_ptr<Scope> m_scope;
    std::unique_ptr<QWidget> m_window;
    // Errors that reached the uncaught handler during the current test, each as "where:
    // description".
    QStringList m_uncaught;
    // The handler that was installed before init() put its own in place; cleanup() gives it back.
    UncaughtErrorHandler m_programHandler;
};

// Runs before each test row. The log, counters and presets must exist before makeScope(), which
// copies their shared pointers into the overrides, and the onboarding flag is stored first so that
// the scope finds the welcome pages already passed.
void TestPrayerSchedulerBinding::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_prefs = PreferenceStore::open(m_dir->filePath("prefs.json"));
    // Past the welcome pages, as every start but the first.
    runTask(m_prefs->setBool(QStringLiteral("onboarded"), true));
    m_fake = std::make_shared<FakeNotifications>();
    m_log = std::make_shared<QStringList>();
    m_zoneBuilds = std::make_shared<int>(0);
    m_exactBuilds = std::make_shared<int>(0);
    m_presets = std::make_shared<Presets>(m_log);
    m_uncaught.clear();
    // The lambda captures this test object, so it may stay installed only between init() and
    // cleanup().
    m_programHandler = setUncaughtErrorHandler([this](std::exception_ptr e, const QString& where) {
        m_uncaught << where + QStringLiteral(": ") + describeError(e);
    });
    m_scope = makeScope();
    m_window = std::make_unique<QWidget>();
}

// The order matters: bindings are children of the window and were given a reference to the scope,
// so the window goes first. The handler is restored last, so that errors raised while tearing down
// still land in m_uncaught.
void TestPrayerSchedulerBinding::cleanup()
{
    m_window.reset();
    m_scope.reset();
    setUncaughtErrorHandler(std::move(m_programHandler));
}

// Replaces the schedulers, presets, widgets and device answers with logging fakes and leaves the
// settings providers real, on the test's own preference file. The device language "ur-PK" resolves
// to "ur", which is what the presets log when no language was chosen.
std::unique_ptr<Scope> TestPrayerSchedulerBinding::makeScope()
{
    // Local copies let the override lambdas hold the shared objects by value instead of reaching
    // through this test object.
    Log log = m_log;
    auto zone = m_zoneBuilds;
    auto exact = m_exactBuilds;
    auto presets = m_presets;
    return std::make_unique<Scope>(std::vector<Override>{
        sharedPreferencesProvider.overrideWithValue(m_prefs),
        appNotificationsProvider.overrideWithValue(AppNotificationsPtr(m_fake)),
        deviceLanguagesProvider.overrideWithValue(QStringList{QStringLiteral("ur-PK")}),
        prayerSchedulerProvider.overrideWith([log, zone, exact](Ref& ref) -> std::shared_ptr<PrayerScheduler> {
            return std::make_shared<LoggingPrayerScheduler>(ref.scope(), log, zone, exact);
        }),
        occasionSchedulerProvider.overrideWith([log](Ref& ref) -> std::shared_ptr<OccasionScheduler> {
            return std::make_shared<LoggingOccasionScheduler>(ref.scope(), log);
        }),
        zikrSchedulerProvider.overrideWith([log](Ref& ref) -> std::shared_ptr<ZikrScheduler> {
            return std::make_shared<LoggingZikrScheduler>(ref.scope(), log);
        }),
        zikrDefaultsProvider.overrideWithValue(std::shared_ptr<ZikrDefaults>(presets)),
        homeWidgetsProvider.overrideWithValue(std::make_shared<LoggingHomeWidgets>(log)),
        deviceZoneProvider.overrideWith([zone](Ref&) -> QCoro::Task<QTimeZone> {
            // One increase per build, so a provider that is built, then asked again on resume,
            // goes from 1 to 2.
            ++*zone;
            co_return QTimeZone("Asia/Karachi");
        }),
        exactAlarmsAllowedProvider.overrideWith([exact](Ref&) -> QCoro::Task<bool> {
            ++*exact;
            co_return true;
        }),
    });
}

// After the first frame: the prayer re-plan with the summary, the presets (in the
// resolved language) and then the zikr re-plan, and the occasion re-plan; the
// occasion re-plan starts while the presets are still being installed.
void TestPrayerSchedulerBinding::firstFrameRunsTheStartUpWorkOnce()
{
    // Holding the presets keeps start-up half done, which shows that the occasion re-plan does not
    // wait for them while the zikr re-plan does.
    m_presets->hold = true;
    // The window owns the binding, so the test does not delete it.
    auto* binding = new PrayerSchedulerBinding(*m_scope, new QWidget, m_window.get());
    QVERIFY(m_log->isEmpty());
    lifecycle()->notifyFirstFrame();
    // Compared without waiting, because each fake logs as soon as it is called. These are four
    // lines; the zikr re-plan adds the fifth after the release.
    QCOMPARE(*m_log, (QStringList{"prayer zone=1 exact=0", "summary", "presets ur", "occasion"}));
    m_presets->release();
    QTRY_COMPARE(m_log->size(), 5);
    QCOMPARE(m_log->last(), QStringLiteral("zikr"));

    // Neither a second first-frame hook nor a rebuild of the layers repeats it.
    lifecycle()->notifyFirstFrame();
    binding->update();
    // Lets queued work run, so that a repeated start-up would have the chance to lengthen the log.
    QCoreApplication::processEvents();
    QCOMPARE(m_log->size(), 5);
    QVERIFY(m_uncaught.isEmpty());
}

// On resume the exact-timing answer and the device zone are asked again before
// the three re-plans start; the presets are not installed again.
void TestPrayerSchedulerBinding::resumeRereadsZoneAndExactTimingFirst()
{
    new PrayerSchedulerBinding(*m_scope, new QWidget, m_window.get());
    // The two listeners build both providers once, which gives a known starting count of 1. The
    // fake scheduler never reads the exact-timing provider, so "exact=2" below can only come from
    // the resume itself.
    auto zoneSub = m_scope->listen(deviceZoneProvider, [](const auto&, const auto&) {});
    auto exactSub = m_scope->listen(exactAlarmsAllowedProvider, [](const auto&, const auto&) {});
    QCOMPARE(*m_zoneBuilds, 1);
    QCOMPARE(*m_exactBuilds, 1);
    lifecycle()->notifyResumed();
    QCOMPARE(*m_log, (QStringList{"prayer zone=2 exact=2", "summary", "zikr", "occasion"}));
    lifecycle()->notifyResumed();
    // Each resume logs four lines, so two give 8, and index 4 is the first line of the second one.
    QCOMPARE(m_log->size(), 8);
    QCOMPARE(m_log->at(4), QStringLiteral("prayer zone=3 exact=3"));
}

void TestPrayerSchedulerBinding::changes_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("expected");
    // The first-frame hook is not fired in these rows, so the re-plan is what builds the zone for
    // the first time: zone=1, with exact timing still unasked at 0.
    const QStringList prayer{"prayer zone=1 exact=0", "summary"};
    QTest::newRow("new city") << "place" << prayer;
    QTest::newRow("prayer settings") << "settings" << prayer;
    QTest::newRow("alert switched on") << "alerts" << (prayer + QStringList{"occasion"});
    QTest::newRow("alert style") << "style" << (prayer + QStringList{"occasion"});
    QTest::newRow("occasion switch off") << "occasionOff" << QStringList{"occasion"};
    // Reminders start switched on, so setting true changes nothing and no listener should be
    // called.
    QTest::newRow("occasion switch to its own value") << "occasionSame" << QStringList{};
    QTest::newRow("interface language") << "language" << QStringList{};
}

void TestPrayerSchedulerBinding::changes()
{
    QFETCH(QString, change);
    QFETCH(QStringList, expected);
    // The binding has to exist before the change, since it hears only what happens after it starts
    // listening.
    new PrayerSchedulerBinding(*m_scope, new QWidget, m_window.get());
    QVERIFY(m_log->isEmpty());  // a listener does not hear the value it finds
    if (change == "place") {
        runTask(m_scope->notifier(placeProvider).set(kMakkah));
    } else if (change == "settings") {
        // Works on a copy and alters one field, so the new value differs from the current one in
        // the madhab alone.
        PrayerSettings s = m_scope->read(prayerSettingsProvider);
        s.madhab = Madhab::hanafi;
        runTask(m_scope->notifier(prayerSettingsProvider).set(s));
    } else if (change == "alerts") {
        QCOMPARE(runTask(m_scope->notifier(prayerAlertsProvider).enable(Prayer::fajr)), AlertEnableResult::enabled);
    } else if (change == "style") {
        runTask(m_scope->notifier(prayerAlertsProvider).setStyle(AlertStyle::silent));
    } else if (change == "occasionOff") {
        runTask(m_scope->notifier(occasionRemindersProvider).set(false));
    } else if (change == "occasionSame") {
        runTask(m_scope->notifier(occasionRemindersProvider).set(true));
    } else if (change == "language") {
        runTask(m_scope->notifier(localeControllerProvider).set(QStringLiteral("ar")));
    }
    // Whole lists are compared, so an extra, absent or reordered re-plan fails the row.
    QCOMPARE(*m_log, expected);
}

// On a first run the presets wait until the welcome pages are passed, and take
// the language chosen there; the other start-up work does not wait.
void TestPrayerSchedulerBinding::presetsWaitForTheFirstRun()
{
    // init() has stored the flag, so it is removed and the scope built anew; the replacement reads
    // preferences that say the welcome pages are still ahead.
    runTask(m_prefs->remove(QStringLiteral("onboarded")));
    m_scope = makeScope();
    QVERIFY(m_scope->read(needsOnboardingProvider));
    new PrayerSchedulerBinding(*m_scope, new QWidget, m_window.get());
    lifecycle()->notifyFirstFrame();
    // The zikr re-plan is absent too, because it follows the presets.
    QCOMPARE(*m_log, (QStringList{"prayer zone=1 exact=0", "summary", "occasion"}));
    runTask(m_scope->notifier(localeControllerProvider).set(QStringLiteral("ar")));
    lifecycle()->notifyFirstFrame();
    QCoreApplication::processEvents();
    // Still three lines: neither the language change nor a second first-frame hook gets the
    // presets past the gate.
    QCOMPARE(m_log->size(), 3);

    runTask(m_scope->notifier(onboardedProvider).finish());
    // Three earlier lines plus "presets ar" and "zikr" make five.
    QTRY_COMPARE(m_log->size(), 5);
    QCOMPARE(m_log->mid(3), (QStringList{"presets ar", "zikr"}));
    // Once only, whatever the gate does later.
    runTask(m_scope->notifier(placeProvider).set(kMakkah));
    QCoreApplication::processEvents();
    // Counts this one entry rather than the size, because the new place rightly adds a prayer
    // re-plan and a summary to the log.
    QCOMPARE(m_log->count(QStringLiteral("presets ar")), 1);
    QVERIFY(m_uncaught.isEmpty());
}

void TestPrayerSchedulerBinding::failingPresetsSkipTheZikrReplan()
{
    m_presets->fail = true;
    new PrayerSchedulerBinding(*m_scope, new QWidget, m_window.get());
    lifecycle()->notifyFirstFrame();
    // The exception from ensure() has to travel through the awaiting code to the handler, so the
    // test waits for it.
    QTRY_COMPARE(m_uncaught.size(), 1);
    QVERIFY(m_uncaught.first().contains("zikr database failed"));
    // On a string list, contains() matches whole entries, so neither "presets ur" nor any other
    // line can pass for "zikr".
    QVERIFY(!m_log->contains("zikr"));
    QVERIFY(m_log->contains("occasion"));
}

void TestPrayerSchedulerBinding::bindingGoneBeforePresetsEnd()
{
    m_presets->hold = true;
    auto* binding = new PrayerSchedulerBinding(*m_scope, new QWidget, m_window.get());
    lifecycle()->notifyFirstFrame();
    // Deleted while ensure() is suspended. The presets object lives on in the test, so the release
    // still resumes it, and what follows must notice that the binding is gone. Deleting a child
    // also takes it off the window's list, so cleanup() does not delete it twice.
    delete binding;
    m_presets->release();
    QCoreApplication::processEvents();
    QVERIFY(!m_log->contains("zikr"));
}

void TestPrayerSchedulerBinding::layersWrapTheRoutedContent()
{
    // Filled by the builder callback, so the checks below can compare the very widget the layers
    // were given.
    QWidget* routed = nullptr;
    QWidget* layers = buildAppLayers(
        *m_scope, [&](QWidget* parent) { return routed = new QWidget(parent); }, m_window.get());
    // Outermost the Quran text settings, innermost the re-planning binding.
    QVERIFY(qobject_cast<QuranTextScope*>(layers));
    auto* binding = layers->findChild<PrayerSchedulerBinding*>();
    QVERIFY(binding);
    QCOMPARE(binding->child(), routed);
    QCOMPARE(routed->parentWidget(), binding);
}

void TestPrayerSchedulerBinding::exactAlarmsDialog_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("requests");
    QTest::newRow("allow") << "exactAlarmsAllowButton" << 1;
    QTest::newRow("not now") << "exactAlarmsNotNowButton" << 0;
    // An empty name means no button is clicked; the dialog is rejected directly instead.
    QTest::newRow("closed otherwise") << "" << 0;
}

// Only "Allow" asks for exact timing; every other way out counts as no.
void TestPrayerSchedulerBinding::exactAlarmsDialog()
{
    QFETCH(QString, button);
    QFETCH(int, requests);
    // Fixes the language of the dialog's texts, which would otherwise follow the machine's locale.
    m_window->setLocale(QLocale(QLocale::English));
    // The task runs up to its first wait, so the dialog already exists when the call returns, and
    // the test can act on it before finishing the task.
    auto task = showExactAlarmsDialog(m_window.get(), *m_scope);
    auto* dialog = m_window->findChild<QDialog*>("exactAlarmsDialog");
    QVERIFY(dialog);
    QCOMPARE(VELU_FIND(QLabel, dialog, "exactAlarmsTitleLabel")->text(), QStringLiteral("Allow on-time alerts?"));
    QCOMPARE(VELU_FIND(QPushButton, dialog, "exactAlarmsNotNowButton")->text(), QStringLiteral("Not now"));
    QCOMPARE(VELU_FIND(QPushButton, dialog, "exactAlarmsAllowButton")->text(), QStringLiteral("Allow"));
    if (button.isEmpty())
        dialog->reject();
    else
        QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
    // The task must end before the count is read, since a request can follow only once the answer
    // is known.
    runTask(std::move(task));
    QCOMPARE(m_fake->count("requestExactPermission"), requests);
}

// The tests create real widgets, so they need the main function that sets up a QApplication.
QTEST_MAIN(TestPrayerSchedulerBinding)
#include "test_prayer_scheduler_binding.moc"
