#pragma once

#include "core/audio/quran_player.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace velu {

// A driver's reactions to the player's streams.
struct PlayerReactions {
    std::function<void(std::chrono::milliseconds)> position;
    std::function<void()> completed;
    std::function<void(bool)> playing;
    std::function<void()> failed;
};

// Connects the reactions of one driver of the player. Player events arrive in
// slots, so nothing may escape them: each reaction runs only while `alive()`
// holds, and what it throws is reported as uncaught under `name`. The
// connections end with the returned object.
std::unique_ptr<QObject> connectPlayer(QuranPlayer& player, const QString& name, std::function<bool()> alive,
                                       PlayerReactions reactions);

}  // namespace velu
