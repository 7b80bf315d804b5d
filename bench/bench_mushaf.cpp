// Targets: building and painting a new mushaf page, the longest of the 604,
// 1280 × 720, at most 16 ms, so a turn never waits on its page; turning all
// 604 pages one after another keeps resident memory flat, at most 10 MB above
// where it stood after the first turn (only the shown page and its neighbours
// are built).
#include "bench_support.h"
#include "core/platform/assets.h"
#include "core/state/await_value.h"
#include "core/state/state.h"
#include "core/theme/fonts.h"
#include "core/ui/motion.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/presentation/mushaf/mushaf_page.h"
#include "features/quran/presentation/page_turn/page_turn_view.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using velu::bench::residentMegabytes;

velu::Scope& scope()
{
    static auto s = [] {
        velu::bench::root();
        return std::make_unique<velu::Scope>();
    }();
    return *s;
}

// Loads the page's verses and keeps them loaded, as the reader does for the
// pages around the one shown.
std::vector<velu::Subscription>& kept()
{
    static std::vector<velu::Subscription> subs;
    return subs;
}

void preload(int page)
{
    kept().push_back(scope().listen(velu::pageAyatProvider(page), [](const auto&, const auto&) {}));
    velu::bench::runTask(velu::awaitValue(scope(), velu::pageAyatProvider(page)));
}

// The page whose verses hold the most characters.
int longestPage()
{
    static const int longest = [] {
        velu::bench::runTask(velu::awaitValue(scope(), velu::surahsProvider));
        kept().push_back(scope().listen(velu::surahsProvider, [](const auto&, const auto&) {}));
        return velu::bench::longestMushafPage(*scope().read(velu::quranRepositoryProvider));
    }();
    return longest;
}

void BM_buildAndPaintLongestPage(benchmark::State& state)
{
    const int page = longestPage();
    preload(page);
    QWidget host;
    host.resize(1280, 720);
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.show();
    QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        auto* built = new velu::MushafPage(scope(), page, &host);
        built->setGeometry(host.rect());
        built->show();
        QPainter painter(&frame);
        built->render(&painter);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
        delete built;
    }
    state.counters["page"] = page;
}
BENCHMARK(BM_buildAndPaintLongestPage)->Unit(benchmark::kMillisecond);

// A tap near the left edge: the next page.
void tapForward(velu::PageTurnView& view)
{
    const QPointF at(view.width() * 0.1, view.height() / 2.0);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, at, view.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }
}

void BM_turnAllPages(benchmark::State& state)
{
    velu::setReducedMotion(true);
    for (auto _ : state) {
        preload(1);
        preload(2);
        velu::PageTurnView view(
            1, 604, [](int page, QWidget* parent) -> QWidget* { return new velu::MushafPage(scope(), page, parent); });
        view.resize(1280, 720);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        double afterFirst = 0;
        double highest = 0;
        for (int page = 1; page < 604; ++page) {
            kept().clear();
            preload(page);
            preload(page + 1);
            if (page + 2 <= 604)
                preload(page + 2);
            tapForward(view);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            const double rss = residentMegabytes();
            if (page == 1)
                afterFirst = rss;
            highest = std::max(highest, rss);
        }
        state.counters["shown"] = view.shownPage();
        state.counters["rss_growth_MB"] = highest - afterFirst;
    }
}
BENCHMARK(BM_turnAllPages)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    velu::registerAppFonts();
    velu::setAssetRoot(QStringLiteral(VELU_SOURCE_DIR));
    return velu::bench::runBenchmarks(argc, argv);
}
