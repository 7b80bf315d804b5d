/*
 * Brings pictures into the dua picture store, either one picked image or the pages of a PDF.
 * pickPdf() asks for a file and passes its path to importPdf(), which renders and encodes a page
 * on a worker, saves the PNG after the await and only then starts the next page. The paths are
 * collected in that order.
 */
#include "features/duas/data/dua_attachments.h"

#include "core/platform/file_picker.h"
#include "core/platform/media_module.h"
#include "features/duas/data/dua_image_store.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtConcurrent>

#include <qcorofuture.h>

#include <algorithm>
#include <cmath>

namespace velu {

namespace {

constexpr double kDpi = 110.0;
constexpr double kMaxSide = 4096.0;

// One rendered and encoded page, or why it failed (exceptions do not cross
// QtConcurrent intact).
struct EncodedPage {
    QByteArray png;
    QString error;
};

}  // namespace

QSize pdfPageImageSize(const QSizeF& points)
{
    const double longer = std::max(points.width(), points.height());
    double dpi = kDpi;
    // A page of 200 inches would need gigabytes at 110 dpi.
    if (longer > 0 && longer / 72.0 * kDpi > kMaxSide)
        dpi = kMaxSide * 72.0 / longer;
    // At 110 dpi a page of 595 by 842 points becomes 909 by 1286 pixels. One of 14400 points would
    // need 22000, so the dpi drops to 20.48 and the side to 4096. A side that rounds to 0 still
    // gets one pixel.
    auto pixels = [dpi](double pt) { return std::max(1, int(std::lround(pt / 72.0 * dpi))); };
    return {std::min(pixels(points.width()), int(kMaxSide)), std::min(pixels(points.height()), int(kMaxSide))};
}

SystemAttachments::SystemAttachments(ZikrImageStorePtr store, std::shared_ptr<FilePicker> picker)
    : m_store(std::move(store)), m_picker(std::move(picker))
{
}

QCoro::Task<QStringList> SystemAttachments::pickImage()
{
    // The coroutine's own reference keeps the store alive while the dialog is open.
    const ZikrImageStorePtr store = m_store;
    const std::optional<QString> path = co_await store->pick();
    co_return path ? QStringList{*path} : QStringList();
}

QCoro::Task<QStringList> SystemAttachments::pickPdf()
{
    const std::shared_ptr<FilePicker> picker = m_picker;
    const QStringList extensions{QStringLiteral("pdf")};
    const QStringList mimeTypes{QStringLiteral("application/pdf")};
    const std::optional<QString> chosen = co_await picker->pickFile(extensions, mimeTypes);
    if (!chosen)
        co_return QStringList();
    co_return co_await importPdf(*chosen);
}

QCoro::Task<QStringList> SystemAttachments::importPdf(QString path)
{
    const ZikrImageStorePtr store = m_store;
    QStringList stored;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        std::shared_ptr<media::PdfDocument> document = media::openPdf(file.readAll());
        // A document of 35 pages gives 20 pictures. One without pages skips the loop and ends in
        // the empty PDF error below.
        const int pages = std::min(document->pageCount(), maxPages);
        for (int page = 0; page < pages; ++page) {
            const QSize size = pdfPageImageSize(document->pagePointSize(page));
            // Rendering and encoding take long; one page at a time on a worker.
            QFuture<EncodedPage> job = QtConcurrent::run([document, page, size]() -> EncodedPage {
                QImage image = document->render(page, size);
                if (image.isNull())
                    return {{}, QStringLiteral("page %1 could not be rendered").arg(page + 1)};
                // Transparent areas of a page are paper.
                if (image.hasAlphaChannel()) {
                    // RGB32 has no alpha, so drawing onto the white sheet flattens the page before
                    // it is encoded.
                    QImage paper(image.size(), QImage::Format_RGB32);
                    paper.fill(Qt::white);
                    QPainter painter(&paper);
                    painter.drawImage(0, 0, image);
                    painter.end();
                    image = paper;
                }
                QByteArray png;
                QBuffer out(&png);
                out.open(QIODevice::WriteOnly);
                if (!image.save(&out, "PNG"))
                    return {{}, QStringLiteral("page %1 could not be encoded").arg(page + 1)};
                return {png, {}};
            });
            const EncodedPage encoded = co_await job;
            // A failure on the worker comes back as text and is thrown here, on the coroutine's
            // side. The last handler then adds its prefix, as in "unreadable PDF: page 3 could not
            // be rendered".
            if (!encoded.error.isEmpty())
                throw std::runtime_error(encoded.error.toStdString());
            stored << co_await store->savePng(encoded.png);
        }
    } catch (const PdfFormatError&) {
        // These three handlers rethrow unchanged and must stay ahead of the general one, which
        // rewords what it catches as an unreadable PDF.
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const StoreError&) {
        // The PDF was fine; the picture folder did not take a page.
        throw;
    } catch (const std::exception& e) {
        throw PdfFormatError("unreadable PDF: " + std::string(e.what()));
    }
    if (stored.isEmpty())
        throw PdfFormatError("empty PDF");
    co_return stored;
}

QCoro::Task<void> SystemAttachments::prune(QSet<QString> keep)
{
    const ZikrImageStorePtr store = m_store;
    co_await store->prune(std::move(keep));
}

const Provider<std::shared_ptr<DuaAttachments>> duaAttachmentsProvider{
    "duaAttachmentsProvider", [](Ref& ref) -> std::shared_ptr<DuaAttachments> {
        return std::make_shared<SystemAttachments>(ref.watch(duaImageStoreProvider), ref.watch(filePickerProvider));
    }};

}  // namespace velu
