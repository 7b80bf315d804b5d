// Builds assets/db/quran.db from the pinned sources in tools/quran_db/sources
// and checks it.
//
//   quran_db_gen --sources DIR --out FILE
//   quran_db_gen --sources DIR --compare FILE
//
// The verse text is the Tanzil Uthmani text, copied line for line. The search
// column is the Tanzil simple-clean line and the Uthmani line, each folded by
// the application's own normalizeArabic, so a typed word and a word copied
// from the page both match. The divisions come from quran-meta and are checked
// against Tanzil's metadata and against the tables the application ships, so
// data and code cannot drift apart. --compare builds into a temporary file and
// fails unless it equals FILE byte for byte. How the text shapes in the Quran
// fonts is checked by tests/data/quran_db/test_quran_asset.cpp.

#include "core/text/normalize_arabic.h"
#include "data/quran_db/quran_schema.h"
#include "features/quran/domain/bismillah.h"
#include "features/quran/domain/divisions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>

namespace {

using velu::DivisionStart;

// These counts are the yardstick for the parsed lists: a list of another length stops the build.
// Verse ids run from 1 to 6236 across the surahs, so the padded division lists close with 6237.
constexpr int kSurahs = 114;
constexpr int kVerses = 6236;
constexpr int kPages = 604;
constexpr int kJuz = 30;
constexpr int kQuarters = 240;
constexpr int kRukus = 556;
constexpr int kSajdas = 15;

// The inputs are pinned by content, so a rebuilt asset is byte for byte the
// committed one.
struct Input {
    const char* path;
    // Lowercase hex, since toHex() yields lowercase and readInput compares the two exactly.
    const char* sha256;
};
constexpr Input kUthmani{"tanzil/quran-uthmani.txt",
                         "01b6fdcf8cbf531343b602c600b005b370b3b58579d57f9d07efe00e924f5653"};
constexpr Input kSimpleClean{"tanzil/quran-simple-clean.txt",
                             "a8324d4aba8814c03f98623de678eb2758199e128d3ad87b477a4efaec1a0247"};
constexpr Input kTanzilMeta{"tanzil/quran-data.js", "4e6ef95731235bc5fbc5ab24090f0cf4c0c7910c380de337fc3678108d1c2af1"};
constexpr Input kHafsLists{"quran-meta/HafsLists.ts",
                           "49ddb293c92c8fb8d15ffe7ca09f5dd4bfedb8eb58c777e826525d867557d616"};
constexpr Input kSurahNamesEn{"quran-meta/surah.en.ts",
                              "07a25b0250376e6f03cc4d666078d7d53714aaf16a3ec5779ece5803b19a6882"};

// Both signs are searched for in the Uthmani text by checkVerses, which ties the quarter and sajda
// lists to what the verses themselves carry.
constexpr char16_t kQuarterMark = 0x06DE;
constexpr char16_t kSajdaMark = 0x06E9;

// Every failure leaves through this exception; main catches it, prints the message and returns 1.
[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// The message is an ordinary argument, so it is built even when ok is true. An expression in it
// must therefore be valid in the passing case too.
void check(bool ok, const QString& message)
{
    if (!ok)
        fail(message);
}

// Returns the raw bytes only after their digest matches, so the parsers further down work on known
// content.
QByteArray readInput(const QDir& sources, const Input& input)
{
    // Opened without text translation: the digest covers the bytes as stored, and a checkout that
    // rewrites line endings is refused.
    QFile file(sources.filePath(QString::fromLatin1(input.path)));
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
    const QByteArray bytes = file.readAll();
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    check(digest == input.sha256,
          QStringLiteral("%1 has SHA-256 %2, expected %3")
              .arg(file.fileName(), QString::fromLatin1(digest), QString::fromLatin1(input.sha256)));
    return bytes;
}

// The verse lines of a Tanzil text file, "surah|ayah|text", in file order; the
// copyright block after them (lines starting with "#") and blank lines are not
// verses. Each line must name the next verse of the surah list.
QStringList tanzilVerses(const QByteArray& bytes, const QList<int>& ayahCounts, const QString& name)
{
    QStringList out;
    out.reserve(kVerses);
    int surah = 1;
    int ayah = 0;
    for (const QByteArray& raw : bytes.split('\n')) {
        // Splitting a file that ends in a newline gives an empty last piece, which is skipped here
        // together with the notice.
        if (raw.isEmpty() || raw.startsWith('#'))
            continue;
        const QString line = QString::fromUtf8(raw);
        const QStringList parts = line.split(u'|');
        // A separator inside the verse text would make a fourth part, so the text is either taken
        // whole or refused.
        check(parts.size() == 3, QStringLiteral("%1: malformed line %2").arg(name, line.left(40)));
        // The expected reference is counted on, not read from the line. Surah 1 has 7 verses:
        // after 1:7 ayah becomes 8, which exceeds 7, so 2:1 is expected next. Past the last surah
        // value() yields 0, which also forces a step on.
        if (++ayah > ayahCounts.value(surah - 1)) {
            ++surah;
            ayah = 1;
        }
        // Compared as text, so a number with a leading zero or a stray space is refused as well.
        check(parts[0] == QString::number(surah) && parts[1] == QString::number(ayah),
              QStringLiteral("%1: %2:%3 where %4:%5 was expected").arg(name, parts[0], parts[1]).arg(surah).arg(ayah));
        out.append(parts[2]);
    }
    // A file that stops early passes every check in the loop; only the total shows it.
    check(out.size() == kVerses, QStringLiteral("%1 holds %2 verses").arg(name).arg(out.size()));
    return out;
}

// The numbers of `export const <name> ... = [ ... ] as const` in a TypeScript list.
QList<int> tsNumberList(const QString& ts, const QString& name)
{
    // The word boundary keeps a name from matching a longer one, `[^=]*` skips a type annotation,
    // and the lazy group stops at the first closing `] as const`. The dot has to match newlines
    // because a list may span several lines.
    const QRegularExpression re(QStringLiteral("export const %1\\b[^=]*=\\s*\\[(.*?)\\]\\s*as const").arg(name),
                                QRegularExpression::DotMatchesEverythingOption);
    const auto match = re.match(ts);
    check(match.hasMatch(), QStringLiteral("list %1 not found").arg(name));
    QList<int> out;
    static const QRegularExpression number(QStringLiteral("-?\\d+"));
    // The numbers keep their order in the source. Their count is not judged here; the callers
    // compare it with the constants above.
    for (auto it = number.globalMatch(match.captured(1)); it.hasNext();)
        out.append(it.next().captured().toInt());
    return out;
}

// The body of `QuranData.<name> = [ ... ];` in Tanzil's metadata, comments removed.
QString jsBlock(const QString& js, const QString& name)
{
    // The block ends at a `];` that begins a line, so the closing brackets of the inner entries do
    // not cut it short.
    const QRegularExpression re(QStringLiteral("QuranData\\.%1 = \\[(.*?)\\n\\];").arg(name),
                                QRegularExpression::DotMatchesEverythingOption);
    const auto match = re.match(js);
    check(match.hasMatch(), QStringLiteral("QuranData.%1 not found").arg(name));
    static const QRegularExpression comment(QStringLiteral("//[^\\n]*"));
    // Comments go before the entries are matched, or a bracketed pair inside one would be read as
    // an entry.
    return match.captured(1).remove(comment);
}

// The [surah, ayah] pairs of a Tanzil list, without the closing [115, 1].
QList<velu::AyahRef> jsRefList(const QString& js, const QString& name)
{
    // The pattern leaves out the closing bracket, so an entry with more fields after its two
    // numbers still yields its pair.
    static const QRegularExpression pair(QStringLiteral("\\[(\\d+), (\\d+)"));
    QList<velu::AyahRef> out;
    for (auto it = pair.globalMatch(jsBlock(js, name)); it.hasNext();) {
        const auto m = it.next();
        // A closing [115, 1] names a surah beyond 114 and is dropped here, which leaves real
        // divisions only.
        if (m.captured(1).toInt() <= kSurahs)
            out.append({m.captured(1).toInt(), m.captured(2).toInt()});
    }
    return out;
}

// Filled in two passes by parseSurahs: the numbers, the Arabic name and the revelation from one
// list, then the transliterated and English names by position from another.
struct SurahInfo {
    // The id of the surah's verse 1, counted from 1 over the whole text: 1 for surah 1 and, after
    // its 7 verses, 8 for surah 2.
    int firstAyahId = 0;
    int ayahCount = 0;
    QString nameArabic;
    bool meccan = false;
    QString nameTranslit;
    QString nameEnglish;
};

// The result is indexed by surah number minus 1, with both sentinels removed and all names filled
// in.
QList<SurahInfo> parseSurahs(const QString& lists, const QString& namesEn)
{
    // The search is confined to this one list, so that entries of a similar shape elsewhere in the
    // source are not counted as surahs.
    const int from = lists.indexOf(QStringLiteral("export const SurahList"));
    check(from >= 0, QStringLiteral("SurahList not found"));
    const int to = lists.indexOf(QStringLiteral("] as const"), from);
    const QString body = lists.mid(from, to - from);
    // Six fields are matched to fix the shape of an entry, but only 1, 2, 5 and 6 are kept. The
    // first may be negative, so a sentinel with such a value still matches and the count below
    // holds.
    static const QRegularExpression entry(
        QStringLiteral("\\[(-?\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*\"([^\"]*)\",\\s*(true|false)\\]"));
    QList<SurahInfo> out;
    for (auto it = entry.globalMatch(body); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(5), m.captured(6) == u"true", {}, {}});
    }
    // The list is padded with a sentinel at each end to be 1-indexed.
    check(out.size() == kSurahs + 2, QStringLiteral("SurahList has %1 entries").arg(out.size()));
    // Dropping the leading sentinel puts surah 1 at index 0.
    out = out.mid(1, kSurahs);

