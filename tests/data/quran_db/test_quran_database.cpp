#include "core/platform/assets.h"
#include "core/platform/standard_folders.h"
#include "data/quran_db/quran_database.h"
#include "data/quran_db/quran_install.h"
#include "features/quran/data/quran_repository_provider.h"
#include "support/blocked_file.h"
#include "support/env.h"
#include "support/run_task.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace velu;

namespace {

void execSql(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}

QByteArray digest(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

QString failureOf(QCoro::Task<QList<SqlRow>> task)
{
    try {
        test::runTask(std::move(task));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

}  // namespace

// Opening the installed copy: the schema rule of user_version 0 and 1, kept errors.
class QuranDatabaseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_root.reset(new QTemporaryDir);
        QVERIFY(m_root->isValid());
        m_assets = m_root->filePath(QStringLiteral("bundle"));
        QVERIFY(QDir().mkpath(m_assets + QStringLiteral("/assets/db")));
        m_asset = m_assets + u'/' + kQuranAsset;
        QVERIFY(QFile::copy(test::sourcePath(kQuranAsset), m_asset));
        setAssetRoot(m_assets);
        setStandardFolders(StandardFolders::under(m_root->filePath(QStringLiteral("user"))));
        m_copy = standardFolders().applicationSupport + QStringLiteral("/quran/") + kQuranCopyName;
    }

    // The shipped asset is at user_version 1 and is never written to.
    void versionOneCopyIsNeverWritten()
    {
        auto db = std::make_unique<QuranDatabase>(openBundledQuran());
        const auto rows =
            test::runTask(db->connection().customSelect(QStringLiteral("SELECT count(*) AS n FROM ayat")));
        QCOMPARE(rows.first().read<qint64>(QStringLiteral("n")), 6236);
        db->close();
        QCOMPARE(digest(m_copy), digest(m_asset));
    }

    // An asset at user_version 0 without indexes gains the three indexes and version 1 at its first opening.
    void versionZeroGainsItsIndexes()
    {
        execSql(m_asset, QStringLiteral("DROP INDEX ayat_surah_ayah; DROP INDEX ayat_page; DROP INDEX ayat_juz; "
                                        "PRAGMA user_version = 0;"));
        auto db = std::make_unique<QuranDatabase>(openBundledQuran());
        const auto indexes = test::runTask(db->connection().customSelect(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name")));
        QStringList names;
        for (const SqlRow& row : indexes)
            names.append(row.read<QString>(QStringLiteral("name")));
        QCOMPARE(names, (QStringList{"ayat_juz", "ayat_page", "ayat_surah_ayah"}));
        const auto version = test::runTask(db->connection().customSelect(QStringLiteral("PRAGMA user_version")));
        QCOMPARE(version.first().read<qint64>(QStringLiteral("user_version")), 1);
        // The rows came with the asset; creating the tables left them alone.
        const auto count =
            test::runTask(db->connection().customSelect(QStringLiteral("SELECT count(*) AS n FROM surahs")));
        QCOMPARE(count.first().read<qint64>(QStringLiteral("n")), 114);
    }

    // The table statements, as the access layer builds them from the declarations.
    void tableStatements()
    {
        QCOMPARE(
            Ayat::info().createStatement(),
            QStringLiteral("CREATE TABLE IF NOT EXISTS \"ayat\" (\"id\" INTEGER NOT NULL, \"surah\" INTEGER NOT NULL, "
                           "\"ayah\" INTEGER NOT NULL, \"text_uthmani\" TEXT NOT NULL, \"text_search\" TEXT NOT NULL, "
                           "\"page\" INTEGER NOT NULL, \"juz\" INTEGER NOT NULL, \"hizb_quarter\" INTEGER NOT NULL, "
                           "\"sajda\" INTEGER NOT NULL CHECK (\"sajda\" IN (0, 1)), PRIMARY KEY (\"id\"));"));
        QCOMPARE(
            QuranMeta::info().createStatement(),
            QStringLiteral("CREATE TABLE IF NOT EXISTS \"quran_meta\" (\"key\" TEXT NOT NULL, \"value\" TEXT NOT NULL, "
                           "PRIMARY KEY (\"key\"));"));
        QCOMPARE(QuranDatabase::ayatJuz(), QStringLiteral("CREATE INDEX ayat_juz ON ayat (juz)"));
    }

    // A new, empty file at version 0 gets every table and index, and is then
    // refused as a text without its surahs and verses.
    void emptyVersionZeroGetsTheSchema()
    {
        QFile::remove(m_asset);
        execSql(m_asset, QStringLiteral("PRAGMA user_version = 0"));
        expectReinstall();
        auto db = std::make_unique<QuranDatabase>(openBundledQuran());
        const QString failure = failureOf(db->connection().customSelect(QStringLiteral("SELECT 1 AS x")));
        QVERIFY2(failure.contains(QStringLiteral("holds 0 surahs and 0 verses")), qPrintable(failure));
        db->close();
        sqlite3* copy = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_copy).constData(), &copy), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        QCOMPARE(sqlite3_prepare_v2(copy, "SELECT name FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid", -1,
                                    &statement, nullptr),
                 SQLITE_OK);
        QStringList names;
        while (sqlite3_step(statement) == SQLITE_ROW)
            names.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
        sqlite3_finalize(statement);
        sqlite3_close(copy);
        QCOMPARE(names, (QStringList{"surahs", "ayat", "quran_meta", "ayat_surah_ayah", "ayat_page", "ayat_juz"}));
    }

    // Versions that cannot be settled fail at opening, and every later query fails the same way.
    void unsettledVersionsFailEveryQuery_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("installedAgain");
        QTest::newRow("version 2") << "PRAGMA user_version = 2"
                                   << "without an upgrade strategy" << true;
        // Its rows are all there: only the opening finds the index in the way.
        QTest::newRow("version 0 with an index") << "PRAGMA user_version = 0"
                                                 << "already exists" << false;
    }
    void unsettledVersionsFailEveryQuery()
    {
        QFETCH(QString, sql);
        QFETCH(QString, error);
        QFETCH(bool, installedAgain);
        execSql(m_asset, sql);
        const QByteArray before = digest(m_asset);
        if (installedAgain)
            expectReinstall();
        auto db = std::make_unique<QuranDatabase>(openBundledQuran());
        const QString first = failureOf(db->connection().customSelect(QStringLiteral("SELECT 1 AS x")));
        QVERIFY2(first.contains(error), qPrintable(first));
        QCOMPARE(failureOf(db->connection().customSelect(QStringLiteral("SELECT 1 AS x"))), first);
        db->close();
        QCOMPARE(digest(m_copy), before);
    }

