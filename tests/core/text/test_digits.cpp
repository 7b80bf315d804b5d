/*
 * Checks the writing, reading and folding of digits and Arabic letters with fixed inputs and
 * expected strings. Non-Latin text is mostly written as code points, because the Arabic and Urdu
 * digit sets look alike and only the code shows which one came out. Tables of rows feed the
 * parsing, decimal and search tests; the others compare directly. The cases keep no state and can
 * run in any order.
 */
#include "core/text/digits.h"
#include "core/text/normalize_arabic.h"
#include "core/text/typed_digits.h"

#include <QTest>

using namespace velu;

class DigitsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void localizedDigitsPerLanguage()
    {
        // Only the digits change; the sign stays an ASCII minus in front. Arabic takes its digits
        // from U+0660 on, Urdu from U+06F0 on.
        QCOMPARE(localizedDigits(-42, "ar"), QString::fromUtf16(u"-\u0664\u0662"));
        QCOMPARE(localizedDigits(-42, "en"), QStringLiteral("-42"));
        QCOMPARE(localizedDigits(-42, "ur"), QString::fromUtf16(u"-\u06F4\u06F2"));
        QCOMPARE(arabicIndicDigits(7), QString::fromUtf16(u"\u0667"));
    }

    // Whatever set was typed, every digit comes out in the language's; the rest stays.
    void anyDigitsToTheLanguages()
    {
        // Holds an ASCII 1, an Arabic 2, an ASCII 2 and an Urdu 3, so each target language has
        // something to convert and something to leave.
        const QString mixed = QString::fromUtf16(u"1\u06622 x\u06F3");
        QCOMPARE(toLanguageDigits(mixed, "ar"), QString::fromUtf16(u"\u0661\u0662\u0662 x\u0663"));
        QCOMPARE(toLanguageDigits(mixed, "ur"), QString::fromUtf16(u"\u06F1\u06F2\u06F2 x\u06F3"));
        QCOMPARE(toLanguageDigits(mixed, "en"), QStringLiteral("122 x3"));
        QCOMPARE(toLanguageDigits(QString(), "ar"), QString());
    }

    void parseLocalizedInt_data()
    {
        QTest::addColumn<QString>("text");
        // The marker cannot clash with a real result, because the parser refuses signs and so
        // gives no negative number.
        QTest::addColumn<qint64>("expected");  // -1 means none
        // Blanks at both ends are trimmed, the byte order mark U+FEFF among them, and digits of
        // three sets read together as 1234.
        QTest::newRow("mixed sets with spaces") << QString::fromUtf16(u"  \u0661\u06623\u06F4 \uFEFF") << qint64(1234);
        QTest::newRow("inner space") << QStringLiteral("1 2") << qint64(-1);
        QTest::newRow("plus") << QStringLiteral("+1") << qint64(-1);
        QTest::newRow("minus") << QStringLiteral("-1") << qint64(-1);
        QTest::newRow("comma") << QStringLiteral("1,000") << qint64(-1);
        QTest::newRow("blank") << QStringLiteral(" \t ") << qint64(-1);
        QTest::newRow("int64 max") << QStringLiteral("9223372036854775807") << qint64(9223372036854775807LL);
        // One above the largest value must give nothing instead of wrapping round to a negative
        // number.
        QTest::newRow("overflow") << QStringLiteral("9223372036854775808") << qint64(-1);
    }
    void parseLocalizedInt()
    {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        // Qualified because this test function has the same name and would hide the one under
        // test.
        const auto got = velu::parseLocalizedInt(text);
        if (expected < 0)
            QVERIFY(!got.has_value());
        else
            QCOMPARE(got.value_or(-1), expected);
    }

    void grouping()
    {
        QCOMPARE(localizedGrouped(1234567, "en"), QStringLiteral("1,234,567"));
        // Arabic groups with its own separator, U+066C, while Urdu below uses a plain comma
        // between its own digits.
        QCOMPARE(localizedGrouped(1234567, "ar"),
                 QString::fromUtf16(u"\u0661\u066C\u0662\u0663\u0664\u066C\u0665\u0666\u0667"));
        QCOMPARE(localizedGrouped(1234567, "ur"), QString::fromUtf16(u"\u06F1,\u06F2\u06F3\u06F4,\u06F5\u06F6\u06F7"));
        QCOMPARE(localizedGrouped(0, "ar"), QString::fromUtf16(u"\u0660"));
        // The sign does not count as a digit: four digits give one separator.
        QCOMPARE(localizedGrouped(-1000, "en"), QStringLiteral("-1,000"));
        QCOMPARE(localizedGrouped(999, "en"), QStringLiteral("999"));
    }

    void decimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 5.0 << "en"
                               << "5.0";
        // One decimal is kept, so 1234.56 becomes 1234.6, with U+066C between the groups and
        // U+066B before the fraction.
        QTest::newRow("arabic grouped") << 1234.56 << "ar"
                                        << QString::fromUtf16(u"\u0661\u066C\u0662\u0663\u0664\u066B\u0666");
        // 1.25 is exact in binary and so a true tie; rounding half to even would give 1.2.
        QTest::newRow("half away from zero") << 1.25 << "en"
                                             << "1.3";
        QTest::newRow("negative half") << -1.25 << "en"
                                       << "-1.3";
        // Rounds to zero and must lose its sign, while -0.5 in the next row keeps it although its
        // whole part is 0.
        QTest::newRow("negative to zero") << -0.04 << "en"
                                          << "0.0";
        QTest::newRow("negative below one keeps sign") << -0.5 << "en"
                                                       << "-0.5";
        QTest::newRow("0.05") << 0.05 << "en"
                              << "0.1";
        // The carry adds a digit, so grouping has to work on the rounded number: 9999.96 becomes
        // 10000.0 and only then needs a separator.
        QTest::newRow("roll over") << 9999.96 << "en"
                                   << "10,000.0";
    }
    void decimals()
    {
        QFETCH(double, value);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QCOMPARE(localizedDecimal(value, language), expected);
    }

    void normalization()
    {
        // Alef with hamza below becomes a bare alef, and the vowel and doubling marks are dropped.
        QCOMPARE(normalizeArabic(QString::fromUtf16(u"\u0625\u0650\u0646\u0651\u064E")),
                 QString::fromUtf16(u"\u0627\u0646"));
        QCOMPARE(normalizeArabic(QString::fromUtf16(u" \t\u00A0\u2003 ")), QString());
        // Unicode spaces count as blanks: trimmed at the ends and joined into one space inside.
        // U+0085 does not count and stays where it is.
        QCOMPARE(normalizeArabic(QString::fromUtf16(u"\u2028a\u202F\u3000b\u0085c\u205F")),
                 QString::fromUtf16(u"a b\u0085c"));
        // The end-of-ayah sign goes without leaving a space, and the digit after it stays.
        QCOMPARE(normalizeArabic(QString::fromUtf16(u"\u0628\u06DD\u0661")), QString::fromUtf16(u"\u0628\u0661"));
        // Folds teh marbuta to heh, alef maksura to yeh and the hamza carriers to their plain
        // letters, and drops the stretching mark. The Urdu letters at the end stay as they are
        // here; searchForm folds those.
        QCOMPARE(normalizeArabic(
                     QString::fromUtf16(u"  \u0629\u0640\u0649   \u0624\u0626\u0671\n\u06CC\u06A9\u06C1\u0621 Ab ")),
                 QString::fromUtf16(u"\u0647\u064A \u0648\u064A\u0627 \u06CC\u06A9\u06C1\u0621 Ab"));
        const QString vowelled =
            QString::fromUtf16(u"\u0628\u0650\u0633\u0652\u0645\u0650 \u0671\u0644\u0644\u0651\u064E\u0647\u0650");
        const QString bare = QString::fromUtf16(u"\u0628\u0633\u0645 \u0627\u0644\u0644\u0647");
        // Alef wasla folds too, so the text with full marks matches the plain spelling.
        QCOMPARE(normalizeArabic(vowelled), normalizeArabic(bare));
    }

    // What a typed search compares: normalizeArabic's form with each letter
    // an Urdu or Persian keyboard types read as the Arabic one, every other
    // unit kept.
    void searchForm_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const char16_t* typed, const char16_t* expected) {
            QTest::newRow(name) << QString::fromUtf16(typed) << QString::fromUtf16(expected);
        };
        row("keheh", u"\u0645\u0644\u06A9", u"\u0645\u0644\u0643");
        row("Farsi yeh", u"\u0631\u062D\u06CC\u0645", u"\u0631\u062D\u064A\u0645");
        row("yeh barree", u"\u0641\u06D2", u"\u0641\u064A");
        // This heh and the one in the next row both become U+0647, so either spelling finds the
        // same word.
        row("heh goal", u"\u0648\u062C\u06C1", u"\u0648\u062C\u0647");
        row("heh doachashmee", u"\u0648\u062C\u06BE", u"\u0648\u062C\u0647");
        row("teh marbuta goal", u"\u0631\u062D\u0645\u06C3", u"\u0631\u062D\u0645\u0647");
        // Marks and extra blanks go as in normalizeArabic, and a hamza standing alone is kept.
        row("with marks and blanks", u" \u06A9\u064F\u0644\u0651   \u0634\u064E\u06CC\u0621 ",
            u"\u0643\u0644 \u0634\u064A\u0621");
        // Digits are not unified: the Urdu and the Arabic 1 stay different characters, and Latin
        // letters keep their case.
        row("Latin and digits kept", u"Ab \u06F1\u0661", u"Ab \u06F1\u0661");
    }
    void searchForm()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QCOMPARE(velu::searchForm(typed), expected);
    }
};

QTEST_GUILESS_MAIN(DigitsTest)
#include "test_digits.moc"
