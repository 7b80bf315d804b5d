// Targets: a counting tap to the repainted count and ring <= 4 ms; the zikr
// list with 50 zikrs, first paint <= 30 ms; the home page and the zikr list
// with many zikrs; a card with a 10,000-letter name; a photograph's thumbnail.
#include "bench_support.h"
#include "core/device/screen_awake.h"
#include "core/haptics/haptics.h"
#include "core/l10n/locale_controller.h"
#include "core/platform/standard_folders.h"
#include "core/prefs/preference_store.h"
#include "core/sounds/chimes.h"
#include "core/state/state.h"
#include "core/text/text_limits.h"
#include "core/theme/fonts.h"
#include "core/theme/palette.h"
#include "core/time/clock_provider.h"
#include "core/time/device_zone.h"
#include "core/ui/theme/palette_theme.h"
#include "data/db/app_database.h"
#include "features/home/presentation/home_page.h"
#include "features/zikr/application/zikr_scheduler.h"
#include "features/zikr/application/zikr_today.h"
#include "features/zikr/data/zikr_repository.h"
#include "features/zikr/presentation/session_page.h"
#include "features/zikr/presentation/tasbih_ring.h"
#include "features/zikr/presentation/zikr_card.h"
#include "features/zikr/presentation/zikr_list_page.h"
#include "features/zikr/presentation/zikr_thumbnail.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoroTask>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace velu;

namespace {

const QTimeZone kZone("Asia/Karachi");

// Finishes at once, so a tap is charged with counting and painting and not with the device's
// feedback.
class QuietHaptics : public Haptics {
public:
    QCoro::Task<void> play(HapticKind) override { co_return; }
};

class QuietAwake : public ScreenAwake {
public:
    QCoro::Task<void> set(bool) override { co_return; }
};

// Takes over the base class's constructors, so it can be made from a scope like the real one, but
// a re-plan asked for during a benchmark ends at once.
class IdleScheduler : public ZikrScheduler {
public:
    using ZikrScheduler::ZikrScheduler;
    QCoro::Task<void> replan() override { co_return; }
};

// Members are destroyed in reverse order, so the folder outlasts the preferences stored in it.
// Callers declare the fixture before its scope, and the scope is therefore gone before the folder
// is removed.
struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<PreferenceStore> prefs;
    std::shared_ptr<QDateTime> now = std::make_shared<QDateTime>(QDate(2026, 3, 1), QTime(12, 30), kZone);

    Fixture()
    {
        // Set before the preferences are opened and before a scope exists. Each new fixture moves
        // the standard folders to its own directory, so no benchmark starts with the data of
        // another.
        setStandardFolders(StandardFolders::under(dir.path()));
        prefs = PreferenceStore::open(dir.filePath("prefs.json"));
    }
    std::unique_ptr<Scope> scope()
    {
        // A copy of the shared pointer lets the clock in the scope work without the fixture
        // itself, while a change to the time behind it is still seen.
        auto clock = now;
        return std::make_unique<Scope>(std::vector<Override>{
            sharedPreferencesProvider.overrideWithValue(prefs),
            clockProvider.overrideWithValue(Clock([clock] { return *clock; })),
            deviceZoneProvider.overrideWithValue(kZone),
            hapticsProvider.overrideWith(
                [](Ref&) -> std::shared_ptr<Haptics> { return std::make_shared<QuietHaptics>(); }),
            screenAwakeProvider.overrideWith(
                [](Ref&) -> std::shared_ptr<ScreenAwake> { return std::make_shared<QuietAwake>(); }),
            zikrSchedulerProvider.overrideWith([](Ref& ref) -> std::shared_ptr<ZikrScheduler> {
                // The scheduler is given the scope that asked for it, which is only known when the
                // provider is first read; hence a function here and not a ready value.
                return std::make_shared<IdleScheduler>(ref.scope());
            }),
        });
    }
};

using bench::paint;
using bench::settle;

