// The counting session's transitions, its clocks and its stored JSON form.
#include "features/zikr/domain/zikr_session.h"
#include "features/zikr/domain/zikr_session_json.h"

#include <QTest>

using namespace velu;
using namespace std::chrono;

namespace {

// Drives a counting session through taps, pauses and storage at instants offset from this base, so
// no clock is read and times compare exactly. A session starts from the items that phrases()
// builds, and tap, pause and resume return a new session and leave the old one as it was, so a
// step takes effect only if its result is kept. The JSON tests write a session as text, parse that
// text and compare the result with the session it came from.
const UtcInstant t0 = UtcInstant(sys_days(year(2025) / 3 / 7)) + hours(10);

// Items are named A, B, C in the order of the targets, which makes their signatures predictable,
// such as p:Ax33|p:Bx34.
QList<ZikrItem> phrases(std::initializer_list<int> targets)
{
    QList<ZikrItem> items;
    char name = 'A';
    for (int t : targets)
        items << ZikrItem{PhraseSource{QString(QChar(name++))}, t};
    return items;
}

// Goes through the written text, so a round trip covers the serialised form as well as the reader.
nlohmann::json storedObject(const ZikrSession& s)
{
    return nlohmann::json::parse(s.toJsonText().toStdString());
}

}  // namespace

class TestZikrSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tapsRunThroughTheItems();
    void pausedTapResumes();
    void pauseAndResume();
    void clocks();
    void signatures();
    void jsonRoundTrip();
    void jsonKeyOrderAndForm();
    void corruptJson_data();
    void corruptJson();
    void consistency_data();
    void consistency();
};

// Targets 3 and 1: count, count, itemComplete, sessionComplete, then none.
void TestZikrSession::tapsRunThroughTheItems()
{
    ZikrSession s = ZikrSession::start(phrases({3, 1}), t0, 7);
    QCOMPARE(s.resumedAt, t0);
    const QList<ZikrEvent> expected{ZikrEvent::count, ZikrEvent::count, ZikrEvent::itemComplete,
                                    ZikrEvent::sessionComplete};
    // Pairs of item index and count after each tap. Finishing an item moves the index on and
    // resets the count, so the count does not rest at the target; an index equal to the number of
    // items means complete.
    const QList<QPair<int, int>> positions{{0, 1}, {0, 2}, {1, 0}, {2, 0}};
    for (int i = 0; i < 4; ++i) {
        const auto step = s.tap(t0 + seconds(i + 1));
        QCOMPARE(step.event, expected[i]);
        QCOMPARE(step.session.itemIndex, positions[i].first);
        QCOMPARE(step.session.count, positions[i].second);
        s = step.session;
    }
    QVERIFY(s.complete());
    // Completing stops the clock: the running stretch of 4 seconds moves into activeMs and
    // resumedAt is cleared.
    QVERIFY(!s.resumedAt);
    QCOMPARE(s.activeMs, 4000);
    const auto after = s.tap(t0 + seconds(9));
    QCOMPARE(after.event, ZikrEvent::none);
    QCOMPARE(after.session, s);

    // A target of 0 finishes its item on the first tap.
    QCOMPARE(ZikrSession::start(phrases({0, 2}), t0, 1).tap(t0).event, ZikrEvent::itemComplete);
}

void TestZikrSession::pausedTapResumes()
{
    // Two seconds are banked at the pause. The tap at 30 seconds restarts the clock from that
    // moment, so the 28 paused seconds are not counted.
    const ZikrSession paused = ZikrSession::start(phrases({5}), t0, 1).pause(t0 + seconds(2));
    const UtcInstant t = t0 + seconds(30);
    const ZikrSession tapped = paused.tap(t).session;
    QCOMPARE(tapped.resumedAt, t);
    QCOMPARE(tapped.running(t), milliseconds(2000));
}

void TestZikrSession::pauseAndResume()
{
    const ZikrSession s = ZikrSession::start(phrases({5}), t0, 1);
    const ZikrSession paused = s.pause(t0 + microseconds(2'999'900));
    // 2999.9 ms is cut to whole milliseconds, not rounded.
    QCOMPARE(paused.activeMs, 2999);
    QVERIFY(!paused.resumedAt);
    // A second pause changes nothing; the 48 seconds in between are not added.
    QCOMPARE(paused.pause(t0 + seconds(50)), paused);
    const ZikrSession resumed = s.resume(t0 + seconds(5));
    // Resuming a running session keeps its first instant. Moving it to 5 seconds would lose the
    // time already run.
    QCOMPARE(resumed.resumedAt, t0);
}

void TestZikrSession::clocks()
{
    const ZikrSession paused = ZikrSession::start(phrases({5}), t0, 1).pause(t0 + seconds(3));
    QCOMPARE(paused.running(t0 + seconds(100)), milliseconds(3000));
    QCOMPARE(paused.running(t0 + seconds(9000)), milliseconds(3000));
    // Elapsed time is measured from the start and includes pauses, unlike running time.
    QCOMPARE(paused.elapsed(t0 + seconds(100)), seconds(100));
    const ZikrSession done = ZikrSession::start(phrases({1}), t0, 1).tap(t0 + seconds(1)).session;
    QVERIFY(done.complete());
    // It also goes on after completion: the last tap came at 1 second, and 60 are reported.
    QCOMPARE(done.elapsed(t0 + seconds(60)), seconds(60));
}

