#pragma once

// Qt Multimedia and Qt PDF bring the sound server's and the codecs' libraries:
// loading them at start cost a sixth of the work before the first frame. The
// application reaches them through the native module "velu_media"
// (plugins/media), opened when a player or a PDF document is first needed.
// The interfaces below hold only Qt value types, so the module needs nothing
// of the application library.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace velu::media {

// The platform's audio player. Its callbacks come on the thread that made it.
class Player {
public:
    // As the platform reports a source's progress.
    enum class Status { NoMedia, Loading, Loaded, Stalled, Buffering, Buffered, Ended, Invalid };

    virtual ~Player() = default;

    virtual void setSource(const QUrl& source) = 0;
    virtual QUrl source() const = 0;
    virtual Status status() const = 0;
    // An error was reported for the current source.
    virtual bool hasError() const = 0;
    virtual QString errorString() const = 0;
    virtual qint64 positionMs() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPositionMs(qint64 position) = 0;

    std::function<void(bool playing)> playingChanged;
    std::function<void(qint64 positionMs)> positionChanged;
    std::function<void(Status)> statusChanged;
    std::function<void()> errorOccurred;
};

// An opened PDF document; render may run on a worker thread.
class PdfDocument {
public:
    virtual ~PdfDocument() = default;
    virtual int pageCount() const = 0;
    virtual QSizeF pagePointSize(int page) const = 0;
    // A null image when the page cannot be rendered.
    virtual QImage render(int page, QSize size) = 0;
};

// Both throw std::runtime_error with the reason: the module cannot be opened,
// or (openPdf) the bytes are no readable document.
std::unique_ptr<Player> createPlayer();
std::unique_ptr<PdfDocument> openPdf(const QByteArray& bytes);
// The module was opened: something has needed a player or a document.
bool isLoaded();

}  // namespace velu::media

// The module's entries. openPdf gives null and the reason in *error on failure.
extern "C" {
using VeluMediaCreatePlayer = velu::media::Player* (*)();
using VeluMediaOpenPdf = velu::media::PdfDocument* (*)(const QByteArray* bytes, QString* error);
}
