#include "support/small_disk.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <sys/mount.h>

namespace velu::test {

namespace {

const QString kFiller = QStringLiteral(".small-disk-filler");

}  // namespace

SmallDisk::SmallDisk(int kilobytes) : m_path(m_dir.path())
{
    if (m_dir.isValid())
        mount(kilobytes);
}

SmallDisk::SmallDisk(int kilobytes, const QString& at) : m_path(at)
{
    if (QDir().mkpath(at))
        mount(kilobytes);
}

void SmallDisk::mount(int kilobytes)
{
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0700";
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0, options.constData()) == 0;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

bool SmallDisk::fill(qint64 leave)
{
    QFile filler(filePath(kFiller));
    if (!m_mounted || !filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    // Page by page, then byte by byte: not even one byte is left.
    for (const qsizetype size : {qsizetype(4096), qsizetype(1)}) {
        const QByteArray chunk(size, 'x');
        while (filler.write(chunk) == chunk.size()) {
        }
    }
    if (filler.error() != QFileDevice::ResourceError)
        return false;
    // The file system counts whole pages: what is cut off is free at once.
    return leave <= 0 || filler.resize(std::max<qint64>(0, filler.size() - leave));
}

void SmallDisk::freeSpace()
{
    QFile::remove(filePath(kFiller));
}

}  // namespace velu::test
