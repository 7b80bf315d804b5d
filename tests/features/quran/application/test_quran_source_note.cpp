/*
 * Checks the wording of the Quran text's credits and source note in English, Arabic and Urdu. Both
 * functions take the localizations of one language, and the source's address and the licence must
 * appear in the result whatever that language is.
 */
#include "features/quran/application/quran_source_note.h"
#include "l10n/gen/app_localizations.h"

#include <QTest>

using namespace velu;

// The credits and the Quran index name the Quran text's source alike in every language.
class QuranSourceNoteTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void englishCredit()
    {
        const QStringList credits = quranTextCredits(lookupAppLocalizations(QStringLiteral("en")));
        // value(0) gives an empty string when the list is empty, so a lost credit fails the
        // comparison instead of stopping the program.
        QCOMPARE(
            credits.value(0),
            QStringLiteral("Tanzil Project, https://tanzil.net. Quran text (Uthmani), CC BY 3.0, copied verbatim."));
        QVERIFY(credits.value(1).contains(QStringLiteral("simple-clean")));
    }

    void everyLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
        QTest::newRow("ur") << "ur";
    }
    void everyLanguage()
    {
        QFETCH(QString, language);
        const AppLocalizations& l10n = lookupAppLocalizations(language);
        const QString note = quranSourceNote(l10n);
        const QString credit = quranTextCredits(l10n).value(0);
        for (const QString& text : {note, credit}) {
            // The failing text goes into the message, which shows whether the note or the credit
            // lacks it.
            QVERIFY2(text.contains(kTanzilUrl), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("CC BY 3.0")), qPrintable(text));
        }
        QVERIFY(quranTextCredits(l10n).value(1).contains(QStringLiteral("CC BY 3.0")));
    }
};

QTEST_GUILESS_MAIN(QuranSourceNoteTest)
#include "test_quran_source_note.moc"
