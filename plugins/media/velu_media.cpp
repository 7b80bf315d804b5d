// The media module: the application's player and PDF documents over Qt
// Multimedia and Qt PDF, reached through two C entries.
#include "core/platform/media_module.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QMediaPlayer>
#include <QPdfDocument>

#include <functional>
#include <memory>

namespace {

using velu::media::Player;

// The switch has no default, so a compiler that checks enum switches can point out a status newly
// added to Qt. InvalidMedia leaves the switch and shares the final return with values not listed
// here.
Player::Status statusOf(QMediaPlayer::MediaStatus status)
{
    switch (status) {
    case QMediaPlayer::NoMedia:
        return Player::Status::NoMedia;
    case QMediaPlayer::LoadingMedia:
        return Player::Status::Loading;
    case QMediaPlayer::LoadedMedia:
        return Player::Status::Loaded;
    case QMediaPlayer::StalledMedia:
        return Player::Status::Stalled;
    case QMediaPlayer::BufferingMedia:
        return Player::Status::Buffering;
    case QMediaPlayer::BufferedMedia:
        return Player::Status::Buffered;
    case QMediaPlayer::EndOfMedia:
        return Player::Status::Ended;
    case QMediaPlayer::InvalidMedia:
        break;
    }
    return Player::Status::Invalid;
}

// Adapts QMediaPlayer to the application's Player interface: calls are forwarded directly, and
// Qt's signals come back through the base class's callbacks. A callback may destroy this object,
// which shapes both report() and the destructor.
class QtPlayer final : public Player {
public:
    QtPlayer() : m_player(new QMediaPlayer)
    {
        // Qt 6 plays no sound without an audio output. As a child of m_player, the output is
        // deleted together with it.
        m_player->setAudioOutput(new QAudioOutput(m_player));
        // Callers learn only whether the player is playing, so pausing reports false, and stopping
        // from the paused state reports false again.
        QObject::connect(
            m_player, &QMediaPlayer::playbackStateChanged, m_player,
            [this](QMediaPlayer::PlaybackState state) { report(playingChanged, state == QMediaPlayer::PlayingState); });
        QObject::connect(m_player, &QMediaPlayer::positionChanged, m_player,
                         [this](qint64 position) { report(positionChanged, position); });
        QObject::connect(m_player, &QMediaPlayer::mediaStatusChanged, m_player,
                         [this](QMediaPlayer::MediaStatus status) { report(statusChanged, statusOf(status)); });
        QObject::connect(m_player, &QMediaPlayer::errorOccurred, m_player, [this] { report(errorOccurred); });
    }

    // Later: the player may be going away from inside one of its own signals.
    ~QtPlayer() override
    {
        // The order matters. The connections use m_player as their context and capture this, so
        // they would outlive this object until the deferred deletion. Cutting them first also
        // keeps the state change caused by stop() from reaching callbacks of a half-destroyed
        // player.
        m_player->disconnect();
        m_player->stop();
        m_player->deleteLater();
    }

    void setSource(const QUrl& source) override { m_player->setSource(source); }
    QUrl source() const override { return m_player->source(); }
    Status status() const override { return statusOf(m_player->mediaStatus()); }
    bool hasError() const override { return m_player->error() != QMediaPlayer::NoError; }
    QString errorString() const override { return m_player->errorString(); }
    qint64 positionMs() const override { return m_player->position(); }
    void play() override { m_player->play(); }
    void pause() override { m_player->pause(); }
    void stop() override { m_player->stop(); }
    void setPositionMs(qint64 position) override { m_player->setPosition(position); }

private:
    // Through a copy: a callback may delete this player (and its callbacks).
    template <class F, class... Args>
    static void report(const std::function<F>& callback, Args... args)
    {
        // An empty callback is skipped. The function is static and takes its arguments by value,
        // so nothing of the player is touched once the call has returned.
        if (const std::function<F> call = callback)
            call(args...);
    }

    // Held by raw pointer, not as a member or unique_ptr, because its deletion must go through
    // deleteLater().
    QMediaPlayer* m_player;
};

// Never returns an empty string, not even for an error value that names no failure:
// QtPdfDocument::error() uses empty to mean success.
QString loadError(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::FileNotFound:
        return QStringLiteral("file not found");
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("invalid file format");
    case QPdfDocument::Error::IncorrectPassword:
        return QStringLiteral("the document is protected by a password");
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("unsupported security scheme");
    case QPdfDocument::Error::DataNotYetAvailable:
        return QStringLiteral("the document is incomplete");
    default:
        return QStringLiteral("the document could not be read");
    }
}

// Keeps its own copy of the bytes, since the document reads pages from the buffer after loading;
// the caller's array may go away once the constructor has returned.
class QtPdfDocument final : public velu::media::PdfDocument {
public:
    explicit QtPdfDocument(const QByteArray& bytes) : m_bytes(bytes), m_buffer(&m_bytes)
    {
        m_buffer.open(QIODevice::ReadOnly);
        m_document.load(&m_buffer);
    }

    // Empty when the document is ready to use. It is asked straight after construction, so any
    // status other than Ready counts as a failed load.
    QString error() const
    {
        return m_document.status() == QPdfDocument::Status::Ready ? QString() : loadError(m_document.error());
    }

    // Pages are numbered from 0, so the last valid page is pageCount() - 1. Page sizes are in
    // points, 1/72 inch, while render() takes its size in pixels.
    int pageCount() const override { return m_document.pageCount(); }
    QSizeF pagePointSize(int page) const override { return m_document.pagePointSize(page); }
    QImage render(int page, QSize size) override { return m_document.render(page, size); }

private:
    // The declaration order is needed: the buffer points at m_bytes and the document reads through
    // the buffer. Members are destroyed in reverse, so the document goes first and the bytes last.
    QByteArray m_bytes;
    QBuffer m_buffer;
    QPdfDocument m_document;
};

}  // namespace

extern "C" {

// Ownership of the player passes to the caller.
__attribute__((visibility("default"))) velu::media::Player* velu_media_create_player()
{
    return new QtPlayer;
}

__attribute__((visibility("default"))) velu::media::PdfDocument* velu_media_open_pdf(const QByteArray* bytes,
                                                                                     QString* error)
{
    // Null bytes are treated as an empty array and go through the same load and error check as
    // other input.
    auto document = std::make_unique<QtPdfDocument>(bytes ? *bytes : QByteArray());
    if (const QString failed = document->error(); !failed.isEmpty()) {
        // Written only on failure; after a success the caller's string keeps its old content. The
        // failed document is freed by the unique_ptr.
        if (error)
            *error = failed;
        return nullptr;
    }
    return document.release();
}

}  // extern "C"
