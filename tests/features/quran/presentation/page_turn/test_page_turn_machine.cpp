/*
 * Table-driven checks of the state behind a page turn: a signed turn value, the shown page and
 * whether a settle is running. A drag moves the value. A release, or a tap on an edge zone, yields
 * a settle with a target and a duration. The caller then feeds animated values, calls finishSettle
 * to move the page and endSettle to accept input again. The tests walk that order and probe its
 * limits: the first and last page, the thresholds and input that arrives mid-settle.
 */
#include "features/quran/presentation/page_turn/page_turn_machine.h"

#include <QTest>

using namespace velu;

namespace {

// Pixels become turn fractions through this width, so a 100 px drag is 0.25 of a turn. The
// expected values in the tables depend on it.
constexpr double kWidth = 400;
constexpr int kCount = 604;

// A machine on `page` after the drags (pixels), not settling.
PageTurnMachine dragged(int page, std::initializer_list<double> drags)
{
    PageTurnMachine m(page, kCount);
    for (double dx : drags)
        m.drag(dx, kWidth);
    return m;
}

}  // namespace

// Lets Qt Test carry the optional through addColumn and QFETCH, which pass values by meta-type.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<int>)

class PageTurnMachineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The turn value follows the finger within the turns the page allows.
    void dragFollowsWithinBounds_data();
    // Qt Test calls the matching _data function first, then runs this once per row.
    void dragFollowsWithinBounds();
    // Release picks the turn by distance or fling speed, and only turns that exist.
    void releaseChoosesTarget_data();
    void releaseChoosesTarget();
    // Taps turn from the edge zones only, from a small lift.
    void tapTurnsFromEdges_data();
    void tapTurnsFromEdges();
    // A settle takes time proportional to its distance, within bounds, none with reduced motion.
    void settleDuration_data();
    void settleDuration();
    // A completed turn moves the page by its target; a fall-back keeps it.
    void finishMovesPage_data();
    void finishMovesPage();
    // While settling, drags, releases, taps and pages from outside are ignored.
    void settlingIgnoresInput();
    // A page from outside is taken at once when flat or dragging.
    void takesPageFromOutside();
};

void PageTurnMachineTest::dragFollowsWithinBounds_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<double>>("drags");
    QTest::addColumn<double>("value");

    QTest::newRow("forward") << 10 << QList<double>{40, 60} << 0.25;
    QTest::newRow("back") << 10 << QList<double>{-100} << -0.25;
    // 600 px would be 1.5 turns; the value stops at one whole turn.
    QTest::newRow("forward clamped") << 10 << QList<double>{300, 300} << 1.0;
    QTest::newRow("back clamped") << 10 << QList<double>{-900} << -1.0;
    // 80 - 120 = -40 px, so -0.1: one drag may cross flat and become a turn the other way.
    QTest::newRow("pulled back past flat") << 10 << QList<double>{80, -120} << -0.1;
    QTest::newRow("page 1 no back") << 1 << QList<double>{-80} << 0.0;
    QTest::newRow("page 1 forward") << 1 << QList<double>{80} << 0.2;
    // The sum is -120 px, or -0.3, but page 1 has nothing before it, so the value stops at flat.
    QTest::newRow("page 1 forward then back past flat") << 1 << QList<double>{80, -200} << 0.0;
    QTest::newRow("last page no forward") << kCount << QList<double>{80} << 0.0;
    QTest::newRow("last page back") << kCount << QList<double>{-80} << -0.2;
}

void PageTurnMachineTest::dragFollowsWithinBounds()
{
    QFETCH(int, page);
    QFETCH(QList<double>, drags);
    QFETCH(double, value);
    PageTurnMachine m(page, kCount);
    for (double dx : drags)
        m.drag(dx, kWidth);
    // QCOMPARE's tolerance for doubles is relative, so rows that expect 0.0 need an exact zero.
    QCOMPARE(m.value(), value);
    QCOMPARE(m.shownPage(), page);
    QVERIFY(!m.isSettling());
}

