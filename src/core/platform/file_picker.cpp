/*
 * Turns Qt's signal-based file dialog into awaitable calls. The pickers build a filter, and one
 * shared coroutine configures the dialog, opens it without blocking the event loop and waits for
 * it to finish. Cancelling gives an empty optional.
 */
#include "core/platform/file_picker.h"

#include "core/platform/save_file_picker.h"

#include <QApplication>
#include <QFileDialog>
#include <QImageReader>
#include <QPointer>

#include <qcorosignal.h>

namespace velu {

namespace {

// One file to open, or (with `savePath`) where to save one, starting there.
QCoro::Task<std::optional<QString>> runDialog(QString nameFilter, QStringList mimeTypes,
                                              std::optional<QString> savePath = std::nullopt)
{
    // A QPointer, because the parent window may be destroyed during the wait and take the dialog
    // with it.
    QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(savePath ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setAcceptMode(savePath ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // MIME types take precedence; the name filter applies just when there are none.
    if (!mimeTypes.isEmpty())
        dialog->setMimeTypeFilters(mimeTypes);
    else
        dialog->setNameFilter(nameFilter);
    if (savePath)
        dialog->selectFile(*savePath);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    // Closing has scheduled the dialog's deletion, so the selection is read here with no further
    // suspension.
    if (!dialog || result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        co_return std::nullopt;
    co_return dialog->selectedFiles().first();
}

}  // namespace

QCoro::Task<std::optional<QString>> DialogFilePicker::pickImage()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    // Qt reads the patterns inside the parentheses, as in "(*.png *.jpg)".
    const QString filter = QStringLiteral("(%1)").arg(patterns.join(u' '));
    co_return co_await runDialog(filter, QStringList());
}

QCoro::Task<std::optional<QString>> DialogFilePicker::pickFile(QStringList extensions, QStringList mimeTypes)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    // The extension "pdf" gives "(*.pdf)"; extensions are passed without their dot.
    const QString filter = QStringLiteral("(%1)").arg(patterns.join(u' '));
    co_return co_await runDialog(filter, mimeTypes);
}

QCoro::Task<std::optional<QString>> DialogSaveFilePicker::pickSaveFile(QString suggestedPath, QStringList mimeTypes)
{
    // The suggested path both switches the dialog to saving and preselects the file name.
    co_return co_await runDialog(QString(), mimeTypes, suggestedPath);
}

}  // namespace velu
