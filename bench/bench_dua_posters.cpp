// The user dua poster of a dua made of twenty PDF pages (1,240 × 1,754, a page
// at 150 dpi): its pictures read side by side on worker threads and the poster
// built, as the share page first shows it (the page is empty meanwhile, the
// UI thread free); and built again from the pictures already read, as at each
// change of design or aspect (on the UI thread).
#include "core/platform/assets.h"
#include "core/platform/standard_folders.h"
#include "core/prefs/preference_store.h"
#include "core/state/state.h"
#include "core/theme/fonts.h"
#include "core/theme/palette_theme.h"
#include "features/duas/data/duas_repository.h"
#include "features/duas/presentation/dua_posters.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The row is filled in by hand and not saved through a repository; only its page files are written
// to disk. The scope is declared after the directory, so it is destroyed first, while the
// preference file's folder still exists.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<velu::Scope> scope;
    velu::UserDuaRow row;

    Fixture()
    {
        // Has to come before the documents folder is asked for below, so that the pages land in
        // the temporary directory.
        velu::setStandardFolders(velu::StandardFolders::under(dir.path()));
        auto prefs = velu::PreferenceStore::open(dir.filePath(QStringLiteral("prefs.json")));
        scope = std::make_unique<velu::Scope>(
            std::vector<velu::Override>{velu::sharedPreferencesProvider.overrideWithValue(prefs)});
        const QDir folder(velu::standardFolders().documents);
        folder.mkpath(QStringLiteral("dua_images"));
        QStringList paths;
        for (int i = 0; i < 20; ++i) {
            QImage page(1240, 1754, QImage::Format_RGB32);
            page.fill(Qt::white);
            QPainter p(&page);
            p.setPen(Qt::black);
            for (int line = 0; line < 40; ++line)
                p.drawText(QRect(100, 100 + line * 38, 1040, 36), Qt::AlignRight,
                           QStringLiteral("سبحان الذي سخر لنا هذا وما كنا له مقرنين %1").arg(line));
            // Painting has to be finished before the image is saved.
            p.end();
            paths << QStringLiteral("dua_images/page-%1.png").arg(i);
            page.save(folder.filePath(paths.last()), "PNG");
        }
        row.id = 1;
        row.title = QStringLiteral("Before a journey");
        row.translation = QStringLiteral("Glory to Him who has subjected this to us.");
        // Builds a JSON array by hand: the paths are joined with "," and the outer quotes added,
        // giving ["dua_images/page-0.png","dua_images/page-1.png", ...]. The paths are relative to
        // the documents folder.
        row.images = QStringLiteral("[\"%1\"]").arg(paths.join(QStringLiteral("\",\"")));
        row.createdAt = QDateTime::currentDateTimeUtc();
    }
};

Fixture& fixture()
{
    // Built on the first call and shared by both benchmarks, so the twenty pages are drawn and
    // written once. The first call has to come after QApplication exists, since the pages draw
    // text.
    static Fixture f;
    return f;
}

void BM_UserDuaPosterFirstShow(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // A new cache for each pass; one kept between passes would already hold the pictures and
        // turn this into the rebuild figure.
        auto pictures = std::make_shared<velu::PosterPictureCache>();
        // Turns an event loop until the reading is done, so the reading counts in the time and the
        // poster is built only afterwards.
        QCoro::waitFor(pictures->preload(*f.scope, velu::duaImages(f.row)));
        velu::UserDuaPoster poster(*f.scope, f.row, velu::PosterOptions{}, pictures);
        benchmark::DoNotOptimize(poster.pictureCount());
    }
}
// Wall-clock time, because the CPU time of the main thread would leave out the work of the reading
// threads.
BENCHMARK(BM_UserDuaPosterFirstShow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UserDuaPosterRebuild(benchmark::State& state)
{
    Fixture& f = fixture();
    auto pictures = std::make_shared<velu::PosterPictureCache>();
    { velu::UserDuaPoster warm(*f.scope, f.row, velu::PosterOptions{}, pictures); }
    for (auto _ : state) {
        velu::UserDuaPoster poster(*f.scope, f.row, velu::PosterOptions{}, pictures);
        benchmark::DoNotOptimize(poster.pictureCount());
    }
}
BENCHMARK(BM_UserDuaPosterRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // Falls back to offscreen when the variable is unset or empty; a value such as xcb is kept.
    // QApplication picks its platform plugin while it is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("VELU_REDUCED_MOTION", "1");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English));
    velu::setAssetRoot(QStringLiteral(VELU_SOURCE_DIR));
    velu::registerAppFonts();
    velu::applyApplicationTheme(velu::buildPaletteTheme(velu::VeluPalette::light()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
