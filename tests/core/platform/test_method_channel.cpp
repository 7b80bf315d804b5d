/*
 * Checks calls made by name over a channel, answered either by a C++ coroutine or by a plain C
 * function, and the JSON that carries the values. The C handlers below cover the reply codes: 0
 * brings a result, 1 an error object and 2 no implementation. runTask() runs each call to its end,
 * so a failure reaches the test as a thrown exception. Handlers are registered by name and outlast
 * the test that set them, which is why cleanup() removes them.
 */
#include "core/platform/channel_bridge.h"
#include "core/platform/method_channel.h"

#include <QTest>
#include <QTimer>

#include "support/run_task.h"

using namespace velu;

namespace {

struct DeferredReply {
    VeluAppMethodReply reply;
    void* context;
};

// Replies before returning, with an array of what it was given: method m with {"k":1} becomes
// ["m",{"k":1}]. The arguments are JSON already and go in unquoted, while the method name is only
// wrapped in quotes, so it must hold nothing that needs escaping.
void answerAtOnce(const char* method, const char* arguments, VeluAppMethodReply reply, void* context, void*)
{
    const QByteArray payload = QByteArray("[\"") + method + "\"," + arguments + "]";
    // The payload is a local buffer, so its bytes are valid only while this call runs.
    reply(context, 0, payload.constData());
}

void answerLater(const char*, const char*, VeluAppMethodReply reply, void* context, void*)
{
    // The handler has long returned when the timer fires, so reply and context are captured by
    // value. The timer needs a running event loop to fire at all.
    QTimer::singleShot(10, [reply, context] { reply(context, 0, "42"); });
}

void fail(const char*, const char*, VeluAppMethodReply reply, void* context, void*)
{
    // The two fields of this object come back as code() and message() of the PlatformException.
    reply(context, 1, "{\"code\":\"denied\",\"message\":\"No access\"}");
}

void notImplemented(const char*, const char*, VeluAppMethodReply reply, void* context, void*)
{
    // Code 2 needs no payload; the caller sees the same exception as for a channel with no
    // handler.
    reply(context, 2, nullptr);
}

}  // namespace

class TestMethodChannel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        // A null function removes the handler under that name. The whole list is cleared each
        // time, whichever of the names the test has set.
        for (const char* name : {"t/now", "t/later", "t/fail", "t/none", "t/cpp"})
            velu_set_channel_handler(name, nullptr, nullptr);
    }

    void missingHandlerThrowsMissingPlugin()
    {
        MethodChannel channel(QStringLiteral("app.velu/chime"));
        try {
            velu::test::runTask(channel.invoke(QStringLiteral("play"), QStringLiteral("done")));
            // Reached only when nothing was thrown; without it a call that quietly succeeds would
            // pass.
            QFAIL("no exception");
        } catch (const MissingPluginException& error) {
            QCOMPARE(error.channel(), QStringLiteral("app.velu/chime"));
            QCOMPARE(error.method(), QStringLiteral("play"));
        }
    }

    void cppHandlerAnswers()
    {
        MethodChannelRegistry::instance().setHandler(
            QStringLiteral("t/cpp"), [](const QString& method, const QVariant& arguments) -> QCoro::Task<QVariant> {
                // Joins both inputs, so the expected "ab" shows that the method and the arguments
                // arrived, in that order.
                co_return QVariant(method + arguments.toString());
            });
        QCOMPARE(
            velu::test::runTask(MethodChannel(QStringLiteral("t/cpp")).invoke(QStringLiteral("a"), QStringLiteral("b")))
                .toString(),
            QStringLiteral("ab"));
    }

    void nativeHandlerAnswersAtOnceAndLater()
    {
        velu_set_channel_handler("t/now", &answerAtOnce, nullptr);
        const QVariantList now =
            velu::test::runTask(
                MethodChannel(QStringLiteral("t/now")).invoke(QStringLiteral("m"), QVariantMap{{"k", 1}}))
                .toList();
        // value() gives an invalid QVariant when the list is too short, so a malformed reply fails
        // the comparison instead of reading past the end.
        QCOMPARE(now.value(0).toString(), QStringLiteral("m"));
        QCOMPARE(now.value(1).toMap().value(QStringLiteral("k")).toInt(), 1);

        velu_set_channel_handler("t/later", &answerLater, nullptr);
        QCOMPARE(velu::test::runTask(MethodChannel(QStringLiteral("t/later")).invoke(QStringLiteral("m"))).toInt(), 42);
    }

    void nativeFailureBecomesPlatformException()
    {
        velu_set_channel_handler("t/fail", &fail, nullptr);
        try {
            velu::test::runTask(MethodChannel(QStringLiteral("t/fail")).invoke(QStringLiteral("m")));
            QFAIL("no exception");
        } catch (const PlatformException& error) {
            QCOMPARE(error.code(), QStringLiteral("denied"));
            QCOMPARE(error.message(), QStringLiteral("No access"));
        }
        velu_set_channel_handler("t/none", &notImplemented, nullptr);
        QVERIFY_THROWS_EXCEPTION(
            MissingPluginException,
            velu::test::runTask(MethodChannel(QStringLiteral("t/none")).invoke(QStringLiteral("m"))));
    }

    void removedHandlerIsMissing()
    {
        velu_set_channel_handler("t/now", &answerAtOnce, nullptr);
        velu_set_channel_handler("t/now", nullptr, nullptr);
        QVERIFY(!MethodChannelRegistry::instance().hasHandler(QStringLiteral("t/now")));
    }

    void valuesRoundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("null") << QVariant() << QByteArray("null");
        QTest::newRow("text") << QVariant(QStringLiteral("Zelvaro ü")) << QByteArray("\"Zelvaro ü\"");
        QTest::newRow("bool") << QVariant(true) << QByteArray("true");
        QTest::newRow("list") << QVariant(QVariantList{1, QStringLiteral("x")}) << QByteArray("[1,\"x\"]");
        // The keys go in as b, a and are expected as a, b, because QVariantMap keeps its keys
        // sorted.
        QTest::newRow("map") << QVariant(
            QVariantMap{{QStringLiteral("b"), QVariantList{true}}, {QStringLiteral("a"), 1.5}})
                             << QByteArray("{\"a\":1.5,\"b\":[true]}");
        // This is 2^53 + 1, which a double cannot hold: passed through one it would come back as
        // 9007199254740992. Integers therefore have to stay integers both ways.
        QTest::newRow("big integer") << QVariant(qlonglong(9007199254740993LL)) << QByteArray("9007199254740993");
        QTest::newRow("escapes") << QVariant(QStringLiteral("a\"b\n")) << QByteArray("\"a\\\"b\\n\"");
    }

    void valuesRoundTrip()
    {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, json);
        QCOMPARE(encodeChannelValue(value), json);
        // Compares the text after a decode and a second encode, not the variants, so a number may
        // come back as another integer type as long as it is written the same.
        QCOMPARE(encodeChannelValue(decodeChannelValue(json)), json);
    }
};

// No widgets are used, so a core application is enough; it still provides the event loop that the
// delayed reply needs.
QTEST_GUILESS_MAIN(TestMethodChannel)
#include "test_method_channel.moc"
