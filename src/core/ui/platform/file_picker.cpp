#include "core/platform/file_picker.h"

#include "core/l10n/interface_language.h"
#include "core/l10n/locale_controller.h"
#include "core/platform/save_file_picker.h"

#include "core/platform/standard_folders.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QImageReader>
#include <QPointer>

#include <qcorosignal.h>

namespace velu {

namespace {

// What the dialog answered, read in its finished handler while the dialog
// still stands. It lives in the awaiting coroutine, not in the dialog: an
// awaited signal of the dialog itself would be dropped with it, since its
// deferred deletion runs before the queued resumption.
class DialogAnswer : public QObject {
    Q_OBJECT
public:
    std::optional<QString> path;

Q_SIGNALS:
    void ready();
};

// The dialog's sizes, dates and folder kind in the interface language: the file
// system model writes them in the system's locale, and its kinds from a
// catalogue context that Qt's Arabic translation lacks.
class InterfaceLocaleModel : public QIdentityProxyModel {
public:
    InterfaceLocaleModel(const QLocale& locale, QObject* parent) : QIdentityProxyModel(parent), m_locale(locale) {}

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() < 1 || index.column() > 3)
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        switch (index.column()) {
        case 1:
            return info.isDir() ? QString() : m_locale.formattedDataSize(info.size());
        case 2:
            if (info.isDir())
                return folderKind();
            return QIdentityProxyModel::data(index, role);
        default:
            return m_locale.toString(info.lastModified(), QLocale::ShortFormat);
        }
    }

private:
    static QString folderKind()
    {
        const QString kind = QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms");
        if (kind != QLatin1String("Folder"))
            return kind;
        return QCoreApplication::translate("QFileDialog", "Folder", "All other platforms");
    }

    QLocale m_locale;
};

// `folder`, made when it is missing, else the home folder.
QString madeFolderOrHome(const QString& folder, bool forWriting)
{
    if (QDir::isAbsolutePath(folder) && QDir().mkpath(folder)) {
        const QFileInfo info(folder);
        if (info.isDir() && (!forWriting || info.isWritable()))
            return QDir::cleanPath(folder);
    }
    return QDir::homePath();
}

// One file to open from `openFolder`, or (with `savePath`) where to save one, starting there.
QCoro::Task<std::optional<QString>> runDialog(QString nameFilter, QStringList mimeTypes, QString openFolder,
                                              std::optional<QString> savePath = std::nullopt)
{
    // The focus comes back to what opened the dialog, not to the window's root.
    const QPointer<QWidget> opener = QApplication::focusWidget();
    auto* dialog = new QFileDialog(QApplication::activeWindow());
    // A window of its own: it reads the interface language, not the system's
    // (Qt's texts come from its catalogue for it).
    const QString language = interfaceLanguage();
    dialog->setLocale(qlocaleOf(language));
    dialog->setLayoutDirection(directionOf(language));
    dialog->setProxyModel(new InterfaceLocaleModel(qlocaleOf(language), dialog));
    dialog->setFileMode(savePath ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setAcceptMode(savePath ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (!mimeTypes.isEmpty())
        dialog->setMimeTypeFilters(mimeTypes);
    else
        dialog->setNameFilter(nameFilter);
    if (savePath) {
        // The folder first: a path in a folder the dialog cannot show would
        // stay whole in the name field, relative to nowhere.
        const QFileInfo start(*savePath);
        dialog->setDirectory(start.absolutePath());
        dialog->selectFile(start.fileName());
    } else {
        dialog->setDirectory(openFolder);
    }
    DialogAnswer answer;
    QObject::connect(dialog, &QDialog::finished, &answer, [dialog, &answer](int result) {
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty())
            answer.path = files.first();
        QObject::disconnect(dialog, nullptr, &answer, nullptr);
        dialog->deleteLater();
        Q_EMIT answer.ready();
    });
    // A dialog that goes with its window before it finished answers "none".
    QObject::connect(dialog, &QObject::destroyed, &answer, &DialogAnswer::ready);
    dialog->open();
    co_await qCoro(&answer, &DialogAnswer::ready);
    if (opener && opener->isVisible())
        opener->setFocus(Qt::OtherFocusReason);
    co_return answer.path;
}

}  // namespace

QCoro::Task<std::optional<QString>> DialogFilePicker::pickImage()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    const QString filter = QStringLiteral("(%1)").arg(patterns.join(u' '));
    co_return co_await runDialog(filter, QStringList(), openStartFolder(OpenedFile::picture));
}

QCoro::Task<std::optional<QString>> DialogFilePicker::pickFile(QStringList extensions, QStringList mimeTypes)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    const QString filter = QStringLiteral("(%1)").arg(patterns.join(u' '));
    co_return co_await runDialog(filter, mimeTypes, openStartFolder(OpenedFile::document));
}

QString openStartFolder(OpenedFile kind)
{
    const StandardFolders& folders = standardFolders();
    return madeFolderOrHome(kind == OpenedFile::picture ? folders.pictures : folders.documents, false);
}

QString suggestedSavePath(const QString& fileName)
{
    return QDir(madeFolderOrHome(standardFolders().pictures, true)).filePath(fileName);
}

QCoro::Task<std::optional<QString>> DialogSaveFilePicker::pickSaveFile(QString suggestedPath, QStringList mimeTypes)
{
    const QFileInfo suggested(suggestedPath);
    const bool usable = suggested.isAbsolute() && suggested.absoluteDir().exists();
    const QString start = usable ? suggestedPath : suggestedSavePath(suggested.fileName());
    co_return co_await runDialog(QString(), mimeTypes, QString(), start);
}

}  // namespace velu

#include "file_picker.moc"