    // A set-up that cannot install the copy keeps its error for every query.
    void failedSetUpFailsEveryQuery()
    {
        QFile::remove(m_asset);
        auto db = std::make_unique<QuranDatabase>(openBundledQuran());
        const QString first = failureOf(db->connection().customSelect(QStringLiteral("SELECT 1 AS x")));
        QVERIFY2(first.contains(QStringLiteral("cannot load the asset")), qPrintable(first));
        QFile::copy(test::sourcePath(kQuranAsset), m_asset);
        QCOMPARE(failureOf(db->connection().customSelect(QStringLiteral("SELECT 1 AS x"))), first);
        QVERIFY(!QFile::exists(m_copy));
    }

    void unknownApplicationSupportFails()
    {
        StandardFolders folders = standardFolders();
        folders.applicationSupport.clear();
        setStandardFolders(folders);
        auto db = std::make_unique<QuranDatabase>(openBundledQuran());
        QVERIFY(failureOf(db->connection().customSelect(QStringLiteral("SELECT 1 AS x")))
                    .contains(QStringLiteral("application-support")));
    }

    // An installed copy that cannot be opened or lacks part of the text is
    // installed again from the asset at its first opening.
    void damagedCopyIsInstalledAgain_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("empty") << "empty";
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("other version") << "version";
        QTest::newRow("a surah missing") << "rows";
        QTest::newRow("verse pages overwritten") << "pages";
    }
    void damagedCopyIsInstalledAgain()
    {
        QFETCH(QString, damage);
        damageCopy(damage);
        QVERIFY(digest(m_copy) != digest(m_asset));
        expectReinstall();
        auto db = std::make_unique<QuranDatabase>(openBundledQuran());
        const auto rows =
            test::runTask(db->connection().customSelect(QStringLiteral("SELECT count(*) AS n FROM ayat")));
        QCOMPARE(rows.first().read<qint64>(QStringLiteral("n")), 6236);
        db->close();
        QCOMPARE(digest(m_copy), digest(m_asset));
        QVERIFY(!QFile::exists(m_copy + QStringLiteral(".tmp")));
    }

    // A damaged asset gives a damaged copy again: the opening fails once the
    // copy was installed again, and every later query fails the same way.
    void damagedAssetFailsAfterOneInstall()
    {
        damageCopy(QStringLiteral("garbage"));
        QFile asset(m_asset);
        QVERIFY(asset.open(QIODevice::WriteOnly | QIODevice::Truncate));
        asset.write(QByteArray(4096, 'y'));
        asset.close();
        expectReinstall();
        auto db = std::make_unique<QuranDatabase>(openBundledQuran());
        const QString first = failureOf(db->connection().customSelect(QStringLiteral("SELECT 1 AS x")));
        QVERIFY2(first.contains(QStringLiteral("not a database")), qPrintable(first));
        QCOMPARE(failureOf(db->connection().customSelect(QStringLiteral("SELECT 1 AS x"))), first);
        db->close();
        QCOMPARE(digest(m_copy), digest(m_asset));
    }

    // A new copy that cannot be written leaves the damaged one as it was, never
    // a partial one, and the failure names the write.
    void failedReinstallKeepsTheCopy()
    {
        damageCopy(QStringLiteral("garbage"));
        const QByteArray before = digest(m_copy);
        test::BlockedFile temporary(m_copy + QStringLiteral(".tmp"));
        QVERIFY(temporary.isBlocked());
        expectReinstall();
        auto db = std::make_unique<QuranDatabase>(openBundledQuran());
        const QString first = failureOf(db->connection().customSelect(QStringLiteral("SELECT 1 AS x")));
        QVERIFY2(first.contains(QStringLiteral("cannot write")), qPrintable(first));
        QCOMPARE(failureOf(db->connection().customSelect(QStringLiteral("SELECT 1 AS x"))), first);
        db->close();
        QCOMPARE(digest(m_copy), before);
    }

    // A revelation name that is not a value fails the read of the surah list.
    void unknownRevelationFailsTheSurahList()
    {
        execSql(m_asset, QStringLiteral("UPDATE surahs SET revelation = 'makki' WHERE number = 5"));
        Scope scope;
        const auto repository = scope.read(quranRepositoryProvider);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, test::runTask(repository->surahs()));
    }

    // The closed database refuses queries; disposing the scope closes it.
    void closedDatabaseFails()
    {
        auto db = std::make_unique<QuranDatabase>(openBundledQuran());
        db->close();
        QVERIFY(failureOf(db->connection().customSelect(QStringLiteral("SELECT 1 AS x")))
                    .contains(QStringLiteral("closed")));
    }

