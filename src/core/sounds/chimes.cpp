/*
 * Turns a chime kind into its name and sends it as the argument of a "play" call, then waits for
 * the reply.
 */
#include "core/sounds/chimes.h"

#include "core/platform/method_channel.h"

namespace velu {

QString chimeKindName(ChimeKind kind)
{
    switch (kind) {
    case ChimeKind::item:
        return QStringLiteral("item");
    case ChimeKind::done:
        return QStringLiteral("done");
    case ChimeKind::page:
        return QStringLiteral("page");
    }
    // Reached only by a value outside the enumerators; the name is then a null string.
    return {};
}

QCoro::Task<void> PlatformChimes::play(ChimeKind kind)
{
    const MethodChannel channel(channelName);
    const QString name = chimeKindName(kind);
    try {
        co_await channel.invoke(QStringLiteral("play"), name);
    } catch (const MissingPluginException&) {
    } catch (const PlatformException&) {
    }
}

}  // namespace velu
