#pragma once

#include "core/net/http_client.h"
#include "core/state/errors.h"
#include "core/state/state.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace velu {

class StreamRelay;

namespace media {
class Player;
}

// The item the background media session shows while a source plays.
struct MediaRecord {
    QString artist;
    QString id;
    QString title;
    friend bool operator==(const MediaRecord&, const MediaRecord&) = default;
};

// The application's one audio player, driven by the recitation features.
// Streams are signals: playingChanged only on a change (connect with
// `subscribePlaying` to hear the current flag first), positionChanged as play
// advances, completed once per completion (`subscribeCompleted` hears one at
// once when the player already stands completed), failed when a source that
// had loaded can play no further (playing is false by then).
class QuranPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Loads the source; fails when it cannot be loaded.
    virtual QCoro::Task<void> setUrl(const QString& url, const MediaRecord& media) = 0;
    // Starts or resumes and completes at once; a failed start shows only in the streams.
    virtual QCoro::Task<void> play() = 0;
    virtual QCoro::Task<void> pause() = 0;
    virtual QCoro::Task<void> stop() = 0;
    virtual QCoro::Task<void> seek(std::chrono::milliseconds position) = 0;
    virtual QCoro::Task<void> dispose() = 0;

    virtual bool isPlaying() const = 0;
    virtual bool isCompleted() const = 0;
    virtual std::chrono::milliseconds position() const = 0;
    virtual MediaRecord media() const = 0;

    // Connects to playingChanged, first handing the current flag.
    template <class F>
    QMetaObject::Connection subscribePlaying(QObject* receiver, F&& callback)
    {
        callback(isPlaying());
        return connect(this, &QuranPlayer::playingChanged, receiver, std::forward<F>(callback));
    }
    // Connects to completed, calling once at once while the player stands completed.
    template <class F>
    QMetaObject::Connection subscribeCompleted(QObject* receiver, F&& callback)
    {
        if (isCompleted())
            callback();
        return connect(this, &QuranPlayer::completed, receiver, std::forward<F>(callback));
    }

Q_SIGNALS:
    void playingChanged(bool playing);
    void positionChanged(qint64 positionMs);
    void completed();
    void failed();
};

class PlayerError : public Error {
public:
    using Error::Error;
    Shown shown() const override { return Shown::playback; }
};

// Over Qt Multimedia (the media module) within the background session set up
// at start-up. When the module cannot be opened every call that needs the
// platform fails with its reason.
//
// The platform can lose a loaded source while it plays: it reports an error,
// or it goes on saying it plays with a position that no longer moves (seen
// after seeks on a starved machine). Either way the player loads the source
// again, puts it back at the last position and resumes, without telling its
// listeners; only when that fails, or the source fails again before playing
// on, is `failed` emitted. A call from a driver takes over from a recovery
// under way.
//
// Drivers hear the platform's reports from inside its own signals, and a
// source set there can hang its pipeline: what a driver asks of the platform
// while a report is being delivered (a source, play, pause, a seek, a stop)
// reaches it from the event loop once the report has returned, in the order
// asked, and is dropped if a later source or stop has replaced it by then.
class PlatformQuranPlayer : public QuranPlayer {
    Q_OBJECT
public:
    explicit PlatformQuranPlayer(QObject* parent = nullptr);
    // Over the given platform player (tests script one).
    explicit PlatformQuranPlayer(std::unique_ptr<media::Player> platform, QObject* parent = nullptr);
    ~PlatformQuranPlayer() override;

    // Streams through a relay on 127.0.0.1 that fetches each byte of a source
    // once with `client` (see StreamRelay), instead of the platform's own
    // requests, which start over at every seek and reload.
    void relayStreams(HttpClientPtr client);

    QCoro::Task<void> setUrl(const QString& url, const MediaRecord& media) override;
    QCoro::Task<void> play() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> seek(std::chrono::milliseconds position) override;
    QCoro::Task<void> dispose() override;