    static const QRegularExpression name(QStringLiteral("\\[\"([^\"]*)\",\\s*\"([^\"]*)\"\\]"));
    int i = 0;
    // The English names carry no surah number, so the n-th pair goes to the n-th surah;
    // checkAgainstTanzil later confirms the pairing.
    for (auto it = name.globalMatch(namesEn); it.hasNext(); ++i) {
        const auto m = it.next();
        // Has to come before out[i] is touched, as a 115th pair would index past the list.
        check(i < kSurahs, QStringLiteral("too many English surah names"));
        out[i].nameTranslit = m.captured(1);
        out[i].nameEnglish = m.captured(2);
    }
    check(i == kSurahs, QStringLiteral("%1 English surah names").arg(i));

    // Surah 42 is al-Shura, with a final undotted ya; the list writes a dotted one.
    const QString shura = QString::fromUtf16(u"\u0627\u0644\u0634\u0651\u064F\u0648\u0631\u064A");
    // Index 41 is surah 42. The exact old spelling is demanded first, so a source that changes the
    // name stops the build instead of being overwritten unnoticed. bareName keeps the two letters
    // apart, so the comparison with Tanzil depends on this replacement.
    check(out[41].nameArabic == shura, QStringLiteral("surah 42 is no longer misspelt in the list; review the patch"));
    out[41].nameArabic = QString::fromUtf16(u"\u0627\u0644\u0634\u0651\u064F\u0648\u0631\u0649");
    return out;
}

