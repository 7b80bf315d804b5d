#define VELU_PLUGIN_IMPLEMENTATION
#include "velu_host_plugins.h"

#include <QDesktopServices>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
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

// The shared picture becomes a file of its own name in the temporary folder,
// which the system then opens in its picture viewer (whose share command
// takes it on). Only a PNG under a plain file name is accepted.
void handleShare(const char* method, const char* arguments, VeluMethodReply reply, void* context, void*)
{
    if (qstrcmp(method, "sharePng") != 0) {
        reply(context, VELU_METHOD_NOT_IMPLEMENTED, nullptr);
        return;
    }
    const QJsonObject args = parseValue(arguments).toObject();
    const QByteArray bytes = QByteArray::fromBase64(args.value(QStringLiteral("bytes")).toString().toLatin1());
    const QString name = args.value(QStringLiteral("fileName")).toString();
    const bool plainName = !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':')
                           && name != u"." && name != u"..";
    if (args.value(QStringLiteral("mimeType")).toString() != u"image/png" || !bytes.startsWith("\x89PNG")
        || !plainName) {
        replyError(reply, context, QStringLiteral("invalid_share"), QStringLiteral("Not a PNG with a plain file name"));
        return;
    }
    const QString folder = QDir::temp().filePath(QStringLiteral("zelvaro-share"));
    QSaveFile file(QDir(folder).filePath(name));
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
        || !file.commit()) {
        replyError(reply, context, QStringLiteral("write_failed"), file.errorString());
        return;
    }
#ifdef _WIN32
    QDesktopServices::openUrl(QUrl::fromLocalFile(file.fileName()));
#endif
    const QByteArray path = jsonValue(file.fileName());
    reply(context, VELU_METHOD_SUCCESS, path.constData());
}

}  // namespace

// The file dialog, location and PDF plug-ins have no channel of their own
// yet; the application library opens those facilities itself for now.
extern "C" void VeluFileDialogPluginRegister(VeluPluginRegistrarRef) {}
extern "C" void VeluLocationPluginRegister(VeluPluginRegistrarRef) {}
extern "C" void VeluPdfPluginRegister(VeluPluginRegistrarRef) {}

extern "C" void VeluSharePluginRegister(VeluPluginRegistrarRef registrar)
{
    VeluMessengerSetMethodHandler(VeluPluginRegistrarGetMessenger(registrar), VELU_SHARE_CHANNEL, &handleShare,
                                  nullptr);
}

extern "C" void VeluTimeZonePluginRegister(VeluPluginRegistrarRef registrar)
{
    VeluMessengerSetMethodHandler(VeluPluginRegistrarGetMessenger(registrar), VELU_TIME_ZONE_CHANNEL, &handleTimeZone,
                                  nullptr);
}

extern "C" void VeluLinkOpenerPluginRegister(VeluPluginRegistrarRef registrar)
{
    VeluMessengerSetMethodHandler(VeluPluginRegistrarGetMessenger(registrar), VELU_LINKS_CHANNEL, &handleLinks,
                                  nullptr);
}
