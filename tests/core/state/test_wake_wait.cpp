#include "core/state/wake_wait.h"
#include "core/state/waker.h"
#include "support/event_loop.h"
#include "support/run_task.h"

#include <QTest>
#include <QTimer>

using namespace velu;
using namespace std::chrono_literals;
using velu::test::runTask;

namespace {

// Waits as a hold does: until nothing is pending, woken by `waker` after each
// change; `wakes` counts the times it looked again.
QCoro::Task<void> drain(const int& pending, Waker& waker, int& wakes)
{
    WakeWait wait;
    QObject::connect(&waker, &Waker::woken, &wait, &WakeWait::wake);
    while (pending > 0) {
        co_await wait.next();
        ++wakes;
    }
}

// What awaits the wait and goes on once it has ended.
QCoro::Task<void> hold(const int& pending, Waker& waker, int& wakes, bool& drained)
{
    co_await drain(pending, waker, wakes);
    drained = true;
}

}  // namespace

class WakeWaitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The last two changes end in one turn, each with its wake: the wait ends
    // on the first delivery, and the second must reach nothing that has gone
    // (the wait's coroutine has ended, and the one awaiting it moves on).
    void twoWakesInATurnEndTheWaitOnce()
    {
        for (int round = 0; round < 50; ++round) {
            Waker waker;
            int pending = 2;
            int wakes = 0;
            bool drained = false;
            QTimer::singleShot(0, &waker, [&] {
                pending = 1;
                waker.wake();
                pending = 0;
                waker.wake();
            });
            runTask(hold(pending, waker, wakes, drained));
            QVERIFY(drained);
            QVERIFY(test::drainEventLoop());
            QCOMPARE(wakes, 1);
        }
    }

    // Wakes that come while the waiter still has to wait resume it once a
    // turn, and it waits on until the change it waits for.
    void wakesInATurnResumeTheWaiterOnce()
    {
        Waker waker;
        int pending = 3;
        int wakes = 0;
        bool drained = false;
        QCoro::Task<void> task = hold(pending, waker, wakes, drained);
        pending = 2;
        waker.wake();
        pending = 1;
        waker.wake();
        QVERIFY(test::drainEventLoop());
        QCOMPARE(wakes, 1);
        QVERIFY(!drained);
        pending = 0;
        waker.wake();
        runTask(std::move(task));
        QVERIFY(drained);
        QCOMPARE(wakes, 2);
    }

    // A wake with no waiter is dropped: the wait after it waits for the next.
    void wakeWithNoWaiterIsDropped()
    {
        WakeWait wait;
        wait.wake();
        bool ended = false;
        auto waitOnce = [&]() -> QCoro::Task<void> {
            co_await wait.next();
            ended = true;
        };
        QCoro::Task<void> task = waitOnce();
        QVERIFY(test::drainEventLoop());
        QVERIFY(!ended);
        wait.wake();
        runTask(std::move(task));
        QVERIFY(ended);
    }

    // A time limit ends a wait that nothing wakes.
    void unwokenWaitEndsAtItsLimit()
    {
        WakeWait wait;
        auto waitOnce = [&]() -> QCoro::Task<void> { co_await wait.next(1ms); };
        runTask(waitOnce());
    }

    // One waiter at a time: a second is refused, the first still woken.
    void secondWaiterIsRefused()
    {
        WakeWait wait;
        bool ended = false;
        auto waitOnce = [&]() -> QCoro::Task<void> {
            co_await wait.next();
            ended = true;
        };
        QCoro::Task<void> first = waitOnce();
        auto second = [&]() -> QCoro::Task<void> { co_await wait.next(); };
        QVERIFY_THROWS_EXCEPTION(std::logic_error, runTask(second()));
        wait.wake();
        runTask(std::move(first));
        QVERIFY(ended);
    }
};

QTEST_GUILESS_MAIN(WakeWaitTest)
#include "test_wake_wait.moc"
