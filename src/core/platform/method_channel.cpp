/*
 * Connects named channels to handlers through one process-wide table. Invoking a channel looks its
 * handler up at that moment, so a channel object may be created before its handler is registered.
 * The two exceptions separate a call nobody handled from one whose handler failed.
 */
#include "core/platform/method_channel.h"

#include <utility>

namespace velu {

MissingPluginException::MissingPluginException(const QString& channel, const QString& method)
    : Error(QStringLiteral("No implementation found for method %1 on channel %2").arg(method, channel).toStdString())
    , m_channel(channel)
    , m_method(method)
{
}

PlatformException::PlatformException(const QString& code, const QString& message, const QVariant& details)
    : Error(QStringLiteral("%1: %2").arg(code, message).toStdString())
    , m_code(code)
    , m_message(message)
    , m_details(details)
{
}

MethodChannelRegistry& MethodChannelRegistry::instance()
{
    static MethodChannelRegistry registry;
    return registry;
}

void MethodChannelRegistry::setHandler(const QString& channel, MethodCallHandler handler)
{
    // Inserting replaces an earlier handler of the same channel.
    if (handler)
        m_handlers.insert(channel, std::move(handler));
    else
        m_handlers.remove(channel);
}

bool MethodChannelRegistry::hasHandler(const QString& channel) const
{
    return m_handlers.contains(channel);
}

MethodCallHandler MethodChannelRegistry::handler(const QString& channel) const
{
    // Gives an empty function for an unknown channel, which invoke() tests for.
    return m_handlers.value(channel);
}

MethodChannel::MethodChannel(QString name) : m_name(std::move(name)) {}

QCoro::Task<QVariant> MethodChannel::invoke(const QString& method, const QVariant& arguments) const
{
    // Copied, so the call survives the handler being replaced or this channel going.
    const QString channel = m_name;
    const MethodCallHandler handler = MethodChannelRegistry::instance().handler(channel);
    // Thrown inside a coroutine, so the exception reaches the caller when it awaits the task.
    if (!handler)
        throw MissingPluginException(channel, method);
    co_return co_await handler(method, arguments);
}

}  // namespace velu
