#pragma once

#include "core/state/errors.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <stdexcept>

namespace velu {

// No handler is registered for the channel (or it does not know the method). The
// feedback facilities (chimes) catch this and carry on silently.
class MissingPluginException : public Error {
public:
    MissingPluginException(const QString& channel, const QString& method);
    const QString& channel() const { return m_channel; }
    const QString& method() const { return m_method; }

private:
    QString m_channel;
    QString m_method;
};

// The handler ran and reported a failure.
class PlatformException : public Error {
public:
    PlatformException(const QString& code, const QString& message, const QVariant& details = {});
    const QString& code() const { return m_code; }
    const QString& message() const { return m_message; }
    const QVariant& details() const { return m_details; }

private:
    QString m_code;
    QString m_message;
    QVariant m_details;
};

using MethodCallHandler = std::function<QCoro::Task<QVariant>(const QString& method, const QVariant& arguments)>;

// The handlers of named channels in this process. The engine fills it with the
// host's native plug-ins; tests register their own handlers.
class MethodChannelRegistry {
public:
    static MethodChannelRegistry& instance();

    // An empty handler removes the channel's handler.
    void setHandler(const QString& channel, MethodCallHandler handler);
    bool hasHandler(const QString& channel) const;
    MethodCallHandler handler(const QString& channel) const;

private:
    QHash<QString, MethodCallHandler> m_handlers;
};

// A named channel to the platform ("app.velu/chime").
class MethodChannel {
public:
    explicit MethodChannel(QString name);

    const QString& name() const { return m_name; }

    // Throws MissingPluginException when nothing handles the channel, and
    // PlatformException when the handler fails.
    QCoro::Task<QVariant> invoke(const QString& method, const QVariant& arguments = {}) const;

private:
    QString m_name;
};

}  // namespace velu
