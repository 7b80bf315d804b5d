/*
 * Checks the geodesic to the Kaaba, the magnetic declination model and the splitting of a distance
 * for display. Expected values come from outside where possible, such as known city bearings and a
 * CSV of published declinations, and otherwise from exact cases like the meridian. The rest guards
 * the edges: distances near zero, longitudes past a full turn, latitudes past the pole, leap years
 * and rounding that carries into the next unit.
 */
#include "features/qibla/domain/distance_split.h"
#include "features/qibla/domain/magnetic_declination.h"
#include "features/qibla/domain/qibla_geometry.h"
#include "features/qibla/domain/wmm2025.h"
#include "support/env.h"

#include <QFile>
#include <QTest>

#include <cmath>

using namespace velu;

class QiblaGeometryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void knownCities_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("bearing");
        QTest::addColumn<double>("km");  // 0 when not checked
        QTest::newRow("London") << 51.5074 << -0.1278 << 118.9 << 4795.0;
        QTest::newRow("New York") << 40.7128 << -74.0060 << 58.4 << 0.0;
        QTest::newRow("Jakarta") << -6.2088 << 106.8456 << 295.0 << 0.0;
    }
    void knownCities()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(double, bearing);
        QFETCH(double, km);
        const QiblaDirection q = qiblaFrom(latitude, longitude);
        // The expected bearings have one decimal, so half a unit of it is the allowed error.
        QVERIFY2(std::abs(q.bearing - bearing) < 0.05, qPrintable(QString::number(q.bearing, 'f', 4)));
        if (km > 0) {
            QCOMPARE(std::round(q.distance / 1000), km);
        }
    }

    void atTheKaaba()
    {
        const QiblaDirection q = qiblaFrom(kKaabaLatitude, kKaabaLongitude);
        QCOMPARE(q.distance, 0.0);
        // The comparison above takes -0.0 for 0.0, so the sign is checked on its own.
        QVERIFY(!std::signbit(q.distance));
        QCOMPARE(q.bearing, 0.0);
    }

    // Under 1 m the bearing is 0 and the distance true; from 1 m on the azimuth.
    void theOneMetreRule()
    {
        // The figure is for the equator. At the Kaaba's latitude a degree of longitude is shorter,
        // so 0.5 comes to about 0.47 m and 2 to about 1.87 m, which is why the bounds below are
        // loose.
        const double degreePerMetre = 1.0 / 111000.0;
        const QiblaDirection half = qiblaFrom(kKaabaLatitude, kKaabaLongitude + 0.5 * degreePerMetre);
        QVERIFY(half.distance > 0.4 && half.distance < 0.6);
        QCOMPARE(half.bearing, 0.0);  // the azimuth here would be about 270
        const QiblaDirection two = qiblaFrom(kKaabaLatitude, kKaabaLongitude + 2 * degreePerMetre);
        QVERIFY(two.distance > 1.5);
        QVERIFY(std::abs(two.bearing - 270) < 0.01);
        QCOMPARE(two.bearing,
                 bearingFromAzimuth(geodesicInverse(kKaabaLatitude, kKaabaLongitude + 2 * degreePerMetre).azimuth));
    }

    void azimuthToBearing()
    {
        // Azimuths run from -180 to 180, bearings from 0 up to 360, so negative ones gain a full
        // turn: -90 becomes 270. Just past -180 the result is just past 180.
        QCOMPARE(bearingFromAzimuth(-90), 270.0);
        QCOMPARE(bearingFromAzimuth(180), 180.0);
        QCOMPARE(bearingFromAzimuth(0), 0.0);
        QCOMPARE(bearingFromAzimuth(-0.0), 0.0);
        QCOMPARE(bearingFromAzimuth(-180 + 1e-9), 180 + 1e-9);
        // On the Kaaba's meridian the geodesic runs due south or due north, exactly.
        QCOMPARE(geodesicInverse(40, kKaabaLongitude).azimuth, 180.0);
        QCOMPARE(qiblaFrom(40, kKaabaLongitude).bearing, 180.0);
        QCOMPARE(qiblaFrom(-10, kKaabaLongitude).bearing, 0.0);
    }

    void longitudeIsReduced()
    {
        // 400 is 40 after a full turn. Taking the turn off may cost a rounding error, hence
        // tolerances and not equality.
        const QiblaDirection a = qiblaFrom(10, 400);
        const QiblaDirection b = qiblaFrom(10, 40);
        QVERIFY(std::abs(a.bearing - b.bearing) < 1e-9);
        QVERIFY(std::abs(a.distance - b.distance) < 1e-6);
        // The point opposite the Kaaba is half way round the earth, about 20,000 km, where methods
        // that iterate for the geodesic can fail to converge.
        const QiblaDirection antipode = qiblaFrom(-kKaabaLatitude, kKaabaLongitude - 180);
        QVERIFY(antipode.distance > 2.0e7 && antipode.distance < 2.01e7);
    }

    void latitudeBeyondThePoleIsNaN()
    {
        // A latitude outside the valid range is neither clamped nor thrown on; both results come
        // out as NaN and cannot pass for a real direction.
        const QiblaDirection q = qiblaFrom(91, 0);
        QVERIFY(std::isnan(q.distance));
        QVERIFY(std::isnan(q.bearing));  // NaN keeps the bearing branch
    }

    void decimalYear_data()
    {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<double>("year");
        QTest::newRow("new year") << QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC) << 2025.0;
        // 2 July is 183 days after 1 January in a leap year, exactly half of 366. Dividing by 365
        // would miss it.
        QTest::newRow("leap mid-year") << QDateTime(QDate(2024, 7, 2), QTime(0, 0), Qt::UTC) << 2024.5;
        QTest::newRow("last second") << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59), Qt::UTC)
                                     << 2025 + (365.0 * 86400 - 1) / (365.0 * 86400);
    }
    void decimalYear()
    {
        QFETCH(QDateTime, instant);
        QFETCH(double, year);
        // The qualifier is needed because the test slot of the same name hides the function;
        // splitDistance below needs it too.
        QCOMPARE(velu::decimalYear(instant), year);
    }

    void tableIsWmm2025()
    {
        // Degrees 1 to 12 with orders 0 to n make 2 + 3 + ... + 13 = 90 rows.
        QCOMPARE(kWmm2025.size(), size_t(90));
        const WmmRow& first = kWmm2025.front();
        QCOMPARE(first.n, 1);
        QCOMPARE(first.m, 0);
        QCOMPARE(first.g, -29351.8);
        QCOMPARE(first.h, 0.0);
        QCOMPARE(first.gDot, 12.0);
        QCOMPARE(first.hDot, 0.0);
        QCOMPARE(kWmm2025[1].h, 4545.4);
        QCOMPARE(kWmm2025[1].hDot, -21.5);
        QCOMPARE(kWmm2025[2].g, -2556.6);
        // The rows must be complete and in this order, which puts (n, m) at index n(n + 1)/2 + m -
        // 1; (2, 0), for example, is at index 2.
        int i = 0;
        for (int n = 1; n <= 12; ++n) {
            for (int m = 0; m <= n; ++m, ++i) {
                QCOMPARE(kWmm2025[i].n, n);
                QCOMPARE(kWmm2025[i].m, m);
            }
        }
    }

    // NOAA's published WMM2025 test values, within 0.01 degrees; the points
    // carry heights, the single sea-level one also goes through the public form.
    void declinationMatchesNoaa()
    {
        QFile file(test::sourcePath("tests/features/qibla/domain/wmm2025_values.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        int points = 0;
        int seaLevel = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith('#') || line.startsWith("date")) {
                continue;
            }
            const QStringList f = line.split(',');
            // The columns are the decimal year, height, latitude, longitude and expected
            // declination.
            QCOMPARE(f.size(), 5);
            const double year = f[0].toDouble();
            const double height = f[1].toDouble();
            const double lat = f[2].toDouble();
            const double lon = f[3].toDouble();
            const double expected = f[4].toDouble();
            const double got = declinationDegAtHeight(year, lat, lon, height);
            // The tiny extra allowance keeps a difference of exactly 0.01 from failing through
            // binary rounding.
            QVERIFY2(std::abs(got - expected) <= 0.01 + 1e-9,
                     qPrintable(QStringLiteral("%1: %2 instead of %3").arg(line).arg(got, 0, 'f', 4).arg(expected)));
            if (height == 0) {
                QCOMPARE(declinationDeg(year, lat, lon), got);
                ++seaLevel;
            }
            ++points;
        }
        // An empty or shortened file would pass the loop without testing much, so the number of
        // points is fixed.
        QCOMPARE(points, 100);
        QVERIFY(seaLevel >= 1);
    }

    void declinationExtrapolates()
    {
        const double at2030 = declinationDeg(2030, 51.5, -0.13);
        // Past 2030 the model goes on computing: the result stays finite and is not held at its
        // 2030 value.
        const double at2035 = declinationDeg(2035, 51.5, -0.13);
        QVERIFY(std::isfinite(at2035));
        QVERIFY(at2035 != at2030);
        // Between 2025 and 2030 the coefficients move linearly: London drifts east.
        QVERIFY(declinationDeg(2025, 51.5, -0.13) < at2030);
    }

    // The distance is rounded to whole centimetres before it is split. 999.996 m is 99999.6 cm,
    // rounds to 100000 and gives 1 km 0 m 0 cm; rounding only the centimetres would leave 999 m
    // and 100 cm. 12.345 m is 1234.5 cm, and the half goes up to 1235: 12 m 35 cm.
    void splitDistance_data()
    {
        QTest::addColumn<double>("metres");
        QTest::addColumn<qint64>("km");
        QTest::addColumn<qint64>("m");
        QTest::addColumn<qint64>("cm");
        QTest::newRow("1234.567") << 1234.567 << qint64(1) << qint64(234) << qint64(57);
        QTest::newRow("999.996 rounds up") << 999.996 << qint64(1) << qint64(0) << qint64(0);
        QTest::newRow("12.345 half away") << 12.345 << qint64(0) << qint64(12) << qint64(35);
        QTest::newRow("2000 km") << 2000000.0 << qint64(2000) << qint64(0) << qint64(0);
        QTest::newRow("1 m") << 1.0 << qint64(0) << qint64(1) << qint64(0);
    }
    void splitDistance()
    {
        QFETCH(double, metres);
        QFETCH(qint64, km);
        QFETCH(qint64, m);
        QFETCH(qint64, cm);
        const DistanceSplit s = velu::splitDistance(metres);
        QCOMPARE(s.km, km);
        QCOMPARE(s.m, m);
        QCOMPARE(s.cm, cm);
    }
};

QTEST_GUILESS_MAIN(QiblaGeometryTest)
#include "test_qibla_geometry.moc"
