/*
 * Checks the star pattern against numbers that can be worked out by hand: the segments picSegments
 * raises from a polygon's edge midpoints, the octagon and square cells of tiling488, the painter
 * that strokes a lattice from them, and the stars and dots of the glyph icons. The geometry is
 * tried on a square and a single octagon before whole tilings and painted images. Order matters
 * throughout: segments come in pairs, one pair to a corner, and tiles come as octagon then square,
 * column by column, and several tests index straight into those lists.
 */
#include "core/ui/glyph_icon.h"
#include "core/ui/star_geometry.h"
#include "core/ui/star_pattern.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace velu;

namespace {

constexpr double kPi = std::numbers::pi;

// Compares each coordinate on its own. The default tolerance suits expected values written to five
// decimals: 0.29289 is about 0.000003 away from the exact figure, well inside 0.00001.
bool near(QPointF a, QPointF b, double eps = 1e-5)
{
    return std::abs(a.x() - b.x()) < eps && std::abs(a.y() - b.y()) < eps;
}

// Side 2 around the origin, without a repeated closing vertex. Edge 0 runs from (-1, -1) to (1,
// -1), so its midpoint is (0, -1); that of edge 1 is (1, 0).
const QPolygonF kSquare{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

QList<QPointF> midpoints(const QPolygonF& polygon)
{
    QList<QPointF> mids;
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        // The modulo joins the last vertex to the first, so entry i is the middle of the edge
        // leaving vertex i.
        mids.append((polygon[i] + polygon[(i + 1) % polygon.size()]) / 2.0);
    }
    return mids;
}

// Sorted by coordinates, so two lists compare as sets.
QList<Segment> sorted(QList<Segment> segments)
{
    // Rounds to a millionth before comparing, so that noise in the last digits does not decide the
    // order and put different segments opposite each other.
    auto key = [](const Segment& s) {
        auto r = [](double v) { return std::round(v * 1e6); };
        return std::make_tuple(r(s.start.x()), r(s.start.y()), r(s.end.x()), r(s.end.y()));
    };
    std::sort(segments.begin(), segments.end(), [&](const Segment& a, const Segment& b) { return key(a) < key(b); });
    return segments;
}

}  // namespace

class StarGeometryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Both rays of every corner on one line: the figure is the square of midpoints.
    void squareAtQuarterTurnTracesMidpointSquare()
    {
        const QList<Segment> s = picSegments(kSquare, kPi / 4);
        QCOMPARE(s.size(), 8);
        // The rays from (0, -1) and (1, 0) run towards each other along the same line, so there is
        // no single crossing point; the segments are expected to meet halfway, at (0.5, -0.5).
        QVERIFY(near(s[0].start, {0, -1}));
        QVERIFY(near(s[0].end, {0.5, -0.5}));
        QVERIFY(near(s[1].start, {1, 0}));
        QVERIFY(near(s[1].end, {0.5, -0.5}));
    }

    void squareAtContactAngle()
    {
        const QList<Segment> s = picSegments(kSquare, kStarContactAngle);
        QCOMPARE(s.size(), 8);
        // From (0, -1) to (0.29289, -0.29289) is 0.29289 across and 0.70711 down, a slope of
        // 2.4142: the ray leaves the edge at 67.5 degrees.
        QVERIFY(near(s[0].start, {0, -1}));
        QVERIFY(near(s[0].end, {0.29289, -0.29289}));
        QVERIFY(near(s[1].start, {1, 0}));
        QVERIFY(near(s[1].end, {0.29289, -0.29289}));
    }

    void octagonStarPointsAtHalfTheCircumradius()
    {
        const QPolygonF octagon = tiling488(QRectF(), 1)[8];  // cell (0, 0): the fifth cell, octagon first
        QVERIFY(near(std::accumulate(octagon.begin(), octagon.end(), QPointF()) / 8.0, {0, 0}));
        // An octagon of side 1 has the circumradius 1 / (2 sin 22.5°) = 1.30656. The result is
        // rounded to five decimals first, since QCOMPARE on doubles is far stricter than the
        // literal.
        QCOMPARE(std::round(std::hypot(octagon[0].x(), octagon[0].y()) * 1e5) / 1e5, 1.30656);
        const QList<Segment> s = picSegments(octagon, kStarContactAngle);
        QCOMPARE(s.size(), 16);
        for (const Segment& seg : s) {
            QCOMPARE(std::round(std::hypot(seg.end.x(), seg.end.y()) * 1e5) / 1e5, 0.65328);
        }
    }

    // Every segment starts at an edge midpoint and the two of a corner meet.
    void segmentsStartAtMidpointsAndPairsMeet()
    {
        for (const QPolygonF& polygon : tiling488(QRectF(0, 0, 40, 40), 7)) {
            const QList<Segment> s = picSegments(polygon, kStarContactAngle);
            QCOMPARE(s.size(), 2 * polygon.size());  // no corner dropped: 16 per octagon, 8 per square
            const QList<QPointF> mids = midpoints(polygon);
            for (qsizetype i = 0; i < s.size(); i += 2) {
                const qsizetype j = i / 2;
                QVERIFY(near(s[i].start, mids[j]));
                QVERIFY(near(s[i + 1].start, mids[(j + 1) % mids.size()]));
                QVERIFY(near(s[i].end, s[i + 1].end));
            }
        }
    }

    void windingDoesNotMatter()
    {
        for (const QPolygonF& polygon : {kSquare, tiling488(QRectF(), 3)[0]}) {
            QPolygonF reversed(polygon.rbegin(), polygon.rend());
            const QList<Segment> a = sorted(picSegments(polygon, kStarContactAngle));
            const QList<Segment> b = sorted(picSegments(reversed, kStarContactAngle));
            QCOMPARE(a.size(), b.size());
            for (qsizetype i = 0; i < a.size(); ++i) {
                QVERIFY(near(a[i].start, b[i].start) && near(a[i].end, b[i].end));
            }
        }
    }

    // Parallel rays on separate lines, and rays that meet behind the edge, yield nothing.
    void degenerateCornersYieldNothing()
    {
        // At -45 degrees both rays of the first corner point along (1, -1), out of the square, and
        // never cross. At 157.5 degrees their lines cross at about (1.707, -1.707), but only going
        // backwards from both midpoints.
        QCOMPARE(picSegments(kSquare, -kPi / 4).size(), 0);
        QCOMPARE(picSegments(kSquare, 7 * kPi / 8).size(), 0);
        // Along the edges themselves the rays meet at the corners.
        QVERIFY(near(picSegments(kSquare, 0)[0].end, {1, -1}));
        QCOMPARE(picSegments(QPolygonF{{0, 0}}, kStarContactAngle).size(), 0);
    }

    void emptyRectangleStillGetsThreeByThreeCells()
    {
        const QList<QPolygonF> tiles = tiling488(QRectF(), 1);
        QCOMPARE(tiles.size(), 18);
        const double p = 1 + std::numbers::sqrt2;
        int index = 0;
        // Columns are the outer loop and rows the inner one, with two tiles per cell. Cell (0, 0)
        // is thus the fifth, and its octagon stands at index 2 * 4 = 8, as the octagon test above
        // expects.
        for (int i = -1; i <= 1; ++i) {
            for (int j = -1; j <= 1; ++j) {
                const QPolygonF& octagon = tiles[index++];
                const QPolygonF& square = tiles[index++];
                QCOMPARE(octagon.size(), 8);
                QCOMPARE(square.size(), 4);
                const QPointF oc = std::accumulate(octagon.begin(), octagon.end(), QPointF()) / 8.0;
                const QPointF sc = std::accumulate(square.begin(), square.end(), QPointF()) / 4.0;
                QVERIFY(near(oc, {i * p, j * p}));
                QVERIFY(near(sc, {i * p + p / 2, j * p + p / 2}));
                // Octagon sides parallel to the axes, width across the flats p.
                QVERIFY(std::abs(octagon[0].x() - octagon[7].x()) < 1e-9);
                QVERIFY(std::abs(octagon[0].x() - oc.x() - p / 2) < 1e-9);
                // Square of side 1 standing on a corner.
                QVERIFY(near(square[0] - sc, {1 / std::numbers::sqrt2, 0}));
                QVERIFY(std::abs(std::hypot(square[1].x() - square[0].x(), square[1].y() - square[0].y()) - 1) < 1e-9);
            }
        }
    }

    void tilingSparesOnePeriod()
    {
        const double e = 10;
        const double p = (1 + std::numbers::sqrt2) * e;
        const QList<QPolygonF> tiles = tiling488(QRectF(0, 0, 100, 50), e);
        // Columns floor(0)-1 .. ceil(100/p)+1, rows -1 .. ceil(50/p)+1.
        const int cols = int(std::ceil(100 / p)) + 1 - (-1) + 1;
        const int rows = int(std::ceil(50 / p)) + 1 - (-1) + 1;
        // p is about 24.14, so 100 / p rounds up to 5 and 50 / p to 3. That makes 8 columns from
        // -1 to 6 and 6 rows from -1 to 4, or 96 tiles.
        QCOMPARE(tiles.size(), 2 * cols * rows);
    }

    void girihCentresAreSizeApart()
    {
        const StarPatternPainter girih = GirihPattern::painterFor(Qt::black, 56);
        QCOMPARE(girih.stroke, 1.0);
        QCOMPARE(girih.origin, QPointF(0, 0));
        QVERIFY(!girih.secondColour.has_value());
        QCOMPARE(girih.contactAngle, kStarContactAngle);
        const QList<QPolygonF> tiles = tiling488(QRectF(0, 0, 112, 112), girih.edge);
        QPointF previous;
        for (qsizetype k = 0; k < tiles.size(); k += 2) {
            const QPointF c = std::accumulate(tiles[k].begin(), tiles[k].end(), QPointF()) / 8.0;
            QVERIFY(std::abs(c.x() / 56 - std::round(c.x() / 56)) < 1e-9);
            QVERIFY(std::abs(c.y() / 56 - std::round(c.y() / 56)) < 1e-9);
            // An equal x means the same column, where the next octagon must lie 56 below the last.
            // At the step to a new column y jumps back, so the check is left out.
            if (k > 0 && std::abs(c.x() - previous.x()) < 1e-9) {
                QVERIFY(std::abs(c.y() - previous.y() - 56) < 1e-9);
            }
            previous = c;
        }
        QVERIFY(near(std::accumulate(tiles[2].begin(), tiles[2].end(), QPointF()) / 8.0, {-56, 0}));
    }

    void latticeFollowsTheOrigin()
    {
        StarPatternPainter p;
        p.edge = 9;
        p.origin = QPointF(3, 5);
        const QPainterPath shifted = p.latticeFor(QRectF(0, 0, 50, 50));
        p.origin = QPointF();
        // With origin (3, 5) the area is moved by (-3, -5) for the plain pattern, and its points
        // are moved back below. Both sides then cover the same cells, so elements can be compared
        // by index.
        const QPainterPath plain = p.latticeFor(QRectF(-3, -5, 50, 50));
        QCOMPARE(shifted.elementCount(), plain.elementCount());
        for (int i = 0; i < plain.elementCount(); ++i) {
            QVERIFY(near(QPointF(shifted.elementAt(i)), QPointF(plain.elementAt(i)) + QPointF(3, 5), 1e-9));
            QCOMPARE(shifted.elementAt(i).type, i % 2 == 0 ? QPainterPath::MoveToElement : QPainterPath::LineToElement);
        }
    }

    void secondStrokeNeverThinnerThanHalf()
    {
        StarPatternPainter p;
        p.stroke = 1;
        p.secondColour = QColor(Qt::red);
        QCOMPARE(p.secondStrokeWidth(), 0.5);
        p.stroke = 3;
        QCOMPARE(p.secondStrokeWidth(), 1.0);
    }

    void repaintRule()
    {
        StarPatternPainter a;
        a.colour = Qt::black;
        StarPatternPainter b = a;
        QVERIFY(!b.shouldRepaint(a));
        b.colour = Qt::white;
        QVERIFY(b.shouldRepaint(a));
        // Starting again from a keeps a single field different in each case, so a field forgotten
        // in shouldRepaint cannot hide behind another.
        b = a;
        b.edge = 11;
        QVERIFY(b.shouldRepaint(a));
        b = a;
        b.stroke = 2;
        QVERIFY(b.shouldRepaint(a));
        b = a;
        b.secondColour = QColor(Qt::red);
        QVERIFY(b.shouldRepaint(a));
        b = a;
        b.origin = QPointF(1, 0);
        QVERIFY(b.shouldRepaint(a));
    }

    // The lattice is drawn inside the area only, in the pattern colour.
    void patternPaintsClipped()
    {
        QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // Puts the 40 by 40 area on pixels 10 to 49 and leaves a margin of 10 all round, where a
        // stroke running over the edge would show.
        painter.translate(10, 10);
        StarPatternPainter p;
        p.colour = Qt::black;
        p.edge = 8;
        p.stroke = 2;
        p.paint(painter, QSizeF(40, 40));
        painter.end();
        int inside = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 60; ++x) {
                const bool drawn = qAlpha(image.pixel(x, y)) > 0;
                const bool within = x >= 10 && x < 50 && y >= 10 && y < 50;
                QVERIFY2(!drawn || within, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                inside += drawn;
            }
        }
        // Keeps the test from passing on an empty picture, since the loop above is content when
        // nothing is drawn.
        QVERIFY(inside > 300);
    }

    void eightPointStarVertices()
    {
        const QPainterPath star = eightPointStar(QPointF(10, 20), 8);
        QCOMPARE(star.elementCount(), 17);  // sixteen vertices and the closing line
        QVERIFY(near(star.elementAt(0), {10, 12}));
        // Vertices lie 22.5 degrees apart from the top, outer and inner in turn. The odd ones sit
        // at 0.76 of the radius unless a third argument says otherwise, so vertex 1 is 6.08 from
        // the centre.
        const double a = -kPi / 2 + kPi / 8;
        QVERIFY(near(star.elementAt(1), {10 + 0.76 * 8 * std::cos(a), 20 + 0.76 * 8 * std::sin(a)}));
        QVERIFY(near(star.elementAt(4), {18, 20}));  // vertex 4 due east, clockwise on screen
        QVERIFY(near(star.elementAt(16), {10, 12}));
        const QPainterPath thin = eightPointStar(QPointF(), 1, 0.62);
        QVERIFY(near(thin.elementAt(3),
                     {0.62 * std::cos(-kPi / 2 + 3 * kPi / 8), 0.62 * std::sin(-kPi / 2 + 3 * kPi / 8)}));
    }

    void glyphOrder()
    {
        QCOMPARE(int(VeluGlyph::quran), 0);
        QCOMPARE(int(VeluGlyph::zikr), 1);
        QCOMPARE(int(VeluGlyph::tawaf), 2);
        QCOMPARE(int(VeluGlyph::prayer), 3);
    }

    void glyphDiscs()
    {
        const QList<GlyphDot> beads = glyphDots(VeluGlyph::zikr);
        QCOMPARE(beads.size(), 11);
        for (const GlyphDot& b : beads) {
            QVERIFY(b.centre.y() < 10 + 6.6 - 1e-9);  // the bottom place is left out
            QCOMPARE(b.radius, 1.2);
        }
        const QList<GlyphDot> sun = glyphDots(VeluGlyph::prayer);
        QCOMPARE(sun.size(), 1);
        QVERIFY(near(sun[0].centre, {15.75, 11.5048}, 1e-4));
        QCOMPARE(sun[0].radius, 2.0);
        QVERIFY(glyphDots(VeluGlyph::quran).isEmpty());
    }

    // Seven rounds from the top stepping anticlockwise, growing 0.95 .. 1.97.
    void tawafDotsAtSize28()
    {
        const QList<GlyphDot> dots = glyphDots(VeluGlyph::tawaf);
        QCOMPARE(dots.size(), 7);
        QVERIFY(near(dots[0].centre, {12, 12 - 8.2}));
        QVERIFY(dots[1].centre.x() < 12);  // anticlockwise on screen: to the left of the top
        const double scale = 28.0 / 24.0;
        QCOMPARE(std::round(dots.first().radius * scale * 1e9), std::round(0.95 * 28 / 24 * 1e9));
        QCOMPARE(std::round(dots.last().radius * scale * 1e9), std::round(1.97 * 28 / 24 * 1e9));

        GlyphIcon icon(VeluGlyph::tawaf, Qt::black);
        QCOMPARE(icon.size(), QSize(28, 28));
        QImage image(28, 28, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        // DrawChildren alone leaves out the window background, so the white fill stays behind the
        // dots and the grey values below tell dot from ground.
        icon.render(&image, {}, {}, QWidget::DrawChildren);
        for (const GlyphDot& d : dots) {
            // The first dot, at (12, 3.8) in the 24 unit box, lands on (14, 4.43) and is looked up
            // at pixel (14, 4).
            const QPointF c = d.centre * scale;
            QVERIFY(qGray(image.pixel(int(c.x()), int(c.y()))) < 128);
        }
        QVERIFY(qGray(image.pixel(14, 14)) > 200);  // the middle stays empty
    }

    void glyphIconRepaintsOnlyOnChange()
    {
        GlyphIcon icon(VeluGlyph::quran, Qt::black);
        icon.show();
        // A window not yet exposed gets no paint events, and a count of 0 would then prove
        // nothing.
        QVERIFY(QTest::qWaitForWindowExposed(&icon));
        int paints = 0;
        struct Counter : QObject {
            int* n;
            explicit Counter(int* c) : n(c) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint)
                    ++*n;
                return false;
            }
        } counter(&paints);
        icon.installEventFilter(&counter);
        QCoreApplication::processEvents();
        // Paints left over from showing the window are handled first and dropped from the count.
        paints = 0;
        icon.setGlyph(VeluGlyph::quran);
        icon.setColour(Qt::black);
        QCoreApplication::processEvents();
        QCOMPARE(paints, 0);
        icon.setColour(Qt::red);
        QTRY_VERIFY(paints > 0);
    }
};

QTEST_MAIN(StarGeometryTest)
#include "test_star_geometry.moc"
