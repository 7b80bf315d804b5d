/*
 * Pins the arithmetic between raw sensor vectors and a heading that can be shown: tilt
 * compensation, smoothing, the offset to a bearing, the calibration rule and the flatness check.
 * The functions are pure apart from HeadingSmoother, which carries its last value from call to
 * call, so the order of its samples matters. Most cases are tables of rows placed on or just
 * beside a limit.
 */
#include "features/qibla/domain/compass_heading.h"

#include <QTest>

#include <cmath>

// Lets Vec3 serve as a QTest data column and be fetched again. The macro has to stand at global
// scope, outside the namespace.
Q_DECLARE_METATYPE(velu::Vec3)

using namespace velu;

class CompassHeadingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void offset_data()
    {
        QTest::addColumn<double>("heading");
        QTest::addColumn<double>("bearing");
        QTest::addColumn<double>("offset");
        QTest::newRow("across north clockwise") << 350.0 << 10.0 << 20.0;
        QTest::newRow("across north anticlockwise") << 10.0 << 350.0 << -20.0;
        // The offset lies in [-180, 180): exactly half a turn could go either way and is given as
        // -180.
        QTest::newRow("half turn is -180") << 0.0 << 180.0 << -180.0;
        // 725 is two turns and 5 degrees, so only 5 degrees remain to 10. The smoother produces
        // such unwrapped headings.
        QTest::newRow("unwrapped heading") << 725.0 << 10.0 << 5.0;
        QTest::newRow("negative heading") << -30.0 << 30.0 << 60.0;
        QTest::newRow("same") << 118.9 << 118.9 << 0.0;
    }
    void offset()
    {
        QFETCH(double, heading);
        QFETCH(double, bearing);
        QFETCH(double, offset);
        QCOMPARE(offsetToQibla(heading, bearing), offset);
    }

    void offsetOfNaNIsNaN() { QVERIFY(std::isnan(offsetToQibla(std::nan(""), 10))); }

    // Smoothing follows the short way round and does not wrap.
    void smoother()
    {
        HeadingSmoother s(0.25);
        QVERIFY(!s.last());
        // The first sample is taken whole, as there is nothing to blend it with.
        QCOMPARE(s.add(350), 350.0);
        // From 350 to 10 the short way is +20, and a quarter of it gives 355. The next steps are a
        // quarter of 15 and of 11.25.
        QCOMPARE(s.add(10), 355.0);
        QCOMPARE(s.add(10), 358.75);
        QCOMPARE(s.add(10), 361.5625);
        QCOMPARE(*s.last(), 361.5625);
    }

    // A window of field strengths asks for calibration when a value leaves the accepted range or
    // when the spread exceeds 15. Limits themselves pass: 20 is strong enough, 45 - 30 = 15 is
    // steady. An empty window gives no reason to ask.
    void calibration_data()
    {
        QTest::addColumn<QList<double>>("window");
        QTest::addColumn<bool>("needed");
        QTest::newRow("steady") << QList<double>{45} << false;
        QTest::newRow("too weak") << QList<double>{19.9, 30} << true;
        QTest::newRow("spread 16") << QList<double>{30, 46} << true;
        QTest::newRow("spread exactly 15") << QList<double>{30, 45} << false;
        QTest::newRow("too strong") << QList<double>{71} << true;
        QTest::newRow("empty") << QList<double>{} << false;
        QTest::newRow("bounds included") << QList<double>{20, 35} << false;
    }
    void calibration()
    {
        QFETCH(QList<double>, window);
        QFETCH(bool, needed);
        QCOMPARE(needsCalibration(window), needed);
    }

    void tilt_data()
    {
        QTest::addColumn<Vec3>("a");
        QTest::addColumn<Vec3>("m");
        QTest::addColumn<double>("heading");  // -1: none
        // Flat, the heading follows from x and y alone: a field along +y means the top edge points
        // north, along -x that it points east. The -40 along z must have no effect.
        QTest::newRow("flat, north") << Vec3{0, 0, 9.81} << Vec3{0, 20, -40} << 0.0;
        QTest::newRow("flat, east") << Vec3{0, 0, 9.81} << Vec3{-20, 0, -40} << 90.0;
        QTest::newRow("flat, south") << Vec3{0, 0, 9.81} << Vec3{0, -20, -40} << 180.0;
        QTest::newRow("flat, west") << Vec3{0, 0, 9.81} << Vec3{20, 0, -40} << 270.0;
        QTest::newRow("no gravity") << Vec3{0, 0, 0} << Vec3{0, 20, -40} << -1.0;
        QTest::newRow("field along gravity") << Vec3{0, 0, 9.81} << Vec3{0, 0, -40} << -1.0;
    }
    void tilt()
    {
        QFETCH(Vec3, a);
        QFETCH(Vec3, m);
        QFETCH(double, heading);
        const std::optional<double> got = tiltCompensatedHeading(a, m);
        if (heading < 0) {
            QVERIFY(!got);
        } else {
            QVERIFY(got);
            QVERIFY2(std::abs(*got - heading) < 1e-9, qPrintable(QString::number(*got)));
            QVERIFY(*got >= 0 && *got < 360);
        }
    }

    // Tilting the device about its x axis does not turn the heading.
    void tiltIsCompensated()
    {
        const double t = 0.5;
        // Turns both vectors by the same half radian, as a real tilt would. The field's y becomes
        // about -19.2, so reading x and y without compensation would give about 134 instead of 90.
        auto rotate = [t](Vec3 v) {
            return Vec3{v.x, v.y * std::cos(t) + v.z * std::sin(t), -v.y * std::sin(t) + v.z * std::cos(t)};
        };
        const std::optional<double> h = tiltCompensatedHeading(rotate({0, 0, 9.81}), rotate({-20, 0, -40}));
        QVERIFY(h);
        QVERIFY(std::abs(*h - 90) < 1e-9);
    }

    void flat()
    {
        QVERIFY(isHeldFlat({0, 0, 9.81}));
        QVERIFY(!isHeldFlat({0, 9.81, 0}));
        QVERIFY(!isHeldFlat({0, 0, 0}));
        // Face down is not flat, although gravity lies along the same axis; the sign counts.
        QVERIFY(!isHeldFlat({0, 0, -9.81}));
    }

    void vectors()
    {
        const Vec3 x{1, 0, 0};
        const Vec3 y{0, 1, 0};
        QCOMPARE(x.cross(y), (Vec3{0, 0, 1}));
        QCOMPARE((Vec3{3, 0, 4}).unit(), (Vec3{0.6, 0, 0.8}));
    }

    // Equal vectors hash alike, signed zeros included (== takes -0 for 0); a
    // change of any one component, or of their order, changes the hash.
    void vectorHash()
    {
        const Vec3 v{1, 2, 3};
        QCOMPARE(qHash(Vec3{0.0, -0.0, 1}), qHash(Vec3{-0.0, 0.0, 1}));
        QCOMPARE(qHash((Vec3{1, 0, 0}).cross(Vec3{0, 1, 0})), qHash(Vec3{0, 0, 1}));
        // The rows cover reordered components and a change in each single one, so a hash that
        // merely adds them up, or skips one, fails.
        const Vec3 others[] = {{3, 2, 1}, {1, 3, 2}, {2, 2, 3}, {1, 2, 4}, {1, 2.5, 3}, {0, 0, 0}};
        for (const Vec3& other : others) {
            QVERIFY(other != v);
            QVERIFY2(qHash(other) != qHash(v),
                     qPrintable(QStringLiteral("{%1, %2, %3}").arg(other.x).arg(other.y).arg(other.z)));
        }
        QVERIFY(qHash(v, 1) != qHash(v, 2));
    }
};

QTEST_GUILESS_MAIN(CompassHeadingTest)
#include "test_compass_heading.moc"
