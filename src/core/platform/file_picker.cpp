#include "core/platform/file_picker.h"

#include <QApplication>
#include <QFileDialog>
#include <QImageReader>
#include <QPointer>

#include <qcorosignal.h>

namespace velu {

namespace {

QCoro::Task<std::optional<QString>> runDialog(QString nameFilter, QStringList mimeTypes)
{
    QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!mimeTypes.isEmpty())
        dialog->setMimeTypeFilters(mimeTypes);
    else
        dialog->setNameFilter(nameFilter);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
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
    const QString filter = QStringLiteral("(%1)").arg(patterns.join(u' '));
    co_return co_await runDialog(filter, QStringList());
}

QCoro::Task<std::optional<QString>> DialogFilePicker::pickFile(QStringList extensions, QStringList mimeTypes)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    const QString filter = QStringLiteral("(%1)").arg(patterns.join(u' '));
    co_return co_await runDialog(filter, mimeTypes);
}

}  // namespace velu