private:
    // The copy about to be opened is installed once more, which is said (maybe
    // while the database is made: the check may be over before it is awaited).
    static void expectReinstall()
    {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("installed Quran copy .* cannot be used")));
    }

    // Installs the copy, then damages it as `how` says.
    void damageCopy(const QString& how)
    {
        QVERIFY(QDir().mkpath(QFileInfo(m_copy).absolutePath()));
        QVERIFY(QFile::copy(m_asset, m_copy));
        if (how == QLatin1String("version")) {
            execSql(m_copy, QStringLiteral("PRAGMA user_version = 7"));
            return;
        }
        if (how == QLatin1String("rows")) {
            execSql(m_copy, QStringLiteral("DELETE FROM surahs WHERE number = 114"));
            return;
        }
        QFile file(m_copy);
        if (how == QLatin1String("pages")) {
            // Twenty pages of verse text zeroed in place: size and header
            // unchanged, the counts through the indexes still whole.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            const int pageSize = (uchar(bytes.at(16)) << 8) | uchar(bytes.at(17));
            const QByteArray arabic = QStringLiteral("\u0627\u0644\u0644\u0647").toUtf8();
            int zeroed = 0;
            for (qsizetype at = pageSize; at + pageSize <= bytes.size() && zeroed < 20; at += pageSize) {
                if (bytes.mid(at, pageSize).contains(arabic)) {
                    bytes.replace(at, pageSize, QByteArray(pageSize, '\0'));
                    ++zeroed;
                }
            }
            QCOMPARE(zeroed, 20);
            QVERIFY(file.seek(0));
            QCOMPARE(file.write(bytes), bytes.size());
            return;
        }
        if (how == QLatin1String("truncated")) {
            QVERIFY(file.resize(file.size() / 2));
            return;
        }
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (how == QLatin1String("garbage"))
            file.write(QByteArray(8192, 'x'));
    }

    std::unique_ptr<QTemporaryDir> m_root;
    QString m_assets;
    QString m_asset;
    QString m_copy;
};

QTEST_GUILESS_MAIN(QuranDatabaseTest)
#include "test_quran_database.moc"
