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
    // Mounted on `at` (made when missing) instead: a folder the program writes
    // into, which it finds empty; unmounted again when the disk goes.
    SmallDisk(int kilobytes, const QString& at);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + u'/' + name; }

    // Takes every free byte but about `leave` with a file of its own, so a
    // write past them fails for want of space; false when the disk did not
    // end full.
    bool fill(qint64 leave = 0);
    // Deletes that file: the space is free again.
    void freeSpace();

private:
    void mount(int kilobytes);

    QTemporaryDir m_dir;
    QString m_path;
    bool m_mounted = false;
};

}  // namespace velu::test
