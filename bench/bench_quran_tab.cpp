// Targets: opening surah 2 at 2:255 to its first painted frame at most 60 ms;
// one wheel step of the list reader at 1280 × 720, painted, at most 4 ms with
// no verse laid out again; one filter keystroke over the 114 surahs at most
// 1 ms; one search keystroke (query, answer, rows shown) at most 10 ms.
#include "bench_support.h"
#include "core/platform/assets.h"
#include "core/platform/standard_folders.h"
#include "core/prefs/preference_store.h"
#include "core/state/state.h"
#include "core/theme/fonts.h"
#include "core/ui/lazy_list_view.h"
#include "core/ui/theme/palette_theme.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/data/quran_repository.h"
#include "features/quran/data/quran_repository_provider.h"
#include "features/quran/presentation/ayah_list.h"
#include "features/quran/presentation/quran_text_scope.h"
#include "features/quran/presentation/reader_page.h"
#include "features/quran/presentation/search_page.h"
#include "features/quran/presentation/surah_index_lists.h"
#include "features/quran/presentation/surah_index_page.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using velu::bench::waitUntil;

// One scope over a temporary folder, its Quran database installed and the
// surah list read, as it is once the application has started.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<velu::Scope> scope;
    std::unique_ptr<QWidget> window;

    Fixture()
    {
        velu::setStandardFolders(velu::StandardFolders::under(dir.path()));
        auto prefs = velu::PreferenceStore::open(dir.filePath(QStringLiteral("prefs.json")));
        scope = std::make_unique<velu::Scope>(
            std::vector<velu::Override>{velu::sharedPreferencesProvider.overrideWithValue(prefs)});
        window = std::make_unique<QWidget>();
        window->setLocale(QLocale(QLocale::English));
        window->resize(1280, 900);
        window->show();
        auto sub = scope->listen(
            velu::surahsProvider, [](const auto&, const auto&) {}, window.get());
        waitUntil([&] { return scope->read(velu::surahsProvider).hasValue(); });
        sub.cancel();
    }
};

// Made on first use and destroyed in main, while the application still
// exists: a function-local static would outlive it and crash at exit.
std::unique_ptr<Fixture> theFixture;

Fixture& fixture()
{
    if (!theFixture)
        theFixture = std::make_unique<Fixture>();
    return *theFixture;
}

// The verses are read from the database each time: the reader's family is
// dropped with its last watcher.
void BM_openSurah2At255(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        bool painted = false;
        auto page = std::make_unique<velu::ReaderPage>(*f.scope, 2, 255, std::nullopt, f.window.get());
        QObject::connect(page.get(), &velu::ReaderPage::positionSaved, [&] { painted = true; });
        page->resize(1280, 720);
        page->show();
        waitUntil([&] { return painted; });
        state.PauseTiming();
        page.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_openSurah2At255)->Unit(benchmark::kMillisecond)->UseRealTime();

// One wheel notch down and up again over laid-out verses, each painted.
void BM_wheelStep(benchmark::State& state)
{
    Fixture& f = fixture();
    auto page = std::make_unique<velu::ReaderPage>(*f.scope, 2, 40, std::nullopt, f.window.get());
    page->resize(1280, 720);
    page->show();
    waitUntil([&] { return page->list() && !page->list()->list()->laidOutItems().isEmpty(); });
    QWidget* viewport = page->list()->list()->viewport();
    int direction = -120;
    for (auto _ : state) {
        QWheelEvent wheel(QPointF(100, 100), viewport->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, direction),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        viewport->repaint();
        direction = -direction;
    }
}
BENCHMARK(BM_wheelStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One keystroke of the surah filter: the rows filtered and laid out again.
void BM_filterKeystroke(benchmark::State& state)
{
    Fixture& f = fixture();
    velu::SurahIndexPage page(*f.scope, f.window.get());
    page.resize(600, 900);
    page.show();
    waitUntil([&] { return page.surahList()->shownSurahs().size() == 114; });
    auto* field = page.findChild<QLineEdit*>(QStringLiteral("surah-filter"));
    const QStringList texts{QStringLiteral("a"), QStringLiteral("al"), QStringLiteral("al-"), QStringLiteral("al")};
    int i = 0;
    for (auto _ : state) {
        field->setText(texts.at(i++ % texts.size()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}
BENCHMARK(BM_filterKeystroke)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One keystroke of the search: a new query, its answer and its rows.
void BM_searchKeystroke(benchmark::State& state)
{
    Fixture& f = fixture();
    velu::SearchPage page(*f.scope, f.window.get());
    page.resize(600, 900);
    page.show();
    const QStringList queries{QStringLiteral("رحم"), QStringLiteral("رحمة"), QStringLiteral("نور"),
                              QStringLiteral("صبر")};
    int i = 0;
    for (auto _ : state) {
        bool shown = false;
        auto connection = QObject::connect(&page, &velu::SearchPage::resultsShown, [&] { shown = true; });
        page.setQuery(queries.at(i++ % queries.size()));
        waitUntil([&] { return shown; });
        QObject::disconnect(connection);
        page.resultList()->viewport()->repaint();
    }
}
BENCHMARK(BM_searchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Arabic search alone, for comparison with the keystroke.
void BM_searchQueryOnly(benchmark::State& state)
{
    Fixture& f = fixture();
    const auto repository = f.scope->read(velu::quranRepositoryProvider);
    const QStringList queries{QStringLiteral("رحم"), QStringLiteral("رحمة"), QStringLiteral("نور"),
                              QStringLiteral("صبر")};
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(velu::bench::runTask(repository->search(queries.at(i++ % queries.size()))));
}
BENCHMARK(BM_searchQueryOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    velu::bench::preferOffscreen();
    qputenv("VELU_REDUCED_MOTION", "1");
    QApplication app(argc, argv);
    velu::setAssetRoot(QStringLiteral(VELU_SOURCE_DIR));
    velu::registerAppFonts();
    velu::applyApplicationTheme(velu::buildPaletteTheme(velu::VeluPalette::light()));
    const int status = velu::bench::runBenchmarks(argc, argv);
    theFixture.reset();
    return status;
}
