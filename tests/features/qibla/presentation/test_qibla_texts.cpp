/*
 * Checks the number texts of the qibla screen without any widget: a distance in metres split into
 * kilometres and metres, centimetres and miles, and a bearing in whole degrees. Each is compared
 * in the digits and separators of its language.
 */
#include "features/qibla/presentation/qibla_texts.h"
#include "l10n/gen/app_localizations.h"

#include <QTest>

using namespace velu;

class QiblaTextsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void distance_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("metres");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("centimetres");
        QTest::addColumn<QString>("miles");
        QTest::newRow("en 2000 km grouped") << "en" << 2000000.0 << "2,000 km 0 m"
                                            << "0 cm"
                                            << "1,242.7 mi";
        // Rounding to centimetres comes before the split: 99,999.6 cm becomes 100,000, which is 1
        // km with nothing left over.
        QTest::newRow("en 999.996 carries") << "en" << 999.996 << "1 km 0 m"
                                            << "0 cm"
                                            << "0.6 mi";
        // 1,234.5 cm rounds up to 1,235, giving 12 m and 35 cm.
        QTest::newRow("en under a km") << "en" << 12.345 << "12 m"
                                       << "35 cm"
                                       << "0.0 mi";
        QTest::newRow("en metres not grouped") << "en" << 1234567.891 << "1,234 km 567 m"
                                               << "89 cm"
                                               << "767.1 mi";
        // Arabic has its own grouping and decimal signs, U+066C and U+066B; the Urdu row keeps the
        // comma and the point.
        QTest::newRow("ar") << "ar" << 2001234.5
                            << QString::fromUtf16(u"\u0662\u066C\u0660\u0660\u0661 كم و\u0662\u0663\u0664 م")
                            << QString::fromUtf16(u"\u0665\u0660 سم")
                            << QString::fromUtf16(u"\u0661\u066C\u0662\u0664\u0663\u066B\u0665 ميل");
        QTest::newRow("ur") << "ur" << 4795000.0 << QString::fromUtf16(u"\u06F4,\u06F7\u06F9\u06F5 کلومیٹر \u06F0 میٹر")
                            << QString::fromUtf16(u"\u06F0 سینٹی میٹر")
                            << QString::fromUtf16(u"\u06F2,\u06F9\u06F7\u06F9.\u06F5 میل");
    }
    void distance()
    {
        QFETCH(QString, language);
        QFETCH(double, metres);
        QFETCH(QString, main);
        QFETCH(QString, centimetres);
        QFETCH(QString, miles);
        const DistanceTexts t = distanceTexts(lookupAppLocalizations(language), language, metres);
        QCOMPARE(t.main, main);
        QCOMPARE(t.centimetres, centimetres);
        QCOMPARE(t.miles, miles);
    }

    void bearingRoundsBeforeShowing()
    {
        // Rounding does not wrap: 359.6 reads 360, not 0. A half goes up, so 58.5 gives 59.
        QCOMPARE(bearingDegrees(359.6, "en"), QStringLiteral("360"));
        QCOMPARE(bearingDegrees(118.94, "en"), QStringLiteral("119"));
        QCOMPARE(bearingDegrees(58.5, "ar"), QString::fromUtf16(u"\u0665\u0669"));
        QCOMPARE(lookupAppLocalizations(QStringLiteral("en")).qiblaBearing(bearingDegrees(0, "en")),
                 QString::fromUtf16(u"0° from true north"));
    }
};

// Only strings are handled, so no GUI application is started.
QTEST_GUILESS_MAIN(QiblaTextsTest)
#include "test_qibla_texts.moc"
