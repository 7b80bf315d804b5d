// The ring widget paints from its cached pieces what the shapes themselves
// paint, through counts, completion, resizing, scaling and the glow's pulse.
#include "core/ui/motion.h"
#include "core/ui/theme/palette_theme.h"
#include "features/zikr/presentation/tasbih_ring.h"
#include "support/screen_fixture.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QVariantAnimation>

#include <algorithm>
#include <cstdlib>

using namespace velu;

namespace {

// Renders the ring widget and, separately, paints the plain shapes for the same rectangle and
// state, then compares the two images pixel by pixel. Since the expected picture is taken from the
// ring's own current state, the tests check how it paints, not which state it should be in. One
// ring is kept through a series of changes, so pieces cached for an earlier state would show up as
// a difference. Nothing runs the event loop between the two pictures, so an animation cannot move
// on in between.
QImage blank(QSize size, qreal ratio)
{
    // The image has size times ratio real pixels, rounded: 257 × 260 at 1.25 becomes 321 × 325.
    // Setting the ratio lets painters go on using the widget's own coordinates.
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// What the widget paints, without any background.
QImage widgetPicture(TasbihRing& ring, qreal ratio)
{
    QImage image = blank(ring.size(), ratio);
    ring.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// What the shapes paint for the widget's current state.
QImage shapesPicture(const TasbihRing& ring, qreal ratio)
{
    QImage image = blank(ring.size(), ratio);
    QPainter p(&image);
    paintTasbih(p, ring.ringRect(), ring.currentPaint());
    return image;
}

// The largest difference of any channel (alpha included) of any pixel.
int largestDifference(const QImage& a, const QImage& b)
{
    // Images of different sizes cannot be compared by pixel, so they count as the largest possible
    // difference, which fails the tolerance.
    if (a.size() != b.size())
        return 255;
    int largest = 0;
    for (int row = 0; row < a.height(); ++row) {
        // Reading a row as QRgb relies on the 32-bit format chosen in blank(). Rows and columns
        // here are real pixels, not widget coordinates.
        const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(row));
        for (int col = 0; col < a.width(); ++col) {
            largest =
                std::max({largest, std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                          std::abs(qBlue(p[col]) - qBlue(q[col])), std::abs(qAlpha(p[col]) - qAlpha(q[col]))});
        }
    }
    return largest;
}

// Guards the comparison: two empty pictures would differ by 0 and pass.
bool anyPainted(const QImage& image)
{
    for (int row = 0; row < image.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        for (int col = 0; col < image.width(); ++col)
            if (qAlpha(p[col]) != 0)
                return true;
    }
    return false;
}

// Copies of pre-painted pieces may round differently from painting the
// shapes once over each other; the difference stays within this.
constexpr int kTolerance = 3;

}  // namespace

class TestTasbihRing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::setUpScreens(); }

    void paintsWhatTheShapesPaint_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("ratio");
        // The counts go up by one at first and then jump, from 3 to 17 and on to 32, so both a
        // single new bead and many at once are painted.
        QTest::newRow("33 beads counted one by one")
            << 33 << QList<int>{0, 1, 2, 3, 17, 32} << false << QSize(388, 420) << 1.0;
        QTest::newRow("odd box, doubled pixels") << 33 << QList<int>{5, 6} << false << QSize(301, 333) << 2.0;
        QTest::newRow("a quarter more pixels") << 100 << QList<int>{40, 41} << false << QSize(257, 260) << 1.25;
        QTest::newRow("few beads, then complete") << 3 << QList<int>{1, 2} << true << QSize(200, 200) << 1.0;
        QTest::newRow("a home card's small ring") << 33 << QList<int>{7} << false << QSize(64, 64) << 1.0;
    }
    void paintsWhatTheShapesPaint()
    {
        QFETCH(int, target);
        QFETCH(QList<int>, counts);
        QFETCH(bool, complete);
        QFETCH(QSize, size);
        QFETCH(qreal, ratio);
        // Set before the ring is built, because pulsingGlow needs the opposite setting to see its
        // animation run.
        setReducedMotion(true);
        // The same ring goes through the whole list of counts, so what it cached for one count is
        // there when the next is painted.
        TasbihRing ring(0, target, false);
        ring.resize(size);
        for (int count : counts) {
            ring.setProgress(count, target, false);
            const QImage painted = widgetPicture(ring, ratio);
            QVERIFY(anyPainted(painted));
            QVERIFY2(largestDifference(painted, shapesPicture(ring, ratio)) <= kTolerance,
                     qPrintable(QStringLiteral("count %1").arg(count)));
        }
        if (complete) {
            ring.setProgress(target, target, true);
            QVERIFY(largestDifference(widgetPicture(ring, ratio), shapesPicture(ring, ratio)) <= kTolerance);
        }
    }

    // A new size, another palette or another bead count is a new look: nothing
    // of the old one shows.
    void followsItsLook()
    {
        setReducedMotion(true);
        TasbihRing ring(4, 33, false);
        ring.resize(300, 300);
        // The picture is thrown away; painting it fills the cache at 300 × 300, so the new size
        // has something old to replace.
        widgetPicture(ring, 1.0);
        ring.resize(240, 360);
        QVERIFY(largestDifference(widgetPicture(ring, 1.0), shapesPicture(ring, 1.0)) <= kTolerance);
        // A target of 7 gives 7 beads in place of 33, with the count left at 4.
        ring.setProgress(4, 7, false);
        QCOMPARE(ring.beadCount(), 7);
        QVERIFY(largestDifference(widgetPicture(ring, 1.0), shapesPicture(ring, 1.0)) <= kTolerance);
        // The theme changes for the whole application and the ring is not told by the test, so it
        // has to notice the new colours itself.
        applyApplicationTheme(buildPaletteTheme(VeluPalette::dark()));
        QVERIFY(largestDifference(widgetPicture(ring, 1.0), shapesPicture(ring, 1.0)) <= kTolerance);
        applyApplicationTheme(buildPaletteTheme(VeluPalette::light()));
        QVERIFY(largestDifference(widgetPicture(ring, 1.0), shapesPicture(ring, 1.0)) <= kTolerance);
    }

    // While the newest bead's glow pulses, each frame shows the glow of its moment.
    void pulsingGlow()
    {
        setReducedMotion(false);
        TasbihRing ring(0, 33, false);
        ring.resize(320, 320);
        // Going from 0 to 1 lights a new bead, which starts the pulse below its full value of 1.0.
        ring.setProgress(1, 33, false);
        QVERIFY(ring.pulse() < 1.0);
        QVERIFY(largestDifference(widgetPicture(ring, 1.0), shapesPicture(ring, 1.0)) <= kTolerance);
        auto* pulse = ring.findChild<QVariantAnimation*>();
        QVERIFY(pulse);
        // Paused so that the time set next holds still while the two pictures are made.
        pulse->pause();
        pulse->setCurrentTime(pulse->duration() / 2);
        QVERIFY(ring.pulse() > 0.2 && ring.pulse() < 1.0);
        QVERIFY(largestDifference(widgetPicture(ring, 1.0), shapesPicture(ring, 1.0)) <= kTolerance);
        // At the end of its duration the pulse must be exactly 1.0, the steady glow.
        pulse->setCurrentTime(pulse->duration());
        QCOMPARE(ring.pulse(), 1.0);
        QVERIFY(largestDifference(widgetPicture(ring, 1.0), shapesPicture(ring, 1.0)) <= kTolerance);
        setReducedMotion(true);
    }

    // A painter that turns the picture gets the shapes, not turned copies.
    void turnedPainter()
    {
        setReducedMotion(true);
        TasbihRing ring(9, 33, false);
        ring.resize(300, 300);
        QImage painted = blank(QSize(300, 300), 1.0);
        QImage shapes = painted;
        // Turns by 30 degrees about the centre of the 300 × 300 ring. Qt applies the last call
        // first: the centre moves to the origin, the turn happens there, and the first translate
        // moves it back.
        const QTransform turn = QTransform().translate(150, 150).rotate(30).translate(-150, -150);
        {
            // The inner block ends the painter before its image is read for the comparison.
            QPainter p(&painted);
            p.setTransform(turn);
            ring.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        {
            QPainter p(&shapes);
            p.setTransform(turn);
            paintTasbih(p, ring.ringRect(), ring.currentPaint());
        }
        QVERIFY(largestDifference(painted, shapes) <= kTolerance);
    }
};

QTEST_MAIN(TestTasbihRing)
#include "test_tasbih_ring.moc"
