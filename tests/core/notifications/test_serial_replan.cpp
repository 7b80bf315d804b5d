#include "core/notifications/serial_replan.h"
#include "support/event_loop.h"
#include "support/run_task.h"

#include <QTest>
#include <QTimer>

#include <qcorotimer.h>

using namespace velu;
using namespace std::chrono_literals;
using velu::test::runTask;

class SerialReplanTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Requests that come while a run goes on share one more run. When that run
    // does not suspend, it finishes in the same turn as the first: both of its
    // signals reach waiters whose requests have completed with the first.
    void requestsWhileRunningShareOneMoreRun()
    {
        for (int round = 0; round < 20; ++round) {
            int runs = 0;
            SerialReplan replan([&runs]() -> QCoro::Task<void> {
                // The first run waits a turn; the one after it does not.
                if (runs++ == 0) {
                    QTimer timer;
                    timer.setSingleShot(true);
                    timer.start(0ms);
                    co_await timer;
                }
            });
            int idles = 0;
            connect(&replan, &SerialReplan::idle, this, [&idles] { ++idles; });
            QCoro::Task<void> first = replan.request();
            QVERIFY(replan.isRunning());
            QCoro::Task<void> second = replan.request();
            QCoro::Task<void> third = replan.request();
            runTask(std::move(first));
            runTask(std::move(second));
            runTask(std::move(third));
            QVERIFY(test::drainEventLoop());
            QCOMPARE(runs, 2);
            QCOMPARE(idles, 1);
            QVERIFY(!replan.isRunning());
        }
    }
};

QTEST_GUILESS_MAIN(SerialReplanTest)
#include "test_serial_replan.moc"