// A name without its vowel marks and with one alef for the hamza-carrying
// alefs (the two lists write the hamza differently), but keeping ى and ي apart.
QString bareName(QString name)
{
    // Covers the combining marks from U+064B to U+065F, the superscript alef U+0670 and the
    // lengthening stroke U+0640.
    static const QRegularExpression marks(QStringLiteral("[\\x{064B}-\\x{065F}\\x{0670}\\x{0640}]"));
    name.remove(marks);
    // Hamza above, hamza below, madda and wasla forms all become the plain alef U+0627. The result
    // serves comparison only; the stored name keeps its own spelling.
    for (const char16_t alef : {u'\u0623', u'\u0625', u'\u0622', u'\u0671'})
        name.replace(QChar(alef), QChar(u'\u0627'));
    return name;
}

// Tanzil's metadata is the second source: every surah field and every
// division must agree with it, the quarter at 15:49 excepted.
void checkAgainstTanzil(const QString& js, const QList<SurahInfo>& surahs, const QList<int>& pageList,
                        const QList<int>& juzList, const QList<int>& quarterList, const QList<int>& rukuList,
                        const QList<int>& sajdaList, const QList<velu::AyahRef>& refOfId)
{
    // Groups 3 and 4 are matched only to reach the fields after them.
    static const QRegularExpression sura(
        QStringLiteral("\\[(\\d+), (\\d+), (\\d+), (\\d+), '([^']*)', \"([^\"]*)\", '([^']*)', '(Meccan|Medinan)'\\]"));
    int s = 0;
    for (auto it = sura.globalMatch(jsBlock(js, QStringLiteral("Sura"))); it.hasNext(); ++s) {
        const auto m = it.next();
        check(s < kSurahs, QStringLiteral("Tanzil lists more than 114 surahs"));
        const SurahInfo& mine = surahs[s];
        const QString where = QStringLiteral("surah %1 differs from Tanzil's metadata: ").arg(s + 1);
        // Tanzil gives the number of verses before the surah, one less than our first id: 0
        // against 1 for surah 1, 7 against 8 for surah 2.
        check(m.captured(1).toInt() + 1 == mine.firstAyahId, where + QStringLiteral("first verse"));
        check(m.captured(2).toInt() == mine.ayahCount, where + QStringLiteral("verse count"));
        check(bareName(m.captured(5)) == bareName(mine.nameArabic),
              where + QStringLiteral("Arabic name %1, Tanzil %2").arg(mine.nameArabic, m.captured(5)));
        check(m.captured(6) == mine.nameTranslit, where + QStringLiteral("transliterated name"));
        check(m.captured(7) == mine.nameEnglish, where + QStringLiteral("English name"));
        check((m.captured(8) == u"Meccan") == mine.meccan, where + QStringLiteral("revelation"));
    }
    check(s == kSurahs, QStringLiteral("Tanzil lists %1 surahs").arg(s));

    // A quran-meta list holds verse ids between a leading 0 and a closing 6237.
    const auto refs = [&](const QList<int>& ids) {
        QList<velu::AyahRef> out;
        // Starts at 1 and stops one short of the end to leave out both padding values: the 558
        // ruku entries give 556 references. refOfId has a filler at index 0, so an id is its own
        // index.
        for (int i = 1; i + 1 < ids.size(); ++i)
            out.append(refOfId[ids[i]]);
        return out;
    };
    const auto same = [](const QList<velu::AyahRef>& mine, const QList<velu::AyahRef>& tanzil, const QString& name) {
        // The sizes are compared first because the loop below indexes both lists with one counter.
        check(mine.size() == tanzil.size(),
              QStringLiteral("%1: %2 entries, Tanzil %3").arg(name).arg(mine.size()).arg(tanzil.size()));
        for (int i = 0; i < mine.size(); ++i)
            check(mine[i] == tanzil[i], QStringLiteral("%1 %2 starts at %3, Tanzil %4")
                                            .arg(name)
                                            .arg(i + 1)
                                            .arg(mine[i].toString(), tanzil[i].toString()));
    };
    same(refs(pageList), jsRefList(js, QStringLiteral("Page")), QStringLiteral("page"));
    same(refs(juzList), jsRefList(js, QStringLiteral("Juz")), QStringLiteral("juz"));
    same(refs(rukuList), jsRefList(js, QStringLiteral("Ruku")), QStringLiteral("ruku"));
    // jsBlock looks the name up literally, so it has to be spelt here as the metadata spells it.
    QList<velu::AyahRef> tanzilQuarters = jsRefList(js, QStringLiteral("HizbQaurter"));
    // indexOf gives -1 when the reference is absent. Index 0 is refused too, since the first
    // quarter begins at 1:1.
    const qsizetype at1550 = tanzilQuarters.indexOf(velu::AyahRef{15, 50});
    check(at1550 > 0, QStringLiteral("Tanzil no longer starts a quarter at 15:50; review the patch"));
    // quarterList already holds 15:49 when it gets here, so Tanzil's list receives the same change
    // and every other quarter is still compared as given.
    tanzilQuarters[at1550] = {15, 49};
    same(refs(quarterList), tanzilQuarters, QStringLiteral("quarter"));
    // The sajda list has no padding at its ends; passing it through refs would lose its first and
    // last verse.
    QList<velu::AyahRef> sajdas;
    for (const int id : sajdaList)
        sajdas.append(refOfId[id]);
    same(sajdas, jsRefList(js, QStringLiteral("Sajda")), QStringLiteral("sajda"));
}

