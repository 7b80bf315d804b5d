/*
 * Loads a native module lazily and wraps its raw factory functions. The first request opens the
 * library and resolves both entry points under a lock; the outcome, good or bad, is kept for the
 * life of the process. Later requests reuse it, and a stored error is thrown again each time.
 */
#include "core/platform/media_module.h"

#include "core/platform/native_library.h"

#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

#include <stdexcept>

namespace velu::media {
namespace {

struct Module {
    QLibrary library;
    VeluMediaCreatePlayer createPlayer = nullptr;
    VeluMediaOpenPdf openPdf = nullptr;
    QString error;
};

// Opened once, on first need; PDF pages are read on workers, so behind a lock.
QMutex mutex;
// Never deleted, so the references handed out and the resolved function pointers stay valid.
Module* opened = nullptr;

const Module& module()
{
    // Held during the whole opening, so a second thread waits for the finished result. Nothing
    // changes the Module afterwards, which lets callers read it without the lock.
    QMutexLocker lock(&mutex);
    if (!opened) {
        opened = new Module;
        const QString name = QStringLiteral("velu_media");
        opened->error = openNativeLibrary(opened->library, name, nativeLibraryFolders());
        if (opened->error.isEmpty()) {
            opened->createPlayer =
                reinterpret_cast<VeluMediaCreatePlayer>(opened->library.resolve("velu_media_create_player"));
            opened->openPdf = reinterpret_cast<VeluMediaOpenPdf>(opened->library.resolve("velu_media_open_pdf"));
            // One missing entry point makes the whole module unusable, even for callers that need
            // just the other.
            if (!opened->createPlayer || !opened->openPdf)
                opened->error = QStringLiteral("%1 lacks the media entry points").arg(opened->library.fileName());
        }
        if (!opened->error.isEmpty())
            opened->error = QStringLiteral("the media module could not be opened: ") + opened->error;
    }
    return *opened;
}

const Module& requireModule()
{
    const Module& m = module();
    if (!m.error.isEmpty())
        throw std::runtime_error(m.error.toStdString());
    return m;
}

}  // namespace

// Looks without opening, so asking does not trigger the load.
bool isLoaded()
{
    QMutexLocker lock(&mutex);
    return opened && opened->error.isEmpty();
}

std::unique_ptr<Player> createPlayer()
{
    // The module hands over a raw pointer, which the unique_ptr owns from here on.
    std::unique_ptr<Player> player(requireModule().createPlayer());
    if (!player)
        throw std::runtime_error("the media module made no player");
    return player;
}

std::unique_ptr<PdfDocument> openPdf(const QByteArray& bytes)
{
    QString error;
    std::unique_ptr<PdfDocument> document(requireModule().openPdf(&bytes, &error));
    // The module's own reason is preferred; the general text covers a null result without one.
    if (!document)
        throw std::runtime_error(
            (error.isEmpty() ? QStringLiteral("the document could not be read") : error).toStdString());
    return document;
}

}  // namespace velu::media
