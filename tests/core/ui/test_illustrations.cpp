/*
 * Draws the decorative pictures (skyline, leaf sprig, open book) and checks them without reference
 * images: geometry is compared with worked-out numbers, and drawings are sampled at chosen pixels
 * of a transparent image. The free paint functions are tested on plain images, while the widgets
 * are tested for size, repainting and being hidden from assistive technology. The skyline pixel
 * tests share one painting helper and two fixed colours, so an expected colour names the layer
 * that must be on top at that point.
 */
#include "core/ui/decorative.h"
#include "core/ui/leaf_sprig.h"
#include "core/ui/mosque_skyline.h"
#include "core/ui/open_mushaf.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

using namespace velu;

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Set back to zero by the test once the first paints are over, so it holds only the paints
    // that come after.
    int count = 0;
    // Returning false lets the event go on to the widget, so counting does not stop it from
    // painting.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        return false;
    }
};

// The two colours lie far apart in each channel, so the small tolerance in isColour cannot take
// one for the other.
const QColor kSilhouette(20, 80, 60);
const QColor kArch(250, 240, 220);

// The height follows from the width at 1.6 to 1: 160 gives 160 by 100, and 1600 gives 1600 by
// 1000. The image starts transparent, so a pixel the drawing never touched still has alpha 0,
// which is how the tests recognise sky.
QImage paintedSkyline(int width)
{
    const QSizeF size(width, width / 1.6);
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintMosqueSkyline(painter, size, kSilhouette, kArch);
    return image;
}

// A channel may be off by at most 2, which absorbs rounding. Alpha must be exactly 255, so a
// half-covered pixel on an antialiased edge does not count; sample points have to lie well inside
// a shape.
bool isColour(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) < 3 && std::abs(qGreen(pixel) - colour.green()) < 3
           && std::abs(qBlue(pixel) - colour.blue()) < 3 && qAlpha(pixel) == 255;
}

}  // namespace

class IllustrationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void skylineBoxAndMainDoor()
    {
        MosqueSkyline skyline(kSilhouette, kArch, 160);
        QCOMPARE(skyline.size(), QSize(160, 100));
        // The main door must come first in the list. At 160 by 100 it is centred on x 80 with a
        // half width of 8, hence the edges 72 and 88, and it reaches down to the bottom of the
        // box.
        const MosqueOpening door = mosqueOpenings(QSizeF(160, 100)).first();
        QCOMPARE(door.top, 72.0);
        QCOMPARE(door.centreX - door.halfWidth, 72.0);
        QCOMPARE(door.centreX + door.halfWidth, 88.0);
        QCOMPARE(door.bottom, 100.0);
    }

    // The openings are cut in the arch colour over the silhouette.
    void skylinePaintsOpeningsOverSilhouette()
    {
        const QImage image = paintedSkyline(160);
        QVERIFY(isColour(image.pixel(80, 90), kArch));        // in the main door
        QVERIFY(isColour(image.pixel(80, 75), kArch));        // under the door's arch
        // Four pixels above the door's top at 72, so an arch that rose too high would show here.
        QVERIFY(isColour(image.pixel(80, 68), kSilhouette));  // hall above the door
        QVERIFY(isColour(image.pixel(80, 40), kSilhouette));  // main dome
        QVERIFY(isColour(image.pixel(52, 80), kSilhouette));  // hall beside the openings
        QVERIFY(isColour(image.pixel(62, 85), kArch));        // left of the door
        QVERIFY(isColour(image.pixel(36, 90), kArch));        // left wing opening
        QCOMPARE(qAlpha(image.pixel(20, 20)), 0);             // sky
        QCOMPARE(qAlpha(image.pixel(30, 50)), 0);             // above the left side dome
        QVERIFY(isColour(image.pixel(36, 66), kSilhouette));  // the side dome
    }

    // Each crescent is cut by a disc to its upper right.
    void finialCrescentsOpenToUpperRight()
    {
        // Ten times the width of the other pixel test: the small finials get a unit of 19.2 pixels
        // instead of 1.92, enough to sample inside a crescent.
        const int w = 1600;
        const double h = w / 1.6;
        const QImage image = paintedSkyline(w);
        struct Finial {
            QPointF base;
            double u;
        };
        const Finial finials[] = {
            {{0.06 * w, 0.17 * h}, 0.012 * w}, {{0.94 * w, 0.17 * h}, 0.012 * w}, {{0.5 * w, 0.2 * h}, 0.016 * w}};
        for (const Finial& f : finials) {
            // For the middle finial the base is (800, 200) and u is 25.6, so the tip is at y
            // 123.2. The open point is then about (815, 116), the horn about (780, 123), and the
            // pole is sampled at y 161.6, halfway between tip and base.
            const QPointF tip = f.base - QPointF(0, 3 * f.u);
            const QPointF open = tip + QPointF(0.6 * f.u, -0.3 * f.u);
            const QPointF horn = tip + QPointF(-0.8 * f.u, 0);
            QCOMPARE(qAlpha(image.pixel(open.toPoint())), 0);
            QVERIFY(isColour(image.pixel(horn.toPoint()), kSilhouette));
            QVERIFY(isColour(image.pixel((tip + QPointF(0, 1.5 * f.u)).toPoint()), kSilhouette));  // the pole
        }
    }

    void skylineRepaintsOnlyOnChange()
    {
        MosqueSkyline skyline(kSilhouette, kArch, 160);
        skyline.show();
        QVERIFY(QTest::qWaitForWindowExposed(&skyline));
        PaintCounter counter;
        skyline.installEventFilter(&counter);
        // Showing the widget causes paints of its own; they are drained here before the count is
        // reset, or they would be taken for repaints caused by setColours.
        QCoreApplication::processEvents();
        counter.count = 0;
        skyline.setColours(kSilhouette, kArch);
        QCoreApplication::processEvents();
        QCOMPARE(counter.count, 0);
        skyline.setColours(kSilhouette, Qt::white);
        // A repaint is only scheduled by the change and arrives through the event loop, so the
        // test waits for it.
        QTRY_VERIFY(counter.count > 0);
        QCOMPARE(skyline.arch(), QColor(Qt::white));
    }

    void leavesAlternate()
    {
        const QList<LeafPlacement> leaves = leafPlacements(56);
        QCOMPARE(leaves.size(), 5);
        for (int i = 0; i < 5; ++i) {
            // The side alternates by the sign of the angle, starting with -0.9. The difference is
            // rounded to nine decimals because subtracting two doubles need not give exactly 0.9.
            QCOMPARE(std::round((leaves[i].axisAngle - leaves[i].stemAngle) * 1e9) / 1e9, i % 2 == 0 ? -0.9 : 0.9);
        }
        // The first leaf nearest the stem's foot: B(0.2).
        const double u = 0.8;
        // A point on a quadratic curve with u = 1 - t: the weights are 0.64, 0.32 and 0.04, which
        // at size 56 puts the leaf's base at about (10.19, 38.71).
        const double t = 0.2;
        const QPointF b =
            u * u * QPointF(0.05, 0.95) * 56 + 2 * u * t * QPointF(0.35, 0.25) * 56 + t * t * QPointF(0.95, 0.08) * 56;
        QVERIFY(std::abs(leaves[0].base.x() - b.x()) < 1e-9 && std::abs(leaves[0].base.y() - b.y()) < 1e-9);
    }

    void sprigAndBookBoxes()
    {
        LeafSprig sprig(Qt::green);
        QCOMPARE(sprig.size(), QSize(56, 56));
        // Mouse events pass through the sprig to whatever lies beneath, so it cannot block a
        // click.
        QVERIFY(sprig.testAttribute(Qt::WA_TransparentForMouseEvents));
        OpenMushaf book(Qt::black, Qt::yellow, Qt::white);
        QCOMPARE(book.size(), QSize(64, 64));
    }

    void mushafLayers()
    {
        QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        const QColor ink(10, 10, 120), background(240, 220, 150), page(255, 255, 255);
        paintOpenMushaf(painter, 200, ink, background, page);
        painter.end();
        QVERIFY(isColour(image.pixel(100, 32), ink));                                          // the star's centre
        QVERIFY(isColour(image.pixel(20, 180), background));                                   // outside the book
        // A pixel that is not plain page colour still passes if it is light. The ink has a grey
        // value of 27, so solid ink at this point fails.
        QVERIFY(isColour(image.pixel(140, 100), page) || qGray(image.pixel(140, 100)) > 150);  // right page
        QCOMPARE(qAlpha(image.pixel(1, 1)), 0);                                                // rounded corner
    }

    void illustrationsAreDecorative()
    {
        MosqueSkyline skyline(kSilhouette, kArch, 160);
        LeafSprig sprig(Qt::green);
        OpenMushaf book(Qt::black, Qt::yellow, Qt::white);
        // The casts give the braced list one element type; three different widget pointers would
        // not be deduced as a list.
        for (QWidget* w :
             {static_cast<QWidget*>(&skyline), static_cast<QWidget*>(&sprig), static_cast<QWidget*>(&book)}) {
            QVERIFY(isDecorative(w));
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
            QVERIFY(iface);
            // The interface must exist and yet report itself invisible and without a role, so
            // assistive technology has nothing to read out.
            QVERIFY(iface->state().invisible);
            QCOMPARE(iface->role(), QAccessible::NoRole);
        }
    }
};

// Supplies the main function, which creates the application and runs the private slots as tests.
// The moc file is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(IllustrationsTest)
#include "test_illustrations.moc"
