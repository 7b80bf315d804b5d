#include "core/audio/quran_player.h"

#include <QAudioOutput>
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
    player->setSource(source);
    for (;;) {
        if (!player)
            throw PlayerError("audio: the player was disposed");
        const auto status = player->mediaStatus();
        if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia ||
            status == QMediaPlayer::BufferingMedia)
            co_return;
        if (status == QMediaPlayer::InvalidMedia || player->error() != QMediaPlayer::NoError)
            throw PlayerError("audio: " + player->errorString().toStdString());
        // A source that never resolves is a failure, not a wait without end.
        const auto changed = co_await qCoro(player.data(), &QMediaPlayer::mediaStatusChanged, std::chrono::seconds(20));
        if (!changed.has_value())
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
