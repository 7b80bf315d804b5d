#define VELU_PLUGIN_IMPLEMENTATION
#include "velu_host_plugins.h"

#include <QDesktopServices>
#include <QDir>
#include <QSaveFile>
#include <QTimeZone>
#include <QUrl>

#include <nlohmann/json.hpp>

namespace {

// The channel's JSON text, with the application's library (nlohmann-json) at
// both ends.
QByteArray jsonValue(const nlohmann::json& value)
{
    return QByteArray::fromStdString(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Arguments that are missing or not JSON read as null.
nlohmann::json parseValue(const char* json)
{
    if (!json)
        return nullptr;
    nlohmann::json value = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    return value.is_discarded() ? nlohmann::json(nullptr) : value;
}

// The string under `key` of an object; anything else reads as empty.
QString stringField(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

void replyError(VeluMethodReply reply, void* context, const QString& code, const QString& message)
{
    const QByteArray payload = jsonValue({{"code", code.toStdString()}, {"message", message.toStdString()}});
    reply(context, VELU_METHOD_ERROR, payload.constData());
}

void handleTimeZone(const char* method, const char*, VeluMethodReply reply, void* context, void*)
{
    if (qstrcmp(method, "localTimezone") != 0) {
        reply(context, VELU_METHOD_NOT_IMPLEMENTED, nullptr);
        return;
    }
    const QByteArray zone = jsonValue(QTimeZone::systemTimeZoneId().toStdString());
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
    const nlohmann::json value = parseValue(arguments);
    const QUrl url(value.is_object()   ? stringField(value, "url")
                   : value.is_string() ? QString::fromStdString(value.get<std::string>())
                                       : QString(),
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
    const nlohmann::json args = parseValue(arguments);
    const QByteArray bytes = QByteArray::fromBase64(stringField(args, "bytes").toLatin1());
    const QString name = stringField(args, "fileName");
    const bool plainName = !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':')
                           && name != u"." && name != u"..";
    if (stringField(args, "mimeType") != u"image/png" || !bytes.startsWith("\x89PNG") || !plainName) {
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
    const QByteArray path = jsonValue(file.fileName().toStdString());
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
