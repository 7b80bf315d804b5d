/*
 * Runs the repository's queries on the real Quran database, which the first query installs into a
 * temporary folder. One scope and one repository serve all cases, which is possible because the
 * cases only read. Results are compared with known verses and counts, with a plain copy of the
 * text for typed searches, and with a direct SQLite query on the asset that has no limit. The last
 * case repeats some of the queries through the providers.
 */
#include "core/platform/assets.h"
#include "core/platform/standard_folders.h"
#include "core/text/normalize_arabic.h"
#include "data/quran_db/quran_install.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/data/quran_repository_provider.h"
#include "features/quran/domain/bismillah.h"
#include "features/quran/domain/invalid_quran_ref.h"
#include "support/env.h"
#include "support/run_task.h"
#include "support/tanzil_text.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <functional>

using namespace velu;

namespace {

// The error a task ends with, in its text form; "" when it succeeds.
template <class T>
QString failureOf(QCoro::Task<T> task)
{
    // An invalid address gives its bare text. Other exceptions get the prefix "error: ", so they
    // cannot pass for an expected InvalidQuranRef message.
    try {
        test::runTask(std::move(task));
    } catch (const InvalidQuranRef& e) {
        return e.toString();
    } catch (const std::exception& e) {
        return QStringLiteral("error: ") + QString::fromUtf8(e.what());
    }
    // No row expects an empty message, so a call that wrongly succeeds fails its comparison.
    return QString();
}

// Keeps the order of the verses, which the range and id cases compare.
QList<AyahRef> refsOf(const QList<Ayah>& ayat)
{
    QList<AyahRef> out;
    for (const Ayah& a : ayat)
        out.append(a.ref);
    return out;
}

}  // namespace

