/*
 * Adapts C callback handlers to the awaitable handlers of the channel registry. A call is encoded
 * as JSON and passed to the native handler with a heap-allocated promise as its context; the reply
 * fulfils that promise, and the waiting coroutine then returns the decoded value or throws.
 */
#include "core/platform/channel_bridge.h"

#include "core/json/json.h"
#include "core/platform/method_channel.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>

namespace velu {
namespace {

// Status codes of the engine's reply.
constexpr int kSuccess = 0;
constexpr int kError = 1;

struct Reply {
    int status = 0;
    QByteArray payload;
    bool hasPayload = false;
};

struct PendingReply {
    QPromise<Reply> promise;
};

// Takes ownership of the context and frees it, so a handler must reply once per call. The payload
// is copied, so its buffer need not outlive this function.
void deliverReply(void* context, int status, const char* payloadJson)
{
    auto* pending = static_cast<PendingReply*>(context);
    Reply reply{status, payloadJson ? QByteArray(payloadJson) : QByteArray(), payloadJson != nullptr};
    pending->promise.addResult(reply);
    pending->promise.finish();
    delete pending;
}

// Parameters are taken by value because the coroutine outlives the registry lambda's reference
// arguments.
QCoro::Task<QVariant> callNative(QString channel, VeluAppMethodHandler handler, void* userData, QString method,
                                 QVariant arguments)
{
    auto* pending = new PendingReply;
    // Taken before the handler runs: a handler that replies at once has already deleted pending
    // when it returns.
    QFuture<Reply> future = pending->promise.future();
    pending->promise.start();
    // Both texts live in the coroutine frame, so the pointers stay valid until the reply has been
    // handled.
    const QByteArray methodText = method.toUtf8();
    const QByteArray argumentText = encodeChannelValue(arguments);
    handler(methodText.constData(), argumentText.constData(), &deliverReply, pending, userData);
    const Reply reply = co_await future;
    if (reply.status == kSuccess)
        co_return reply.hasPayload ? decodeChannelValue(reply.payload) : QVariant();
    if (reply.status == kError) {
        const QVariantMap error = decodeChannelValue(reply.payload).toMap();
        throw PlatformException(error.value(QStringLiteral("code")).toString(),
                                error.value(QStringLiteral("message")).toString(),
                                error.value(QStringLiteral("details")));
    }
    // Any status other than 0 or 1 counts as a method the handler does not implement.
    throw MissingPluginException(channel, method);
}

}  // namespace

QByteArray encodeChannelValue(const QVariant& value)
{
    return json::dump(json::fromVariant(value));
}

QVariant decodeChannelValue(const QByteArray& text)
{
    const std::optional<nlohmann::json> value = json::parse(text);
    // Text that does not parse gives an invalid QVariant, not an exception.
    return value ? json::toVariant(*value) : QVariant();
}

}  // namespace velu

extern "C" void velu_set_channel_handler(const char* channel, VeluAppMethodHandler handler, void* userData)
{
    if (!channel)
        return;
    const QString name = QString::fromUtf8(channel);
    if (!handler) {
        velu::MethodChannelRegistry::instance().setHandler(name, {});
        return;
    }
    velu::MethodChannelRegistry::instance().setHandler(
        name, [name, handler, userData](const QString& method, const QVariant& arguments) {
            return velu::callNative(name, handler, userData, method, arguments);
        });
}
