#pragma once

#include <QString>

namespace velu::test {

// Makes every write of the file at `path` fail until lift(): a folder stands
// in its place (permissions would not stop a test run as root). An existing
// file is kept aside and put back by lift(). For the user database, block its
// rollback journal ("<file>-journal"): SQLite then cannot write.
class BlockedFile {
public:
    explicit BlockedFile(QString path);
    ~BlockedFile();
    BlockedFile(const BlockedFile&) = delete;
    BlockedFile& operator=(const BlockedFile&) = delete;

    bool isBlocked() const { return m_blocked; }
    void lift();

private:
    QString m_path;
    bool m_hadFile = false;
    bool m_blocked = false;
};

}  // namespace velu::test