void TestZikrSession::signatures()
{
    const QList<ZikrItem> items = phrases({33, 34});
    QCOMPARE(sessionSignature(items), QStringLiteral("p:Ax33|p:Bx34"));
    const ZikrSession s = ZikrSession::start(items, t0, 1);
    QVERIFY(s.matches(items));
    // The phrases agree and one target differs, which is enough to refuse the match.
    QVERIFY(!s.matches(phrases({33, 33})));
}

void TestZikrSession::jsonRoundTrip()
{
    // The odd microseconds check that the stored start keeps more than milliseconds.
    ZikrSession s = ZikrSession::start(phrases({33, 33, 34}), t0 + microseconds(123'456), 12);
    s = s.tap(t0 + seconds(1)).session;
    const std::optional<ZikrSession> back = zikrSessionFromJson(storedObject(s));
    QVERIFY(back);
    QCOMPARE(*back, s);
    // 5,000,001 - 123,456 microseconds is 4876.545 ms. The fraction is gone before storing, so the
    // session read back can be equal.
    const ZikrSession paused = s.pause(t0 + microseconds(5'000'001));
    const std::optional<ZikrSession> pausedBack = zikrSessionFromJson(storedObject(paused));
    QVERIFY(pausedBack);
    QCOMPARE(*pausedBack, paused);
    QVERIFY(!pausedBack->resumedAt);
}

void TestZikrSession::jsonKeyOrderAndForm()
{
    ZikrSession s = ZikrSession::start(phrases({3}), t0 + milliseconds(5), 12);
    // Set by hand to get an instant that does not end on a whole millisecond: it is written with
    // six decimals, while the start above needs three.
    s.resumedAt = t0 + microseconds(1'000'250);
    // Compared byte for byte, so key order and spacing are part of the stored form.
    QCOMPARE(s.toJsonText(), QByteArray(R"({"zikrId":12,"signature":"p:Ax3","repeats":[3],"itemIndex":0,"count":0,)"
                                        R"("startedAt":"2025-03-07T10:00:00.005Z","activeMs":0,)"
                                        R"("resumedAt":"2025-03-07T10:00:01.000250Z"})"));
    // A paused session keeps the key with null. The reader refuses a missing key, so leaving it
    // out would make the session unreadable.
    QCOMPARE(s.pause(t0 + seconds(2)).toJsonText().right(17), QByteArray(R"("resumedAt":null})"));
}

void TestZikrSession::corruptJson_data()
{
    QTest::addColumn<QByteArray>("text");
    // Each damaged row edits a copy of this valid text. If the written form changes and a
    // replacement finds nothing, the text stays valid and the row fails, which shows that the row
    // needs updating.
    const QByteArray good = ZikrSession::start(phrases({3}), t0, 4).toJsonText();
    QTest::newRow("good") << good;
    QTest::newRow("resumedAt missing") << QByteArray(good).replace(R"(,"resumedAt":"2025-03-07T10:00:00.000Z")", "");
    QTest::newRow("count a string") << QByteArray(good).replace(R"("count":0)", R"("count":"0")");
    QTest::newRow("count fractional") << QByteArray(good).replace(R"("count":0)", R"("count":0.5)");
    QTest::newRow("repeats of strings") << QByteArray(good).replace(R"("repeats":[3])", R"("repeats":["3"])");
    // The replaced text occurs in both instants, so month 13 lands in each.
    QTest::newRow("bad date") << QByteArray(good).replace("2025-03-07T10", "2025-13-07T10");
    QTest::newRow("signature a number") << QByteArray(good).replace(R"("p:Ax3")", "5");
    // Dropping the closing brace makes the text unparsable, while the array below is valid JSON of
    // the wrong type.
    QTest::newRow("not JSON") << QByteArray(good).chopped(1);
    QTest::newRow("an array") << QByteArray("[") + good + "]";
}

void TestZikrSession::corruptJson()
{
    QFETCH(QByteArray, text);
    const bool good = QByteArray(QTest::currentDataTag()) == "good";
    // With exceptions off, a failed parse gives a discarded value instead of throwing, and the
    // reader has to refuse that too.
    QCOMPARE(zikrSessionFromJson(nlohmann::json::parse(text.toStdString(), nullptr, false)).has_value(), good);
}

void TestZikrSession::consistency_data()
{
    QTest::addColumn<int>("itemIndex");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("consistent");
    QTest::newRow("start") << 0 << 0 << true;
    // 33 is the highest count that can stand on an item with target 34, because the next tap moves
    // on.
    QTest::newRow("last count") << 1 << 33 << true;
    QTest::newRow("count at target") << 1 << 34 << false;
    QTest::newRow("negative count") << 0 << -1 << false;
    QTest::newRow("negative index") << -1 << 0 << false;
    // Index 2 of two items is the finished state, valid with a count of 0.
    QTest::newRow("complete") << 2 << 0 << true;
    QTest::newRow("past the end") << 3 << 0 << false;
}

void TestZikrSession::consistency()
{
    QFETCH(int, itemIndex);
    QFETCH(int, count);
    QFETCH(bool, consistent);
    ZikrSession s = ZikrSession::start(phrases({33, 34}), t0, 1);
    // The fields are written directly, since tapping cannot produce negative or overshot
    // positions.
    s.itemIndex = itemIndex;
    s.count = count;
    QCOMPARE(s.isConsistent(), consistent);
}

QTEST_GUILESS_MAIN(TestZikrSession)
#include "test_zikr_session.moc"
