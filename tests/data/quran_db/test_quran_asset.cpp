/*
 * Reads the shipped Quran database once, along with both Tanzil text files, and then checks the
 * loaded data from several sides. The set-up fills three lists in verse order, and the text tests
 * pair them by index, so entry i must be the same verse in each. Schema and name tests query the
 * open database directly through a small helper. The shaping test lays out each loaded verse in
 * one font per data row and reports the character sequences that font cannot draw.
 */
#include "core/text/normalize_arabic.h"
#include "core/theme/fonts.h"
#include "data/quran_db/quran_install.h"
#include "features/quran/domain/bismillah.h"
#include "support/env.h"
#include "support/tanzil_text.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <sqlite3.h>

#include <map>

using namespace velu;

namespace {

// One verse as stored, with the columns in the order the set-up query selects them, since the rows
// are built by position.
struct Row {
    int surah;
    int ayah;
    QString text;
    QString search;
};

}  // namespace

// The shipped Quran text: its schema, the Tanzil text it holds unchanged, its
// search form, and how every verse shapes in every Quran font.
class QuranAssetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests; if a check here fails, Qt Test runs none of them, so they can
    // rely on 6236 entries in each list.
    void initTestCase()
    {
        // Opened read-only, so no test can alter the asset in the source tree.
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(test::sourcePath(kQuranAsset)).constData(), &m_db,
                                 SQLITE_OPEN_READONLY, nullptr),
                 SQLITE_OK);
        QVERIFY(registerAppFonts());
        m_uthmani = test::tanzilVerses(QStringLiteral("quran-uthmani.txt"));
        m_simple = test::tanzilVerses(QStringLiteral("quran-simple-clean.txt"));
        QCOMPARE(m_uthmani.size(), 6236);
        QCOMPARE(m_simple.size(), 6236);
        sqlite3_stmt* stmt = nullptr;
        // The order by id is what lets row i be compared with line i of the Tanzil files.
        QCOMPARE(sqlite3_prepare_v2(m_db, "SELECT surah, ayah, text_uthmani, text_search FROM ayat ORDER BY id", -1,
                                    &stmt, nullptr),
                 SQLITE_OK);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            m_rows.append({sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1), text(stmt, 2), text(stmt, 3)});
        sqlite3_finalize(stmt);
        QCOMPARE(m_rows.size(), 6236);
    }
    void cleanupTestCase() { sqlite3_close(m_db); }

    void schema()
    {
        QCOMPARE(column(QStringLiteral("PRAGMA user_version")), QStringList{"1"});
        // Automatic indexes have no SQL text and are left out; rowid order also pins the order of
        // creation.
        QCOMPARE(column(QStringLiteral("SELECT name FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid")),
                 (QStringList{"surahs", "ayat", "quran_meta", "ayat_surah_ayah", "ayat_page", "ayat_juz"}));
        QCOMPARE(column(QStringLiteral("SELECT count(*) FROM surahs")), QStringList{"114"});
        // Getting 604 distinct values within 1 to 604 means that no page is without a verse.
        QCOMPARE(column(QStringLiteral("SELECT count(DISTINCT page) FROM ayat WHERE page BETWEEN 1 AND 604")),
                 QStringList{"604"});
        QCOMPARE(column(QStringLiteral("SELECT count(*) FROM ayat WHERE sajda = 1")), QStringList{"15"});
    }

    // Tanzil's terms allow verbatim copies only: every verse is its line, byte for byte.
    void everyVerseIsItsTanzilLine()
    {
        for (int i = 0; i < m_rows.size(); ++i) {
            const Row& row = m_rows[i];
            // The reference is compared before the text, so a shifted list shows up as a wrong
            // verse number.
            QCOMPARE((AyahRef{row.surah, row.ayah}), m_uthmani[i].ref);
            QCOMPARE(row.text.toUtf8(), m_uthmani[i].text.toUtf8());
        }
    }

    // The search form: the imla'i line and the verse's own Uthmani text, each folded, a line
    // break between them so a query never matches across the two.
    void everySearchFormFoldsBothTexts()
    {
        for (int i = 0; i < m_rows.size(); ++i) {
            const Row& row = m_rows[i];
            QCOMPARE((AyahRef{row.surah, row.ayah}), m_simple[i].ref);
            const QString own = splitBismillah(row.ayah, row.surah, m_uthmani[i].text).rest;
            QCOMPARE(row.search, normalizeArabic(m_simple[i].text) + u'\n' + normalizeArabic(own));
            // Given the equality above, a count of one proves that neither folded half brings a
            // line break of its own.
            QCOMPARE(row.search.count(u'\n'), 1);
        }
    }

    // 2:72 holds the word fa-iddara'tum whole, not split by a thin space.
    void verse2_72IsOneWord()
    {
        // Surah 1 has 7 verses and the list starts at 0, so 2:72 is at 7 + 72 - 1 = 78; the next
        // check confirms it.
        const Row& row = m_rows[7 + 72 - 1];
        QCOMPARE((AyahRef{row.surah, row.ayah}), (AyahRef{2, 72}));
        const QString word = QString::fromUtf16(
            u"\u0641\u064E\u0671\u062F\u0651\u064E\u0670\u0631\u064E\u0670\u0654\u0652\u062A\u064F\u0645\u0652");
        // Splitting at spaces demands the word as a complete entry, where a plain substring search
        // would also accept it inside a longer one.
        QVERIFY(row.text.split(u' ').contains(word));
        for (const Row& r : m_rows)
            QVERIFY2(!r.text.contains(QChar(0x2009)), qPrintable(QStringLiteral("%1:%2").arg(r.surah).arg(r.ayah)));
    }

    void surahNames_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("1") << 1 << QString::fromUtf16(u"\u0627\u0644\u0641\u064E\u0627\u062A\u0650\u062D\u0629");
        // al-Shura ends in the undotted ya.
        QTest::newRow("42") << 42 << QString::fromUtf16(u"\u0627\u0644\u0634\u0651\u064F\u0648\u0631\u0649");
        QTest::newRow("114") << 114 << QString::fromUtf16(u"\u0627\u0644\u0646\u0651\u064E\u0627\u0633");
    }
    void surahNames()
    {
        QFETCH(int, number);
        QFETCH(QString, name);
        QCOMPARE(column(QStringLiteral("SELECT name_arabic FROM surahs WHERE number = %1").arg(number)),
                 QStringList{name});
    }

    void everyVerseShapes_data()
    {
        QTest::addColumn<QString>("family");
        for (const QString& family :
             {kAmiriQuranFamily, kScheherazadeNewFamily, kNotoNaskhArabicFamily, kLateefFamily, kHarmattanFamily})
            QTest::newRow(qPrintable(family)) << family;
    }
    // With font merging off a character the font lacks comes out as glyph 0 instead of being
    // drawn by another font. A verse that shows one is taken apart into its grapheme clusters,
    // so the failure names the sequences (the text itself is never changed to suit a font).
    void everyVerseShapes()
    {
        QFETCH(QString, family);
        QFont font(family, 28);
        font.setStyleStrategy(QFont::NoFontMerging);
        // Glyph runs report the family name of the raw font, so that name is the one to compare
        // with.
        const QString resolved = QRawFont::fromFont(font).familyName();
        QVERIFY(!resolved.isEmpty());
        // Keyed by code points, so a sequence missing from many verses is reported once, in a
        // stable order.
        std::map<QString, QStringList> missing;
        for (const Row& row : m_rows) {
            if (!hasMissingGlyph(row.text, font, resolved))
                continue;
            QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, row.text);
            for (qsizetype from = 0; from < row.text.size();) {
                // The finder returns -1 when there is no further boundary; taking the end of the
                // text instead makes the loop finish.
                qsizetype to = clusters.toNextBoundary();
                if (to < 0)
                    to = row.text.size();
                const QString cluster = row.text.mid(from, to - from);
                from = to;
                if (cluster != u" " && hasMissingGlyph(cluster, font, resolved))
                    missing[codePoints(cluster)].append(QStringLiteral("%1:%2").arg(row.surah).arg(row.ayah));
            }
        }
        QStringList found;
        for (const auto& [sequence, where] : missing)
            found.append(sequence + QStringLiteral(" in ") + where.mid(0, 5).join(u' '));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
    }

