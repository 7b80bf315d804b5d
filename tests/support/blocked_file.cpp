/*
 * Puts a folder where a file would be, so that the path cannot be opened for writing, and undoes
 * this on lift() or destruction.
 */
#include "support/blocked_file.h"

#include <QDir>
#include <QFile>

namespace velu::test {

namespace {
QString asidePath(const QString& path)
{
    return path + QStringLiteral(".aside");
}
}  // namespace

BlockedFile::BlockedFile(QString path) : m_path(std::move(path))
{
    m_hadFile = QFile::exists(m_path);
    if (m_hadFile && !QFile::rename(m_path, asidePath(m_path)))
        return;
    m_blocked = QDir().mkpath(m_path);
}

BlockedFile::~BlockedFile()
{
    lift();
}

void BlockedFile::lift()
{
    if (!m_blocked)
        return;
    // Cleared first, so the destructor does nothing after an explicit lift().
    m_blocked = false;
    QDir(m_path).removeRecursively();
    if (m_hadFile)
        QFile::rename(asidePath(m_path), m_path);
}

}  // namespace velu::test
