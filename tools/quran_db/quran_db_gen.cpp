// Builds assets/db/quran.db from the two pinned npm packages and checks it.
//
//   quran_db_gen --packages DIR --out FILE [--font FILE]...
//   quran_db_gen --check-fonts DB --font FILE...
//
// DIR is the node_modules folder holding quran-json and quran-meta (see
// build_quran_db.sh). The search column is folded by the application's own
// normalizeArabic, and the division tables are checked against the ones the
// application ships, so data and code cannot drift apart.

#include "core/text/normalize_arabic.h"
#include "data/quran_db/quran_schema.h"
#include "features/quran/domain/bismillah.h"
#include "features/quran/domain/divisions.h"

#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>

#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>

namespace {

using velu::DivisionStart;

constexpr int kSurahs = 114;
constexpr int kVerses = 6236;
constexpr int kPages = 604;
constexpr int kJuz = 30;
constexpr int kQuarters = 240;
constexpr int kRukus = 556;
constexpr int kSajdas = 15;

// The inputs are pinned by content, so a rebuilt asset is byte for byte the
// committed one.
struct Input
{
    const char* path;
    const char* sha256;
};
constexpr Input kQuranJson{"quran-json/dist/quran.json",
                           "d8a8adff387f60ce3ff7dbe3238dd9b27120bfe29d8fcb07ad2e89cad37cefd4"};
constexpr Input kHafsLists{"quran-meta/src/lists/HafsLists.ts",
                           "49ddb293c92c8fb8d15ffe7ca09f5dd4bfedb8eb58c777e826525d867557d616"};
constexpr Input kSurahNamesEn{"quran-meta/src/i18n/surah.en.ts",
                              "07a25b0250376e6f03cc4d666078d7d53714aaf16a3ec5779ece5803b19a6882"};

constexpr char16_t kQuarterMark = 0x06DE;

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

void check(bool ok, const QString& message)
{
    if (!ok)
        fail(message);
}

QByteArray readInput(const QDir& packages, const Input& input)
{
    QFile file(packages.filePath(QString::fromLatin1(input.path)));
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
    const QByteArray bytes = file.readAll();
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    check(digest == input.sha256,
          QStringLiteral("%1 has SHA-256 %2, expected %3 (wrong package version?)")
              .arg(file.fileName(), QString::fromLatin1(digest), QString::fromLatin1(input.sha256)));
    return bytes;
}

// The numbers of `export const <name> ... = [ ... ] as const` in a TypeScript list.
QList<int> tsNumberList(const QString& ts, const QString& name)
{
    const QRegularExpression re(QStringLiteral("export const %1\\b[^=]*=\\s*\\[(.*?)\\]\\s*as const").arg(name),
                                QRegularExpression::DotMatchesEverythingOption);
    const auto match = re.match(ts);
    check(match.hasMatch(), QStringLiteral("list %1 not found").arg(name));
    QList<int> out;
    static const QRegularExpression number(QStringLiteral("-?\\d+"));
    for (auto it = number.globalMatch(match.captured(1)); it.hasNext();)
        out.append(it.next().captured().toInt());
    return out;
}

struct SurahInfo
{
    int firstAyahId = 0;
    int ayahCount = 0;
    QString nameArabic;
    bool meccan = false;
    QString nameTranslit;
    QString nameEnglish;
};

QList<SurahInfo> parseSurahs(const QString& lists, const QString& namesEn)
{
    const int from = lists.indexOf(QStringLiteral("export const SurahList"));
    check(from >= 0, QStringLiteral("SurahList not found"));
    const int to = lists.indexOf(QStringLiteral("] as const"), from);
    const QString body = lists.mid(from, to - from);
    static const QRegularExpression entry(
        QStringLiteral("\\[(-?\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*\"([^\"]*)\",\\s*(true|false)\\]"));
    QList<SurahInfo> out;
    for (auto it = entry.globalMatch(body); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(5), m.captured(6) == u"true", {}, {}});
    }
    // The list is padded with a sentinel at each end to be 1-indexed.
    check(out.size() == kSurahs + 2, QStringLiteral("SurahList has %1 entries").arg(out.size()));
    out = out.mid(1, kSurahs);

    static const QRegularExpression name(QStringLiteral("\\[\"([^\"]*)\",\\s*\"([^\"]*)\"\\]"));
    int i = 0;
    for (auto it = name.globalMatch(namesEn); it.hasNext(); ++i) {
        const auto m = it.next();
        check(i < kSurahs, QStringLiteral("too many English surah names"));
        out[i].nameTranslit = m.captured(1);
        out[i].nameEnglish = m.captured(2);
    }
    check(i == kSurahs, QStringLiteral("%1 English surah names").arg(i));
    return out;
}

