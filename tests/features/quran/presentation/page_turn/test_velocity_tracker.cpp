#include "features/quran/presentation/page_turn/velocity_tracker.h"

#include <QTest>

using namespace velu;

namespace {

struct Sample {
    qint64 time;
    double x;
};

}  // namespace

Q_DECLARE_METATYPE(QList<Sample>)

class VelocityTrackerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The fling velocity at release from the recent pointer positions.
    void velocityAtRelease_data();
    void velocityAtRelease();
};

void VelocityTrackerTest::velocityAtRelease_data()
{
    QTest::addColumn<QList<Sample>>("samples");
    QTest::addColumn<double>("velocity");

    const auto steady = [](double pxPerMs, int count, qint64 step) {
        QList<Sample> s;
        for (int i = 0; i < count; ++i)
            s.append({1000 + i * step, 10 + pxPerMs * double(i * step)});
        return s;
    };
    QTest::newRow("one sample") << QList<Sample>{{5, 10}} << 0.0;
    QTest::newRow("two samples") << QList<Sample>{{0, 0}, {10, 5}} << 500.0;
    QTest::newRow("steady right") << steady(0.6, 8, 8) << 600.0;
    QTest::newRow("steady left") << steady(-1.5, 6, 10) << -1500.0;
    QTest::newRow("samples a millisecond apart") << steady(2.0, 5, 1) << 2000.0;
    // x = 10 + 0.002·t² (t in ms from the first sample): 0.004·t px/ms at the end.
    QList<Sample> accelerating;
    for (qint64 t = 0; t <= 60; t += 10)
        accelerating.append({t, 10 + 0.002 * double(t * t)});
    QTest::newRow("accelerating, read at the end") << accelerating << 240.0;
    QTest::newRow("below fling speed") << steady(0.03, 6, 10) << 0.0;
    QTest::newRow("capped") << steady(20.0, 6, 10) << 8000.0;
    QTest::newRow("capped left") << steady(-20.0, 6, 10) << -8000.0;
    // A fast move, then the pointer rests 60 ms before release: no fling.
    QList<Sample> rested = steady(3.0, 5, 10);
    rested.append({rested.last().time + 60, rested.last().x});
    QTest::newRow("rested before release") << rested << 0.0;
    // Only the last 100 ms count: an old leftward move is forgotten.
    QList<Sample> turned{{0, 400}, {30, 300}, {60, 200}};
    for (qint64 t = 90; t <= 190; t += 20)
        turned.append({t, 200 + (t - 90) * 1.0});
    QTest::newRow("older than the horizon ignored") << turned << 1000.0;
    QTest::newRow("same instant") << QList<Sample>{{7, 0}, {7, 50}, {7, 90}} << 0.0;
}

void VelocityTrackerTest::velocityAtRelease()
{
    QFETCH(QList<Sample>, samples);
    QFETCH(double, velocity);
    VelocityTracker tracker;
    tracker.add(-5000, 123);  // a previous gesture, cleared by reset
    tracker.reset();
    for (const Sample& s : samples)
        tracker.add(s.time, s.x);
    const double v = tracker.velocity();
    QVERIFY2(std::abs(v - velocity) < 1e-6 * std::max(1.0, std::abs(velocity)), qPrintable(QString::number(v)));
}

QTEST_GUILESS_MAIN(VelocityTrackerTest)
#include "test_velocity_tracker.moc"
