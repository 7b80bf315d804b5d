#pragma once

#include <QString>

#include <chrono>

struct sqlite3;

namespace velu::test {

// The user database file held by another connection's write transaction
// (BEGIN EXCLUSIVE) until release(), as another program or a second copy of
// the program holds it. The program may still be reading when it is made: it
// takes the lock once that lets go, within `wait`.
class HeldDatabase {
public:
    explicit HeldDatabase(std::chrono::milliseconds wait = std::chrono::milliseconds(10000));
    ~HeldDatabase();
    HeldDatabase(const HeldDatabase&) = delete;
    HeldDatabase& operator=(const HeldDatabase&) = delete;

    bool isHeld() const { return m_held; }
    // Runs a statement inside the held transaction; false when it fails.
    bool execute(const QString& sql);
    // Lets go, undoing what execute() wrote.
    void release();
    // Lets go, keeping what execute() wrote, as the other program's save.
    bool commit();

private:
    void close();

    sqlite3* m_db = nullptr;
    bool m_held = false;
};

}  // namespace velu::test