// The repository's queries against the real asset, installed through the providers.
class QuranRepositoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes QTest skip the cases, which could not install anything without the
        // folder.
        QVERIFY(m_root.isValid());
        // The asset root and the standard folders are set before anything is read from the scope,
        // since the install takes the asset from the one and puts its copy in the other.
        setAssetRoot(test::sourcePath(QString()));
        setStandardFolders(StandardFolders::under(m_root.path()));
        m_scope = std::make_unique<Scope>();
        m_repository = m_scope->read(quranRepositoryProvider);
    }

    void cleanupTestCase()
    {
        // The repository and its scope go before m_root deletes the folder that holds the
        // installed copy.
        m_repository.reset();
        m_scope.reset();
    }

    // The first query installs the copy in the application-support folder.
    void firstReadInstallsTheCopy()
    {
        const QList<Surah> surahs = test::runTask(m_repository->surahs());
        QCOMPARE(surahs.size(), 114);
        // Checked after the query, because it is the query that puts the file there.
        QVERIFY(QFile::exists(standardFolders().applicationSupport + QStringLiteral("/quran/") + kQuranCopyName));
        QCOMPARE(surahs[0].number, 1);
        QCOMPARE(surahs[0].nameTranslit, QStringLiteral("Al-Faatiha"));
        // The list runs in surah order, so the index is the number less one: surahs[1] is surah 2
        // and surahs[113] is surah 114.
        QCOMPARE(surahs[1].revelation, Revelation::medinan);
        QCOMPARE(surahs[1].ayahCount, 286);
        QCOMPARE(surahs[1].nameEnglish, QStringLiteral("The Cow"));
        QCOMPARE(surahs[113].number, 114);
        QCOMPARE(surahs[113].revelation, Revelation::meccan);
    }

    void surahByNumber()
    {
        // 114 and 1 are the ends of the accepted range; 0 and 115 are refused in the next case.
        QCOMPARE(test::runTask(m_repository->surah(114)).number, 114);
        QCOMPARE(test::runTask(m_repository->surah(1)).ayahCount, 7);
    }

    // Every address outside the Quran is refused with its message before any verse is read.
    void invalidAddresses_data()
    {
        using Op = std::function<QString(QuranRepository&)>;
        // Each row carries the call itself, because the rows go through different methods. The
        // repository is passed in when the row runs.
        QTest::addColumn<Op>("op");
        QTest::addColumn<QString>("expected");
        QTest::newRow("surah 0") << Op([](QuranRepository& r) { return failureOf(r.surah(0)); })
                                 << "InvalidQuranRef: surah 0";
        QTest::newRow("surah 115") << Op([](QuranRepository& r) { return failureOf(r.surah(115)); })
                                   << "InvalidQuranRef: surah 115";
        QTest::newRow("surah -1 of ayatOfSurah")
            << Op([](QuranRepository& r) { return failureOf(r.ayatOfSurah(-1)); }) << "InvalidQuranRef: surah -1";
        QTest::newRow("ayah past the end") << Op([](QuranRepository& r) {
            // Surah 2 has 286 verses, so both ends are out of range, and the message names the
            // start.
            return failureOf(r.range({2, 300}, {2, 301}));
        }) << "InvalidQuranRef: ayah 2:300";
        QTest::newRow("ayah 0") << Op([](QuranRepository& r) {
            // The start 1:1 is valid, which shows that the end is checked too.
            return failureOf(r.range({1, 1}, {3, 0}));
        }) << "InvalidQuranRef: ayah 3:0";
        QTest::newRow("range surah") << Op([](QuranRepository& r) {
            // The surah is checked before the verse, so the message speaks of surah 115 and not of
            // ayah 115:1.
            return failureOf(r.range({115, 1}, {115, 2}));
        }) << "InvalidQuranRef: surah 115";
        QTest::newRow("reversed") << Op([](QuranRepository& r) {
            // Both verses exist; only their order is wrong.
            return failureOf(r.range({2, 5}, {2, 3}));
        }) << "InvalidQuranRef: range 2:5-2:3 is reversed";
        // Pages run from 1 to 604 and juz from 1 to 30; the rows take the first value outside each
        // end.
        QTest::newRow("page 0") << Op([](QuranRepository& r) { return failureOf(r.page(0)); })
                                << "InvalidQuranRef: page 0";
        QTest::newRow("page 605") << Op([](QuranRepository& r) { return failureOf(r.page(605)); })
                                  << "InvalidQuranRef: page 605";
        QTest::newRow("juz 0") << Op([](QuranRepository& r) { return failureOf(r.firstPageOfJuz(0)); })
                               << "InvalidQuranRef: juz 0";
        QTest::newRow("juz 31") << Op([](QuranRepository& r) { return failureOf(r.firstPageOfJuz(31)); })
                                << "InvalidQuranRef: juz 31";
    }
    void invalidAddresses()
    {
        // The type is spelled out because the alias Op is local to the data function; it must be
        // the same type as the column's.
        QFETCH(std::function<QString(QuranRepository&)>, op);
        QFETCH(QString, expected);
        QCOMPARE(op(*m_repository), expected);
    }

    void ranges()
    {
        // Both ends are included and a range may cross surahs: 1:7 is the last verse of surah 1,
        // so 2:1 follows it.
        QCOMPARE(refsOf(test::runTask(m_repository->range({1, 7}, {2, 2}))), (QList<AyahRef>{{1, 7}, {2, 1}, {2, 2}}));
        const QList<Ayah> one = test::runTask(m_repository->range({2, 255}, {2, 255}));
        QCOMPARE(one.size(), 1);
        // Ids count verses through the whole Quran: the 7 verses of surah 1 and then 255 give 262.
        QCOMPARE(one[0].id, 262);
        QCOMPARE(one[0].ref, (AyahRef{2, 255}));
        QCOMPARE(one[0].page, 42);
        QCOMPARE(one[0].juz, 3);
        // The first to the last verse gives the full count of 6236, which is also the highest id.
        QCOMPARE(test::runTask(m_repository->range({1, 1}, {114, 6})).size(), 6236);
    }

    void pagesAndSurahs()
    {
        const QList<Ayah> first = test::runTask(m_repository->page(1));
        QCOMPARE(refsOf(first).size(), 7);
        QCOMPARE(first.first().ref, (AyahRef{1, 1}));
        const QList<Ayah> last = test::runTask(m_repository->page(604));
        QCOMPARE(last.last().ref, (AyahRef{114, 6}));
        const QList<Ayah> baqara = test::runTask(m_repository->ayatOfSurah(2));
        QCOMPARE(baqara.size(), 286);
        // Surah 1 takes the ids 1 to 7, so surah 2 starts at 8.
        QCOMPARE(baqara.first().id, 8);
        QCOMPARE(baqara.last().ref, (AyahRef{2, 286}));
        // The stored first verse carries the bismillah, which the readers split off.
        const BismillahSplit split = splitBismillah(1, 2, baqara.first().text);
        QVERIFY(split.bismillah.has_value());
        // Normalizing removes the marks, so what is left after the split compares as the bare
        // letters alif, lam, mim.
        QCOMPARE(normalizeArabic(split.rest), QString::fromUtf16(u"\u0627\u0644\u0645"));
    }

    void idsInVerseOrder()
    {
        QCOMPARE(test::runTask(m_repository->byIds({})).size(), 0);
        // The ids are given out of order and the verses come back sorted. 9999 is beyond 6236, has
        // no verse and is left out without an error.
        const QList<Ayah> ayat = test::runTask(m_repository->byIds({6236, 1, 262, 9999}));
        QCOMPARE(refsOf(ayat), (QList<AyahRef>{{1, 1}, {2, 255}, {114, 6}}));
    }

    void firstPagesOfJuz_data()
    {
        QTest::addColumn<int>("juz");
        QTest::addColumn<int>("page");
        // 1 and 30 are the outermost valid juz; the rows between them check that the page is
        // looked up and not assumed.
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("2") << 2 << 22;
        QTest::newRow("15") << 15 << 282;
        QTest::newRow("30") << 30 << 582;
    }
    void firstPagesOfJuz()
    {
        QFETCH(int, juz);
        QFETCH(int, page);
        QCOMPARE(test::runTask(m_repository->firstPageOfJuz(juz)), page);
    }

    // The query is folded like the stored search text: vowelled and bare forms find the same verses.
    void search()
    {
        QCOMPARE(test::runTask(m_repository->search(QString())).size(), 0);
        // A space, two vowel marks and a tab fold to nothing. SQLite's instr finds an empty string
        // in every text, so a query that folds to nothing needs its own empty answer.
        QCOMPARE(test::runTask(m_repository->search(QString::fromUtf16(u" \u064E\u0651 \t"))).size(), 0);
        const QString bare = QString::fromUtf16(u"\u0627\u0644\u0635\u0645\u062F");  // the Eternal
        const QList<Ayah> hits = test::runTask(m_repository->search(bare));
        QCOMPARE(refsOf(hits), (QList<AyahRef>{{112, 2}}));
        // The same word with alef wasla, shadda and vowels; folding must reduce it to the bare
        // letters above.
        const QString vowelled = QString::fromUtf16(u"\u0671\u0644\u0635\u0651\u064E\u0645\u064E\u062F\u064F");
        QCOMPARE(refsOf(test::runTask(m_repository->search(vowelled))), refsOf(hits));
        // The imla'i form of 2:2: "هدى للمتقين".
        const QString huda = QString::fromUtf16(u"\u0647\u062F\u064A \u0644\u0644\u0645\u062A\u0642\u064A\u0646");
        QCOMPARE(refsOf(test::runTask(m_repository->search(huda))).value(0), (AyahRef{2, 2}));
    }

    // A common word gives the first 50 verses by verse order.
    void searchLimit()
    {
        const QList<Ayah> hits = test::runTask(m_repository->search(QString::fromUtf16(u"\u0627\u0644\u0644\u0647")));
        QCOMPARE(hits.size(), 50);
        QCOMPARE(hits[0].ref, (AyahRef{1, 1}));
        // Strictly rising ids prove the verse order and also that no verse comes twice.
        for (int i = 1; i < hits.size(); ++i)
            QVERIFY(hits[i - 1].id < hits[i].id);
    }

    // The bismillah put in front of first verses is not searched: a verse is
    // found only for words it shows.
    void searchSkipsThePrefixedBismillah()
    {
        const QString rahim = QString::fromUtf16(u"\u0627\u0644\u0631\u062D\u064A\u0645");
        const QList<Ayah> hits = test::runTask(m_repository->search(rahim));
        // Without this check an empty result would let the loop below pass without testing
        // anything.
        QVERIFY(!hits.isEmpty());
        QCOMPARE(hits[0].ref, (AyahRef{1, 1}));
        // The stored first verses carry the bismillah, which contains this word. A hit on verse 1
        // is therefore accepted only in surah 1, where the bismillah is the verse itself.
        for (const Ayah& a : hits)
            QVERIFY2(a.ref.ayah != 1 || a.ref.surah == 1, qPrintable(a.ref.toString()));
    }

    // What people type: the usual spelling, with or without hamza and diacritics. Every verse
    // whose simple (imla'i) text holds the word matches, and the search gives the first 50
    // matches in verse order.
    void typedQueriesFindTheirVerses_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("word");  // as the simple text writes it
        // Takes UTF-16 literals, so the Arabic can be written directly in the rows.
        const auto row = [](const char* name, const char16_t* query, const char16_t* word) {
            QTest::newRow(name) << QString::fromUtf16(query) << QString::fromUtf16(word);
        };
        row("salah", u"الصلاة", u"الصلاة");
        row("salah vowelled", u"الصَّلَاةَ", u"الصلاة");
        row("zakah", u"الزكاة", u"الزكاة");
        row("zakah vowelled", u"الزَّكَاةَ", u"الزكاة");
        row("kitab", u"الكتاب", u"الكتاب");
        row("kitab vowelled", u"الْكِتَابِ", u"الكتاب");
        row("quran", u"القرآن", u"القرآن");
        // Query and word differ here: the query has a plain alef where the text has alef with
        // madda, so only folding both sides makes them meet.
        row("quran without madda", u"القران", u"القرآن");
        row("quran vowelled", u"الْقُرْآنَ", u"القرآن");
        row("samawat", u"السماوات", u"السماوات");
        row("samawat vowelled", u"السَّمَاوَاتِ", u"السماوات");
        row("alamin", u"العالمين", u"العالمين");
        row("alamin vowelled", u"الْعَالَمِينَ", u"العالمين");
        row("ibrahim", u"إبراهيم", u"إبراهيم");
        row("ibrahim without hamza", u"ابراهيم", u"إبراهيم");
        row("ibrahim vowelled", u"إِبْرَاهِيمَ", u"إبراهيم");
        row("shaytan", u"الشيطان", u"الشيطان");
        row("shaytan vowelled", u"الشَّيْطَانُ", u"الشيطان");
        // A phrase is matched as one piece, with its spaces, and not word by word.
        row("ya ayyuha", u"يا أيها الذين آمنوا", u"يا أيها الذين آمنوا");
        row("ya ayyuha without hamza", u"يا ايها الذين امنوا", u"يا أيها الذين آمنوا");
        row("ya ayyuha vowelled", u"يَا أَيُّهَا الَّذِينَ آمَنُوا", u"يا أيها الذين آمنوا");
        row("ayat", u"آيات", u"آيات");
        row("ayat without madda", u"ايات", u"آيات");
        row("ayat vowelled", u"آيَاتٍ", u"آيات");
        row("fa-iddara'tum", u"فادارأتم", u"فادارأتم");
    }
    void typedQueriesFindTheirVerses()
    {
        QFETCH(QString, query);
        QFETCH(QString, word);
        QList<int> expected;
        const QList<test::TanzilVerse> simple = test::tanzilVerses(QStringLiteral("quran-simple-clean.txt"));
        QCOMPARE(simple.size(), 6236);
        // The plain text lists the verses in Quran order, so index i is the verse with id i + 1:
        // index 261 is id 262, verse 2:255.
        for (int i = 0; i < simple.size(); ++i) {
            if (simple[i].text.contains(word))
                expected.append(i + 1);
        }
        // A word misspelled in the table would give no expected verses, and the check below would
        // then pass without comparing anything.
        QVERIFY(!expected.isEmpty());

        // The check has two steps because search stops at 50. First the unlimited matches must
        // contain each expected verse; they may hold more, as folding joins spellings that the
        // plain text keeps apart. Then the search must return the start of those matches.
        // normalizeArabic is enough for the folding here, since these queries have no Urdu
        // letters.
        const QList<int> matched = allMatches(normalizeArabic(query));
        for (const int id : expected)
            QVERIFY2(matched.contains(id), qPrintable(simple[id - 1].ref.toString()));
        QList<int> found;
        for (const Ayah& a : test::runTask(m_repository->search(query)))
            found.append(a.id);
        // With fewer than 50 matches, mid returns all of them, so the same line covers rare and
        // common words.
        QCOMPARE(found, matched.mid(0, 50));
    }

    // An Urdu keyboard types Farsi yeh, keheh, heh goal, teh marbuta goal and yeh
    // barree where the Quran has yeh, kaf, heh and teh marbuta: the same verses are found.
    void urduKeyboardLetters_data()
    {
        QTest::addColumn<QString>("urdu");
        QTest::addColumn<QString>("arabic");
        const auto row = [](const char* name, const char16_t* urdu, const char16_t* arabic) {
            QTest::newRow(name) << QString::fromUtf16(urdu) << QString::fromUtf16(arabic);
        };
        // Each row swaps Urdu code points for Arabic ones and leaves the rest alone; here U+06CC
        // stands for U+064A.
        row("rahim, Farsi yeh", u"\u0631\u062D\u06CC\u0645", u"\u0631\u062D\u064A\u0645");
        row("kitab, keheh", u"\u0627\u0644\u06A9\u062A\u0627\u0628", u"\u0627\u0644\u0643\u062A\u0627\u0628");
        row("allah, heh goal", u"\u0627\u0644\u0644\u06C1", u"\u0627\u0644\u0644\u0647");
        row("rahmah, teh marbuta goal", u"\u0631\u062D\u0645\u06C3", u"\u0631\u062D\u0645\u0629");
        row("fi, yeh barree", u"\u0641\u06D2", u"\u0641\u064A");
        row("rabbuka, keheh", u"\u0631\u0628\u06A9", u"\u0631\u0628\u0643");
        row("alamin, Farsi yeh", u"\u0627\u0644\u0639\u0627\u0644\u0645\u06CC\u0646",
            u"\u0627\u0644\u0639\u0627\u0644\u0645\u064A\u0646");
        // Two different letters are swapped within one phrase, so the replacements must also work
        // together.
        row("kull shay, keheh and Farsi yeh", u"\u06A9\u0644 \u0634\u06CC\u0621", u"\u0643\u0644 \u0634\u064A\u0621");
    }
    void urduKeyboardLetters()
    {
        QFETCH(QString, urdu);
        QFETCH(QString, arabic);
        const auto idsOf = [](const QList<Ayah>& ayat) {
            QList<int> ids;
            for (const Ayah& a : ayat)
                ids.append(a.id);
            return ids;
        };
        // The Arabic spelling sets the expected result. It must not be empty, or two searches that
        // find nothing would count as equal.
        const QList<int> expected = idsOf(test::runTask(m_repository->search(arabic)));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(idsOf(test::runTask(m_repository->search(urdu))), expected);
        // normalizeArabic keeps those letters, as a text in Urdu needs; the
        // search form every typed search uses reads them as the Arabic ones.
        QVERIFY(normalizeArabic(urdu) != normalizeArabic(arabic));
        QCOMPARE(searchForm(urdu), searchForm(arabic));
    }

    // The providers publish the repository's lists.
    void providers()
    {
        // awaitValue gives a task that ends with the provider's value or its error, so runTask and
        // failureOf work here as they do on the repository.
        const QList<Surah> surahs = test::runTask(awaitValue(*m_scope, surahsProvider));
        QCOMPARE(surahs.size(), 114);
        QCOMPARE(test::runTask(awaitValue(*m_scope, surahAyatProvider(112))).size(), 4);
        QCOMPARE(test::runTask(awaitValue(*m_scope, pageAyatProvider(604))).last().ref, (AyahRef{114, 6}));
        const QString samad = QString::fromUtf16(u"\u0627\u0644\u0635\u0645\u062F");
        // The same word as in the search case, with its one hit 112:2.
        QCOMPARE(test::runTask(awaitValue(*m_scope, searchResultsProvider(samad))).size(), 1);
        // A failure is kept, never retried.
        QCOMPARE(failureOf(awaitValue(*m_scope, pageAyatProvider(605))), QStringLiteral("InvalidQuranRef: page 605"));
        // Reading the provider again after the failed wait still shows the error.
        QVERIFY(m_scope->read(pageAyatProvider(605)).hasError());
    }

