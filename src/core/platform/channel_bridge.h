#pragma once

// The application library's side of the engine's method channels: the engine
// hands every handler that a native plug-in registers to
// velu_set_channel_handler, which puts it into MethodChannelRegistry. The types
// are the engine's C handler types, repeated here so this library does not
// depend on the engine.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QtGlobal>

extern "C" {
typedef void (*VeluAppMethodReply)(void* replyContext, int status, const char* payloadJson);
typedef void (*VeluAppMethodHandler)(const char* method, const char* argumentsJson, VeluAppMethodReply reply,
                                     void* replyContext, void* userData);

Q_DECL_EXPORT void velu_set_channel_handler(const char* channel, VeluAppMethodHandler handler, void* userData);
}

namespace velu {

// JSON text of one value (any JSON value, not only objects and arrays), and back.
QByteArray encodeChannelValue(const QVariant& value);
QVariant decodeChannelValue(const QByteArray& text);

}  // namespace velu
