/*
 * Delivers a finished PNG by one of two routes chosen at compile time: a method channel on
 * Windows, elsewhere the clipboard followed by a save dialog. The file name is reduced to its last
 * path segment before either route uses it. The result reports what took place, while a picture
 * that cannot be decoded or a failed write is thrown.
 */
#include "features/posters/application/poster_sharer.h"

#include "core/platform/method_channel.h"
#include "core/platform/save_file_picker.h"
#include "core/state/errors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <QVariantList>
#include <QVariantMap>

#include <stdexcept>

namespace velu {

SystemSharer::SystemSharer(std::shared_ptr<SaveFilePicker> picker) : m_picker(std::move(picker)) {}

QString SystemSharer::safeFileName(const QString& fileName)
{
    QString name = fileName;
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1);
    name.remove(QChar(0));
    // Starts true so that an empty name also gets the default. By here "a\b.png" has become
    // "b.png", while "a/.." has become ".." and is replaced.
    bool onlyDots = true;
    for (QChar c : name)
        onlyDots = onlyDots && c == u'.';
    return onlyDots ? QStringLiteral("picture.png") : name;
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // A short write counts as a failure too. The target is replaced only by a successful commit,
    // so an existing file stays whole until then.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw StoreError(QStringLiteral("cannot write %1: %2").arg(path, reason).toStdString());
    }
}

QCoro::Task<PosterShareResult> SystemSharer::sharePng(QByteArray png, QString fileName, std::optional<QRect> origin)
{
    const QString name = safeFileName(fileName);
#ifdef Q_OS_WIN
    QVariantMap arguments{{QStringLiteral("bytes"), QString::fromLatin1(png.toBase64())},
                          {QStringLiteral("fileName"), name},
                          {QStringLiteral("mimeType"), QStringLiteral("image/png")}};
    if (origin)
        arguments.insert(QStringLiteral("origin"),
                         QVariantList{origin->x(), origin->y(), origin->width(), origin->height()});
    const MethodChannel channel(QString::fromLatin1(kShareChannel));
    const QVariant shared = co_await channel.invoke(QStringLiteral("sharePng"), arguments);
    PosterShareResult result;
    if (!shared.toString().isEmpty())
        result.savedPath = shared.toString();
    co_return result;
#else
    Q_UNUSED(origin);
    // Decoded before anything is handed over, so bad data touches neither the clipboard nor the
    // dialog.
    const QImage image = QImage::fromData(png, "PNG");
    if (image.isNull())
        throw std::runtime_error("the picture is not a PNG");
    PosterShareResult result;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setImage(image);
        result.copied = true;
    }
    const QString suggested = suggestedSavePath(name);
    const QStringList types{QStringLiteral("image/png")};
    const std::optional<QString> path = co_await m_picker->pickSaveFile(suggested, types);
    // Without a chosen path the call still ends normally, reporting just the clipboard copy. The
    // file receives the given bytes, not a re-encoded image.
    if (path && !path->isEmpty()) {
        writeFileAtomically(*path, png);
        result.savedPath = *path;
    }
    co_return result;
#endif
}

const Provider<std::shared_ptr<PosterSharer>> posterSharerProvider{
    "posterSharerProvider", [](Ref& ref) -> std::shared_ptr<PosterSharer> {
        return std::make_shared<SystemSharer>(ref.read(saveFilePickerProvider));
    }};

}  // namespace velu
