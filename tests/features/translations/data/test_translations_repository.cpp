/*
 * Runs the repository on its own database under a temporary folder and checks what install,
 * update, delete, range reads and search leave behind. init builds a new folder, database and
 * repository before each test function and each data row, and cleanup closes them again, so no
 * test sees another's packs. The tests feed generated packs in through install, then read back
 * through the repository or count table rows with plain SQL.
 */
#include "core/platform/standard_folders.h"
#include "data/db/app_database.h"
#include "features/translations/data/translations_repository.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace velu;
using velu::test::failureOf;
using velu::test::runTask;

namespace {

// Builds the manifest side of an install. Its key and version must equal those given to packFor,
// or install refuses the pair.
PackInfo infoFor(const QString& key, const QString& version)
{
    PackInfo info;
    info.key = key;
    info.lang = QStringLiteral("en");
    info.direction = QStringLiteral("ltr");
    info.title = key + QStringLiteral(" title");
    info.description = QStringLiteral("About ") + key;
    info.version = version;
    info.sha256 = QString(64, u'a');
    info.bytes = 1;
    info.path = QStringLiteral("x.gz");
    return info;
}

// 6,236 generated rows; a few with words for the search.
TranslationPack packFor(const QString& key, const QString& version)
{
    // The version starts each generated text, so a verse read back tells which version is stored:
    // version "2", verse 1 gives "2 verse 1".
    TranslationPack pack{key, version, {}};
    for (int n = 1; n <= TranslationPack::kRows; ++n) {
        QString body = version + QStringLiteral(" verse ") + QString::number(n);
        // Verses 10 to 13 lose the word "verse". A search for it therefore matches 6,232 rows, and
        // its first 50 ids are 1 to 9 and 14 to 54.
        if (n == 10)
            body = QStringLiteral("Свет и Тьма");
        if (n == 11)
            body = QStringLiteral("Ο ΘΕΟΣ είναι");
        if (n == 12)
            body = QStringLiteral("L'ÉTOILE du matin");
        if (n == 13)
            body = QStringLiteral("Mercy and MERCY");
        // Verse 10 alone carries a footnote; the others get a null string.
        pack.rows.append(PackRow{n, body, n == 10 ? QStringLiteral("note ten") : QString()});
    }
    return pack;
}

}  // namespace

class TranslationsRepositoryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    AppDatabasePtr m_db;
    std::unique_ptr<TranslationsRepository> m_repo;

    // Counts in the table itself, past the repository, so leftover or lost rows show even when the
    // installed list looks right. count(*) gives one row even when nothing matches, so first() is
    // valid and an unknown key counts as 0.
    qint64 rowCount(const QString& key)
    {
        const auto rows = runTask(
            m_db->customSelect(QStringLiteral("SELECT count(*) AS n FROM translation_ayat WHERE pack_key = ?"), {key}));
        return rows.first().read<qint64>(QStringLiteral("n"));
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The folders are redirected before the database is made, so a path it takes from them
        // lies inside the temporary directory.
        setStandardFolders(StandardFolders::under(m_dir->path()));
        m_db = std::make_shared<AppDatabase>();
        // A fixed clock lets installAndRead compare the install time exactly.
        m_repo = std::make_unique<TranslationsRepository>(
            m_db, [] { return QDateTime(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC); });
    }
    void cleanup()
    {
        // The repository was given the database, so it goes first. The database is closed before
        // the next init replaces m_dir, which deletes the old folder.
        m_repo.reset();
        m_db->close();
        m_db.reset();
    }

    // Install writes every verse and the installed row; reading a range gives its entries.
    void installAndRead()
    {
        runTask(m_repo->install(infoFor(QStringLiteral("en.a"), QStringLiteral("1")),
                                packFor(QStringLiteral("en.a"), QStringLiteral("1"))));
        QCOMPARE(rowCount(QStringLiteral("en.a")), 6236);
        const QList<InstalledPackRow> installed = runTask(m_repo->installed().get());
        QCOMPARE(installed.size(), 1);
        QCOMPARE(installed.first().version, QStringLiteral("1"));
        QCOMPARE(installed.first().title, QStringLiteral("en.a title"));
        QCOMPARE(installed.first().installedAt.toUTC(), QDateTime(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC));
        // Both ends of the range count: 8 to 10 gives verses 8, 9 and 10. The result is looked up
        // by verse id, not by position.
        const auto entries = runTask(m_repo->ayat(QStringLiteral("en.a"), 8, 10));
        QCOMPARE(entries.size(), 3);
        // TranslationEntry takes the footnote first and the text second, the reverse of PackRow.
        QCOMPARE(entries.value(10), (TranslationEntry{QStringLiteral("note ten"), QStringLiteral("Свет и Тьма")}));
        QCOMPARE(entries.value(8).text, QStringLiteral("1 verse 8"));
        // A pack that is not installed gives an empty result, not a failure.
        QCOMPARE(runTask(m_repo->ayat(QStringLiteral("other"), 1, 5)).size(), 0);
    }

    // An update replaces the rows and the installed row; other packs stay.
    void updateReplaces()
    {
        runTask(m_repo->install(infoFor(QStringLiteral("en.a"), QStringLiteral("1")),
                                packFor(QStringLiteral("en.a"), QStringLiteral("1"))));
        // en.b is installed between the two versions of en.a, so an update that deleted too widely
        // would show in its count.
        runTask(m_repo->install(infoFor(QStringLiteral("en.b"), QStringLiteral("1")),
                                packFor(QStringLiteral("en.b"), QStringLiteral("1"))));
        runTask(m_repo->install(infoFor(QStringLiteral("en.a"), QStringLiteral("2")),
                                packFor(QStringLiteral("en.a"), QStringLiteral("2"))));
        // Old rows left beside the new ones would make this 12,472.
        QCOMPARE(rowCount(QStringLiteral("en.a")), 6236);
        QCOMPARE(rowCount(QStringLiteral("en.b")), 6236);
        QCOMPARE(runTask(m_repo->ayat(QStringLiteral("en.a"), 1, 1)).value(1).text, QStringLiteral("2 verse 1"));
        const auto installed = runTask(m_repo->installed().get());
        QCOMPARE(installed.size(), 2);
        // en.a is expected first although it was installed last.
        QCOMPARE(installed.at(0).key, QStringLiteral("en.a"));
        QCOMPARE(installed.at(0).version, QStringLiteral("2"));
    }

    // A pack of another key or version is refused before anything is written.
    void refusesMismatch_data()
    {
        // Each row differs from the manifest entry "en.a", "1" in one value, so the key check and
        // the version check are each tested alone.
        QTest::addColumn<QString>("packKey");
        QTest::addColumn<QString>("packVersion");
        QTest::newRow("key") << "en.b"
                             << "1";
        QTest::newRow("version") << "en.a"
                                 << "2";
    }
    void refusesMismatch()
    {
        QFETCH(QString, packKey);
        QFETCH(QString, packVersion);
        QString what;
        const auto error = failureOf(
            m_repo->install(infoFor(QStringLiteral("en.a"), QStringLiteral("1")), packFor(packKey, packVersion)));
        QVERIFY(test::errorAs<std::invalid_argument>(error, &what));
        // The message names the pack's own identity first, then the expected one: the "key" row
        // gives "pack en.b 1 is not en.a 1".
        QCOMPARE(what, QStringLiteral("pack ") + packKey + u' ' + packVersion + QStringLiteral(" is not en.a 1"));
        QCOMPARE(rowCount(packKey), 0);
        QCOMPARE(runTask(m_repo->installed().get()).size(), 0);
    }

    // A failure in the middle of the batch leaves the previous version whole.
    void failureMidBatchKeepsOldVersion()
    {
        runTask(m_repo->install(infoFor(QStringLiteral("en.a"), QStringLiteral("1")),
                                packFor(QStringLiteral("en.a"), QStringLiteral("1"))));
        // The trigger comes after the first install, which it would otherwise stop too. In SQLite,
        // ABORT undoes the failing statement but leaves the transaction open, so rows written
        // earlier vanish only if the whole install is rolled back.
        runTask(m_db->customStatement(
            QStringLiteral("CREATE TRIGGER fail_midway BEFORE INSERT ON translation_ayat WHEN NEW.ayah_id = 3000 "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
        QVERIFY(failureOf(m_repo->install(infoFor(QStringLiteral("en.a"), QStringLiteral("2")),
                                          packFor(QStringLiteral("en.a"), QStringLiteral("2")))));
        // Both versions have 6,236 rows, so the count can't tell them apart. The text of the last
        // verse and the installed version do.
        QCOMPARE(rowCount(QStringLiteral("en.a")), 6236);
        QCOMPARE(runTask(m_repo->ayat(QStringLiteral("en.a"), 6236, 6236)).value(6236).text,
                 QStringLiteral("1 verse 6236"));
        QCOMPARE(runTask(m_repo->installed().get()).first().version, QStringLiteral("1"));
    }

    // Delete removes the rows and the installed row; an unknown key does nothing.
    void removes()
    {
        runTask(m_repo->install(infoFor(QStringLiteral("en.a"), QStringLiteral("1")),
                                packFor(QStringLiteral("en.a"), QStringLiteral("1"))));
        runTask(m_repo->remove(QStringLiteral("missing")));
        runTask(m_repo->remove(QStringLiteral("en.a")));
        QCOMPARE(rowCount(QStringLiteral("en.a")), 0);
        QCOMPARE(runTask(m_repo->installed().get()).size(), 0);
    }

    // Search folds both sides by full lower-casing: Cyrillic, Greek and accented capitals match.
    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("ids");
        // SQLite's own lower() and LIKE fold ASCII letters only, so the non-ASCII rows here need
        // the wider folding.
        QTest::newRow("Cyrillic capital in text") << "свет" << QList<int>{10};
        QTest::newRow("Cyrillic capital in query") << "ТЬМА" << QList<int>{10};
        // The query ends in ς, the form sigma takes at the end of a word. A fold that turned Σ
        // into σ and left ς alone would miss this verse.
        QTest::newRow("Greek capitals") << "θεος" << QList<int>{11};
        QTest::newRow("accented capital") << "étoile" << QList<int>{12};
        // Verse 13 holds the word twice but is listed once.
        QTest::newRow("spaces and capitals trimmed") << "  MeRcY " << QList<int>{13};
        // Trimming leaves an empty query, which as a substring would match every verse; the answer
        // must be no hits.
        QTest::newRow("blank") << "   " << QList<int>{};
        QTest::newRow("no hit") << "zebra" << QList<int>{};
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QList<int>, ids);
        runTask(m_repo->install(infoFor(QStringLiteral("en.a"), QStringLiteral("1")),
                                packFor(QStringLiteral("en.a"), QStringLiteral("1"))));
        QCOMPARE(runTask(m_repo->search(QStringLiteral("en.a"), query)), ids);
    }

    // More than 50 hits give the first 50 by verse id, of that pack only.
    void searchLimit()
    {
        runTask(m_repo->install(infoFor(QStringLiteral("en.a"), QStringLiteral("1")),
                                packFor(QStringLiteral("en.a"), QStringLiteral("1"))));
        const QList<int> ids = runTask(m_repo->search(QStringLiteral("en.a"), QStringLiteral("VERSE")));
        QCOMPARE(ids.size(), 50);
        QCOMPARE(ids.first(), 1);
        QVERIFY(std::is_sorted(ids.begin(), ids.end()));
        // en.b is not installed, so a hit here could come only from en.a's rows.
        QCOMPARE(runTask(m_repo->search(QStringLiteral("en.b"), QStringLiteral("verse"))).size(), 0);
    }
};

// The tests need no GUI, so a core application is enough. The .moc include below brings in the
// meta-object code that a Q_OBJECT class defined in a .cpp needs to link.
QTEST_GUILESS_MAIN(TranslationsRepositoryTest)
#include "test_translations_repository.moc"
