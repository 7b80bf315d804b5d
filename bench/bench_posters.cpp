// Target: rendering a portrait ayah poster (2:255, a scene design, with its
// translation) to PNG bytes at most 40 ms, once the share action's 120 ms wait
// is over: the capture and the encoding, what the user waits for after it.
#include "bench_support.h"
#include "core/platform/assets.h"
#include "core/platform/standard_folders.h"
#include "core/prefs/preference_store.h"
#include "core/state/state.h"
#include "core/theme/fonts.h"
#include "core/ui/theme/palette_theme.h"
#include "features/posters/presentation/poster_scenes.h"
#include "features/posters/presentation/poster_share_page.h"
#include "features/posters/presentation/quran_range_poster.h"
#include "features/quran/application/quran_providers.h"
#include "features/translations/application/translation_providers.h"
#include "features/translations/application/translation_settings_controller.h"
#include "features/translations/data/translations_repository.h"
#include "features/translations/domain/translation_pack.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using velu::bench::waitUntil;

// A scope with the Quran copy installed and an English pack chosen, the share
// page of 2:255 open on the ocean design with the verse and translation shown.
struct Fixture {
    // The order of these three matters: they are destroyed from the last to the first, so the page
    // goes before the scope it refers to, and the scope before the directory that holds its
    // preference file.
    QTemporaryDir dir;
    std::unique_ptr<velu::Scope> scope;
    std::unique_ptr<velu::PosterSharePage> page;

    Fixture()
    {
        velu::setStandardFolders(velu::StandardFolders::under(dir.path()));
        auto prefs = velu::PreferenceStore::open(dir.filePath(QStringLiteral("prefs.json")));
        scope = std::make_unique<velu::Scope>(
            std::vector<velu::Override>{velu::sharedPreferencesProvider.overrideWithValue(prefs)});
        // Describes a made-up pack. The hash is only 64 letters long like a real SHA-256 in hex,
        // not computed from the rows, and the size of 1 is just as nominal. The pack takes its key
        // and version from here, so the two agree.
        velu::PackInfo info;
        info.key = QStringLiteral("en.bench");
        info.lang = QStringLiteral("en");
        info.direction = QStringLiteral("ltr");
        info.title = QStringLiteral("Bench translation");
        info.version = QStringLiteral("1");
        info.sha256 = QString(64, u'a');
        info.bytes = 1;
        info.path = QStringLiteral("p.gz");
        velu::TranslationPack pack{info.key, info.version, {}};
        // Rows are numbered from 1 up to and including kRows, all with the same text, so 2:255
        // finds a translation whichever row number it has.
        for (int n = 1; n <= velu::TranslationPack::kRows; ++n)
            pack.rows.append({n,
                              QStringLiteral("Allah - there is no deity except Him, the Ever-Living, the Sustainer "
                                             "of existence. Neither drowsiness overtakes Him nor sleep."),
                              QString()});
        // Run to its end before the pack is chosen by its key on the next line, so the setting
        // names a pack that is already installed.
        velu::bench::runTask(scope->read(velu::translationsRepositoryProvider)->install(info, pack));
        velu::bench::runTask(scope->notifier(velu::translationSettingsProvider).setPack(info.key));

        // The builder keeps this plain pointer. It stays good because the scope lives on the heap
        // and outlasts the page that holds the builder.
        velu::Scope* s = scope.get();
        velu::PosterSharePage::Config config;
        config.key = QStringLiteral("ayah-poster");
        config.fileName = QStringLiteral("zelvaro-ayah-2-255.png");
        config.canTranslate = true;
        // Both ends of the range are 2:255, so the poster holds a single verse.
        config.builder = [s](const velu::PosterOptions& options) -> velu::Poster* {
            return new velu::QuranRangePoster(*s, {2, 255}, {2, 255}, options);
        };
        page = std::make_unique<velu::PosterSharePage>(*scope, std::move(config));
        page->setLocale(QLocale(QLocale::English));
        page->resize(720, 1000);
        page->show();
        page->findChild<QAbstractButton*>(QStringLiteral("poster-style-ocean"))->click();
        // Fetched after the click, so that it is the poster shown with the ocean design. The cast
        // fits because the builder above makes only this type.
        auto* poster = qobject_cast<velu::QuranRangePoster*>(page->poster());
        // The verse and its translation arrive through the event loop; without the wait the first
        // captures could measure a poster with no text.
        waitUntil([&] { return poster->hasVerses() && !poster->translationText().isEmpty(); });
        // The scene picture is loaded here so that its loading stays out of the first measured
        // capture.
        velu::bench::runTask(velu::precachePosterScene(*velu::posterDesignScene(velu::PosterDesign::ocean)));
    }
};

// Made on first use and gone before the application object.
std::unique_ptr<Fixture> g_fixture;

void BM_ayahPosterToPng(benchmark::State& state)
{
    // The library may call this function several times while it settles on a number of passes; the
    // fixture is made on the first call, ahead of the timed loop, and reused by the others.
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    Fixture& f = *g_fixture;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray png = f.page->capturePng();
        // Keeps the size of the last pass for the counter, which divides by 1024: 524,288 bytes
        // are reported as 512.
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_kB"] = double(bytes) / 1024.0;
}
// Wall-clock time, as the target is about how long the user waits.
BENCHMARK(BM_ayahPosterToPng)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // Called before QApplication, whose constructor settles the platform plugin.
    velu::bench::preferOffscreen();
    qputenv("VELU_REDUCED_MOTION", "1");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English));
    velu::setAssetRoot(QStringLiteral(VELU_SOURCE_DIR));
    velu::registerAppFonts();
    velu::applyApplicationTheme(velu::buildPaletteTheme(velu::VeluPalette::light()));
    const int status = velu::bench::runBenchmarks(argc, argv);
    // The fixture owns a widget, and widgets must be gone before the application object. Left to
    // the global's own destructor, it would go after main has returned, hence the status is held
    // in a variable until this is done.
    g_fixture.reset();
    return status;
}
