#include "features/quran/presentation/page_turn/page_turn_paint.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace velu;

namespace {

// The leaf's corners in the Part's own terms: turned by t·π about the right
// edge's middle, depth weighted by `k` in the divisor.
QPointF expected(double t, double k, QSizeF size, QPointF corner)
{
    const double a = t * std::numbers::pi;
    const double x = corner.x() - size.width();
    const double y = corner.y() - size.height() / 2;
    const double w = 1 + k * std::sin(a) * x;
    return {size.width() + std::cos(a) * x / w, size.height() / 2 + y / w};
}

QList<QPointF> corners(QSizeF size)
{
    return {{0, 0}, {size.width(), 0}, {0, size.height()}, {size.width(), size.height()}};
}

bool near(QPointF a, QPointF b, double tolerance = 1e-6)
{
    return std::abs(a.x() - b.x()) < tolerance && std::abs(a.y() - b.y()) < tolerance;
}

}  // namespace

class PageTurnPaintTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Up to 400 px the leaf keeps the constant 0.0006; wider leaves look like a 400 px leaf scaled up.
    void mappedCorners_data();
    void mappedCorners();
    // The divisor stays well away from zero at every width and angle.
    void divisorStaysPositive();
    // Flat, edge-on and turned over: the ends of a turn.
    void turnEnds();
    // The back is the paper with the page faintly through it.
    void backIsPaperWithPrint();
    // The spine shadow: none flat, deepest at mid-turn at the spine (right edge), clear at the left.
    void spineShadow();
};

void PageTurnPaintTest::mappedCorners_data()
{
    QTest::addColumn<double>("width");
    QTest::newRow("400") << 400.0;
    QTest::newRow("1280") << 1280.0;
    QTest::newRow("2560") << 2560.0;
}

void PageTurnPaintTest::mappedCorners()
{
    QFETCH(double, width);
    const double height = width * 1.5;
    const QSizeF size(width, height);
    const QSizeF narrow(400, 600);
    const double scale = width / 400.0;
    for (double t : {0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9}) {
        const QTransform m = leafTransform(t, size);
        const QTransform reference = leafTransform(t, narrow);
        const QList<QPointF> wide = corners(size);
        const QList<QPointF> small = corners(narrow);
        for (int i = 0; i < 4; ++i) {
            // The narrow leaf is the Part's own look.
            QVERIFY(near(reference.map(small[i]), expected(t, 0.0006, narrow, small[i])));
            // A wide leaf is that look scaled up.
            const QPointF got = m.map(wide[i]);
            QVERIFY2(near(got, reference.map(small[i]) * scale, 1e-6 * width),
                     qPrintable(QStringLiteral("t %1 corner %2: %3,%4").arg(t).arg(i).arg(got.x()).arg(got.y())));
        }
        // The far (left) edge never grows past 1/0.76 of the page's height.
        const double farHeight = m.map(QPointF(0, height)).y() - m.map(QPointF(0, 0)).y();
        QVERIFY(farHeight <= height / 0.76 + 1e-9);
        QVERIFY(farHeight >= height);
    }
    QCOMPARE(leafPerspective(width), width <= 400 ? 0.0006 : 0.0006 * 400 / width);
}

void PageTurnPaintTest::divisorStaysPositive()
{
    for (double width : {100.0, 400.0, 1000.0, 1667.0, 1700.0, 2560.0, 7680.0}) {
        for (int step = 0; step <= 100; ++step) {
            const double t = step / 100.0;
            const QTransform m = leafTransform(t, QSizeF(width, 900));
            // w' at the far edge, the smallest over the leaf.
            const double w = m.m33();
            QVERIFY2(w > 0.75, qPrintable(QStringLiteral("%1 px, t %2: %3").arg(width).arg(t).arg(w)));
        }
    }
}

void PageTurnPaintTest::turnEnds()
{
    const QSizeF size(1280, 720);
    const QTransform flat = leafTransform(0, size);
    for (const QPointF& c : corners(size))
        QVERIFY(near(flat.map(c), c));
    // Edge-on at the half: every point lies on the spine.
    const QTransform half = leafTransform(0.5, size);
    for (const QPointF& c : corners(size))
        QVERIFY(std::abs(half.map(c).x() - 1280) < 1e-6);
    // Turned over: mirrored about the spine, beyond the view.
    const QTransform over = leafTransform(1, size);
    QVERIFY(near(over.map(QPointF(0, 0)), QPointF(2560, 0), 1e-6));
    QVERIFY(near(over.map(QPointF(1280, 720)), QPointF(1280, 720), 1e-6));
}

void PageTurnPaintTest::backIsPaperWithPrint()
{
    QPixmap page(20, 10);
    page.fill(Qt::black);
    const QColor paper(250, 240, 220);
    const QImage back = leafBack(page, paper).toImage();
    const QColor got = back.pixelColor(5, 5);
    // The raster engine keeps opacity in 1/256 steps.
    QVERIFY(std::abs(got.red() - std::lround(250 * 0.93)) <= 3);
    QVERIFY(std::abs(got.green() - std::lround(240 * 0.93)) <= 3);
    QVERIFY(std::abs(got.blue() - std::lround(220 * 0.93)) <= 3);
}

void PageTurnPaintTest::spineShadow()
{
    const auto shadowAt = [](double t, int x) {
        QImage image(200, 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        paintSpineShadow(p, t, QRectF(0, 0, 200, 10));
        p.end();
        return 255 - image.pixelColor(x, 5).red();
    };
    QCOMPARE(shadowAt(0, 199), 0);
    QCOMPARE(shadowAt(1, 199), 0);
    QVERIFY(std::abs(shadowAt(0.5, 199) - std::lround(255 * 0.22)) <= 2);
    QVERIFY(shadowAt(0.25, 199) < shadowAt(0.5, 199));
    QCOMPARE(shadowAt(0.5, 0), 0);
}

QTEST_MAIN(PageTurnPaintTest)
#include "test_page_turn_paint.moc"
