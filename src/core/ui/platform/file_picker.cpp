#include "core/platform/file_picker.h"

#include "core/l10n/interface_language.h"
#include "core/l10n/locale_controller.h"
#include "core/platform/save_file_picker.h"

#include "core/platform/standard_folders.h"
#include "l10n/gen/app_localizations.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPointer>
#include <QStyle>
#include <QTreeView>

#include <qcorosignal.h>

#include <algorithm>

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

// The dialog's sizes, dates and kinds in the interface language: the file
// system model writes them in the system's locale, its file kinds from the
// system's type catalogue ("image PNG" under a French system) and its folder
// kind from a catalogue context that Qt's Arabic translation lacks.
class InterfaceLocaleModel : public QIdentityProxyModel {
public:
    InterfaceLocaleModel(const QLocale& locale, const AppLocalizations& l10n, QObject* parent)
        : QIdentityProxyModel(parent), m_locale(locale), m_l10n(l10n)
    {
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() < 1 || index.column() > 3)
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        switch (index.column()) {
        case 1:
            return info.isDir() ? QString() : fileSize(m_locale, info.size());
        case 2:
            return fileKind(m_l10n, info);
        default:
            return m_locale.toString(info.lastModified(), QLocale::ShortFormat);
        }
    }

    static QString fileSize(const QLocale& locale, qint64 bytes)
    {
        // The units people know (kB, MB) rather than KiB, which few locales name.
        return locale.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
    }

    static QString fileKind(const AppLocalizations& l10n, const QFileInfo& info)
    {
        if (info.isDir())
            return l10n.fileDialogFolder();
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? l10n.fileDialogFile() : l10n.fileDialogKindOf(suffix.toUpper());
    }

private:
    QLocale m_locale;
    const AppLocalizations& m_l10n;
};

// "PNG files (*.png)" for each type, in the interface language (Qt writes a
// type's name from the system's type catalogue).
QStringList typeFilters(const QStringList& mimeTypes, const AppLocalizations& l10n)
{
    const QMimeDatabase types;
    QStringList filters;
    for (const QString& name : mimeTypes) {
        const QStringList suffixes = types.mimeTypeForName(name).suffixes();
        if (suffixes.isEmpty())
            continue;
        QStringList patterns;
        for (const QString& suffix : suffixes)
            patterns << QStringLiteral("*.") + suffix;
        filters << QStringLiteral("%1 (%2)").arg(l10n.fileDialogFilesOf(suffixes.first().toUpper()),
                                                 patterns.join(u' '));
    }
    return filters;
}

// The size, kind and date columns as wide as their longest text in the
// interface's locale and digits; the name column takes what is left, so the
// date keeps its year in a wide dialog.
void fitColumns(QFileDialog* dialog, const QLocale& locale, const AppLocalizations& l10n)
{
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView* header = view->header();
    if (header->count() < 4)
        return;
    const QFontMetrics metrics(view->font());
    // Cells are padded on each side, and the header's title may be the wider.
    const auto width = [&](const QStringList& texts, int column) {
        int widest = metrics.horizontalAdvance(header->model()->headerData(column, Qt::Horizontal).toString());
        for (const QString& text : texts)
            widest = std::max(widest, metrics.horizontalAdvance(text));
        return widest + 4 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 24;
    };
    const QDateTime longDate(QDate(2000, 12, 28), QTime(23, 58, 58));
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->resizeSection(1, width({InterfaceLocaleModel::fileSize(locale, 1023LL * 1024 * 1024 * 1000)}, 1));
    header->resizeSection(2, width({l10n.fileDialogKindOf(QStringLiteral("JPEG")), l10n.fileDialogFolder()}, 2));
    header->resizeSection(3, width({locale.toString(longDate, QLocale::ShortFormat)}, 3));
}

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
    // The focus comes back to what opened the dialog, not to the window's root
    // (the window's own focus child when the window is not active just now).
    QWidget* window = QApplication::activeWindow();
    const QPointer<QWidget> opener = QApplication::focusWidget() ? QApplication::focusWidget()
                                     : window                    ? window->focusWidget()
                                                                 : nullptr;
    auto* dialog = new QFileDialog(window);
    // A window of its own: it reads the interface language, not the system's
    // (Qt's texts come from its catalogue for it).
    const QString language = interfaceLanguage();
    const QLocale locale = qlocaleOf(language);
    const AppLocalizations& l10n = lookupAppLocalizations(language);
    dialog->setLocale(locale);
    dialog->setLayoutDirection(directionOf(language));
    dialog->setProxyModel(new InterfaceLocaleModel(locale, l10n, dialog));
    fitColumns(dialog, locale, l10n);
    dialog->setFileMode(savePath ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setAcceptMode(savePath ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    const QStringList filters = typeFilters(mimeTypes, l10n);
    if (!filters.isEmpty())
        dialog->setNameFilters(filters);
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
    if (opener && opener->isVisible()) {
        // The dialog's window went: ours is asked to be active again, as a
        // window manager would (some do not, and none runs in a bare session).
        if (QWidget* top = opener->window(); !top->isActiveWindow())
            top->activateWindow();
        opener->setFocus(Qt::OtherFocusReason);
    }
    co_return answer.path;
}

}  // namespace

QCoro::Task<std::optional<QString>> DialogFilePicker::pickImage()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    const QString filter = QStringLiteral("%1 (%2)").arg(
        lookupAppLocalizations(interfaceLanguage()).fileDialogPictures(), patterns.join(u' '));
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
