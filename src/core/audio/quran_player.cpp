#include "core/audio/quran_player.h"

#include "core/platform/media_module.h"
#include "core/state/waker.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>

#include <qcorosignal.h>

namespace velu {

PlatformQuranPlayer::PlatformQuranPlayer(QObject* parent) : QuranPlayer(parent)
{
    try {
        m_player = media::createPlayer();
    } catch (const std::exception& e) {
        m_unavailable = QString::fromStdString(e.what());
        return;
    }
    m_player->playingChanged = [this](bool playing) { updatePlaying(playing); };
    m_player->positionChanged = [this](qint64 position) { Q_EMIT positionChanged(position); };
    m_player->statusChanged = [this](media::Player::Status status) {
        const bool completedNow = status == media::Player::Status::Ended;
        // Changes only: one completion gives one event.
        if (completedNow && !m_completed) {
            m_completed = true;
            Q_EMIT completed();
        } else if (!completedNow) {
            m_completed = false;
        }
        Q_EMIT platformReported();
    };
    m_player->errorOccurred = [this] { Q_EMIT platformReported(); };
}

PlatformQuranPlayer::~PlatformQuranPlayer() = default;

void PlatformQuranPlayer::requirePlayer() const
{
    if (!m_unavailable.isEmpty())
        throw PlayerError("audio: " + m_unavailable.toStdString());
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
    return std::chrono::milliseconds(m_player ? m_player->positionMs() : 0);
}

QCoro::Task<void> PlatformQuranPlayer::setUrl(const QString& url, const MediaRecord& media)
{
    requirePlayer();
    QPointer<PlatformQuranPlayer> self = this;
    const QUrl source = QUrl::fromUserInput(url);
    if (!source.isValid())
        throw PlayerError("audio: not a valid address: " + url.toStdString());
    m_media = media;
    m_completed = false;
    // Status changes and errors both wake the wait; one deadline covers the
    // whole load, so a source that keeps changing status without loading ends too.
    Waker waker;
    connect(this, &PlatformQuranPlayer::platformReported, &waker, &Waker::wake);
    connect(this, &QObject::destroyed, &waker, &Waker::wake);
    const QDeadlineTimer deadline(kLoadTimeout);
    // The platform ignores a source equal to the current one, which would leave
    // an ended source ended; clearing it first makes every call a fresh load.
    if (m_player->source() == source)
        m_player->setSource(QUrl());
    m_player->setSource(source);
    for (;;) {
        if (!self || !self->m_player)
            throw PlayerError("audio: the player was disposed");
        media::Player& player = *self->m_player;
        if (player.source() != source)
            throw PlayerError("audio: the source was replaced while loading");
        const auto status = player.status();
        // Buffering alone is not enough: a seek before the stream has loaded is lost.
        if (status == media::Player::Status::Loaded || status == media::Player::Status::Buffered)
            co_return;
        if (status == media::Player::Status::Invalid || player.hasError())
            throw PlayerError("audio: " + player.errorString().toStdString());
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
    m_player->setPositionMs(position.count());
    co_return;
}

QCoro::Task<void> PlatformQuranPlayer::dispose()
{
    if (m_player) {
        // The module's player stops and goes once control is back in the event loop.
        m_player.reset();
        Q_EMIT platformReported();
    }
    updatePlaying(false);
    co_return;
}

}  // namespace velu