// buildVerses fills the reference and the texts first and the divisions in a second pass, after
// the lists are checked. In the verse list a verse stands at index id - 1.
struct Verse {
    int id = 0;
    int surah = 0;
    int ayah = 0;
    // The whole Uthmani line, including a bismillah in front of verse 1.
    QString text;
    // Two folded lines parted by a line break: simple-clean first, Uthmani without its bismillah
    // second.
    QString search;
    // Page, juz and quarter count from 1; 0 means not assigned.
    int page = 0;
    int juz = 0;
    int quarter = 0;
    bool sajda = false;
};

// Index (1-based) of the division that holds each verse, from a list of the
// first verse id of each division (index 0 is a padding 0, the last entry one
// past the last verse).
QList<int> divisionOfVerse(const QList<int>& starts, int divisions, const QString& name)
{
    // The size test stands first so that first() and last() are not called on an empty list. For
    // the 30 juz the list needs 32 entries, from 0 to 6237.
    check(starts.size() == divisions + 2 && starts.first() == 0 && starts.last() == kVerses + 1,
          QStringLiteral("%1 list has %2 entries").arg(name).arg(starts.size()));
    // One slot more than there are verses, so the result is indexed by verse id directly and slot
    // 0 stays unused.
    QList<int> out(kVerses + 1, 0);
    for (int d = 1; d <= divisions; ++d) {
        // Requires strictly rising starts, which leaves each division at least one verse and keeps
        // the ranges from overlapping. For the last division starts[d + 1] is the closing 6237, so
        // the fill ends at verse 6236.
        check(starts[d] < starts[d + 1], QStringLiteral("%1 %2 is empty").arg(name).arg(d));
        for (int id = starts[d]; id < starts[d + 1]; ++id)
            out[id] = d;
    }
    return out;
}