// One pass is a whole tap: the press, the wait for the ring to show the new count, the repaint and
// the release. Loading the page and its first paint come before the loop.
void BM_countingTap(benchmark::State& state)
{
    Fixture fixture;
    auto scope = fixture.scope();
    ZikrSchedule schedule;
    schedule.start = LocalDay{2026, 1, 1};
    schedule.timesPerDay = 1;
    // The goal of 1,000,000 is far above what a run of taps should reach, so the session stays in
    // plain counting.
    const qint64 id =
        velu::bench::runTask(scope->read(zikrRepositoryProvider)
                                 ->save(Zikr{0,
                                             QStringLiteral("Tasbih"),
                                             {ZikrItem{PhraseSource{QStringLiteral("سُبْحَانَ اللَّهِ")}, 1'000'000}},
                                             schedule}));
    SessionPage page(*scope, id);
    page.setLocale(qlocaleOf(QStringLiteral("en")));
    page.resize(420, 900);
    page.show();
    QWidget* area = nullptr;
    TasbihRing* ring = nullptr;
    // The children are looked up afresh on each turn, because the page may add them only after its
    // data has loaded. The wait ends when both are there.
    settle([&] {
        area = page.findChild<QWidget*>(QStringLiteral("zikr-tap"));
        ring = page.findChild<TasbihRing*>(QStringLiteral("zikrRing"));
        return area && ring;
    });
    QImage image(area->size(), QImage::Format_ARGB32_Premultiplied);
    // Painted once before the timing, so that what is prepared at a first paint is not charged to
    // the first tap.
    paint(*area, image);
    int count = 0;
    // Opening the page and saving the zikr may have written already, so only the difference from
    // here is counted.
    const int writesBefore = fixture.prefs->fileWrites();
    for (auto _ : state) {
        ++count;
        // Halfway across and 20 pixels below the top edge, in the area's own coordinates. The same
        // point is mapped to the screen for the event.
        const QPointF at(area->width() / 2.0, 20);
        QMouseEvent press(QEvent::MouseButtonPress, at, area->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(area, &press);
        // The ring has 33 beads and starts over after a full round: tap 33 lights 33 and tap 34
        // lights 1. A plain remainder would ask for 0 at tap 33. The wait comes before the
        // release, so the count has to move on the press.
        settle([&] { return ring->litBeads() == (count - 1) % 33 + 1; });
        paint(*area, image);
        QMouseEvent release(QEvent::MouseButtonRelease, at, area->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        // Ends the gesture, so that the next press is a new tap and not a second press without a
        // release.
        QCoreApplication::sendEvent(area, &release);
    }
    // Writes still under way belong to the taps, so they are waited for before the files are
    // counted. The division below is by at least 1.
    settle([&] { return fixture.prefs->pendingWrites() == 0; });
    // Taps that come while a save is in flight are stored together.
    state.counters["fileWritesPerTap"] = double(fixture.prefs->fileWrites() - writesBefore) / std::max(count, 1);
}
BENCHMARK(BM_countingTap)->Unit(benchmark::kMillisecond);

void BM_zikrListFirstPaint50(benchmark::State& state)
{
    Fixture fixture;
    auto scope = fixture.scope();
    const ZikrRepositoryPtr repository = scope->read(zikrRepositoryProvider);
    // Zikrs with an odd number get a schedule of one to three times a day and the even ones none,
    // so 25 of each kind stand in the list.
    for (int i = 0; i < 50; ++i) {
        ZikrSchedule schedule;
        schedule.start = LocalDay{2026, 1, 1};
        schedule.timesPerDay = 1 + i % 3;
        schedule.reminderMinutes = {300 + i};
        QList<ZikrItem> items{ZikrItem{PhraseSource{QStringLiteral("سُبْحَانَ اللَّهِ")}, 33},
                              ZikrItem{PhraseSource{QStringLiteral("الْحَمْدُ لِلَّهِ")}, 33}};
        velu::bench::runTask(repository->save(
            Zikr{0, QStringLiteral("Zikr %1").arg(i), items, i % 2 ? std::optional(schedule) : std::nullopt}));
    }
    // The data is loaded (the tab's providers live for the application's run);
    // what is measured is the page's build, layout and first paint.
    Subscription keep = scope->listen(zikrsProvider, [](const auto&, const auto&) {});
    // Both handles are held until the function returns, so the loaded values keep a listener
    // between one page and the next.
    Subscription month = scope->listen(monthActivityProvider, [](const auto&, const auto&) {});
    settle([&] { return scope->read(zikrsProvider).hasValue() && scope->read(monthActivityProvider).hasValue(); });
    QImage image(420, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        {
            // The page lives in a block of its own. The timer is stopped inside it, so destroying
            // the page is not timed.
            ZikrListPage page(*scope);
            page.setLocale(qlocaleOf(QStringLiteral("en")));
            page.resize(420, 900);
            // Delivers the layout requests that building and resizing have posted, so the paint
            // finds the cards in their places.
            QCoreApplication::sendPostedEvents();
            paint(page, image);
            state.PauseTiming();
            // The first 40 cards follow on later turns (the rest as the list
            // scrolls towards them): they must come.
            settle([&] { return page.shownIds().size() >= 40; });
            // The wait gives up after 30 s without a word, so the result is checked again. After
            // an error the loop must be left, not continued.
            if (page.shownIds().size() < 40) {
                state.SkipWithError("the list did not show its first 40 zikrs");
                break;
            }
        }
        // Clears away the events the destroyed page left behind before the timer runs again;
        // otherwise the next page would pay for them.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_zikrListFirstPaint50)->Unit(benchmark::kMillisecond);

// `count` zikrs of two items: one saved, the rest its copies, in one statement each table.
void fillZikrs(Scope& scope, int count)
{
    // Saved through the repository, so the row and its two items have the form the application
    // gives them. The copies then repeat these rows directly in SQL, which spares thousands of
    // separate saves.
    const qint64 first = velu::bench::runTask(scope.read(zikrRepositoryProvider)
                                                  ->save(Zikr{0,
                                                              QStringLiteral("Morning remembrance"),
                                                              {ZikrItem{PhraseSource{QStringLiteral("سُبْحَانَ اللَّهِ")}, 33},
                                                               ZikrItem{PhraseSource{QStringLiteral("الْحَمْدُ لِلَّهِ")}, 33}},
                                                              std::nullopt}));
    const AppDatabasePtr db = scope.read(appDatabaseProvider);
    // Copies the saved zikr's rows in one table. With an empty key the source is the row whose id
    // is the saved one; otherwise it is the rows whose key column points to it, and each copy gets
    // the number of its own zikr there.
    const auto copy = [&](const QString& table, const QString& key) {
        QStringList columns;
        for (const SqlRow& row :
             velu::bench::runTask(db->customSelect(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))) {
            const QString name = row.read<QString>(QStringLiteral("name"));
            // The id is left out so that SQLite gives each copy a new one, and the key because it
            // gets a computed value. The other columns are read from the table itself, so a column
            // added later is copied too.
            if (name != u"id" && name != key)
                columns << u'"' + name + u'"';
        }
        const QString list = columns.join(u',');
        const QString keyed = key.isEmpty() ? list : list + QStringLiteral(",\"%1\"").arg(key);
        // If the saved zikr has id 1, the numbers 2, 3, 4 give the keys 2, 3, 4; with id 5 they
        // give 6, 7, 8. These match the ids of the copied zikrs as long as those follow the saved
        // one without a gap.
        const QString value = key.isEmpty() ? list : list + QStringLiteral(", n.i + %1").arg(first - 1);
        // The numbers run from 2 to the count, the saved zikr being number 1: a count of 6 makes 5
        // copies. The 2 comes out before the bound is tested, so the count must be at least 2. The
        // four texts are filled in by one call, so a percent sign in one of them is not taken for
        // a place to fill.
        velu::bench::runTask(db->customStatement(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO \"%2\" (%3) SELECT %4 FROM \"%2\", n WHERE \"%2\".%5 = %6")
                .arg(count)
                .arg(table, keyed, value, key.isEmpty() ? QStringLiteral("id") : key)
                .arg(first)));
    };
    // The zikrs go first, so that the items copied next point to rows that exist.
    copy(QStringLiteral("zikrs"), QString());
    copy(QStringLiteral("zikr_items"), QStringLiteral("zikr_id"));
}

// The home page's first build with its zikr strip, for 6, 1,000 and 10,000
// zikrs: the strip holds the first few, so the figures stay together.
void BM_homeFirstBuild(benchmark::State& state)
{
    Fixture fixture;
    auto scope = fixture.scope();
    // Runs anew for each size on an empty database, outside the timed loop.
    fillZikrs(*scope, int(state.range(0)));
    Subscription keep = scope->listen(zikrsProvider, [](const auto&, const auto&) {});
    // The zikrs are read before the page is timed: 10,000 take longer than a
    // page build, and are read once for the application's run.
    if (!settle([&] { return scope->read(zikrsProvider).hasValue(); })) {
        // Without this a slow read would be timed as part of the page. Returning before the loop
        // is allowed once the error is set.
        state.SkipWithError("the zikrs were not read");
        return;
    }
    QImage image(420, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        {
            HomePage page(*scope);
            page.setLocale(qlocaleOf(QStringLiteral("en")));
            page.resize(420, 900);
            // The strip, and today's summary over every zikr.
            const bool shown = settle([&] {
                return page.findChild<QWidget*>(QStringLiteral("homeZikrChips")) != nullptr
                       && scope->read(todaySummaryProvider).hasValue();
            });
            // Painted whether or not the wait succeeded, and the timer is stopped before the
            // result is looked at, so neither the error path nor the page's end is timed.
            paint(page, image);
            state.PauseTiming();
            if (!shown) {
                state.SkipWithError("the home page did not show its zikr strip and today's summary");
                break;
            }
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_homeFirstBuild)->Arg(6)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The zikr tab's first build and paint with 10,000 zikrs, and the resident
// memory it adds.
void BM_zikrListFirstBuild10000(benchmark::State& state)
{
    Fixture fixture;
    auto scope = fixture.scope();
    fillZikrs(*scope, 10000);
    Subscription keep = scope->listen(zikrsProvider, [](const auto&, const auto&) {});
    Subscription month = scope->listen(monthActivityProvider, [](const auto&, const auto&) {});
    if (!settle(
            [&] { return scope->read(zikrsProvider).hasValue() && scope->read(monthActivityProvider).hasValue(); })) {
        state.SkipWithError("the zikrs were not read");
        return;
    }
    QImage image(420, 900, QImage::Format_ARGB32_Premultiplied);
    // The largest rise of all passes. Memory freed by one page can be used again by the next, so
    // later passes may show less than the first.
    double growth = 0;
    for (auto _ : state) {
        const double before = bench::residentMegabytes();
        {
            ZikrListPage page(*scope);
            page.setLocale(qlocaleOf(QStringLiteral("en")));
            page.resize(420, 900);
            // This page is really shown, so the turns that follow can build what a visible view
            // asks for.
            page.show();
            QCoreApplication::sendPostedEvents();
            paint(page, image);
            state.PauseTiming();
            // Waits for the first ids only. A list that stays empty ends the wait after 30 s and
            // is not reported as an error.
            settle([&] { return !page.shownIds().isEmpty(); });
            // The turns after the first paint build what fills the view.
            for (int i = 0; i < 20; ++i) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
            }
            // Read while the page still exists; after the block its cards would be gone and the
            // figure would miss them.
            growth = std::max(growth, bench::residentMegabytes() - before);
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rss_growth_MB"] = growth;
}
BENCHMARK(BM_zikrListFirstBuild10000)->Unit(benchmark::kMillisecond);

// A card whose name is `length` letters without a space, built, laid out at
// 420 wide and painted.
void layOutNameCard(benchmark::State& state, const QString& name)
{
    Fixture fixture;
    auto scope = fixture.scope();
    // Made in memory and not saved, so the card is measured without a read of the database.
    const Zikr zikr{1, name, {ZikrItem{PhraseSource{QStringLiteral("سُبْحَانَ اللَّهِ")}, 33}}, {}};
    QImage image(420, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        ZikrCard card(*scope, zikr);
        card.setLocale(qlocaleOf(QStringLiteral("en")));
        // A widget without a height for its width answers -1, so the height is kept at 1 or more.
        // A card taller than the image is cut off at 900 when painted.
        const int height = card.heightForWidth(420);
        card.resize(420, std::max(height, 1));
        QCoreApplication::sendPostedEvents();
        paint(card, image);
    }
}

// A stored name of 10,000 letters without a space, as the card gets it: read
// back cut to the bound on names.
void BM_longNameCard(benchmark::State& state)
{
    layOutNameCard(state, cutToLength(QString(10000, u'm'), kNameLengthLimit));
}
BENCHMARK(BM_longNameCard)->Unit(benchmark::kMillisecond);

// The same name whole, as no card gets it now: what the linear wrap costs.
void BM_longNameCardUncut(benchmark::State& state)
{
    // Goes through the same steps as the cut name, so the difference between the two figures comes
    // from the length of the name alone.
    layOutNameCard(state, QString(10000, u'm'));
}
BENCHMARK(BM_longNameCardUncut)->Unit(benchmark::kMillisecond);

// The thumbnail of a photograph of 8000 × 6000 on the interface thread: made
// and painted (the decode runs on the picture pool, and is kept).
void BM_photoThumbnail(benchmark::State& state)
{
    // The first use of root() also moves the standard folders, away from those a fixture may have
    // set. The picture is kept there, so its slow encoding is done once however often the library
    // calls this function.
    const QString file = bench::root().filePath(QStringLiteral("photo.jpg"));
    if (!QFile::exists(file)) {
        QImage photo(8000, 6000, QImage::Format_RGB32);
        photo.fill(QColor(40, 90, 60));
        photo.save(file, "JPG", 80);
    }
    QImage image(44, 44, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        ZikrThumbnail thumbnail(file);
        // The event loop does not turn between making the thumbnail and painting it, so a decode
        // still under way is not waited for in the timed part.
        paint(thumbnail, image);
        state.PauseTiming();
        // Lets the decode end while the timer is stopped, so it does not overlap the next pass and
        // the thumbnail is not destroyed while it is loading.
        settle([&] { return thumbnail.isLoaded(); });
        state.ResumeTiming();
    }
}
BENCHMARK(BM_photoThumbnail)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    velu::bench::preferOffscreen();
    // Set before the application and its widgets exist, so that code reading it finds it from the
    // start.
    qputenv("VELU_REDUCED_MOTION", "1");
    QApplication app(argc, argv);
    // Fixes the language and the number format, so the texts laid out do not change with the
    // machine's settings.
    QLocale::setDefault(qlocaleOf(QStringLiteral("en")));
    registerAppFonts();
    // Applied once before a benchmark makes a widget, so no page pays for a change of theme.
    applyApplicationTheme(buildPaletteTheme(VeluPalette::light()));
    return velu::bench::runBenchmarks(argc, argv);
}