struct Verse
{
    int id = 0;
    int surah = 0;
    int ayah = 0;
    QString text;
    QString search;
    int page = 0;
    int juz = 0;
    int quarter = 0;
    bool sajda = false;
};

// Open tanween: the text writes it with U+0657, U+065E and U+0656, which the
// Quran fonts do not all draw in that role; the Arabic Extended-A open
// fathatan, dammatan and kasratan are what they expect.
QString withOpenTanween(QString text)
{
    text.replace(QChar(0x0657), QChar(0x08F0));
    text.replace(QChar(0x065E), QChar(0x08F1));
    text.replace(QChar(0x0656), QChar(0x08F2));
    return text;
}

// Index (1-based) of the division that holds each verse, from a list of the
// first verse id of each division (index 0 is a padding 0, the last entry one
// past the last verse).
QList<int> divisionOfVerse(const QList<int>& starts, int divisions, const QString& name)
{
    check(starts.size() == divisions + 2 && starts.first() == 0 && starts.last() == kVerses + 1,
          QStringLiteral("%1 list has %2 entries").arg(name).arg(starts.size()));
    QList<int> out(kVerses + 1, 0);
    for (int d = 1; d <= divisions; ++d) {
        check(starts[d] < starts[d + 1], QStringLiteral("%1 %2 is empty").arg(name).arg(d));
        for (int id = starts[d]; id < starts[d + 1]; ++id)
            out[id] = d;
    }
    return out;
}

template<size_t N>
void checkTable(const std::array<DivisionStart, N>& table, const QList<int>& starts,
                const QList<Verse>& verses, const QString& name)
{
    for (size_t i = 0; i < N; ++i) {
        const Verse& v = verses[starts[int(i) + 1] - 1];
        check(table[i].surah == v.surah && table[i].ayah == v.ayah,
              QStringLiteral("%1 %2 starts at %3:%4 in the data but %5 in the application's table")
                  .arg(name)
                  .arg(i + 1)
                  .arg(v.surah)
                  .arg(v.ayah)
                  .arg(table[i].ref().toString()));
    }
}

