/*
 * Checks the Quran domain's values and tables without any interface: verse references, the errors
 * for invalid ones, the split of the opening words from a first verse, and the juz, hizb, quarter
 * and ruku starts. A slot ending in _data fills the rows, and the slot of the same name runs once
 * for each row. The division tests pin sizes and known entries first, then the order of the
 * tables.
 */
#include "features/quran/domain/ayah_ref.h"
#include "features/quran/domain/bismillah.h"
#include "features/quran/domain/divisions.h"
#include "features/quran/domain/invalid_quran_ref.h"
#include "features/quran/domain/surah.h"

#include <QSet>
#include <QTest>

#include <stdexcept>
#include <unordered_set>

using namespace velu;

// Lets Qt's meta-type system carry an optional string, which is how QTest stores the bismillah
// column and hands it to QFETCH.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Four words with three spaces between them. A verse joined on with one more space therefore
// begins right after the fourth space, which is where the split cuts.
const QString kBismillah = QString::fromUtf16(
    u"\u0628\u0650\u0633\u06E1\u0645\u0650 \u0671\u0644\u0644\u0651\u064E\u0647\u0650 "
    u"\u0671\u0644\u0631\u0651\u064E\u062D\u06E1\u0645\u064E\u0670\u0646\u0650 "
    u"\u0671\u0644\u0631\u0651\u064E\u062D\u0650\u064A\u0645\u0650");

}  // namespace

class QuranDomainTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // References are values: equal by both numbers, usable as hash keys.
    void ayahRefIsAValue()
    {
        const AyahRef a{2, 255};
        const AyahRef b{2, 255};
        QCOMPARE(a, b);
        QVERIFY(a != (AyahRef{2, 256}));
        QVERIFY(a != (AyahRef{255, 2}));
        // QSet hashes through qHash and unordered_set through std::hash, so each needs its own
        // check. Looking up a in a set built from b shows that equal references hash alike.
        QVERIFY(QSet<AyahRef>{b}.contains(a));
        QVERIFY(std::unordered_set<AyahRef>{b}.count(a) == 1);
        QCOMPARE(a.toString(), QStringLiteral("2:255"));
        // The surah decides before the verse: 1:7 comes before 2:1 although 7 is greater than 1.
        QVERIFY((AyahRef{1, 7}) < (AyahRef{2, 1}));
    }

    void invalidQuranRefMessages_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        // The numbers for surah, page and juz lie one past the last valid ones: 114, 604 and 30.
        QTest::newRow("surah") << InvalidQuranRef::surah(115).message() << "surah 115";
        QTest::newRow("ayah") << InvalidQuranRef::ayah(2, 300).message() << "ayah 2:300";
        QTest::newRow("range") << InvalidQuranRef::reversedRange("2:5", "2:3").message() << "range 2:5-2:3 is reversed";
        QTest::newRow("page") << InvalidQuranRef::page(605).message() << "page 605";
        QTest::newRow("juz") << InvalidQuranRef::juz(31).message() << "juz 31";
    }
    void invalidQuranRefMessages()
    {
        QFETCH(QString, message);
        QFETCH(QString, expected);
        QCOMPARE(message, expected);
    }

    void invalidQuranRefTextForm()
    {
        const InvalidQuranRef error = InvalidQuranRef::page(0);
        QCOMPARE(error.toString(), QStringLiteral("InvalidQuranRef: page 0"));
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("InvalidQuranRef: page 0"));
    }

    // The stored name is read back by name; anything else fails the read.
    void revelationByName()
    {
        // The namespace is spelled out because this slot has the same name and would hide the
        // function inside the class.
        QCOMPARE(velu::revelationByName("meccan"), Revelation::meccan);
        QCOMPARE(velu::revelationByName("medinan"), Revelation::medinan);
        QCOMPARE(revelationName(Revelation::medinan), QStringLiteral("medinan"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, velu::revelationByName("Meccan"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, velu::revelationByName(""));
    }

    void splitBismillah_data()
    {
        // The verse column comes before the surah column, the reverse of the row names: "2:1" is
        // filled as 1, then 2.
        QTest::addColumn<int>("ayah");
        QTest::addColumn<int>("surah");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("bismillah");
        QTest::addColumn<QString>("rest");
        const QString alifLamMim = QString::fromUtf16(u"\u0627\u0644\u0653\u0645\u0653");
        const QString verse21 = kBismillah + u' ' + alifLamMim;
        QTest::newRow("2:1") << 1 << 2 << verse21 << std::optional(kBismillah) << alifLamMim;
        QTest::newRow("1:1 stays a verse") << 1 << 1 << kBismillah << std::optional<QString>() << kBismillah;
        // The text does begin with the four opening words, so only the surah number keeps it
        // whole. The next row does the same for the verse number.
        QTest::newRow("9:1 has none") << 1 << 9 << verse21 << std::optional<QString>() << verse21;
        QTest::newRow("not verse 1") << 2 << 2 << verse21 << std::optional<QString>() << verse21;
        QTest::newRow("fewer than four spaces") << 1 << 3 << "a b c d" << std::optional<QString>() << "a b c d";
        // The fourth space itself belongs to neither part: "a b c d e" gives "a b c d" and "e".
        QTest::newRow("exactly five words") << 1 << 3 << "a b c d e" << std::optional<QString>("a b c d") << "e";
        QTest::newRow("ends in the fourth space") << 1 << 3 << "a b c d " << std::optional<QString>("a b c d") << "";
    }
    void splitBismillah()
    {
        QFETCH(int, ayah);
        QFETCH(int, surah);
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, bismillah);
        QFETCH(QString, rest);
        const BismillahSplit split = velu::splitBismillah(ayah, surah, text);
        QCOMPARE(split.bismillah, bismillah);
        QCOMPARE(split.rest, rest);
    }

    void divisionTables()
    {
        QCOMPARE(juzStarts.size(), size_t(30));
        QCOMPARE(juzStarts[0].ref(), (AyahRef{1, 1}));
        QCOMPARE(juzStarts[29].ref(), (AyahRef{78, 1}));
        QCOMPARE(quarterStarts.size(), size_t(240));
        QCOMPARE(rukuStarts.size(), size_t(556));
        const auto& hizbs = hizbStarts();
        QCOMPARE(hizbs.size(), size_t(60));
        QCOMPARE(hizbs[0].ref(), (AyahRef{1, 1}));
        QCOMPARE(hizbs[1].ref(), (AyahRef{2, 75}));
        // Every juz is two hizbs, so juz k opens at hizb 2k, counted from zero. The last step
        // compares hizbs[58] with juzStarts[29].
        for (size_t k = 0; k < juzStarts.size(); ++k)
            QCOMPARE(hizbs[2 * k], juzStarts[k]);
        // The quarter of surah 15 begins where the text has the quarter mark.
        QVERIFY(std::find(quarterStarts.begin(), quarterStarts.end(), DivisionStart{49, 15}) != quarterStarts.end());
        // DivisionStart takes the verse first, so this is 15:50, while AyahRef takes the surah
        // first.
        QVERIFY(std::find(quarterStarts.begin(), quarterStarts.end(), DivisionStart{50, 15}) == quarterStarts.end());
    }

    // Each table runs strictly forward through the Quran, and every surah opens a ruku.
    void divisionTablesAreOrdered()
    {
        // Looks for the first neighbouring pair that fails to move forward; reaching the end means
        // there is none. Two equal neighbours also fail, so a repeated start is caught as well as
        // a reversed one.
        auto ordered = [](const auto& table) {
            return std::adjacent_find(
                       table.begin(), table.end(),
                       [](const DivisionStart& a, const DivisionStart& b) { return !(a.ref() < b.ref()); })
                   == table.end();
        };
        QVERIFY(ordered(juzStarts));
        QVERIFY(ordered(quarterStarts));
        QVERIFY(ordered(rukuStarts));
        for (int s = 1; s <= 114; ++s)
            QVERIFY(std::find(rukuStarts.begin(), rukuStarts.end(), DivisionStart{1, s}) != rukuStarts.end());
    }
};

QTEST_GUILESS_MAIN(QuranDomainTest)
#include "test_quran_domain.moc"
