/*
 * Shows a save dialog without blocking the event loop and suspends the coroutine until the dialog
 * finishes.
 */
#include "core/platform/save_file_picker.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>

#include <qcorosignal.h>

namespace velu {

QCoro::Task<std::optional<QString>> DialogSaveFilePicker::pickSaveFile(QString suggestedPath, QStringList mimeTypes)
{
    QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    if (!mimeTypes.isEmpty())
        dialog->setMimeTypeFilters(mimeTypes);
    dialog->selectFile(suggestedPath);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    // The dialog can be destroyed during the wait, by its parent window or on close, so the
    // QPointer is tested before the selection is read.
    if (!dialog || result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        co_return std::nullopt;
    co_return dialog->selectedFiles().first();
}

}  // namespace velu
