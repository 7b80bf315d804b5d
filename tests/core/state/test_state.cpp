/*
 * Exercises providers, scopes and listeners, from plain rebuilds to futures, streams, retries and
 * disposal. The providers are constants shared by the tests, while their state belongs to a Scope,
 * so a test with a new Scope starts from fresh values. The counter is the source of change:
 * setting it rebuilds the providers that watch it and notifies their listeners. The run counts are
 * plain globals that survive a Scope, so a test that compares them sets them first. Asynchronous
 * results need a running event loop, hence the polling checks.
 */
#include "core/state/state.h"
#include "support/event_loop.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <qcorotimer.h>

using namespace velu;
using namespace std::chrono_literals;

namespace {

int counterBuilds = 0;

// The smallest possible source of state: it starts at 0 and set() lets a test change it from
// outside.
class Counter : public Notifier<int> {
public:
    int build() override
    {
        ++counterBuilds;
        return 0;
    }
    void set(int v) { setState(v); }
};

const NotifierProvider<Counter> counterProvider{"counterProvider"};
const Provider<int> doubledProvider{"doubledProvider", [](Ref& ref) { return ref.watch(counterProvider) * 2; }};
// Has no value of its own. Reading it in a scope without an override throws a std::logic_error.
const Provider<QString> requiredProvider = Provider<QString>::requiresOverride("requiredProvider");

// The timer lives in the coroutine's frame, so it stays alive for as long as the wait lasts.
QCoro::Task<void> sleep(std::chrono::milliseconds ms)
{
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    co_await t;
}

// Counts runs that have started, while futureDone counts those that got past their sleep. The gap
// between them is the runs still waiting.
int futureRuns = 0;
int futureDone = 0;
// The result tells which run made it: base * 10 + run gives 12 for the second run with the counter
// at 1.
const FutureProvider<int> slowProvider{"slowProvider", [](Ref& ref) -> QCoro::Task<int> {
                                           // Read before the first suspension, so that the
                                           // dependency is known at once. After the sleep the
                                           // scope may be gone, and only locals and globals are
                                           // used.
                                           const int base = ref.watch(counterProvider);
                                           // Kept as a local copy, because a later run raises the
                                           // global while this one sleeps.
                                           const int run = ++futureRuns;
                                           // The first run is the slow one, so a second run
                                           // started meanwhile finishes before it and the first
                                           // result arrives stale.
                                           co_await sleep(run == 1 ? 50ms : 5ms);
                                           ++futureDone;
                                           co_return base * 10 + run;
                                       }};

// Loads for longer than any test runs.
const FutureProvider<int> endlessProvider{"endlessProvider", [](Ref&) -> QCoro::Task<int> {
                                              co_await sleep(1h);
                                              co_return 0;
                                          }};

int familyDisposals = 0;
// AutoDispose ends a member once nobody listens to it, and the hook counts how often that happens.
const ProviderFamily<Provider<QString>, int> labelProvider{"labelProvider",
                                                           [](Ref& ref, const int& n) {
                                                               ref.onDispose([] { ++familyDisposals; });
                                                               return QString::number(n);
                                                           },
                                                           AutoDispose};

// Counts attempts rather than failures: the successful third one raises it as well, so it ends at
// 3.
int failures = 0;
const FutureProvider<int> flakyProvider{"flakyProvider", [](Ref&) -> QCoro::Task<int> {
                                            co_await sleep(1ms);
                                            // Attempts 1 and 2 throw, attempt 3 returns 7.
                                            if (++failures < 3)
                                                throw std::runtime_error("flaky");
                                            co_return 7;
                                        }};
int brokenRuns = 0;
const FutureProvider<int> brokenProvider{"brokenProvider", [](Ref&) -> QCoro::Task<int> {
                                             ++brokenRuns;
                                             co_await sleep(1ms);
                                             // This kind of error counts as final, so retryRule
                                             // expects a single run.
                                             throw UnsupportedError("no compass");
                                         }};

const StreamProvider<int> ticksProvider{"ticksProvider", [](Ref& ref, StreamSink<int>& sink) {
                                            auto* timer = new QTimer;
                                            // Shared by pointer because a lambda that is not
                                            // mutable cannot change a captured value.
                                            auto count = std::make_shared<int>(0);
                                            QObject::connect(timer, &QTimer::timeout,
                                                             [sink, count] { sink.add(++*count); });
                                            timer->start(2);
                                            // The timer has no parent, so this hook is what frees
                                            // it. Deleting it also cuts the connection, after
                                            // which the sink is not called again.
                                            ref.onDispose([timer] { delete timer; });
                                        }};

}  // namespace

class StateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void watchRebuildsAndEqualStateIsSilent()
    {
        Scope scope;
        QCOMPARE(scope.read(doubledProvider), 0);
        QList<int> seen;
        scope.listen(
            doubledProvider, [&](int, int next) { seen << next; }, this);
        // Moves the doubled value from 0 to 6 and tells the listener once, before set() returns.
        scope.notifier(counterProvider).set(3);
        QCOMPARE(scope.read(doubledProvider), 6);
        scope.notifier(counterProvider).set(3);  // equal: nothing
        // A notification for the equal state would have made this {6, 6}.
        QCOMPARE(seen, QList<int>{6});
    }

    void overridesAndMissingOverride()
    {
        Scope bare;
        try {
            bare.read(requiredProvider);
            QFAIL("expected an error");
        } catch (const std::logic_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Override in main() or tests"));
        }
        Scope scope({requiredProvider.overrideWithValue("prefs"), counterProvider.overrideWith([] {
                         auto c = std::make_shared<Counter>();
                         return c;
                     })});
        QCOMPARE(scope.read(requiredProvider), QStringLiteral("prefs"));
    }

    void futureKeepsValueWhileReloadingAndDropsStaleResults()
    {
        futureRuns = 0;
        futureDone = 0;
        Scope scope;
        QList<AsyncValue<int>> states;
        scope.listen(
            slowProvider, [&](const AsyncValue<int>&, const AsyncValue<int>& v) { states << v; }, this);
        // Starts run 1 with the counter at 0, which would give 0 * 10 + 1 = 1.
        QVERIFY(scope.read(slowProvider).isLoading());
        // A dependency change while the first (slow) run is waiting: its result is stale.
        scope.notifier(counterProvider).set(1);
        QTRY_VERIFY(scope.read(slowProvider).isData());
        // Run 2 saw the counter at 1, so 1 * 10 + 2 = 12.
        QCOMPARE(scope.read(slowProvider).value(), 12);
        QTRY_COMPARE(futureDone, 2);  // the stale first run has finished too
        // Gives the late result of run 1 its chance to arrive. If it were not dropped, the value
        // would turn from 12 to 1.
        QVERIFY(test::drainEventLoop());
        QCOMPARE(scope.read(slowProvider).value(), 12);
        scope.notifier(counterProvider).set(2);
        const auto& reloading = scope.read(slowProvider);
        QVERIFY(reloading.isLoading());
        QVERIFY(reloading.hasValue());
        QCOMPARE(reloading.value(), 12);
        // Run 3 with the counter at 2 gives 23. Until it ends the old 12 is still readable, so the
        // check has to poll.
        QTRY_COMPARE(scope.read(slowProvider).valueOr(-1), 23);
    }

    // A listener told of the reload that a dependency's change starts reads
    // the provider itself (a list refilling from it): it gets the reloading
    // value, not an error for reading a provider in the middle of its build.
    void listenersReadTheirProviderAsItReloads()
    {
        futureRuns = 0;
        Scope scope;
        QTRY_VERIFY(scope.read(slowProvider).isData());
        QStringList errors;
        auto previous = setUncaughtErrorHandler(
            [&](std::exception_ptr e, const QString& where) { errors << where + ": " + describeError(e); });
        QList<AsyncValue<int>> read;
        scope.listen(
            slowProvider, [&](const auto&, const auto&) { read << scope.read(slowProvider); }, this);
        scope.notifier(counterProvider).set(scope.read(counterProvider) + 1);
        // Restored before the first comparison: a failed one returns from the function and would
        // leave a handler that refers to the local list.
        setUncaughtErrorHandler(previous);
        QCOMPARE(errors, QStringList());
        // The reload is announced inside set(), with no turn of the event loop in between.
        QCOMPARE(read.size(), 1);
        QVERIFY(read[0].isLoading());
        QCOMPARE(read[0].value(), scope.read(slowProvider).value());
        QTRY_VERIFY(scope.read(slowProvider).isData());
        // One notification for the start of the reload and one for its result.
        QCOMPARE(read.size(), 2);
    }

    void familyMembersAreSharedAndAutoDisposed()
    {
        familyDisposals = 0;
        Scope scope;
        // Compares addresses: the same argument must give the same provider object, otherwise a
        // listener and a reader would not share state.
        QCOMPARE(&labelProvider(4), &labelProvider(4));
        QVERIFY(&labelProvider(4) != &labelProvider(5));
        // The subscription is tied to this object, so destroying it is what removes the only
        // listener.
        auto owner = std::make_unique<QObject>();
        scope.listen(
            labelProvider(4), [](const QString&, const QString&) {}, owner.get());
        QCOMPARE(scope.read(labelProvider(4)), QStringLiteral("4"));
        // A turn of the event loop with a listener present must not dispose the member. The same
        // turn without one does.
        QCoreApplication::processEvents();
        QVERIFY(scope.contains(labelProvider(4)));
        owner.reset();
        QCoreApplication::processEvents();
        QVERIFY(!scope.contains(labelProvider(4)));
        QCOMPARE(familyDisposals, 1);
    }

    void familyOverride()
    {
        // One override covers the whole family and still receives the argument, so 9 gives "#9".
        Scope scope({labelProvider.overrideWith([](Ref&, const int& n) { return QStringLiteral("#%1").arg(n); })});
        QCOMPARE(scope.read(labelProvider(9)), QStringLiteral("#9"));
    }

    void retryRule()
    {
        failures = 0;
        {
            // In a block of its own, so that this scope is gone before the counts are reset for
            // the second part.
            Scope scope;
            scope.listen(
                flakyProvider, [](const auto&, const auto&) {}, this);
            QTRY_VERIFY_WITH_TIMEOUT(scope.read(flakyProvider).isData(), 3000);
            QCOMPARE(scope.read(flakyProvider).value(), 7);
            QCOMPARE(failures, 3);
        }
        // A programming error is final. The flaky provider beside it fails
        // twice and is retried after 200 and 400 ms: once it has its value, a
        // retry of the broken one (due at 200 ms) would have run.
        failures = 0;
        brokenRuns = 0;
        Scope scope;
        scope.listen(
            brokenProvider, [](const auto&, const auto&) {}, this);
        scope.listen(
            flakyProvider, [](const auto&, const auto&) {}, this);
        QTRY_VERIFY(scope.read(brokenProvider).hasError());
        QTRY_VERIFY_WITH_TIMEOUT(scope.read(flakyProvider).isData(), 3000);
        QCOMPARE(failures, 3);
        QCOMPARE(brokenRuns, 1);
        QCOMPARE(scope.read(brokenProvider).errorMessage(), QStringLiteral("no compass"));
    }

    void streamAndDisposal()
    {
        auto scope = std::make_unique<Scope>();
        scope->listen(
            ticksProvider, [](const auto&, const auto&) {}, this);
        // Three ticks show a running stream and not just a first value; valueOr(0) covers the time
        // before that one.
        QTRY_VERIFY(scope->read(ticksProvider).valueOr(0) >= 3);
        scope.reset();  // disposes the timer; no late values touch freed memory
        QVERIFY(test::drainEventLoop());
    }

    void asyncWorkOutlivingItsScope()
    {
        futureRuns = 0;
        futureDone = 0;
        auto scope = std::make_unique<Scope>();
        QVERIFY(scope->read(slowProvider).isLoading());
        // The run is still in its sleep. It resumes without a scope and must still reach the end.
        scope.reset();
        QTRY_COMPARE(futureDone, 1);  // the pending run completes into nothing
    }

    void awaitingAValue()
    {
        // The next run is then number 11, which takes the short sleep and gives 0 * 10 + 11 = 11
        // with the counter at 0.
        futureRuns = 10;
        Scope scope;
        int got = -1;
        // The coroutine gets what it uses as parameters, kept in its frame: a
        // capturing lambda's captures die with the closure, before it resumes.
        auto task = [](Scope& in, int& out) -> QCoro::Task<void> { out = co_await awaitValue(in, slowProvider); }(scope,
                                                                                                                  got);
        QTRY_COMPARE(got, 11);
    }

    // A wait whose scope goes ends with the scope's error instead of hanging
    // on to what it holds for the rest of the run.
    void awaitingEndsWhenTheScopeGoes()
    {
        auto scope = std::make_unique<Scope>();
        // Passed by value into the coroutine below, so its use count shows whether that
        // coroutine's frame still exists.
        auto held = std::make_shared<int>(0);
        bool disposed = false;
        bool done = false;
        auto wait = [](Scope* in, bool* disposed, bool* done, std::shared_ptr<int>) -> QCoro::Task<void> {
            try {
                co_await awaitValue(*in, endlessProvider);
            } catch (const ProviderDisposedError&) {
                *disposed = true;
            }
            *done = true;
        };
        spawn(wait(scope.get(), &disposed, &done, held), QStringLiteral("test"));
        // Work that lets the error through ends as quietly: nobody is left to tell.
        QStringList reported;
        auto previous = setUncaughtErrorHandler([&](std::exception_ptr, const QString& w) { reported << w; });
        spawn(awaitValue(*scope, endlessProvider), QStringLiteral("uncaught wait"));
        QVERIFY(test::drainEventLoop());
        // Nothing but the end of the scope can finish the wait here, as the provider sleeps for an
        // hour.
        QVERIFY(!done);
        scope.reset();
        QTRY_VERIFY(done);
        QVERIFY(disposed);
        // The flag is set while the frame still exists, so its release is waited for separately.
        // Back at 1, only the test holds the value.
        QTRY_COMPARE(held.use_count(), 1);
        QVERIFY(test::drainEventLoop());
        setUncaughtErrorHandler(previous);
        QCOMPARE(reported, QStringList());
    }

    void uncaughtErrorsReachTheHook()
    {
        QString where;
        auto previous = setUncaughtErrorHandler([&](std::exception_ptr, const QString& w) { where = w; });
        // The lambda captures nothing, as its closure is gone before the sleep ends.
        spawn(
            []() -> QCoro::Task<void> {
                co_await sleep(1ms);
                throw std::runtime_error("boom");
            }(),
            "test");
        QTRY_COMPARE(where, QStringLiteral("test"));
        setUncaughtErrorHandler(previous);
    }

    void disposeHooksRunNewestFirst()
    {
        QStringList order;
        // The providers below are static and outlive the local list, so their hooks reach it
        // through this pointer, which is set anew on each call.
        static QStringList* log = nullptr;
        log = &order;
        static const Provider<int> a{"a", [](Ref& ref) {
                                         ref.onDispose([] { *log << "a"; });
                                         return 1;
                                     }};
        static const Provider<int> b{"b", [](Ref& ref) {
                                         ref.onDispose([] { *log << "b"; });
                                         return ref.watch(a) + 1;
                                     }};
        {
            Scope scope;
            QCOMPARE(scope.read(b), 2);
        }
        // b is disposed before a, which it watches, so a dependent goes before its dependency.
        // Within b's build the hook is added before watch(a) builds a, so the order in which hooks
        // were added does not decide this.
        QCOMPARE(order, (QStringList{"b", "a"}));
    }
};

// Timers and coroutines need an event loop but no screen, so a core application is enough.
QTEST_GUILESS_MAIN(StateTest)
#include "test_state.moc"