private:
    // Every verse id the search predicate matches, without the limit, read from the asset.
    static QList<int> allMatches(const QString& folded)
    {
        // Reads the asset directly and not the installed copy, so the result does not depend on
        // the repository. If the asset cannot be opened the list is empty, and the caller's check
        // for expected verses fails.
        sqlite3* db = nullptr;
        QList<int> out;
        if (sqlite3_open_v2(QFile::encodeName(assetPath(kQuranAsset)).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
            != SQLITE_OK)
            return out;
        sqlite3_stmt* stmt = nullptr;
        // instr is above 0 wherever the folded query occurs in the text, even inside a longer
        // word. The order by id matters, because the caller compares the first 50 with the search
        // result.
        sqlite3_prepare_v2(db, "SELECT id FROM ayat WHERE instr(text_search, ?) > 0 ORDER BY id", -1, &stmt, nullptr);
        const QByteArray utf8 = folded.toUtf8();
        // The length is in bytes and not in characters: an Arabic letter takes two bytes in UTF-8.
        // SQLITE_TRANSIENT makes SQLite keep its own copy of the text.
        sqlite3_bind_text(stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out.append(sqlite3_column_int(stmt, 0));
        // The statement must be finalized first, as sqlite3_close refuses to close a connection
        // that still has one.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }

    // Declared first and so destroyed last, after the scope and the repository that use files in
    // it.
    QTemporaryDir m_root;
    std::unique_ptr<Scope> m_scope;
    std::shared_ptr<QuranRepository> m_repository;
};

QTEST_GUILESS_MAIN(QuranRepositoryTest)
#include "test_quran_repository.moc"
