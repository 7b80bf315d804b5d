// The calendar words of the three interface languages: the narrow weekdays,
// the day periods and the time of day, each in the language's own script and
// digits (the toolkit's locale data gives Urdu the Latin "M T W…" and "AM").
#include "core/l10n/date_names.h"

#include <QLocale>
#include <QTest>

#include <algorithm>

using namespace velu;

namespace {

bool hasLatin(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); });
}

}  // namespace

class DateNamesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void narrowWeekdays_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("monToSun");
        QTest::newRow("en") << "en" << QStringList{"M", "T", "W", "T", "F", "S", "S"};
        QTest::newRow("ar") << "ar" << QString::fromUtf8("ن ث ر خ ج س ح").split(u' ');
        QTest::newRow("ur") << "ur" << QString::fromUtf8("پیر منگل بدھ جمعرات جمعہ ہفتہ اتوار").split(u' ');
    }
    void narrowWeekdays()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, monToSun);
        for (int day = 1; day <= 7; ++day)
            QCOMPARE(narrowWeekdayName(day, language), monToSun.at(day - 1));
        // Day 0 and 8 wrap round the week, as the Sunday-first lists are indexed.
        QCOMPARE(narrowWeekdayName(0, language), monToSun.at(6));
        QCOMPARE(narrowWeekdayName(8, language), monToSun.at(0));
    }

    // Where the toolkit has the language's own narrow names, they are the same.
    void englishAndArabicAgreeWithTheLocaleData()
    {
        for (const auto& [language, locale] : {std::pair{QStringLiteral("en"), QLocale(QLocale::English)},
                                               std::pair{QStringLiteral("ar"), QLocale(QLocale::Arabic)}}) {
            for (int day = 1; day <= 7; ++day)
                QCOMPARE(narrowWeekdayName(day, language), locale.standaloneDayName(day, QLocale::NarrowFormat));
        }
    }

    void timesOfDay_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("use24");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en evening") << "en" << 1290 << false << QString::fromUtf8("9:30\u202FPM");
        QTest::newRow("ar evening") << "ar" << 1290 << false << QString::fromUtf8("٩:٣٠ م");
        QTest::newRow("ur evening") << "ur" << 1290 << false << QString::fromUtf8("۹:۳۰ بعد دوپہر");
        QTest::newRow("ur morning") << "ur" << 330 << false << QString::fromUtf8("۵:۳۰ قبل دوپہر");
        QTest::newRow("ur 24-hour") << "ur" << 1290 << true << QString::fromUtf8("۲۱:۳۰");
    }
    void timesOfDay()
    {
        QFETCH(QString, language);
        QFETCH(int, minutes);
        QFETCH(bool, use24);
        QFETCH(QString, expected);
        QString got = timeOfDay(minutes, language, use24);
        // ICU's English pattern may join with a plain or a narrow no-break space.
        if (language == u"en")
            got.replace(QChar(0x0020), QChar(0x202F));
        QCOMPARE(got, expected);
        if (language != u"en")
            QVERIFY2(!hasLatin(got), qPrintable(got));
    }

    void dayPeriodsOfEachLanguage()
    {
        QCOMPARE(dayPeriods("en"), (QStringList{"AM", "PM"}));
        QCOMPARE(dayPeriods("ar"), (QStringList{QString::fromUtf8("ص"), QString::fromUtf8("م")}));
        QCOMPARE(dayPeriods("ur"), (QStringList{QString::fromUtf8("قبل دوپہر"), QString::fromUtf8("بعد دوپہر")}));
    }

    // The Urdu dates the zikr screens show carry no Latin letter or digit.
    void urduDatesAreUrdu()
    {
        const QDate friday(2025, 3, 7);
        for (const QString& text :
             {mediumDate(friday, "ur"), mediumDateWithYear(friday, "ur"), monthAndYear(2025, 3, "ur")})
            QVERIFY2(!hasLatin(text), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(DateNamesTest)
#include "test_date_names.moc"
