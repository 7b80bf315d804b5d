#include "core/audio/quran_player.h"

#include "core/state/waker.h"

#include <QAudioOutput>
#include <QDeadlineTimer>
#include <QMediaPlayer>
#include <QTimer>

#include <qcorosignal.h>

namespace velu {

PlatformQuranPlayer::PlatformQuranPlayer(QObject* parent)
    : QuranPlayer(parent), m_player(new QMediaPlayer(this)), m_output(new QAudioOutput(this))
{
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        updatePlaying(state == QMediaPlayer::PlayingState);
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, &QuranPlayer::positionChanged);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        const bool completedNow = status == QMediaPlayer::EndOfMedia;
        // Changes only: one completion gives one event.
        if (completedNow && !m_completed) {
            m_completed = true;
            Q_EMIT completed();
        } else if (!completedNow) {
            m_completed = false;
        }
    });
}

PlatformQuranPlayer::~PlatformQuranPlayer() = default;

void PlatformQuranPlayer::requirePlayer() const
{
    if (!m_player)
        throw PlayerError("audio: the player was disposed");
}

void PlatformQuranPlayer::updatePlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    Q_EMIT playingChanged(playing);
}

std::chrono::milliseconds PlatformQuranPlayer::position() const
{
    return std::chrono::milliseconds(m_player ? m_player->position() : 0);
}

QCoro::Task<void> PlatformQuranPlayer::setUrl(const QString& url, const MediaRecord& media)
{
    requirePlayer();
    QPointer<QMediaPlayer> player = m_player;
    const QUrl source = QUrl::fromUserInput(url);
    if (!source.isValid())
        throw PlayerError("audio: not a valid address: " + url.toStdString());
    m_media = media;
    m_completed = false;
    // Status changes and errors both wake the wait; one deadline covers the
    // whole load, so a source that keeps changing status without loading ends too.
    Waker waker;
    connect(player, &QMediaPlayer::mediaStatusChanged, &waker, &Waker::wake);
    connect(player, &QMediaPlayer::errorOccurred, &waker, &Waker::wake);
    connect(player, &QObject::destroyed, &waker, &Waker::wake);
    const QDeadlineTimer deadline(kLoadTimeout);
    // The platform ignores a source equal to the current one, which would leave
    // an ended source ended; clearing it first makes every call a fresh load.
    if (player->source() == source)
        player->setSource(QUrl());
    player->setSource(source);
    for (;;) {
        if (!player)
            throw PlayerError("audio: the player was disposed");
        if (player->source() != source)
            throw PlayerError("audio: the source was replaced while loading");
        const auto status = player->mediaStatus();
        // Buffering alone is not enough: a seek before the stream has loaded is lost.
        if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia)
            co_return;
        if (status == QMediaPlayer::InvalidMedia || player->error() != QMediaPlayer::NoError)
            throw PlayerError("audio: " + player->errorString().toStdString());
        const auto left = std::chrono::milliseconds(deadline.remainingTime());
        if (deadline.hasExpired() || left.count() <= 0)
            throw PlayerError("audio: the source did not load in time");
        const auto woken = co_await qCoro(&waker, &Waker::woken, left);
        if (!woken.has_value() && deadline.hasExpired())
            throw PlayerError("audio: the source did not load in time");
    }
}

QCoro::Task<void> PlatformQuranPlayer::play()
{
    if (m_player)
        m_player->play();
    co_return;
}

QCoro::Task<void> PlatformQuranPlayer::pause()
{
    requirePlayer();
    m_player->pause();
    co_return;
}

QCoro::Task<void> PlatformQuranPlayer::stop()
{
    requirePlayer();
    m_player->stop();
    co_return;
}

QCoro::Task<void> PlatformQuranPlayer::seek(std::chrono::milliseconds position)
{
    requirePlayer();
    m_player->setPosition(position.count());
    co_return;
}

QCoro::Task<void> PlatformQuranPlayer::dispose()
{
    if (m_player) {
        m_player->stop();
        m_player->deleteLater();
        m_player = nullptr;
    }
    updatePlaying(false);
    co_return;
}

}  // namespace velu
