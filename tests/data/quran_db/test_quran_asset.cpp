#include "core/theme/fonts.h"
#include "data/quran_db/quran_install.h"
#include "support/env.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

#include <sqlite3.h>

using namespace velu;

namespace {

struct Verse
{
    int surah;
    int ayah;
    QString text;
};

}  // namespace

// The shipped Quran text: its schema, and that every verse shapes in every Quran font.
class QuranAssetTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(test::sourcePath(kQuranAsset)).constData(), &m_db,
                                 SQLITE_OPEN_READONLY, nullptr),
                 SQLITE_OK);
        QVERIFY(registerAppFonts());
    }
    void cleanupTestCase() { sqlite3_close(m_db); }

    void schema()
    {
        QCOMPARE(column(QStringLiteral("PRAGMA user_version")), QStringList{"1"});
        QCOMPARE(column(QStringLiteral("SELECT name FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid")),
                 (QStringList{"surahs", "ayat", "quran_meta", "ayat_surah_ayah", "ayat_page", "ayat_juz"}));
        QCOMPARE(column(QStringLiteral("SELECT count(*) FROM surahs")), QStringList{"114"});
        QCOMPARE(column(QStringLiteral("SELECT count(*) FROM ayat")), QStringList{"6236"});
        QCOMPARE(column(QStringLiteral("SELECT count(DISTINCT page) FROM ayat WHERE page BETWEEN 1 AND 604")),
                 QStringList{"604"});
        QCOMPARE(column(QStringLiteral("SELECT count(*) FROM ayat WHERE sajda = 1")), QStringList{"15"});
    }

    void everyVerseShapes_data()
    {
        QTest::addColumn<QString>("family");
        for (const QString& family : {kAmiriQuranFamily, kScheherazadeNewFamily, kNotoNaskhArabicFamily, kLateefFamily,
                                      kHarmattanFamily})
            QTest::newRow(qPrintable(family)) << family;
    }
    // With font merging off a character the font lacks comes out as glyph 0
    // instead of being drawn by another font.
    void everyVerseShapes()
    {
        QFETCH(QString, family);
        QFont font(family, 28);
        font.setStyleStrategy(QFont::NoFontMerging);
        const QString resolved = QRawFont::fromFont(font).familyName();
        QVERIFY(!resolved.isEmpty());
        QStringList missing;
        for (const Verse& v : verses()) {
            QTextLayout layout(v.text, font);
            layout.beginLayout();
            while (layout.createLine().isValid()) {
            }
            layout.endLayout();
            for (const QGlyphRun& run : layout.glyphRuns()) {
                if (run.rawFont().familyName() != resolved || run.glyphIndexes().contains(0)) {
                    missing.append(QStringLiteral("%1:%2").arg(v.surah).arg(v.ayah));
                    break;
                }
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.mid(0, 10).join(u' ')));
    }

private:
    QStringList column(const QString& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        QStringList out;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return {QString::fromUtf8(sqlite3_errmsg(m_db))};
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
        sqlite3_finalize(stmt);
        return out;
    }

    const QList<Verse>& verses()
    {
        if (m_verses.isEmpty()) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(m_db, "SELECT surah, ayah, text_uthmani FROM ayat ORDER BY id", -1, &stmt, nullptr);
            while (sqlite3_step(stmt) == SQLITE_ROW)
                m_verses.append({sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1),
                                 QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)))});
            sqlite3_finalize(stmt);
        }
        return m_verses;
    }

    sqlite3* m_db = nullptr;
    QList<Verse> m_verses;
};

QTEST_MAIN(QuranAssetTest)
#include "test_quran_asset.moc"
