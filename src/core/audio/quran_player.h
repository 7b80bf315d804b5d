#pragma once

#include "core/state/state.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

namespace velu {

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
// once when the player already stands completed).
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
};

class PlayerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Over Qt Multimedia (the media module) within the background session set up
// at start-up. When the module cannot be opened every call that needs the
// platform fails with its reason.
class PlatformQuranPlayer : public QuranPlayer {
    Q_OBJECT
public:
    explicit PlatformQuranPlayer(QObject* parent = nullptr);
    ~PlatformQuranPlayer() override;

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

Q_SIGNALS:
    // The platform reported a status or an error, or the player went: loads wait on it.
    void platformReported();

private:
    void requirePlayer() const;
    void updatePlaying(bool playing);

    std::unique_ptr<media::Player> m_player;
    QString m_unavailable;
    MediaRecord m_media;
    bool m_playing = false;
    bool m_completed = false;
};

// One player for the scope's life; disposed with the provider.
inline const Provider<std::shared_ptr<QuranPlayer>> quranPlayerProvider{
    "quranPlayerProvider", [](Ref& ref) -> std::shared_ptr<QuranPlayer> {
        auto player = std::make_shared<PlatformQuranPlayer>();
        ref.onDispose([player] { spawn(player->dispose(), QStringLiteral("QuranPlayer.dispose")); });
        return player;
    }};

}  // namespace velu