private:
    static QString text(sqlite3_stmt* stmt, int column)
    {
        // SQLite's buffer lasts only until the next step or finalize, so the bytes are converted
        // into a QString at once.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
    }

    static bool hasMissingGlyph(const QString& cluster, const QFont& font, const QString& family)
    {
        QTextLayout layout(cluster, font);
        layout.beginLayout();
        // The line is given no width, so it takes in the whole text and nothing is left unshaped.
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            if (run.rawFont().familyName() != family || run.glyphIndexes().contains(0))
                return true;
        }
        return false;
    }

    static QString codePoints(const QString& text)
    {
        QStringList out;
        // Going through UCS-4 gives one entry per character even outside the basic plane; 0x64E,
        // padded to four digits, becomes U+064E.
        for (const char32_t c : text.toUcs4())
            out.append(QStringLiteral("U+%1").arg(uint(c), 4, 16, QChar(u'0')).toUpper());
        return out.join(u' ');
    }

    // Returns the first column of every row as text, numbers included, hence comparisons such as
    // "114". SQL that does not prepare yields SQLite's message as the single entry, so the
    // caller's comparison fails and shows the reason.
    QStringList column(const QString& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        QStringList out;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return {QString::fromUtf8(sqlite3_errmsg(m_db))};
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out.append(text(stmt, 0));
        sqlite3_finalize(stmt);
        return out;
    }

    sqlite3* m_db = nullptr;
    QList<Row> m_rows;
    QList<test::TanzilVerse> m_uthmani;
    QList<test::TanzilVerse> m_simple;
};

// Font and text layout classes need a GUI application object, which this macro creates before the
// tests run.
QTEST_MAIN(QuranAssetTest)
#include "test_quran_asset.moc"
