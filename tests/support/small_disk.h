#pragma once

#include <QString>
#include <QTemporaryDir>

namespace velu::test {

// A file system of `kilobytes` in a temporary folder (a tmpfs mounted there),
// for writes that meet a full disk. Mounting needs the administrator's
// rights: where they are missing, isMounted() is false and the test skips.
class SmallDisk {
public:
    explicit SmallDisk(int kilobytes = 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

}  // namespace velu::test