QList<Verse> buildVerses(const QJsonArray& chapters, const QList<SurahInfo>& surahs, const QString& lists,
                         QList<int>& quarterList)
{
    check(chapters.size() == kSurahs, QStringLiteral("%1 chapters in the text").arg(chapters.size()));
    QList<Verse> verses;
    verses.reserve(kVerses);
    for (int s = 1; s <= kSurahs; ++s) {
        const QJsonObject chapter = chapters[s - 1].toObject();
        const QJsonArray texts = chapter[u"verses"].toArray();
        check(chapter[u"id"].toInt() == s, QStringLiteral("chapter %1 out of order").arg(s));
        check(texts.size() == surahs[s - 1].ayahCount,
              QStringLiteral("surah %1: %2 verses in the text, %3 in the list")
                  .arg(s)
                  .arg(texts.size())
                  .arg(surahs[s - 1].ayahCount));
        check(surahs[s - 1].firstAyahId == verses.size() + 1, QStringLiteral("surah %1: wrong first id").arg(s));
        for (int a = 1; a <= texts.size(); ++a) {
            const QJsonObject verse = texts[a - 1].toObject();
            check(verse[u"id"].toInt() == a, QStringLiteral("verse %1:%2 out of order").arg(s).arg(a));
            Verse v;
            v.id = int(verses.size()) + 1;
            v.surah = s;
            v.ayah = a;
            v.text = verse[u"text"].toString();
            verses.append(v);
        }
    }
    check(verses.size() == kVerses, QStringLiteral("%1 verses").arg(verses.size()));

    // The text keeps the bismillah apart from verse 1; the readers expect it
    // in front of verse 1 of every surah but 1 (where it is the verse) and 9.
    const QString bismillah = verses[0].text;
    check(bismillah.count(u' ') == 3, QStringLiteral("1:1 is not the four-word bismillah"));
    for (int s = 2; s <= kSurahs; ++s) {
        if (s == 9)
            continue;
        Verse& first = verses[surahs[s - 1].firstAyahId - 1];
        check(!first.text.startsWith(bismillah), QStringLiteral("%1:1 already carries the bismillah").arg(s));
        first.text = bismillah + u' ' + first.text;
    }

    const QList<int> pageOf = divisionOfVerse(tsNumberList(lists, QStringLiteral("PageList")), kPages, "page");
    const QList<int> juzList = tsNumberList(lists, QStringLiteral("JuzList"));
    const QList<int> juzOf = divisionOfVerse(juzList, kJuz, "juz");
    quarterList = tsNumberList(lists, QStringLiteral("HizbQuarterList"));
    // The list starts a quarter at 15:50; the text (and the printed mushaf)
    // carries the quarter mark at 15:49.
    const int wrong = surahs[14].firstAyahId + 50 - 1;
    const int wrongAt = int(quarterList.indexOf(wrong));
    check(wrongAt > 0, QStringLiteral("the quarter at 15:50 is gone from the list; review the patch"));
    quarterList[wrongAt] = wrong - 1;
    const QList<int> quarterOf = divisionOfVerse(quarterList, kQuarters, "quarter");
    const QList<int> sajdas = tsNumberList(lists, QStringLiteral("SajdaList"));
    check(sajdas.size() == kSajdas, QStringLiteral("%1 sajda verses").arg(sajdas.size()));
    const std::set<int> sajdaIds(sajdas.begin(), sajdas.end());

    for (Verse& v : verses) {
        v.page = pageOf[v.id];
        v.juz = juzOf[v.id];
        v.quarter = quarterOf[v.id];
        v.sajda = sajdaIds.count(v.id) > 0;
        // Fold the verse itself, without the bismillah the readers split off,
        // so a search never lists a verse for words it does not show. The
        // open tanween marks fold away like the marks they replace.
        const QString own = velu::splitBismillah(v.ayah, v.surah, v.text).rest;
        v.search = velu::normalizeArabic(own);
        v.text = withOpenTanween(v.text);
        check(velu::normalizeArabic(velu::splitBismillah(v.ayah, v.surah, v.text).rest)
                      .remove(QRegularExpression(QStringLiteral("[\\x{08F0}-\\x{08F2}]")))
                  == v.search,
              QStringLiteral("%1:%2 folds differently after the tanween mapping").arg(v.surah).arg(v.ayah));
    }

    checkTable(velu::juzStarts, juzList, verses, "juz");
    checkTable(velu::quarterStarts, quarterList, verses, "quarter");
    checkTable(velu::rukuStarts, tsNumberList(lists, QStringLiteral("RukuList")), verses, "ruku");
    return verses;
}

void checkVerses(const QList<Verse>& verses, const QList<int>& quarterList)
{
    std::map<int, int> perPage;
    for (const Verse& v : verses)
        ++perPage[v.page];
    for (int p = 1; p <= kPages; ++p)
        check(perPage[p] > 0, QStringLiteral("page %1 holds no verse").arg(p));
    check(int(perPage.size()) == kPages, QStringLiteral("pages outside 1..604"));

    // The juz column against the application's juz table.
    for (const Verse& v : verses) {
        int juz = 0;
        for (const DivisionStart& start : velu::juzStarts) {
            if (start.ref() <= velu::AyahRef{v.surah, v.ayah})
                ++juz;
        }
        check(v.juz == juz, QStringLiteral("%1:%2 is in juz %3, the table says %4").arg(v.surah).arg(v.ayah).arg(v.juz).arg(juz));
    }

    // Every quarter starts where the text has the quarter mark, except at the
    // beginning of a surah, where the headpiece stands instead; no mark stands
    // anywhere else.
    const std::set<int> quarterStartIds(quarterList.begin() + 1, quarterList.end() - 1);
    for (const Verse& v : verses) {
        const bool marked = v.text.contains(QChar(kQuarterMark));
        const bool starts = quarterStartIds.count(v.id) > 0;
        if (marked)
            check(starts && v.text.startsWith(QChar(kQuarterMark)) && v.text.count(QChar(kQuarterMark)) == 1,
                  QStringLiteral("quarter mark at %1:%2, which starts no quarter").arg(v.surah).arg(v.ayah));
        else if (starts)
            check(v.ayah == 1, QStringLiteral("quarter starts at %1:%2 without the mark").arg(v.surah).arg(v.ayah));
    }

    for (const Verse& v : verses) {
        if (v.ayah != 1 || v.surah == 1 || v.surah == 9)
            continue;
        const auto split = velu::splitBismillah(v.ayah, v.surah, v.text);
        check(split.bismillah == verses[0].text,
              QStringLiteral("%1:1 does not begin with the bismillah").arg(v.surah));
    }
}

