#include "core/platform/picture_limits.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>

namespace velu {

namespace {

qint64 pixelsOf(QSize size)
{
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

// An icon's directory names each picture's size in a byte (0 for 256), but
// what is decoded is the picture it points to, which may be a PNG of any size
// or a bitmap whose own header says otherwise: the largest of those counts.
qint64 largestIconPixels(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = in.read(6);
    if (head.size() < 6)
        return 0;
    const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
    const int count = qFromLittleEndian<quint16>(bytes + 4);
    const QByteArray directory = in.read(qint64(count) * 16);
    qint64 largest = 0;
    for (int i = 0; i < count && (i + 1) * 16 <= directory.size(); ++i) {
        const auto* entry = reinterpret_cast<const uchar*>(directory.constData()) + i * 16;
        const int claimedWidth = entry[0] == 0 ? 256 : entry[0];
        const int claimedHeight = entry[1] == 0 ? 256 : entry[1];
        largest = std::max(largest, qint64(claimedWidth) * claimedHeight);
        const quint32 length = qFromLittleEndian<quint32>(entry + 8);
        const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
        if (!in.seek(offset))
            continue;
        // The PNG header or the bitmap header is all that is needed.
        QByteArray picture = in.read(std::min<quint32>(length, 64));
        if (picture.startsWith("\x89PNG")) {
            // The first chunk is the header: width and height, big-endian, at 16 and 20.
            if (picture.size() >= 24 && picture.mid(12, 4) == "IHDR") {
                const auto* ihdr = reinterpret_cast<const uchar*>(picture.constData());
                largest = std::max(
                    largest, qint64(qFromBigEndian<quint32>(ihdr + 16)) * qint64(qFromBigEndian<quint32>(ihdr + 20)));
            }
        } else if (picture.size() >= 12) {
            // A bitmap's header holds its width and twice its height (picture and mask).
            const auto* info = reinterpret_cast<const uchar*>(picture.constData());
            const qint64 width = qAbs(qint64(qFromLittleEndian<qint32>(info + 4)));
            const qint64 height = qAbs(qint64(qFromLittleEndian<qint32>(info + 8))) / 2;
            largest = std::max(largest, width * height);
        }
    }
    return largest;
}

// An icon or a cursor, by the reserved word and type its header opens with.
bool isIconFile(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = in.read(4);
    return head == QByteArray("\x00\x00\x01\x00", 4) || head == QByteArray("\x00\x00\x02\x00", 4);
}

}  // namespace

PictureTooLargeError::PictureTooLargeError(const QString& file)
    : Error(("the picture " + file + " has more than " + QString::number(kMaxPicturePixels) + " pixels").toStdString())
{
}

void checkPicturePixels(const QString& file)
{
    // An icon is read by its own headers first: asking the reader for its
    // size decodes the picture, which is what must not happen to a huge one.
    if (isIconFile(file) && largestIconPixels(file) > kMaxPicturePixels)
        throw PictureTooLargeError(file);
    if (pixelsOf(QImageReader(file).size()) > kMaxPicturePixels)
        throw PictureTooLargeError(file);
}

}  // namespace velu
