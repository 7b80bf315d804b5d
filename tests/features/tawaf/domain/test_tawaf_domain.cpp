/*
 * Checks the rules that need no screen: how a round count steps and clamps, how a distance and a
 * GPS accuracy become a Mataf status, and which coordinates count as the Haram. The two rule tests
 * are table driven: a _data slot fills the rows and the slot of the same name runs once for each.
 * Haram rows give a distance and an azimuth, which fromKaaba turns into coordinates before
 * isAtHaram judges them.
 */
#include "features/qibla/domain/qibla_geometry.h"
#include "features/tawaf/domain/haram.h"
#include "features/tawaf/domain/mataf.h"
#include "features/tawaf/domain/tawaf_session.h"

#include <GeographicLib/Geodesic.hpp>

#include <QTest>

#include <cmath>
#include <limits>

using namespace velu;

namespace {

// The point `metres` from the Kaaba along `azimuth`.
QPointF fromKaaba(double metres, double azimuth)
{
    double lat = 0;
    double lon = 0;
    GeographicLib::Geodesic::WGS84().Direct(kKaabaLatitude, kKaabaLongitude, azimuth, metres, lat, lon);
    // Latitude travels in x and longitude in y, so callers must unpack in that order.
    return {lat, lon};
}

}  // namespace

class TawafDomainTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rounds stay in 0..7 however they are changed or read.
    void sessionSteps()
    {
        QCOMPARE(TawafSession{0}.next().rounds, 1);
        QCOMPARE(TawafSession{6}.next().rounds, 7);
        QCOMPARE(TawafSession{7}.next().rounds, 7);
        QCOMPARE(TawafSession{7}.undo().rounds, 6);
        QCOMPARE(TawafSession{0}.undo().rounds, 0);
        // Aggregate initialisation accepts a count out of range; normalized() is what clamps it.
        QCOMPARE(TawafSession{9}.normalized().rounds, 7);
        QCOMPARE(TawafSession{-2}.normalized().rounds, 0);
        QVERIFY(TawafSession{7}.isComplete());
        QVERIFY(!TawafSession{6}.isComplete());
    }

    void matafRule_data()
    {
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("accuracy");
        QTest::addColumn<int>("status");
        const int inside = int(MatafStatus::inside);
        const int outside = int(MatafStatus::outside);
        const int unknown = int(MatafStatus::unknown);
        QTest::newRow("error circle beyond the court") << 150.0 << 50.0 << outside;
        QTest::newRow("coarse and near") << 60.0 << 40.0 << unknown;
        QTest::newRow("good fix inside") << 60.0 << 20.0 << inside;
        QTest::newRow("good fix just outside") << 80.0 << 20.0 << outside;
        // Both error circles reach into the court (100 - 35 = 65 and 100 - 36 = 64, with 70 still
        // inside), so only the accuracy limit separates outside from unknown.
        QTest::newRow("35 m is good enough") << 100.0 << 35.0 << outside;
        QTest::newRow("36 m is coarse") << 100.0 << 36.0 << unknown;
        QTest::newRow("at the Kaaba") << 0.0 << 5.0 << inside;
        QTest::newRow("at the edge") << 70.0 << 10.0 << inside;
        QTest::newRow("very coarse far away") << 5000.0 << 1000.0 << outside;
        // Comparisons with NaN are false, so a rule rewritten with its conditions turned round
        // could change this answer.
        QTest::newRow("no distance") << std::numeric_limits<double>::quiet_NaN() << 10.0 << outside;
    }
    void matafRule()
    {
        QFETCH(double, distance);
        QFETCH(double, accuracy);
        QFETCH(int, status);
        QCOMPARE(int(matafStatusFor(distance, accuracy)), status);
    }

    // The Haram is the 600 m around the Kaaba, measured on the ellipsoid.
    void haram_data()
    {
        QTest::addColumn<double>("metres");
        QTest::addColumn<double>("azimuth");
        QTest::addColumn<bool>("atHaram");
        QTest::newRow("at the Kaaba") << 0.0 << 0.0 << true;
        QTest::newRow("in the court") << 40.0 << 135.0 << true;
        // A micrometre short of the limit, so rounding in the geodesic calculation can't tip the
        // point over it.
        QTest::newRow("600 m north") << 600.0 - 1e-6 << 0.0 << true;
        QTest::newRow("600 m west") << 600.0 - 1e-6 << -90.0 << true;
        QTest::newRow("600.1 m north") << 600.1 << 0.0 << false;
        QTest::newRow("600.1 m south-east") << 600.1 << 135.0 << false;
        QTest::newRow("across the city") << 5000.0 << 45.0 << false;
    }
    void haram()
    {
        QFETCH(double, metres);
        QFETCH(double, azimuth);
        QFETCH(bool, atHaram);
        const QPointF at = fromKaaba(metres, azimuth);
        QCOMPARE(isAtHaram(at.x(), at.y()), atHaram);
    }

    void haramFarAndInvalid()
    {
        QVERIFY(!isAtHaram(51.5074, -0.1278));         // London
        QVERIFY(!isAtHaram(-21.422487, -140.173794));  // the antipode
        QVERIFY(!isAtHaram(95, 39.8));                 // no distance for a latitude past the pole
    }
};

// Nothing here needs a window, so the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(TawafDomainTest)
#include "test_tawaf_domain.moc"