class Sqlite
{
public:
    explicit Sqlite(const QString& path)
    {
        if (sqlite3_open(QFile::encodeName(path).constData(), &m_db) != SQLITE_OK)
            fail(QStringLiteral("cannot open %1").arg(path));
    }
    ~Sqlite() { sqlite3_close(m_db); }

    void exec(const QString& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString message = QString::fromUtf8(error);
            sqlite3_free(error);
            fail(QStringLiteral("%1: %2").arg(sql, message));
        }
    }

    // Runs `sql` once per row of `rows`, binding the row's values in order.
    void insert(const QString& sql, const QList<QVariantList>& rows)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            fail(QStringLiteral("%1: %2").arg(sql, QString::fromUtf8(sqlite3_errmsg(m_db))));
        for (const QVariantList& row : rows) {
            sqlite3_reset(stmt);
            for (int i = 0; i < row.size(); ++i) {
                if (row[i].typeId() == QMetaType::QString) {
                    const QByteArray utf8 = row[i].toString().toUtf8();
                    sqlite3_bind_text(stmt, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_int64(stmt, i + 1, row[i].toLongLong());
                }
            }
            if (sqlite3_step(stmt) != SQLITE_DONE) {
                const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
                sqlite3_finalize(stmt);
                fail(QStringLiteral("%1: %2").arg(sql, message));
            }
        }
        sqlite3_finalize(stmt);
    }

    QList<QStringList> select(const QString& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            fail(QStringLiteral("%1: %2").arg(sql, QString::fromUtf8(sqlite3_errmsg(m_db))));
        QList<QStringList> rows;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                row.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))));
            rows.append(row);
        }
        sqlite3_finalize(stmt);
        return rows;
    }

private:
    sqlite3* m_db = nullptr;
};

void writeDatabase(const QString& out, const QList<SurahInfo>& surahs, const QList<Verse>& verses)
{
    QDir().mkpath(QFileInfo(out).absolutePath());
    const QString tmp = out + QStringLiteral(".tmp");
    QFile::remove(tmp);
    {
        Sqlite db(tmp);
        db.exec(QStringLiteral("PRAGMA journal_mode = OFF"));
        db.exec(QStringLiteral("BEGIN"));
        for (const QString& sql : velu::quranTableStatements())
            db.exec(sql);

        QList<QVariantList> rows;
        for (int s = 1; s <= kSurahs; ++s) {
            const SurahInfo& info = surahs[s - 1];
            rows.append({s, info.nameArabic, info.nameTranslit, info.nameEnglish,
                         info.meccan ? QStringLiteral("meccan") : QStringLiteral("medinan"), info.ayahCount,
                         info.firstAyahId});
        }
        db.insert(QStringLiteral("INSERT INTO surahs VALUES (?, ?, ?, ?, ?, ?, ?)"), rows);

        rows.clear();
        for (const Verse& v : verses)
            rows.append({v.id, v.surah, v.ayah, v.text, v.search, v.page, v.juz, v.quarter, int(v.sajda)});
        db.insert(QStringLiteral("INSERT INTO ayat VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"), rows);

        db.insert(QStringLiteral("INSERT INTO quran_meta VALUES (?, ?)"),
                  {
                      {QStringLiteral("text_source"), QStringLiteral("quran-json 3.1.2, dist/quran.json (CC BY-SA 4.0)")},
                      {QStringLiteral("divisions_source"),
                       QStringLiteral("quran-meta 6.0.17, src/lists/HafsLists.ts and src/i18n/surah.en.ts (MIT)")},
                      {QStringLiteral("changes"),
                       QStringLiteral("bismillah put in front of verse 1 of surahs 2-8 and 10-114; open tanween "
                                      "U+0657 U+065E U+0656 written as U+08F0 U+08F1 U+08F2; hizb quarter at 15:50 "
                                      "moved to 15:49")},
                      {QStringLiteral("verses"), QString::number(kVerses)},
                  });

        for (const QString& sql : velu::quranIndexStatements())
            db.exec(sql);
        db.exec(QStringLiteral("COMMIT"));
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(velu::kQuranSchemaVersion));
        db.exec(QStringLiteral("VACUUM"));

        // Read back what the application will query.
        check(db.select(QStringLiteral("SELECT count(*) FROM surahs"))[0][0] == u"114", "surah rows");
        check(db.select(QStringLiteral("SELECT count(*) FROM ayat"))[0][0] == u"6236", "verse rows");
        check(db.select(QStringLiteral("PRAGMA user_version"))[0][0] == u"1", "user_version");
        const auto schema = db.select(QStringLiteral("SELECT type, name FROM sqlite_master ORDER BY rowid"));
        QStringList names;
        for (const auto& row : schema)
            names.append(row[0] + u' ' + row[1]);
        // SQLite names the automatic indexes of the text and integer keys itself.
        names.removeIf([](const QString& n) { return n.startsWith(u"index sqlite_autoindex_"); });
        check(names == QStringList{"table surahs", "table ayat", "table quran_meta", "index ayat_surah_ayah",
                                   "index ayat_page", "index ayat_juz"},
              QStringLiteral("unexpected schema: %1").arg(names.join(u", ")));
    }
    QFile::remove(out);
    check(QFile::rename(tmp, out), QStringLiteral("cannot rename %1 to %2").arg(tmp, out));
}

