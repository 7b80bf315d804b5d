// Targets: building and painting the home page the first time <= 30 ms; a
// minute tick repainting the prayer screen <= 5 ms.
#include "bench_support.h"
#include "core/l10n/locale_controller.h"
#include "core/location/location_service.h"
#include "core/notifications/app_notifications.h"
#include "core/prefs/preference_store.h"
#include "core/state/state.h"
#include "core/theme/fonts.h"
#include "core/theme/palette.h"
#include "core/time/clock_provider.h"
#include "core/ui/theme/palette_theme.h"
#include "features/home/presentation/home_page.h"
#include "features/prayer_times/application/prayer_view.h"
#include "features/prayer_times/domain/place.h"
#include "features/prayer_times/presentation/prayer_page.h"

#include <QApplication>
#include <QCoroTask>
#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <memory>

using namespace velu;

namespace {

// Degrees, north and east positive, so London's longitude is slightly negative. On the fixture's
// day London keeps UTC, and 12:30 is also its local time.
const Place kLondon{"London", QStringLiteral("لندن"), "United Kingdom", 51.5074, -0.1278, "Europe/London", false};

struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<PreferenceStore> prefs;
    // A fixed start time makes the screens show the same moment on every run. It is shared so that
    // the clocks handed to scopes see it move.
    std::shared_ptr<QDateTime> now = std::make_shared<QDateTime>(QDate(2026, 3, 1), QTime(12, 30), QTimeZone::utc());

    Fixture()
    {
        prefs = PreferenceStore::open(dir.filePath("prefs.json"));
        // Stored before any scope is made, so the pages find a chosen place on their first read.
        velu::bench::runTask(prefs->setString("place", encodePlace(kLondon)));
    }
    std::unique_ptr<Scope> scope()
    {
        // A copy of the shared pointer for the closure, which then reads the current value at each
        // call and does not depend on the fixture itself.
        auto clock = now;
        return std::make_unique<Scope>(std::vector<Override>{
            sharedPreferencesProvider.overrideWithValue(prefs),
            clockProvider.overrideWithValue(Clock([clock] { return *clock; })),
        });
    }
};

using bench::paint;

void BM_HomeFirstBuildAndPaint(benchmark::State& state)
{
    Fixture fixture;
    QImage image(420, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        // A new scope for each pass, so no provider state is left from the pass before; only the
        // preferences are shared. Making it is kept out of the time.
        auto scope = fixture.scope();
        state.ResumeTiming();
        {
            HomePage page(*scope);
            page.setLocale(qlocaleOf(QStringLiteral("en")));
            page.resize(420, 900);
            // Delivers the events posted while the page was built and resized, such as layout
            // requests, before it is painted.
            QCoreApplication::sendPostedEvents();
            paint(page, image);
        }
        state.PauseTiming();
        // The page is already gone, at the end of the inner block and within the time; the scope
        // it refers to can be dropped now, outside it.
        scope.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HomeFirstBuildAndPaint)->Unit(benchmark::kMillisecond);

void BM_PrayerMinuteTick(benchmark::State& state)
{
    Fixture fixture;
    auto scope = fixture.scope();
    PrayerPage page(*scope);
    page.resize(420, 900);
    QImage image(420, 900, QImage::Format_ARGB32_Premultiplied);
    QCoreApplication::sendPostedEvents();
    // A first paint ahead of the loop, so the cost of the first layout does not count as a tick.
    paint(page, image);
    for (auto _ : state) {
        // What a tick does: the view is computed again and the screen repainted.
        *fixture.now = fixture.now->addSecs(60);
        // The clock provider keeps the same clock object, so moving the time alone notifies
        // nobody; this makes the dependent values stale. The time has to move first. Starting at
        // 12:30, the 690th pass reaches midnight UTC, so long runs also cross into new days.
        scope->invalidate(minuteTickProvider);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        paint(page, image);
    }
}
BENCHMARK(BM_PrayerMinuteTick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    velu::bench::preferOffscreen();
    QApplication app(argc, argv);
    // Set before any page is built, so that dates and numbers do not follow the machine's own
    // locale.
    QLocale::setDefault(qlocaleOf(QStringLiteral("en")));
    registerAppFonts();
    applyApplicationTheme(buildPaletteTheme(VeluPalette::light()));
    return velu::bench::runBenchmarks(argc, argv);
}
