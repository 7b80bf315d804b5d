/*
 * Checks what playing a chime sends over the platform channel and which failures reach the caller.
 * Each test puts a fake handler, or none, in the shared registry, plays a chime and looks at the
 * recorded call or at the failure the task ended with.
 */
#include "core/platform/method_channel.h"
#include "core/sounds/chimes.h"
#include "support/run_task.h"

#include <QTest>

using namespace velu;
using velu::test::failureOf;
using velu::test::runTask;

class ChimesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test function and each data row. The registry outlives them, and a handler
    // left behind could refer to a local list that is gone.
    void cleanup() { MethodChannelRegistry::instance().setHandler(PlatformChimes::channelName, {}); }

    // No handler on this host: every chime completes quietly.
    void missingHandlerIsSilent()
    {
        PlatformChimes chimes;
        QVERIFY(!failureOf(chimes.play(ChimeKind::item)));
    }

    void sendsTheKindsName_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("item") << int(ChimeKind::item) << "item";
        QTest::newRow("done") << int(ChimeKind::done) << "done";
        QTest::newRow("page") << int(ChimeKind::page) << "page";
    }
    void sendsTheKindsName()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QStringList calls;
        // Records method and argument as one string, so the item chime must give "play:item".
        MethodChannelRegistry::instance().setHandler(
            PlatformChimes::channelName,
            [&calls](const QString& method, const QVariant& args) -> QCoro::Task<QVariant> {
                calls << method + QLatin1Char(':') + args.toString();
                co_return QVariant();
            });
        PlatformChimes chimes;
        runTask(chimes.play(ChimeKind(kind)));
        QCOMPARE(calls, QStringList{QStringLiteral("play:") + name});
    }

    void platformErrorIsSwallowedOtherErrorsAreNot()
    {
        MethodChannelRegistry::instance().setHandler(
            PlatformChimes::channelName, [](const QString&, const QVariant&) -> QCoro::Task<QVariant> {
                // The co_return below is not reached, but it makes the lambda a coroutine: the
                // exception then travels in the returned task instead of leaving the call itself.
                throw PlatformException(QStringLiteral("busy"), QStringLiteral("audio busy"));
                co_return QVariant();
            });
        PlatformChimes chimes;
        QVERIFY(!failureOf(chimes.play(ChimeKind::done)));

        MethodChannelRegistry::instance().setHandler(PlatformChimes::channelName,
                                                     [](const QString&, const QVariant&) -> QCoro::Task<QVariant> {
                                                         throw std::runtime_error("broken");
                                                         co_return QVariant();
                                                     });
        // Only a PlatformException is dropped. Another error must come out of play() with its type
        // intact.
        QVERIFY(velu::test::errorAs<std::runtime_error>(failureOf(chimes.play(ChimeKind::done))));
    }
};

QTEST_GUILESS_MAIN(ChimesTest)
#include "test_chimes.moc"
