// Targets: one frame of a paper turn, 1280 × 720 in the software raster,
// paints in at most 6 ms (120 fps leaves 8) at every fraction: mid-turn, a
// tenth and a quarter of the way, three quarters and nine tenths, and a back
// turn at its middle.
#include "bench_support.h"
#include "core/theme/fonts.h"
#include "features/quran/presentation/page_turn/page_turn_view.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A page of wrapped text on a light background.
QWidget* textPage(int page, QWidget* parent)
{
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("Page %1, line of sample text that wraps across the page. ").arg(page);
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAutoFillBackground(true);
    label->setMargin(24);
    return label;
}

void BM_paperTurnFrame(benchmark::State& state)
{
    const double value = double(state.range(0)) / 100.0;
    velu::PageTurnView view(10, 604, textPage);
    view.resize(1280, 720);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter warm(&frame);
        view.paintTurn(warm, value);  // grabs the two pages once, as a turn's start does
    }
    for (auto _ : state) {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        view.paintTurn(painter, value);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_paperTurnFrame)->Arg(50)->Arg(10)->Arg(25)->Arg(75)->Arg(90)->Arg(-50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    velu::registerAppFonts();
    return velu::bench::runBenchmarks(argc, argv);
}