void PageTurnMachineTest::releaseChoosesTarget_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<double>("drag");
    QTest::addColumn<double>("velocity");  // widths per second
    QTest::addColumn<int>("target");

    QTest::newRow("past a quarter, slow") << 10 << 104.0 << 0.0 << 1;
    QTest::newRow("0.2 slow falls back") << 10 << 80.0 << 0.5 << 0;
    QTest::newRow("0.2 fast right turns") << 10 << 80.0 << 1.25 << 1;
    // Both thresholds are strict: 100 / 400 is exactly 0.25 and does not turn, and neither does a
    // fling of exactly 1.2 widths per second in the next row.
    QTest::newRow("exactly a quarter falls back") << 10 << 100.0 << 0.0 << 0;
    QTest::newRow("exactly 1.2 widths falls back") << 10 << 80.0 << 1.2 << 0;
    QTest::newRow("flat, fast right fling turns") << 10 << 0.0 << 2.0 << 1;
    QTest::newRow("flat, fast left fling turns back") << 10 << 0.0 << -2.0 << -1;
    QTest::newRow("back past a quarter") << 10 << -120.0 << 0.0 << -1;
    QTest::newRow("back 0.2 fast left") << 10 << -80.0 << -1.3 << -1;
    // A fling against the drag cancels the turn. It does not carry on to the page on the other
    // side, even at 3 widths per second.
    QTest::newRow("forward drag, left fling: falls back") << 10 << 40.0 << -3.0 << 0;
    QTest::newRow("back drag, right fling: falls back") << 10 << -40.0 << 3.0 << 0;
    // The drag is already clamped to 0 here, and the fling finds no page to go to, so the target
    // stays 0.
    QTest::newRow("page 1 fast left fling") << 1 << -80.0 << -5.0 << 0;
    QTest::newRow("last page fast right fling") << kCount << 80.0 << 5.0 << 0;
    QTest::newRow("last page back") << kCount << -200.0 << 0.0 << -1;
    QTest::newRow("page 1 forward") << 1 << 200.0 << 0.0 << 1;
}

void PageTurnMachineTest::releaseChoosesTarget()
{
    QFETCH(int, page);
    QFETCH(double, drag);
    QFETCH(double, velocity);
    QFETCH(int, target);
    PageTurnMachine m = dragged(page, {drag});
    // Read before the release, because the duration depends on the distance left. From 104 px the
    // value is 0.26, which leaves 0.74 of a turn, or 311 ms at 420 ms a turn.
    const double from = m.value();
    const auto settle = m.release(velocity * kWidth, kWidth);
    // A fall-back is a settle too, with target 0, so the result is set in every row.
    QVERIFY(settle);
    QCOMPARE(settle->target, target);
    QCOMPARE(settle->turns(), target != 0);
    QCOMPARE(settle->durationMs, PageTurnMachine::settleDuration(std::abs(target - from), false));
    QVERIFY(m.isSettling());
}

void PageTurnMachineTest::tapTurnsFromEdges_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<double>("at");  // fraction of the width
    QTest::addColumn<std::optional<int>>("target");

    QTest::newRow("17% forward") << 10 << 0.17 << std::optional<int>(1);
    QTest::newRow("left edge forward") << 10 << 0.0 << std::optional<int>(1);
    QTest::newRow("18% nothing") << 10 << 0.18 << std::optional<int>();
    QTest::newRow("50% nothing") << 10 << 0.5 << std::optional<int>();
    QTest::newRow("82% nothing") << 10 << 0.82 << std::optional<int>();
    QTest::newRow("83% back") << 10 << 0.83 << std::optional<int>(-1);
    QTest::newRow("page 1 83% nothing") << 1 << 0.83 << std::optional<int>();
    QTest::newRow("page 1 17% forward") << 1 << 0.17 << std::optional<int>(1);
    QTest::newRow("last page 17% nothing") << kCount << 0.17 << std::optional<int>();
    QTest::newRow("last page 83% back") << kCount << 0.83 << std::optional<int>(-1);
}

void PageTurnMachineTest::tapTurnsFromEdges()
{
    QFETCH(int, page);
    QFETCH(double, at);
    QFETCH(std::optional<int>, target);
    PageTurnMachine m(page, kCount);
    const auto settle = m.tap(at * kWidth, kWidth);
    // A failed QCOMPARE returns from the function, so the dereferences further down run only when
    // both optionals hold a value.
    QCOMPARE(settle.has_value(), target.has_value());
    if (!target) {
        QCOMPARE(m.value(), 0.0);
        QVERIFY(!m.isSettling());
        return;
    }
    QCOMPARE(settle->target, *target);
    QCOMPARE(m.value(), *target * PageTurnMachine::kTapLift);
    // The lift has already covered a little of the way: 0.98 of a turn is left, and 0.98 × 420 =
    // 411.6 rounds to 412.
    QCOMPARE(settle->durationMs, 412);
    QVERIFY(m.isSettling());
}

