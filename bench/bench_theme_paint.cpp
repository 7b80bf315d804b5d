// Target: a full 1280 × 720 frame of GirihPattern with twelve SoftCards paints
// in at most 4 ms; a theme switch repaints without rebuilding the widgets.
#include "bench_support.h"
#include "core/theme/fonts.h"
#include "core/ui/soft_card.h"
#include "core/ui/star_pattern.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The window: the lattice behind a 4 × 3 grid of cards with a title each.
std::unique_ptr<QWidget> makeWindow()
{
    auto window = std::make_unique<QWidget>();
    window->resize(1280, 720);
    // The palette is read from the window once, before the children exist. The pattern takes its
    // colour from it at a quarter opacity.
    const velu::VeluPalette palette = velu::paletteOf(window.get());
    auto* pattern = new velu::GirihPattern(velu::withAlpha(palette.accent, 0.25), 64, window.get());
    pattern->setGeometry(window->rect());
    // Made after the pattern, so it stacks above its sibling and the cards cover the lattice. The
    // window owns both through the parent, and the returned pointer frees the lot.
    auto* cards = new QWidget(window.get());
    cards->setGeometry(window->rect());
    auto* grid = new QGridLayout(cards);
    grid->setContentsMargins(32, 32, 32, 32);
    grid->setSpacing(24);
    for (int i = 0; i < 12; ++i) {
        auto* label = new velu::ThemedLabel(QStringLiteral("Card %1").arg(i + 1), velu::TextStyle::titleMedium);
        // Row i / 4 and column i % 4 fill the grid line by line: the fifth card, i = 4, lands in
        // row 1, column 0.
        grid->addWidget(new velu::SoftCard(label, true), i / 4, i % 4);
    }
    // Has to precede show(), which then lays the widgets out and polishes them without putting a
    // window on the screen.
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->show();
    return window;
}

void BM_paintGirihWithTwelveCards(benchmark::State& state)
{
    auto window = makeWindow();
    QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&frame);
        window->render(&painter);
        // Ends the painting before the pixels are read and before the next pass opens a painter on
        // the same image.
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_paintGirihWithTwelveCards)->Unit(benchmark::kMillisecond);

// A theme switch: new colour scheme and style sheet, then one frame.
void BM_switchThemeAndPaint(benchmark::State& state)
{
    auto window = makeWindow();
    QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
    bool dark = false;
    for (auto _ : state) {
        // Flipped before use, so a run goes dark, beige, dark, and two passes in a row do not
        // apply the same palette.
        dark = !dark;
        velu::applyApplicationTheme(
            velu::buildPaletteTheme(dark ? velu::VeluPalette::dark() : velu::VeluPalette::beige()));
        QPainter painter(&frame);
        window->render(&painter);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_switchThemeAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform as it is built. It also
    // replaces a platform the caller had set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    velu::registerAppFonts();
    velu::applyApplicationTheme(velu::buildPaletteTheme(velu::VeluPalette::beige()));
    return velu::bench::runBenchmarks(argc, argv);
}