    bool isPlaying() const override { return m_playing; }
    bool isCompleted() const override { return m_completed; }
    std::chrono::milliseconds position() const override;
    MediaRecord media() const override { return m_media; }

    // How long a source may take to load before setUrl fails.
    static constexpr std::chrono::seconds kLoadTimeout{20};
    // How long a loaded source may play without its position moving before it is loaded again.
    static constexpr std::chrono::seconds kStallTimeout{5};
    // How often a source the platform ends before it played is loaded again.
    static constexpr int kReloadsBeforePlay = 3;
    void setStallTimeout(std::chrono::milliseconds timeout);

Q_SIGNALS:
    // The platform reported a status or an error, or the player went: loads wait on it.
    void platformReported();

private:
    void attach();
    void requirePlayer() const;
    void updatePlaying(bool playing);
    // Waits until the platform has loaded `source`, which it was just given.
    QCoro::Task<void> awaitLoaded(QUrl source);
    void onPlatformPosition(qint64 position);
    void onPlatformPlaying(bool playing);
    void onStallTimeout();
    // The loaded source failed: recover once, or give up.
    void onFault(const QString& reason);
    QCoro::Task<void> recover();
    void giveUp(const QString& reason);
    // A driver's call: a recovery under way stops short of playing.
    void takeOver();
    // Runs `run` from the event loop, once however often asked before it runs.
    void postOnce(bool& queued, void (PlatformQuranPlayer::*run)());
    // Tells a held stop and a pending end from the event loop.
    void tellLater();
    void tellHeld();
    // A driver's call of the platform: at once, or after the report under way.
    // A call that `replaces` (a source, a seek, a stop) makes the reports that
    // come before it runs reports of what it replaces.
    void callPlatform(bool replaces, std::function<void()> call);
    void runDeferred();

    std::unique_ptr<media::Player> m_player;
    std::unique_ptr<StreamRelay> m_relay;
    QString m_unavailable;
    MediaRecord m_media;
    QTimer* m_stallTimer = nullptr;
    std::chrono::milliseconds m_lastPosition{0};  // where the source stood, or a seek put it
    std::uint64_t m_epoch = 0;                    // of the driver's last call
    // The source the platform's reports belong to: a new one at every source
    // set, recovery reload and driver's stop. A held report keeps the one it came in.
    std::uint64_t m_sourceGeneration = 0;
    bool m_playing = false;                 // as published
    bool m_platformPlaying = false;         // as the platform last said
    bool m_completed = false;               // as told
    bool m_played = false;                  // the source moved on from where it was put
    int m_reloadsBeforePlay = 0;            // since it was set, for ending before it played
    std::optional<std::uint64_t> m_endOf;   // the end of this source, not yet told
    std::optional<std::uint64_t> m_stopOf;  // a stop the platform made of itself, not yet told
    bool m_tellQueued = false;
    struct DeferredCall {
        std::uint64_t generation;  // the source it was asked for
        bool replaces;
        std::function<void()> call;
    };
    std::deque<DeferredCall> m_deferred;
    bool m_deferredQueued = false;
    int m_replacing = 0;  // deferred calls that replace, not yet run
    int m_reporting = 0;  // platform reports being delivered
    int m_driving = 0;    // platform calls of a driver under way: what they report is told at once
    int m_loads = 0;      // setUrl or a recovery waiting for the platform
    bool m_recovering = false;
    bool m_resumeAfterRecovery = false;
    bool m_playedSinceRecovery = true;  // a second fault without it gives up
    bool m_gaveUp = false;              // until a driver's next call
};

// One player for the scope's life; disposed with the provider.
inline const Provider<std::shared_ptr<QuranPlayer>> quranPlayerProvider{
    "quranPlayerProvider", [](Ref& ref) -> std::shared_ptr<QuranPlayer> {
        auto player = std::make_shared<PlatformQuranPlayer>();
        player->relayStreams(ref.read(httpClientProvider));
        ref.onDispose([player] { spawn(player->dispose(), QStringLiteral("QuranPlayer.dispose")); });
        return player;
    }};

}  // namespace velu