// N comes from the application's own table, so each row of it is compared; starts must hold at
// least N entries after its padding.
template <size_t N>
void checkTable(const std::array<DivisionStart, N>& table, const QList<int>& starts, const QList<Verse>& verses,
                const QString& name)
{
    for (size_t i = 0; i < N; ++i) {
        // Two offsets meet here: + 1 skips the padding 0 and - 1 turns a verse id into an index.
        // For i = 0 the first start is id 1, which is verses[0].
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

// The two verse texts stay as bytes because their readers split them into lines before decoding;
// the other three are decoded for the regular expressions.
struct Sources {
    QByteArray uthmani;
    QByteArray simpleClean;
    QString tanzilMeta;
    QString lists;
    QString namesEn;
};

Sources readSources(const QDir& dir)
{
    // The values follow the field order of Sources. Any unreadable or altered input throws here,
    // before a database is begun.
    return {readInput(dir, kUthmani), readInput(dir, kSimpleClean), QString::fromUtf8(readInput(dir, kTanzilMeta)),
            QString::fromUtf8(readInput(dir, kHafsLists)), QString::fromUtf8(readInput(dir, kSurahNamesEn))};
}

// Also hands back quarterList with the quarter at 15:49, the form checkVerses needs to compare it
// with the marks in the text.
QList<Verse> buildVerses(const Sources& sources, const QList<SurahInfo>& surahs, QList<int>& quarterList)
{
    QList<int> ayahCounts;
    for (int s = 0; s < kSurahs; ++s) {
        // The ids must run on without gap or overlap: surah 1 starts at 1 with 7 verses, so surah
        // 2 has to start at 8. The numbering by position below relies on this.
        check(surahs[s].firstAyahId == (s == 0 ? 1 : surahs[s - 1].firstAyahId + surahs[s - 1].ayahCount),
              QStringLiteral("surah %1: wrong first id").arg(s + 1));
        ayahCounts.append(surahs[s].ayahCount);
    }
    // Both files are walked with the same verse counts, so equal indexes in the two lists mean the
    // same verse.
    const QStringList uthmani = tanzilVerses(sources.uthmani, ayahCounts, QStringLiteral("quran-uthmani.txt"));
    const QStringList simple = tanzilVerses(sources.simpleClean, ayahCounts, QStringLiteral("quran-simple-clean.txt"));

    QList<Verse> verses;
    // The filler for id 0 lets a verse id serve as index.
    QList<velu::AyahRef> refOfId{{0, 0}};
    verses.reserve(kVerses);
    for (int s = 1; s <= kSurahs; ++s) {
        for (int a = 1; a <= ayahCounts[s - 1]; ++a) {
            Verse v;
            // Taken before the append, so the first verse gets 1 and the last 6236.
            v.id = int(verses.size()) + 1;
            v.surah = s;
            v.ayah = a;
            v.text = uthmani[v.id - 1];
            // The bismillah Tanzil puts in front of verse 1 is not part of the
            // verse: a search never lists a verse for words it does not hold.
            // The line break parts the two forms; no folded query holds one.
            const QString own = velu::splitBismillah(a, s, v.text).rest;
            v.search = velu::normalizeArabic(simple[v.id - 1]) + u'\n' + velu::normalizeArabic(own);
            verses.append(v);
            refOfId.append({s, a});
        }
    }

    const QList<int> pageList = tsNumberList(sources.lists, QStringLiteral("PageList"));
    // Beyond giving the page of each verse, this checks the list's length, ends and order before
    // checkAgainstTanzil uses its entries as indexes. The same holds for juz and quarters.
    const QList<int> pageOf = divisionOfVerse(pageList, kPages, "page");
    const QList<int> juzList = tsNumberList(sources.lists, QStringLiteral("JuzList"));
    const QList<int> juzOf = divisionOfVerse(juzList, kJuz, "juz");
    quarterList = tsNumberList(sources.lists, QStringLiteral("HizbQuarterList"));
    // The list starts a quarter at 15:50; the text (and the printed mushaf)
    // carries the quarter mark at 15:49.
    const int wrong = surahs[14].firstAyahId + 50 - 1;
    // The 14 surahs before it hold 1802 verses, so surah 15 begins at id 1803, 15:50 is 1803 + 50
    // - 1 = 1852, and the entry becomes 1851.
    const int wrongAt = int(quarterList.indexOf(wrong));
    check(wrongAt > 0, QStringLiteral("the quarter at 15:50 is gone from the list; review the patch"));
    // Must happen before divisionOfVerse runs, or 15:49 would be stored with the quarter before
    // it.
    quarterList[wrongAt] = wrong - 1;
    const QList<int> quarterOf = divisionOfVerse(quarterList, kQuarters, "quarter");
    // No verse stores its ruku, so this list is only checked: by length here, then against Tanzil
    // and the application's table.
    const QList<int> rukuList = tsNumberList(sources.lists, QStringLiteral("RukuList"));
    check(rukuList.size() == kRukus + 2, QStringLiteral("%1 ruku entries").arg(rukuList.size()));
    const QList<int> sajdas = tsNumberList(sources.lists, QStringLiteral("SajdaList"));
    // Exactly 15, without the two extra entries of the padded lists.
    check(sajdas.size() == kSajdas, QStringLiteral("%1 sajda verses").arg(sajdas.size()));
    const std::set<int> sajdaIds(sajdas.begin(), sajdas.end());
    checkAgainstTanzil(sources.tanzilMeta, surahs, pageList, juzList, quarterList, rukuList, sajdas, refOfId);

    // Runs after the comparison with Tanzil, so only confirmed divisions reach the verses.
    for (Verse& v : verses) {
        v.page = pageOf[v.id];
        v.juz = juzOf[v.id];
        v.quarter = quarterOf[v.id];
        v.sajda = sajdaIds.count(v.id) > 0;
    }

    // These tables are compiled into the application; a start changed on one side alone stops the
    // build here.
    checkTable(velu::juzStarts, juzList, verses, "juz");
    checkTable(velu::quarterStarts, quarterList, verses, "quarter");
    checkTable(velu::rukuStarts, rukuList, verses, "ruku");
    return verses;
}

// Tests the finished verses against signs and words in the text itself, independently of the
// second source. It runs before anything is written.
void checkVerses(const QList<Verse>& verses, const QList<int>& quarterList)
{
    std::map<int, int> perPage;
    for (const Verse& v : verses)
        ++perPage[v.page];
    // Reading a missing key creates it with 0, so a page without verses fails here.
    for (int p = 1; p <= kPages; ++p)
        check(perPage[p] > 0, QStringLiteral("page %1 holds no verse").arg(p));
    // After the loop keys 1 to 604 all exist, so a larger map means some verse got another number,
    // such as a 0 left by divisionOfVerse.
    check(int(perPage.size()) == kPages, QStringLiteral("pages outside 1..604"));

    // Every quarter starts where the text has the quarter mark, except at the
    // beginning of a surah, where the headpiece stands instead; no mark stands
    // anywhere else. The sajda sign stands in the sajda verses only.
    const std::set<int> quarterStartIds(quarterList.begin() + 1, quarterList.end() - 1);
    for (const Verse& v : verses) {
        const bool marked = v.text.contains(QChar(kQuarterMark));
        const bool starts = quarterStartIds.count(v.id) > 0;
        // A marked verse must start a quarter and hold the mark once, as its first character; an
        // unmarked one may start a quarter only as verse 1. With the quarter left at 15:50, the
        // mark at 15:49 would fail here.
        if (marked)
            check(starts && v.text.startsWith(QChar(kQuarterMark)) && v.text.count(QChar(kQuarterMark)) == 1,
                  QStringLiteral("quarter mark at %1:%2, which starts no quarter").arg(v.surah).arg(v.ayah));
        else if (starts)
            check(v.ayah == 1, QStringLiteral("quarter starts at %1:%2 without the mark").arg(v.surah).arg(v.ayah));
        // Equality checks both directions: a sign without a list entry and a list entry without a
        // sign.
        check(v.text.contains(QChar(kSajdaMark)) == v.sajda,
              QStringLiteral("%1:%2: the sajda sign and the sajda list disagree").arg(v.surah).arg(v.ayah));
    }

    // Verse 1 of every surah but 1 and 9 begins with the bismillah; Tanzil
    // writes it with an assimilating shadda in 95:1 and 97:1, the same words.
    const QString bismillah = velu::normalizeArabic(verses[0].text);
    for (const Verse& v : verses) {
        // In surah 1 the bismillah is itself verse 1 and serves as the reference here; surah 9 has
        // none.
        if (v.ayah != 1 || v.surah == 1 || v.surah == 9)
            continue;
        const auto split = velu::splitBismillah(v.ayah, v.surah, v.text);
        // The split is tested for a bismillah before it is dereferenced. Both sides are folded, so
        // differences in marks do not count.
        check(split.bismillah && velu::normalizeArabic(*split.bismillah) == bismillah,
              QStringLiteral("%1:1 does not begin with the bismillah").arg(v.surah));
    }
}

// Owns one connection for its lifetime and turns SQLite errors into exceptions. Its destructor
// closes the file, so the object has to go out of scope before the file is renamed.
class Sqlite {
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
            // SQLite allocates the error text, so it is copied first and then released with
            // sqlite3_free.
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
            // A statement that has run to its end is reset before new values are bound; on the
            // first row this changes nothing. Bindings survive a reset, so every row has to supply
            // all its values.
            sqlite3_reset(stmt);
            for (int i = 0; i < row.size(); ++i) {
                // Only strings are bound as text; any other type goes in as a 64-bit integer.
                // Parameters count from 1, hence i + 1.
                if (row[i].typeId() == QMetaType::QString) {
                    const QByteArray utf8 = row[i].toString().toUtf8();
                    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8
                    // is gone before the statement is stepped.
                    sqlite3_bind_text(stmt, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_int64(stmt, i + 1, row[i].toLongLong());
                }
            }
            if (sqlite3_step(stmt) != SQLITE_DONE) {
                // Read before sqlite3_finalize, which can replace the connection's error message.
                const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
                sqlite3_finalize(stmt);
                fail(QStringLiteral("%1: %2").arg(sql, message));
            }
        }
        sqlite3_finalize(stmt);
    }

    // Returns every column as text, so callers compare numbers with string literals.
    QList<QStringList> select(const QString& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            fail(QStringLiteral("%1: %2").arg(sql, QString::fromUtf8(sqlite3_errmsg(m_db))));
        QList<QStringList> rows;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList row;
            // The column pointer holds only until the next step, so each value is copied into a
            // QString at once.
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

// Tanzil's notice, the block after the verses, which its terms ask every file
// holding the text to carry.
QString tanzilNotice(const QByteArray& uthmani)
{
    QStringList lines;
    for (const QByteArray& raw : uthmani.split('\n')) {
        // Selects the lines that tanzilVerses skips as notice, so no verse can end up in it; blank
        // lines are dropped.
        if (raw.startsWith('#'))
            lines.append(QString::fromUtf8(raw));
    }
    check(lines.join(u'\n').contains(u"Tanzil Quran Text (Uthmani, Version 1.1)"), "Tanzil's notice is missing");
    return lines.join(u'\n');
}

// Builds beside the target and replaces it only after the read-back succeeds, so a failed build
// leaves an existing database in place.
void writeDatabase(const QString& out, const Sources& sources, const QList<SurahInfo>& surahs,
                   const QList<Verse>& verses)
{
    QDir().mkpath(QFileInfo(out).absolutePath());
    const QString tmp = out + QStringLiteral(".tmp");
    // A leftover from an interrupted run would otherwise be opened and added to.
    QFile::remove(tmp);
    {
        // The inner block ends the connection before the rename below.
        Sqlite db(tmp);
        // Without a rollback journal a failed write can ruin the file, which matters little as it
        // is still the temporary one. The mode has to be set before the transaction begins.
        db.exec(QStringLiteral("PRAGMA journal_mode = OFF"));
        db.exec(QStringLiteral("BEGIN"));
        for (const QString& sql : velu::quranTableStatements())
            db.exec(sql);

        QList<QVariantList> rows;
        // The inserts name no columns, so the order of values in each row must follow the column
        // order of the table.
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

        // Plain key and value pairs. None holds a build date or path, since a value that changes
        // between runs would make --compare fail.
        db.insert(QStringLiteral("INSERT INTO quran_meta VALUES (?, ?)"),
                  {
                      {QStringLiteral("text_source"),
                       QStringLiteral("Tanzil Quran Text (Uthmani, Version 1.1), Tanzil Project, https://tanzil.net, "
                                      "CC BY 3.0, copied verbatim")},
                      {QStringLiteral("search_source"),
                       QStringLiteral("Tanzil Quran Text (Simple Clean, Version 1.1) folded by normalizeArabic, a "
                                      "line break, then the Uthmani text without its bismillah, folded the same way")},
                      {QStringLiteral("divisions_source"),
                       QStringLiteral("quran-meta 6.0.17 (Quran-Center, MIT), src/lists/HafsLists.ts and "
                                      "src/i18n/surah.en.ts, checked against Tanzil Quran Metadata 1.0 (CC BY 3.0)")},
                      {QStringLiteral("changes"),
                       QStringLiteral("none to the text; hizb quarter at 15:50 moved to 15:49, where the text "
                                      "carries the quarter mark; surah 42's Arabic name written with U+0649")},
                      {QStringLiteral("text_notice"), tanzilNotice(sources.uthmani)},
                      {QStringLiteral("verses"), QString::number(kVerses)},
                  });

        // Created after the rows are in, so each index is built once from the full table instead
        // of being updated per insert.
        for (const QString& sql : velu::quranIndexStatements())
            db.exec(sql);
        db.exec(QStringLiteral("COMMIT"));
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(velu::kQuranSchemaVersion));
        // Rewrites the file compactly. SQLite refuses VACUUM inside a transaction, so it has to
        // follow COMMIT.
        db.exec(QStringLiteral("VACUUM"));

        // Read back what the application will query.
        check(db.select(QStringLiteral("SELECT count(*) FROM surahs"))[0][0] == u"114", "surah rows");
        check(db.select(QStringLiteral("SELECT count(*) FROM ayat"))[0][0] == u"6236", "verse rows");
        // The literal stands apart from kQuranSchemaVersion, so raising that constant means
        // changing this line too.
        check(db.select(QStringLiteral("PRAGMA user_version"))[0][0] == u"1", "user_version");
        // The row order of sqlite_master follows creation, and the expected list below relies on
        // it: tables first, then indexes.
        const auto schema = db.select(QStringLiteral("SELECT type, name FROM sqlite_master ORDER BY rowid"));
        QStringList names;
        for (const auto& row : schema)
            names.append(row[0] + u' ' + row[1]);
        // SQLite names the automatic indexes of the text and integer keys itself.
        names.removeIf([](const QString& n) { return n.startsWith(u"index sqlite_autoindex_"); });
        // The comparison is exact, so a new, missing or reordered table or index must be entered
        // here as well.
        check(names
                  == QStringList{"table surahs", "table ayat", "table quran_meta", "index ayat_surah_ayah",
                                 "index ayat_page", "index ayat_juz"},
              QStringLiteral("unexpected schema: %1").arg(names.join(u", ")));
    }
    // QFile::rename does not overwrite an existing file, so the old database has to go first.
    QFile::remove(out);
    check(QFile::rename(tmp, out), QStringLiteral("cannot rename %1 to %2").arg(tmp, out));
}

// The order matters: the surahs give the verse counts, buildVerses fills quarterList for
// checkVerses, and writing comes last so that a failed check leaves the target alone.
void build(const QDir& sourcesDir, const QString& out)
{
    const Sources sources = readSources(sourcesDir);
    const QList<SurahInfo> surahs = parseSurahs(sources.lists, sources.namesEn);
    QList<int> quarterList;
    const QList<Verse> verses = buildVerses(sources, surahs, quarterList);
    checkVerses(verses, quarterList);
    writeDatabase(out, sources, surahs, verses);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("sources"), QStringLiteral("folder of the pinned sources"), "dir"});
    parser.addOption({QStringLiteral("out"), QStringLiteral("database to write"), "file"});
    parser.addOption({QStringLiteral("compare"), QStringLiteral("build and compare with this database"), "file"});
    // Handles --help and unknown options itself by ending the process, so the code below sees only
    // options it knows.
    parser.process(app);

    try {
        check(parser.isSet(QStringLiteral("sources")), QStringLiteral("--sources is required"));
        const QDir sources(parser.value(QStringLiteral("sources")));
        // Takes precedence when --out is given too; in that case --out is not used.
        if (parser.isSet(QStringLiteral("compare"))) {
            // The folder and the database in it are removed when this object goes out of scope,
            // also when a check throws.
            QTemporaryDir dir;
            check(dir.isValid(), QStringLiteral("no temporary folder"));
            const QString built = dir.filePath(QStringLiteral("quran.db"));
            build(sources, built);
            const QString committed = parser.value(QStringLiteral("compare"));
            // Compares whole files rather than rows, so a difference in layout counts as much as
            // one in content.
            check(fileBytes(built) == fileBytes(committed),
                  QStringLiteral("%1 differs from what its sources build; run tools/quran_db/build_quran_db.sh")
                      .arg(committed));
            std::printf("%s is what its sources build\n", qPrintable(committed));
            return 0;
        }
        check(parser.isSet(QStringLiteral("out")), QStringLiteral("--out or --compare is required"));
        const QString out = parser.value(QStringLiteral("out"));
        build(sources, out);
        std::printf("wrote %s\n", qPrintable(out));
        return 0;
    } catch (const std::exception& e) {
        // Errors go to stderr and give exit code 1, so a script can tell a mismatch or a failed
        // build from success.
        std::fprintf(stderr, "quran_db_gen: %s\n", e.what());
        return 1;
    }
}
