// Targets: monthActivityProvider's month for a zikr with three years of daily
// completions at most 3 ms; a zikr re-plan for 30 zikrs with prayer anchors
// over seven days at most 20 ms of UI-thread time (the database worker's and
// the notification facility's threads not counted); importing a 20-page PDF,
// the time per page reported.
#include "bench_support.h"
#include "core/notifications/app_notifications.h"
#include "core/platform/file_picker.h"
#include "core/prefs/preference_store.h"
#include "core/state/await_value.h"
#include "core/time/clock_provider.h"
#include "core/time/device_zone.h"
#include "data/db/app_database.h"
#include "features/duas/data/dua_attachments.h"
#include "features/prayer_times/domain/place.h"
#include "features/zikr/application/zikr_scheduler.h"
#include "features/zikr/application/zikr_today.h"
#include "features/zikr/data/zikr_repository.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <qcorotask.h>

#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

namespace {

using namespace velu;

const QTimeZone kKarachi("Asia/Karachi");
// A fixed instant and zone, so the month read and the alerts planned do not depend on the day or
// the machine of the run.
const QDateTime kNow(QDate(2025, 6, 10), QTime(9, 0), QTimeZone("Asia/Karachi"));

using bench::root;

// Processor time of the calling thread alone. Time it spends asleep in the event loop and work on
// other threads do not count, which is why the re-plan uses it in place of a wall clock.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Grants each permission asked for and drops what it is told to schedule or cancel, so the figures
// hold the planning and not the delivery.
class QuietNotifications : public AppNotifications {
public:
    QCoro::Task<void> schedule(PlannedNotification) override { co_return; }
    QCoro::Task<void> cancel(int) override { co_return; }
    QCoro::Task<void> cancelAll() override { co_return; }
    QCoro::Task<bool> canScheduleExact() override { co_return true; }
    QCoro::Task<bool> hasPermission() override { co_return true; }
    QCoro::Task<bool> requestPermission() override { co_return true; }
    QCoro::Task<void> requestExactPermission() override { co_return; }
};

// Database and preferences are made by the caller and only handed in, so a new scope over them
// starts with no computed values but finds the same stored data.
std::vector<Override> overridesFor(const std::shared_ptr<AppDatabase>& db, const PreferenceStorePtr& prefs)
{
    return {
        sharedPreferencesProvider.overrideWithValue(prefs),
        appDatabaseProvider.overrideWithValue(db),
        appNotificationsProvider.overrideWithValue(AppNotificationsPtr(std::make_shared<QuietNotifications>())),
        clockProvider.overrideWithValue(Clock([] { return kNow; })),
        deviceZoneProvider.overrideWithValue(kKarachi),
    };
}

void BM_monthActivityThreeYears(benchmark::State& state)
{
    // The six X are replaced by letters that make the name unique, so each call starts with an
    // empty database. The folder goes when dir does.
    QTemporaryDir dir(root().filePath("month-XXXXXX"));
    auto db = std::make_shared<AppDatabase>(AppDatabase::Settings{dir.path(), {}});
    const PreferenceStorePtr prefs = PreferenceStore::open(dir.filePath("prefs.json"));
    ZikrRepository repository(db);
    const qint64 id = velu::bench::runTask(repository.save(Zikr{0, QStringLiteral("daily"), {}, std::nullopt}));
    velu::bench::runTask(db->batch([&](Batch& b) {
        // 1,095 completions, one a day backwards from 10 June 2025 at 08:00, an hour before the
        // fixed clock, to 12 June 2022. None lies in the future.
        for (int day = 0; day < 3 * 365; ++day)
            b.insert(db->zikrCompletions(), ZikrCompletionsCompanion::insert(id, kNow.addDays(-day).addSecs(-3600)));
    }));
    for (auto _ : state) {
        // A new scope for each pass makes the provider compute its month again; one kept across
        // passes could answer with the value it already holds.
        Scope scope(overridesFor(db, prefs));
        const MonthActivity activity = velu::bench::runTask(awaitValue(scope, monthActivityProvider));
        benchmark::DoNotOptimize(activity.run);
    }
    db->close();
}
BENCHMARK(BM_monthActivityThreeYears)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_zikrReplan30WithAnchors(benchmark::State& state)
{
    QTemporaryDir dir(root().filePath("replan-XXXXXX"));
    auto db = std::make_shared<AppDatabase>(AppDatabase::Settings{dir.path(), {}});
    const PreferenceStorePtr prefs = PreferenceStore::open(dir.filePath("prefs.json"));
    const Place makkah{"Makkah al Mukarramah",
                       QStringLiteral("مكة المكرمة"),
                       "Saudi Arabia",
                       21.42664,
                       39.82563,
                       "Asia/Riyadh",
                       false};
    // The prayer anchors need a place to work out their times from, so it is stored before the
    // scheduler is made.
    velu::bench::runTask(prefs->setString(QStringLiteral("place"), encodePlace(makkah)));
    ZikrRepository repository(db);
    for (int i = 0; i < 30; ++i) {
        ZikrSchedule s;
        s.start = LocalDay{2025, 1, 1};
        s.timesPerDay = 3;
        // Each zikr has a minute of its own, from 480 to 509. With the five prayer anchors that
        // makes six reminders, or 180 for the 30 zikrs.
        s.reminderMinutes = {480 + i};
        s.prayerReminders = {
            {Prayer::fajr, -10}, {Prayer::dhuhr, 5}, {Prayer::asr, 0}, {Prayer::maghrib, 10}, {Prayer::isha, 30}};
        velu::bench::runTask(repository.save(
            Zikr{0, QStringLiteral("zikr %1").arg(i), {ZikrItem{PhraseSource{QStringLiteral("A")}, 33}}, s}));
    }
    Scope scope(overridesFor(db, prefs));
    const auto scheduler = scope.read(zikrSchedulerProvider);
    // The first plan is not timed, so that the passes measure planning again over alerts already
    // stored.
    velu::bench::runTask(scheduler->replan());
    for (auto _ : state) {
        const double before = threadSeconds();
        velu::bench::runTask(scheduler->replan());
        // With manual timing the library takes this value as the length of the pass, in seconds.
        state.SetIterationTime(threadSeconds() - before);
    }
    // How many alert ids the last re-plan left stored, which tells a fast plan from an empty one.
    state.counters["scheduled"] = double(prefs->getStringList(QStringLiteral("zikr_alert_ids"))->size());
    db->close();
}
BENCHMARK(BM_zikrReplan30WithAnchors)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

void BM_pdfImportPerPage(benchmark::State& state)
{
    const QString pdf = root().filePath("twenty.pdf");
    {
        // The painter is declared after the writer and so ends first; leaving the block then
        // completes the file before it is imported.
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // At 72 dots per inch one unit is a point, and an A4 page is about 595 × 842 of them.
        writer.setResolution(72);
        QPainter painter(&writer);
        for (int i = 1; i <= 20; ++i) {
            // The writer begins with a page open, so a new one is asked for from the second on,
            // which gives 20 and not 21.
            if (i > 1)
                writer.newPage();
            painter.drawText(QRect(40, 40, 500, 700), Qt::TextWordWrap,
                             QStringLiteral("Page %1. ").arg(i).repeated(80));
            painter.drawEllipse(QRect(100, 300, 300, 300));
        }
    }
    for (auto _ : state) {
        // A new folder for each pass, so an import does not meet the pages of the one before.
        // Making and removing it stay outside the measured span.
        QTemporaryDir docs(root().filePath("docs-XXXXXX"));
        auto store =
            std::make_shared<ZikrImageStore>([path = docs.path()] { return path; }, QStringLiteral("dua_images"));
        SystemAttachments attachments(store, nullptr);
        const auto start = std::chrono::steady_clock::now();
        const QStringList pages = velu::bench::runTask(attachments.importPdf(pdf));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // The whole import divided by the pages it returned: 400 ms for 20 pages is reported as 20
        // ms.
        state.SetIterationTime(took.count() / pages.size());
    }
}
BENCHMARK(BM_pdfImportPerPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    velu::bench::preferOffscreen();
    // A GUI application and not just a core one, because drawing text needs Qt's fonts.
    QGuiApplication app(argc, argv);
    root();
    return velu::bench::runBenchmarks(argc, argv);
}
