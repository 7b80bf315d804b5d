#include "core/state/state.h"

#include <QTest>

using namespace velu;

namespace {

class Counter : public Notifier<int> {
public:
    int build() override { return 0; }
    void set(int v) { setState(v); }
};

const NotifierProvider<Counter> counterProvider{"counterProvider"};
const Provider<int> doubledProvider{"doubledProvider", [](Ref& ref) { return 2 * ref.watch(counterProvider); }};
// Watches both the source and the provider in between.
const Provider<int> sumProvider{"sumProvider",
                                [](Ref& ref) { return ref.watch(doubledProvider) + ref.watch(counterProvider); }};

}  // namespace

class StateDependentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A rebuilt provider tells its dependents only once its own build is over,
    // so a dependent that reads it again is not taken for a circular one.
    void dependentsRebuildAfterTheBuild()
    {
        Scope scope;
        QObject owner;
        QList<int> sums;
        auto a = scope.listen(
            doubledProvider, [](int, int) {}, &owner);
        auto b = scope.listen(
            sumProvider, [&](int, int next) { sums.append(next); }, &owner);
        QList<QString> errors;
        const auto previous = setUncaughtErrorHandler(
            [&](std::exception_ptr e, const QString& where) { errors.append(where + describeError(e)); });
        scope.notifier(counterProvider).set(2);
        setUncaughtErrorHandler(previous);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QCOMPARE(scope.read(sumProvider), 6);
        QVERIFY(!sums.isEmpty());
        QCOMPARE(sums.last(), 6);
    }
};

QTEST_GUILESS_MAIN(StateDependentsTest)
#include "test_state_dependents.moc"
