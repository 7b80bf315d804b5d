#include "core/audio/quran_player.h"

#include "core/audio/stream_relay.h"
#include "core/platform/media_module.h"
#include "core/state/wake_wait.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>

#include <utility>

namespace velu {

namespace {
Q_LOGGING_CATEGORY(lcPlayer, "velu.audio.player", QtInfoMsg)
}  // namespace

PlatformQuranPlayer::PlatformQuranPlayer(QObject* parent) : QuranPlayer(parent)
{
    try {
        m_player = media::createPlayer();
    } catch (const std::exception& e) {
        m_unavailable = QString::fromStdString(e.what());
        return;
    }
    attach();
}

PlatformQuranPlayer::PlatformQuranPlayer(std::unique_ptr<media::Player> platform, QObject* parent)
    : QuranPlayer(parent), m_player(std::move(platform))
{
    attach();
}

PlatformQuranPlayer::~PlatformQuranPlayer() = default;

void PlatformQuranPlayer::relayStreams(HttpClientPtr client)
{
    m_relay = std::make_unique<StreamRelay>(std::move(client));
}

void PlatformQuranPlayer::attach()
{
    m_stallTimer = new QTimer(this);
    m_stallTimer->setSingleShot(true);
    m_stallTimer->setInterval(kStallTimeout);
    connect(m_stallTimer, &QTimer::timeout, this, [this] { onStallTimeout(); });

    m_player->playingChanged = [this](bool playing) {
        const QScopedValueRollback reporting(m_reporting, m_reporting + 1);
        onPlatformPlaying(playing);
    };
    m_player->positionChanged = [this](qint64 position) {
        const QScopedValueRollback reporting(m_reporting, m_reporting + 1);
        onPlatformPosition(position);
    };
    m_player->statusChanged = [this](media::Player::Status status) {
        const QScopedValueRollback reporting(m_reporting, m_reporting + 1);
        qCDebug(lcPlayer) << "status" << int(status) << "of source" << m_sourceGeneration << "at"
                          << m_lastPosition.count();
        if (status == media::Player::Status::Ended) {
            // One end, one event. A recovery's reload is no end of what the
            // listeners hear, nor is an end that came before a driver's new
            // source, seek or stop reached the platform. Listeners go on to
            // the next source: the end is told from the event loop, if it is
            // still this source's.
            if (!m_recovering && m_replacing == 0 && !m_completed && m_endOf != m_sourceGeneration) {
                m_endOf = m_sourceGeneration;
                tellLater();
            }
        } else {
            m_completed = false;
        }
        if (status == media::Player::Status::Invalid && m_loads == 0)
            onFault(QStringLiteral("the source became unplayable"));
        Q_EMIT platformReported();
    };
    m_player->errorOccurred = [this] {
        const QScopedValueRollback reporting(m_reporting, m_reporting + 1);
        if (m_loads == 0 && m_player)
            onFault(m_player->errorString());
        Q_EMIT platformReported();
    };
}

void PlatformQuranPlayer::setStallTimeout(std::chrono::milliseconds timeout)
{
    if (m_stallTimer)
        m_stallTimer->setInterval(timeout);
}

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

void PlatformQuranPlayer::onPlatformPlaying(bool playing)
{
    qCDebug(lcPlayer) << "platform playing" << playing << "of source" << m_sourceGeneration;
    m_platformPlaying = playing;
    if (playing)
        m_stallTimer->start();
    else
        m_stallTimer->stop();
    // The reload of a recovery stops the platform for a moment; listeners hear
    // the flag it ends with.
    if (m_recovering)
        return;
    // The platform reports the stop at the end before the end itself: a stop of
    // its own waits until it is known whether it was the end, which is no pause.
    if (!playing && m_driving == 0) {
        m_stopOf = m_sourceGeneration;
        tellLater();
        return;
    }
    m_stopOf.reset();
    updatePlaying(playing);
}

void PlatformQuranPlayer::postOnce(bool& queued, void (PlatformQuranPlayer::*run)())
{
    if (queued)
        return;
    queued = true;
    QMetaObject::invokeMethod(
        this, [this, run] { (this->*run)(); }, Qt::QueuedConnection);
}

void PlatformQuranPlayer::tellLater()
{
    postOnce(m_tellQueued, &PlatformQuranPlayer::tellHeld);
}

void PlatformQuranPlayer::tellHeld()
{
    m_tellQueued = false;
    // Reports of a source that has since been replaced or stopped are no news.
    const bool ended = std::exchange(m_endOf, std::nullopt) == m_sourceGeneration;
    const bool held = std::exchange(m_stopOf, std::nullopt) == m_sourceGeneration;
    if (!m_player || m_recovering)
        return;
    if (ended && m_played) {
        // The completion says the source stopped; the drivers hear no pause before it.
        m_completed = true;
        m_playing = m_platformPlaying;
        qCDebug(lcPlayer) << "completed source" << m_sourceGeneration << "at" << m_lastPosition.count();
        Q_EMIT completed();
        return;
    }
    if (ended) {
        // An end before the source played from where it was put: a late report
        // of the source before it, or a platform that ended a fresh source at
        // once (seen on a loaded machine, about one start in twenty, now and
        // then twice in a row). While the platform stands ended the source is
        // loaded again where it stood, a few times before it counts as failed;
        // while it plays on the report is dropped.
        if (m_player->status() == media::Player::Status::Ended) {
            if (m_reloadsBeforePlay < kReloadsBeforePlay) {
                ++m_reloadsBeforePlay;
                m_playedSinceRecovery = true;
            }
            onFault(QStringLiteral("the source ended before it played"));
            return;
        }
        qCDebug(lcPlayer) << "an end that is not this source's, dropped";
    }
    if (held)
        updatePlaying(m_platformPlaying);
}

void PlatformQuranPlayer::callPlatform(bool replaces, std::function<void()> call)
{
    if (m_reporting == 0 && m_deferred.empty()) {
        const QScopedValueRollback driving(m_driving, m_driving + 1);
        call();
        return;
    }
    m_deferred.push_back({m_sourceGeneration, replaces, std::move(call)});
    if (replaces)
        ++m_replacing;
    postOnce(m_deferredQueued, &PlatformQuranPlayer::runDeferred);
}

void PlatformQuranPlayer::runDeferred()
{
    while (!m_deferred.empty()) {
        DeferredCall next = std::move(m_deferred.front());
        m_deferred.pop_front();
        if (next.replaces)
            --m_replacing;
        // A later source or stop took over: what was asked for the one before is void.
        if (!m_player || next.generation != m_sourceGeneration) {
            qCDebug(lcPlayer) << "a deferred call of source" << next.generation << "dropped";
            continue;
        }
        const QScopedValueRollback driving(m_driving, m_driving + 1);
        try {
            next.call();
        } catch (const std::exception& e) {
            qCWarning(lcPlayer) << "a deferred call failed:" << e.what();
        }
    }
    m_deferredQueued = false;
    // A load waits for its source to reach the platform.
    Q_EMIT platformReported();
}

void PlatformQuranPlayer::onPlatformPosition(qint64 position)
{
    // A reload reports positions from its start; the source goes back to the
    // last one. Until a driver's new source or seek reaches the platform its
    // positions are of what that replaces.
    if (m_recovering || m_replacing > 0)
        return;
    const std::chrono::milliseconds at(position);
    if (m_platformPlaying && at > m_lastPosition) {
        m_played = true;
        m_reloadsBeforePlay = 0;
        m_playedSinceRecovery = true;
        m_stallTimer->start();
    }
    m_lastPosition = at;
    Q_EMIT positionChanged(position);
}

void PlatformQuranPlayer::onStallTimeout()
{
    if (!m_player || !m_platformPlaying || m_loads > 0 || m_recovering)
        return;
    const auto status = m_player->status();
    // Waiting for data is no stall; the platform reports its own buffering.
    if (status != media::Player::Status::Loaded && status != media::Player::Status::Buffered) {
        m_stallTimer->start();
        return;
    }
    onFault(QStringLiteral("playback stopped moving"));
}

void PlatformQuranPlayer::onFault(const QString& reason)
{
    if (m_recovering || m_gaveUp || !m_player || m_player->source().isEmpty())
        return;
    if (!m_playedSinceRecovery) {
        giveUp(reason);
        return;
    }
    qCWarning(lcPlayer) << "the source failed, loading it again:" << reason;
    m_recovering = true;
    m_resumeAfterRecovery = m_playing;
    m_playedSinceRecovery = false;
    m_stallTimer->stop();
    // Faults arrive inside the platform's own signals: the reload waits for the event loop.
    const std::uint64_t epoch = m_epoch;
    QMetaObject::invokeMethod(
        this,
        [this, epoch] {
            if (epoch == m_epoch && m_recovering)
                spawn(recover(), QStringLiteral("QuranPlayer.recover"));
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> PlatformQuranPlayer::recover()
{
    QPointer<PlatformQuranPlayer> self = this;
    const std::uint64_t epoch = m_epoch;
    QString failure;
    try {
        requirePlayer();
        const QUrl source = m_player->source();
        ++m_sourceGeneration;
        m_player->setSource(QUrl());
        m_player->setSource(source);
        co_await awaitLoaded(source);
    } catch (const std::exception& e) {
        failure = QString::fromStdString(e.what());
    }
    // A driver's call (a new source, a stop) took over while the source loaded.
    if (!self || epoch != self->m_epoch)
        co_return;
    m_recovering = false;
    if (!failure.isEmpty()) {
        giveUp(failure);
        co_return;
    }
    m_player->setPositionMs(m_lastPosition.count());
    if (m_resumeAfterRecovery)
        m_player->play();
    updatePlaying(m_platformPlaying);
}

void PlatformQuranPlayer::giveUp(const QString& reason)
{
    // Left to the drivers: they show the failure and load the source anew on a retry.
    qCWarning(lcPlayer) << "the source cannot play on:" << reason;
    m_gaveUp = true;
    m_stallTimer->stop();
    updatePlaying(false);
    Q_EMIT failed();
}

void PlatformQuranPlayer::takeOver()
{
    ++m_epoch;
    ++m_sourceGeneration;
    m_playedSinceRecovery = true;
    m_gaveUp = false;
    if (m_recovering) {
        m_recovering = false;
        updatePlaying(m_platformPlaying);
    }
}

std::chrono::milliseconds PlatformQuranPlayer::position() const
{
    return std::chrono::milliseconds(m_player ? m_player->positionMs() : 0);
}

QCoro::Task<void> PlatformQuranPlayer::awaitLoaded(QUrl source)
{
    QPointer<PlatformQuranPlayer> self = this;
    // Status changes and errors both wake the wait; one deadline covers the
    // whole load, so a source that keeps changing status without loading ends too.
    WakeWait wait;
    connect(this, &PlatformQuranPlayer::platformReported, &wait, &WakeWait::wake);
    connect(this, &QObject::destroyed, &wait, &WakeWait::wake);
    const QDeadlineTimer deadline(kLoadTimeout);
    ++m_loads;
    struct EndLoading {
        QPointer<PlatformQuranPlayer> player;
        ~EndLoading()
        {
            if (player)
                --player->m_loads;
        }
    } endLoading{self};
    for (;;) {
        if (!self || !self->m_player)
            throw PlayerError("audio: the player was disposed");
        media::Player& player = *self->m_player;
        const auto left = std::chrono::milliseconds(deadline.remainingTime());
        if (deadline.hasExpired() || left.count() <= 0)
            throw PlayerError("audio: the source did not load in time");
        // The source, asked for inside a report, has yet to reach the platform.
        if (!self->m_deferred.empty()) {
            co_await wait.next(left);
            continue;
        }
        if (player.source() != source)
            throw PlayerError("audio: the source was replaced while loading");
        const auto status = player.status();
        // Buffering alone is not enough: a seek before the stream has loaded is lost.
        if (status == media::Player::Status::Loaded || status == media::Player::Status::Buffered)
            co_return;
        if (status == media::Player::Status::Invalid || player.hasError())
            throw PlayerError("audio: " + player.errorString().toStdString());
        co_await wait.next(left);
    }
}

QCoro::Task<void> PlatformQuranPlayer::setUrl(const QString& url, const MediaRecord& media)
{
    requirePlayer();
    const QUrl asked = QUrl::fromUserInput(url);
    if (!asked.isValid())
        throw PlayerError("audio: not a valid address: " + url.toStdString());
    QUrl source = asked;
    if (m_relay) {
        // A file needs no relay; the bytes of the stream before it go.
        if (asked.scheme() == u"http" || asked.scheme() == u"https")
            source = m_relay->relay(asked);
        else
            m_relay->clear();
    }
    takeOver();
    m_media = media;
    m_completed = false;
    m_played = false;
    m_reloadsBeforePlay = 0;
    m_lastPosition = std::chrono::milliseconds(0);
    // The platform ignores a source equal to the current one, which would leave
    // an ended source ended; clearing it first makes every call a fresh load.
    callPlatform(true, [this, source] {
        if (m_player->source() == source)
            m_player->setSource(QUrl());
        m_player->setSource(source);
    });
    co_await awaitLoaded(source);
}

QCoro::Task<void> PlatformQuranPlayer::play()
{
    if (m_recovering)
        m_resumeAfterRecovery = true;
    else if (m_player)
        callPlatform(false, [this] { m_player->play(); });
    co_return;
}

QCoro::Task<void> PlatformQuranPlayer::pause()
{
    requirePlayer();
    if (m_recovering) {
        m_resumeAfterRecovery = false;
        updatePlaying(false);
        co_return;
    }
    callPlatform(false, [this] { m_player->pause(); });
    co_return;
}

QCoro::Task<void> PlatformQuranPlayer::stop()
{
    requirePlayer();
    takeOver();
    callPlatform(true, [this] { m_player->stop(); });
    co_return;
}

QCoro::Task<void> PlatformQuranPlayer::seek(std::chrono::milliseconds position)
{
    requirePlayer();
    m_lastPosition = position;
    // A recovery under way puts the source where the seek asked once it has loaded.
    if (!m_recovering)
        callPlatform(true, [this, position] { m_player->setPositionMs(position.count()); });
    co_return;
}

QCoro::Task<void> PlatformQuranPlayer::dispose()
{
    takeOver();
    if (m_stallTimer)
        m_stallTimer->stop();
    if (m_relay)
        m_relay->clear();
    if (m_player) {
        // The module's player stops and goes once control is back in the event loop.
        m_player.reset();
        Q_EMIT platformReported();
    }
    updatePlaying(false);
    co_return;
}

}  // namespace velu