void PageTurnMachineTest::settleDuration_data()
{
    QTest::addColumn<double>("distance");
    QTest::addColumn<bool>("reduced");
    QTest::addColumn<int>("ms");

    QTest::newRow("full turn") << 1.0 << false << 420;
    QTest::newRow("tap turn") << 0.98 << false << 412;
    QTest::newRow("half") << 0.5 << false << 210;
    // 0.3012 × 420 = 126.504; cutting off the fraction would give 126.
    QTest::newRow("rounds to nearest") << 0.3012 << false << 127;
    QTest::newRow("nothing to go: at least 1 ms") << 0.0 << false << 1;
    // 0.21 ms would round to 0, so the 1 ms minimum applies.
    QTest::newRow("tiny") << 0.0005 << false << 1;
    // Reduced motion overrides that minimum.
    QTest::newRow("reduced motion") << 1.0 << true << 0;
    QTest::newRow("more than a turn is capped") << 1.5 << false << 420;
}

void PageTurnMachineTest::settleDuration()
{
    QFETCH(double, distance);
    QFETCH(bool, reduced);
    QFETCH(int, ms);
    QCOMPARE(PageTurnMachine::settleDuration(distance, reduced), ms);
}

void PageTurnMachineTest::finishMovesPage_data()
{
    QTest::addColumn<double>("drag");
    QTest::addColumn<std::optional<int>>("newPage");

    QTest::newRow("forward") << 200.0 << std::optional<int>(11);
    QTest::newRow("back") << -200.0 << std::optional<int>(9);
    QTest::newRow("fall back") << 20.0 << std::optional<int>();
}

void PageTurnMachineTest::finishMovesPage()
{
    QFETCH(double, drag);
    QFETCH(std::optional<int>, newPage);
    PageTurnMachine m = dragged(10, {drag});
    QVERIFY(m.release(0, kWidth));
    // An arbitrary mid-animation value. The page must follow the settle's target instead: the back
    // row still ends on 9 although the value is positive here.
    m.setAnimatedValue(0.7);
    QCOMPARE(m.finishSettle(), newPage);
    QCOMPARE(m.value(), 0.0);
    QCOMPARE(m.shownPage(), newPage.value_or(10));
    // Still settling while the change is reported.
    QVERIFY(m.isSettling());
    QVERIFY(!m.takePage(300));
    m.endSettle();
    QVERIFY(!m.isSettling());
    // With the settle ended there is no target left, so a second finish reports no page.
    QCOMPARE(m.finishSettle(), std::optional<int>());
}

void PageTurnMachineTest::settlingIgnoresInput()
{
    PageTurnMachine m(10, kCount);
    m.setReducedMotion(true);
    const auto settle = m.tap(10, kWidth);
    QVERIFY(settle);
    // Zero duration does not end the settle. The machine keeps refusing input until the caller
    // finishes it.
    QCOMPARE(settle->durationMs, 0);
    m.setAnimatedValue(0.5);
    m.drag(100, kWidth);
    QCOMPARE(m.value(), 0.5);
    QCOMPARE(m.release(5000, kWidth), std::nullopt);
    // 390 px is 0.975 of the width, inside the back zone, so only the running settle can refuse
    // this tap.
    QCOMPARE(m.tap(390, kWidth), std::nullopt);
    QVERIFY(!m.takePage(42));
    QCOMPARE(m.shownPage(), 10);
    // The first tap's target survived the ignored input: 10 + 1.
    QCOMPARE(m.finishSettle(), std::optional<int>(11));
}

void PageTurnMachineTest::takesPageFromOutside()
{
    PageTurnMachine m = dragged(10, {60});
    // The page already shown is refused and leaves the drag in place at 60 / 400 = 0.15; a
    // different page drops the drag.
    QVERIFY(!m.takePage(10));
    QCOMPARE(m.value(), 0.15);
    QVERIFY(m.takePage(42));
    QCOMPARE(m.shownPage(), 42);
    QCOMPARE(m.value(), 0.0);
    // Flat again: a tap needs a flat page and now gets one.
    QVERIFY(m.tap(10, kWidth));
}

// The machine needs no window or GUI application, so a core application is enough.
QTEST_GUILESS_MAIN(PageTurnMachineTest)
#include "test_page_turn_machine.moc"
