/*
 * Runs the surah filter over four sample surahs and compares the numbers it lets through with each
 * row's expected list. The rows cover blank queries, numbers in three digit sets, Latin names and
 * Arabic names, and the samples' spellings give the folding rules something to fold: hyphens,
 * vowel marks, alef forms and a teh marbuta.
 */
#include "features/quran/domain/surah_filter.h"

#include <QTest>

using namespace velu;

namespace {

// Sets just the number and the three names; the other fields keep their defaults.
Surah surah(int number, const QString& translit, const QString& english, const QString& arabic)
{
    Surah s;
    s.number = number;
    s.nameTranslit = translit;
    s.nameEnglish = english;
    s.nameArabic = arabic;
    return s;
}

const Surah kYaseen = surah(36, QStringLiteral("Yaseen"), QStringLiteral("Yaseen"), QStringLiteral("يسٓ"));
const Surah kAlImran =
    surah(3, QStringLiteral("Aal-i-Imraan"), QStringLiteral("The Family of Imraan"), QStringLiteral("آل عِمران"));
const Surah kIkhlas = surah(112, QStringLiteral("Al-Ikhlaas"), QStringLiteral("Sincerity"), QStringLiteral("الإخلاص"));
const Surah kFatiha = surah(1, QStringLiteral("Al-Faatiha"), QStringLiteral("The Opening"), QStringLiteral("الفَاتِحة"));

}  // namespace

class SurahFilterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matches_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("expected");
        // In ascending order, since matches() visits the samples in that order and compares whole
        // lists.
        const QList<int> all{1, 3, 36, 112};
        QTest::newRow("empty") << QString() << all;
        QTest::newRow("blanks") << QStringLiteral("   ") << all;
        QTest::newRow("ascii number") << QStringLiteral("36") << QList<int>{36};
        QTest::newRow("arabic-indic") << QStringLiteral("٣٦") << QList<int>{36};
        QTest::newRow("extended arabic-indic") << QStringLiteral("۳۶") << QList<int>{36};
        // A number is matched whole, not as a prefix: 3 must not bring in 36.
        QTest::newRow("number with blanks") << QStringLiteral(" 3 ") << QList<int>{3};
        QTest::newRow("zero") << QStringLiteral("0") << QList<int>{};
        QTest::newRow("115") << QStringLiteral("115") << QList<int>{};
        QTest::newRow("case") << QStringLiteral("YASEEN") << QList<int>{36};
        // Without hyphens, blanks and case, both the query and "Aal-i-Imraan" become "aaliimraan".
        QTest::newRow("hyphens and blanks") << QStringLiteral("aal i-imraan") << QList<int>{3};
        QTest::newRow("apostrophes") << QStringLiteral("al’ikh'laas") << QList<int>{112};
        QTest::newRow("english name") << QStringLiteral("opening") << QList<int>{1};
        QTest::newRow("latin inside") << QStringLiteral("imr") << QList<int>{3};
        QTest::newRow("arabic without marks") << QStringLiteral("يس") << QList<int>{36};
        QTest::newRow("arabic with marks and tatweel") << QStringLiteral("الفـاتِحَة") << QList<int>{1};
        // The query has a plain alef where the stored name has one with a hamza below.
        QTest::newRow("alef forms") << QStringLiteral("الاخلاص") << QList<int>{112};
        QTest::newRow("madda alef") << QStringLiteral("ال عمران") << QList<int>{3};
        QTest::newRow("arabic spaces ignored") << QStringLiteral("آلعمران") << QList<int>{3};
        // An Urdu keyboard's letters, read as the Arabic ones.
        QTest::newRow("Farsi yeh") << QStringLiteral("یس") << QList<int>{36};
        QTest::newRow("heh goal for teh marbuta") << QStringLiteral("الفاتحہ") << QList<int>{1};
        QTest::newRow("no match") << QStringLiteral("zzz") << QList<int>{};
        // Nothing is left of this query once marks are dropped, and an empty text is contained in
        // every name. It must match nothing, unlike a blank query, which lists all. The lone
        // hyphen below is the same case.
        QTest::newRow("only marks") << QStringLiteral("ًٌ") << QList<int>{};
        QTest::newRow("only hyphen") << QStringLiteral("-") << QList<int>{};
    }

    // The filter's three ways of reading a query, and what it never matches.
    void matches()
    {
        QFETCH(QString, query);
        QFETCH(QList<int>, expected);
        QList<int> got;
        for (const Surah& s : {kFatiha, kAlImran, kYaseen, kIkhlas}) {
            if (surahMatches(s, query))
                got.push_back(s.number);
        }
        QCOMPARE(got, expected);
    }
};

QTEST_GUILESS_MAIN(SurahFilterTest)
#include "test_surah_filter.moc"
