#define VELU_PLUGIN_IMPLEMENTATION
#include "velu_host_plugins.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <QUrl>

namespace {

// JSON text of one value; a one-element array carries scalars too.
QByteArray jsonValue(const QJsonValue& value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QJsonValue parseValue(const char* json)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + json + "]");
    return document.isArray() && document.array().size() == 1 ? document.array().first() : QJsonValue();
}

void replyError(VeluMethodReply reply, void* context, const QString& code, const QString& message)
{
    const QByteArray payload =
        QJsonDocument(QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}})
            .toJson(QJsonDocument::Compact);
    reply(context, VELU_METHOD_ERROR, payload.constData());
}

void handleTimeZone(const char* method, const char*, VeluMethodReply reply, void* context, void*)
{
    if (qstrcmp(method, "localTimezone") != 0) {
        reply(context, VELU_METHOD_NOT_IMPLEMENTED, nullptr);
        return;
    }
    const QByteArray zone = jsonValue(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    reply(context, VELU_METHOD_SUCCESS, zone.constData());
}

// Only web and mail links leave the application; anything else could start a
// local program through the desktop's handler.
bool isOpenableLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"https" || scheme == u"http" || scheme == u"mailto");
}

void handleLinks(const char* method, const char* arguments, VeluMethodReply reply, void* context, void*)
{
    if (qstrcmp(method, "open") != 0) {
        reply(context, VELU_METHOD_NOT_IMPLEMENTED, nullptr);
        return;
    }
    const QJsonValue value = parseValue(arguments);
    const QUrl url(value.isObject() ? value.toObject().value(QStringLiteral("url")).toString() : value.toString(),
                   QUrl::StrictMode);
    if (!isOpenableLink(url)) {
        replyError(reply, context, QStringLiteral("invalid_link"), QStringLiteral("Not a web or mail link"));
        return;
    }
    const QByteArray opened = jsonValue(QDesktopServices::openUrl(url));
    reply(context, VELU_METHOD_SUCCESS, opened.constData());
}

}  // namespace

// The file dialog, location, PDF and sharing plug-ins have no channel of their
// yet; the application library opens those facilities itself for now.
extern "C" void VeluFileDialogPluginRegister(VeluPluginRegistrarRef) {}
extern "C" void VeluLocationPluginRegister(VeluPluginRegistrarRef) {}
extern "C" void VeluPdfPluginRegister(VeluPluginRegistrarRef) {}
extern "C" void VeluSharePluginRegister(VeluPluginRegistrarRef) {}

extern "C" void VeluTimeZonePluginRegister(VeluPluginRegistrarRef registrar)
{
    VeluMessengerSetMethodHandler(VeluPluginRegistrarGetMessenger(registrar), VELU_TIME_ZONE_CHANNEL,
                                  &handleTimeZone, nullptr);
}

extern "C" void VeluLinkOpenerPluginRegister(VeluPluginRegistrarRef registrar)
{
    VeluMessengerSetMethodHandler(VeluPluginRegistrarGetMessenger(registrar), VELU_LINKS_CHANNEL,
                                  &handleLinks, nullptr);
}