// Lays out every verse in each font with font merging off, so a character the
// font lacks comes out as glyph 0 instead of being drawn by another font.
int checkFonts(const QString& dbPath, const QStringList& fontFiles)
{
    Sqlite db(dbPath);
    const auto rows = db.select(QStringLiteral("SELECT surah, ayah, text_uthmani FROM ayat ORDER BY id"));
    check(rows.size() == kVerses, QStringLiteral("%1 verses in %2").arg(rows.size()).arg(dbPath));
    int failures = 0;
    for (const QString& path : fontFiles) {
        const int id = QFontDatabase::addApplicationFont(path);
        check(id >= 0, QStringLiteral("cannot load font %1").arg(path));
        const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
        QFont font(family, 28);
        font.setStyleStrategy(QFont::NoFontMerging);
        int missing = 0;
        for (const auto& row : rows) {
            QTextLayout layout(row[2], font);
            layout.setCacheEnabled(true);
            QTextOption option;
            option.setTextDirection(Qt::RightToLeft);
            layout.setTextOption(option);
            layout.beginLayout();
            while (layout.createLine().isValid()) {
            }
            layout.endLayout();
            bool bad = false;
            for (const QGlyphRun& run : layout.glyphRuns()) {
                if (run.rawFont().familyName() != family || run.glyphIndexes().contains(0))
                    bad = true;
            }
            if (bad) {
                if (++missing <= 5)
                    std::fprintf(stderr, "%s: missing glyph in %s:%s\n", qPrintable(family), qPrintable(row[0]),
                                 qPrintable(row[1]));
            }
        }
        std::printf("%-20s %d of %d verses with a missing glyph\n", qPrintable(family), missing, kVerses);
        failures += missing;
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("packages"), QStringLiteral("node_modules folder with the sources"), "dir"});
    parser.addOption({QStringLiteral("out"), QStringLiteral("database to write"), "file"});
    parser.addOption({QStringLiteral("check-fonts"), QStringLiteral("only check this database's text"), "db"});
    parser.addOption({QStringLiteral("font"), QStringLiteral("a Quran font to check the text in"), "file"});
    parser.process(app);

    try {
        QString db = parser.value(QStringLiteral("check-fonts"));
        if (db.isEmpty()) {
            check(parser.isSet(QStringLiteral("packages")) && parser.isSet(QStringLiteral("out")),
                  QStringLiteral("--packages and --out are required"));
            const QDir packages(parser.value(QStringLiteral("packages")));
            const auto json = QJsonDocument::fromJson(readInput(packages, kQuranJson));
            const QString lists = QString::fromUtf8(readInput(packages, kHafsLists));
            const QString namesEn = QString::fromUtf8(readInput(packages, kSurahNamesEn));
            const QList<SurahInfo> surahs = parseSurahs(lists, namesEn);
            QList<int> quarterList;
            const QList<Verse> verses = buildVerses(json.array(), surahs, lists, quarterList);
            checkVerses(verses, quarterList);
            db = parser.value(QStringLiteral("out"));
            writeDatabase(db, surahs, verses);
            std::printf("wrote %s\n", qPrintable(db));
        }
        const QStringList fonts = parser.values(QStringLiteral("font"));
        return fonts.isEmpty() ? 0 : checkFonts(db, fonts);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quran_db_gen: %s\n", e.what());
        return 1;
    }
}
