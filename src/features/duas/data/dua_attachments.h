#pragma once

#include "core/state/errors.h"
#include "core/state/state.h"
#include "data/pictures/zikr_image_store.h"

#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace velu {

class FilePicker;

// A PDF that gives no picture: "empty PDF", or "unreadable PDF: " and the cause.
class PdfFormatError : public Error {
public:
    using Error::Error;
};

// The pixel size of a PDF page of `points` (1/72 inch) at 110 dpi, or at the
// dpi that brings its longer side to 4,096 pixels when 110 would pass that.
QSize pdfPageImageSize(const QSizeF& points);

// How the dua editor brings pictures in: one picked picture, or the pages of a
// PDF (at most 20), copied into the dua picture folder.
class DuaAttachments {
public:
    virtual ~DuaAttachments() = default;
    // Empty when cancelled, else the one relative path.
    virtual QCoro::Task<QStringList> pickImage() = 0;
    // One path per stored page, in page order; empty when cancelled.
    virtual QCoro::Task<QStringList> pickPdf() = 0;
    virtual QCoro::Task<void> prune(QSet<QString> keep) = 0;
};

// Over the dua picture store and the platform's file dialog; pages are
// rasterised and encoded on a worker thread, one after the other.
class SystemAttachments : public DuaAttachments {
public:
    static constexpr int maxPages = 20;

    SystemAttachments(ZikrImageStorePtr store, std::shared_ptr<FilePicker> picker);
    QCoro::Task<QStringList> pickImage() override;
    QCoro::Task<QStringList> pickPdf() override;
    QCoro::Task<void> prune(QSet<QString> keep) override;
    // The pages of the PDF at `path` into the store (what pickPdf does once chosen).
    // A file that gives no picture throws PdfFormatError; a page the store did
    // not take throws its StoreError.
    QCoro::Task<QStringList> importPdf(QString path);

private:
    ZikrImageStorePtr m_store;
    std::shared_ptr<FilePicker> m_picker;
};

extern const Provider<std::shared_ptr<DuaAttachments>> duaAttachmentsProvider;

}  // namespace velu
