/*
 * Routes four player signals to a driver's callbacks through one shared guard, which asks `alive`
 * before each call and catches what the call throws.
 */
#include "features/audio/application/player_events.h"

#include "core/state/state.h"

namespace velu {

std::unique_ptr<QObject> connectPlayer(QuranPlayer& player, const QString& name, std::function<bool()> alive,
                                       PlayerReactions reactions)
{
    // The receiver of all four connections: Qt drops them when it is destroyed, so the caller must
    // keep the returned object for as long as it wants events.
    auto context = std::make_unique<QObject>();
    auto guarded = [name, alive](const char* stream, const auto& body) {
        try {
            if (alive())
                body();
        } catch (...) {
            // With the name "PlanPlayer" and the stream "position" the report reads
            // "PlanPlayer.position".
            reportUncaughtError(std::current_exception(), name + u'.' + QLatin1String(stream));
        }
    };
    QObject::connect(&player, &QuranPlayer::positionChanged, context.get(),
                     [guarded, react = std::move(reactions.position)](qint64 ms) {
                         guarded("position", [&] { react(std::chrono::milliseconds(ms)); });
                     });
    QObject::connect(&player, &QuranPlayer::completed, context.get(),
                     [guarded, react = std::move(reactions.completed)] { guarded("completed", react); });
    QObject::connect(
        &player, &QuranPlayer::playingChanged, context.get(),
        [guarded, react = std::move(reactions.playing)](bool playing) { guarded("playing", [&] { react(playing); }); });
    QObject::connect(&player, &QuranPlayer::failed, context.get(),
                     [guarded, react = std::move(reactions.failed)] { guarded("failed", react); });
    return context;
}

}  // namespace velu
