/*
 * Runs instr on two databases, one with SQLite's built-in function and one to which useFastInstr
 * has been applied, and holds both to the same answers. The data-driven test also checks single
 * pairs against fixed positions, so it would notice both sides being wrong together. A second test
 * runs one query over a small table with several needles in turn. The two connections are opened
 * once and shared by the tests.
 */
#include "data/db/fast_instr.h"
#include "data/db/sqlite_connection.h"

#include <QTemporaryDir>
#include <QTest>

using namespace velu;

// The faster instr gives what SQLite's own gives, on texts, blobs and NULLs.
class FastInstrTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the tests. Only m_fast gets the replacement, so m_builtin stays the
    // reference; separate files keep their tables apart.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_builtin = SqliteConnection::open(m_dir.filePath(QStringLiteral("builtin.db")), OpenMode::ReadWrite);
        m_fast = SqliteConnection::open(m_dir.filePath(QStringLiteral("fast.db")), OpenMode::ReadWrite);
        useFastInstr(*m_fast);
    }

    void sameAsSqlite_data()
    {
        QTest::addColumn<SqlValue>("haystack");
        QTest::addColumn<SqlValue>("needle");
        QTest::addColumn<SqlValue>("expected");
        const auto text = [](const char16_t* s) { return SqlValue(QString::fromUtf16(s)); };
        // Positions start at 1: six characters stand before "world", hence 7. A result of 0 means
        // not found.
        QTest::newRow("ascii") << text(u"hello world") << text(u"world") << SqlValue(qint64(7));
        QTest::newRow("ascii at start") << text(u"abc") << text(u"a") << SqlValue(qint64(1));
        QTest::newRow("missing") << text(u"abc") << text(u"d") << SqlValue(qint64(0));
        QTest::newRow("longer needle") << text(u"ab") << text(u"abc") << SqlValue(qint64(0));
        // An empty needle matches at the first position, even in an empty haystack.
        QTest::newRow("empty needle") << text(u"abc") << text(u"") << SqlValue(qint64(1));
        QTest::newRow("both empty") << text(u"") << text(u"") << SqlValue(qint64(1));
        QTest::newRow("empty haystack") << text(u"") << text(u"a") << SqlValue(qint64(0));
        // Positions count characters, not bytes: the needle stands after four Arabic letters.
        QTest::newRow("arabic") << text(u"قال الرحمن") << text(u"الرحمن") << SqlValue(qint64(5));
        QTest::newRow("arabic missing") << text(u"قال الرحيم") << text(u"الرحمن") << SqlValue(qint64(0));
        // The emoji takes two UTF-16 units but is one character, so x is at 2; counting units
        // would give 3.
        QTest::newRow("after a surrogate pair") << text(u"\U0001F600x") << text(u"x") << SqlValue(qint64(2));
        QTest::newRow("second of repeats") << text(u"aab") << text(u"ab") << SqlValue(qint64(2));
        QTest::newRow("line break") << text(u"a\nb") << text(u"\nb") << SqlValue(qint64(2));
        // The first two bytes would form a single Arabic letter as UTF-8. As blobs they count
        // separately, so "xy" starts at 3 and not at 2.
        QTest::newRow("blobs count bytes")
            << SqlValue(QByteArray("\xD8\xA7xy", 4)) << SqlValue(QByteArray("xy")) << SqlValue(qint64(3));
        QTest::newRow("empty blob needle")
            << SqlValue(QByteArray("ab")) << SqlValue(QByteArray()) << SqlValue(qint64(1));
        // The integer is searched as its text, "12345".
        QTest::newRow("number haystack") << SqlValue(qint64(12345)) << text(u"34") << SqlValue(qint64(3));
        QTest::newRow("null haystack") << SqlValue() << text(u"a") << SqlValue();
        QTest::newRow("null needle") << text(u"a") << SqlValue() << SqlValue();
    }
    void sameAsSqlite()
    {
        QFETCH(SqlValue, haystack);
        QFETCH(SqlValue, needle);
        QFETCH(SqlValue, expected);
        const QString sql = QStringLiteral("SELECT instr(?, ?)");
        QCOMPARE(m_builtin->run(sql, {haystack, needle}).rows.at(0).at(0), expected);
        QCOMPARE(m_fast->run(sql, {haystack, needle}).rows.at(0).at(0), expected);
    }

    // One statement over many rows keeps its needle; a new needle is searched for anew.
    void manyRowsAndNeedles()
    {
        m_fast->execute(QStringLiteral("CREATE TABLE t (s TEXT)"));
        m_builtin->execute(QStringLiteral("CREATE TABLE t (s TEXT)"));
        for (const char16_t* s : {u"بسم الله", u"الحمد لله", u"رب العالمين", u"", u"الله"}) {
            m_fast->run(QStringLiteral("INSERT INTO t VALUES (?)"), {QString::fromUtf16(s)});
            m_builtin->run(QStringLiteral("INSERT INTO t VALUES (?)"), {QString::fromUtf16(s)});
        }
        const QString sql = QStringLiteral("SELECT rowid, instr(s, ?) FROM t ORDER BY rowid");
        // With "لله" the rows give 6, 7, 0, 0 and 2, so hits and misses mix under one needle.
        for (const char16_t* q : {u"الله", u"لله", u"العالمين", u"x"}) {
            const QList<SqlRow> fast = m_fast->run(sql, {QString::fromUtf16(q)}).rows;
            const QList<SqlRow> builtin = m_builtin->run(sql, {QString::fromUtf16(q)}).rows;
            QCOMPARE(fast.size(), builtin.size());
            for (int i = 0; i < fast.size(); ++i)
                QCOMPARE(fast[i].at(1), builtin[i].at(1));
        }
    }

private:
    // Declared before the connections so that it is destroyed after them, once both are gone.
    QTemporaryDir m_dir;
    std::unique_ptr<SqliteConnection> m_builtin;
    std::unique_ptr<SqliteConnection> m_fast;
};

QTEST_GUILESS_MAIN(FastInstrTest)
#include "test_fast_instr.moc"
