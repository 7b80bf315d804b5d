// Targets: the page with the most text laid out and painted in "AmiriQuran"
// at 1280 logical pixels wide, ruled, with markers, at most 8 ms (the other
// families at the largest size are reported beside it); all 286 verses of
// surah 2 laid out as AyahText at most 120 ms; a bookmark toggle to the
// watched list's update, on disk, at most 5 ms.
#include "bench_support.h"
#include "core/platform/assets.h"
#include "core/platform/standard_folders.h"
#include "core/theme/fonts.h"
#include "core/theme/palette.h"
#include "features/quran/data/bookmarks_repository.h"
#include "features/quran/data/quran_repository.h"
#include "features/quran/domain/ayah_marker.h"
#include "features/quran/domain/bismillah.h"
#include "features/quran/presentation/quran_text_scope.h"
#include "features/quran/presentation/quran_text_style.h"
#include "features/quran/presentation/ruled_text.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

constexpr double kWindow = 1280;

velu::QuranRepository& repository()
{
    static QTemporaryDir dir;
    static auto repo = velu::bench::quranRepositoryIn(dir.filePath(QStringLiteral("quran")));
    return *repo;
}

// The mushaf page whose verses hold the most characters.
const QList<velu::Ayah>& longestPage()
{
    static const QList<velu::Ayah> page =
        velu::bench::runTask(repository().page(velu::bench::longestMushafPage(repository())));
    return page;
}

// One span per surah run of the page, as a mushaf page builds them.
QList<velu::QuranSpan> pageSpans(const velu::QuranTextSettings& settings)
{
    const velu::VeluPalette& palette = velu::VeluPalette::light();
    QList<velu::QuranSpan> spans;
    int surah = 0;
    for (const velu::Ayah& a : longestPage()) {
        if (a.ref.surah != surah) {
            surah = a.ref.surah;
            spans.append(velu::QuranSpan{velu::quranTextStyleFor(settings, palette), {}});
        }
        const QString text = velu::splitBismillah(a.ref.ayah, a.ref.surah, a.text).rest;
        spans.last().children += velu::ayahSpans(palette, text, velu::ayahMarker(a.ref.ayah) + u' ');
    }
    return spans;
}

void layOutAndPaint(benchmark::State& state, const velu::QuranTextSettings& settings)
{
    const QList<velu::QuranSpan> spans = pageSpans(settings);
    const double width = kWindow - 2 * velu::readingGutter(kWindow);
    QImage image(int(kWindow), 2400, QImage::Format_ARGB32_Premultiplied);
    double height = 0;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        double y = 0;
        for (const velu::QuranSpan& span : spans) {
            velu::RuledTextLayout layout(span, Qt::AlignJustify);
            layout.layout(width);
            layout.paintRules(painter, QPointF(48, y), width, Qt::darkYellow);
            layout.paintText(painter, QPointF(48, y));
            y += layout.height();
        }
        height = y;
    }
    state.counters["height"] = height;
}

void BM_longestPageAmiriQuran(benchmark::State& state)
{
    layOutAndPaint(state, velu::QuranTextSettings{});
}
BENCHMARK(BM_longestPageAmiriQuran)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_longestPageLargest(benchmark::State& state)
{
    const auto font = velu::allQuranFonts().at(int(state.range(0)));
    state.SetLabel(velu::quranFontName(font).toStdString());
    layOutAndPaint(state, velu::QuranTextSettings{}.copyWith({.font = font, .size = 44}));
}
BENCHMARK(BM_longestPageLargest)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every verse of surah 2 as the list reader builds it: one AyahText each,
// measured at the reader's width.
void BM_surah2AsAyahText(benchmark::State& state)
{
    const QList<velu::Ayah> ayat = velu::bench::runTask(repository().ayatOfSurah(2));
    const double width = kWindow - 2 * velu::readingGutter(kWindow);
    for (auto _ : state) {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        velu::QuranTextScope scope(velu::QuranTextSettings{}, column);
        double total = 0;
        for (const velu::Ayah& a : ayat) {
            auto* text = new velu::AyahText(a.text, velu::ayahMarker(a.ref.ayah), column);
            layout->addWidget(text);
            total += text->heightFor(width);
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_surah2AsAyahText)->Unit(benchmark::kMillisecond)->UseRealTime();

// One toggle (add or remove, alternating) until the watched list shows it.
void BM_bookmarkToggle(benchmark::State& state)
{
    QTemporaryDir dir;
    velu::setStandardFolders(velu::StandardFolders::under(dir.path()));
    auto database = std::make_shared<velu::AppDatabase>();
    velu::BookmarksRepository repository(database, [] { return QDateTime::currentDateTimeUtc(); });
    for (int i = 1; i <= 50; ++i)
        velu::bench::runTask(repository.add({3, i}));
    QEventLoop loop;
    bool expectPresent = true;
    const velu::AyahRef ref{2, 255};
    velu::QueryWatch watch = repository.watchAll([&](const QList<velu::Bookmark>& list) {
        const bool present =
            std::any_of(list.begin(), list.end(), [&](const velu::Bookmark& b) { return b.ref == ref; });
        if (present == expectPresent)
            loop.quit();
    });
    velu::bench::runTask(repository.remove({9, 9}));
    for (auto _ : state) {
        velu::spawn(expectPresent ? repository.add(ref) : repository.remove(ref), QStringLiteral("bench"));
        loop.exec();
        expectPresent = !expectPresent;
    }
    watch.cancel();
    database->close();
}
BENCHMARK(BM_bookmarkToggle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    velu::bench::preferOffscreen();
    QApplication app(argc, argv);
    velu::setAssetRoot(QStringLiteral(VELU_SOURCE_DIR));
    velu::registerAppFonts();
    return velu::bench::runBenchmarks(argc, argv);
}
