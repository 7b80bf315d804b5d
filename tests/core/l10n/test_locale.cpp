/*
 * Checks how the interface language is chosen from the saved choice and the device's languages,
 * how the controller keeps that choice, and how texts and language names are looked up. The rule
 * is first tested by itself in resolveLocale, row by row. The controller test then takes it
 * through the providers, over a temporary preference store and a fixed device language.
 */
#include "core/l10n/locale_controller.h"
#include "core/prefs/preference_store.h"
#include "l10n/gen/app_localizations.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <QTest>

using velu::test::runTask;

using namespace velu;

class LocaleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resolution_data()
    {
        QTest::addColumn<QStringList>("device");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("expected");
        QTest::newRow("saved ur over english device") << QStringList{"en-US"} << "ur"
                                                      << "ur";
        // The device list is taken in order and the region is dropped: "fr-FR" is not supported
        // and is passed over, then "ar-EG" gives "ar". When nothing matches, as in the next row,
        // the result is "en".
        QTest::newRow("french then arabic") << QStringList{"fr-FR", "ar-EG"} << ""
                                            << "ar";
        QTest::newRow("french then german") << QStringList{"fr", "de"} << ""
                                            << "en";
        QTest::newRow("pakistani urdu") << QStringList{"ur-PK"} << ""
                                        << "ur";
        QTest::newRow("no device list") << QStringList{} << ""
                                        << "en";
        // A saved language that is not supported counts as no choice, so the device decides.
        QTest::newRow("saved unsupported") << QStringList{"ar"} << "fr"
                                           << "ar";
    }
    void resolution()
    {
        QFETCH(QStringList, device);
        QFETCH(QString, saved);
        QFETCH(QString, expected);
        // The column cannot hold "nothing saved", so an empty string stands for it and becomes
        // nullopt here.
        QCOMPARE(resolveLocale(device, saved.isEmpty() ? std::nullopt : std::optional<QString>(saved)), expected);
    }

    void controllerReadsWritesAndRemoves()
    {
        QTemporaryDir dir;
        auto prefs = PreferenceStore::open(dir.filePath("p.json"));
        // Stored before the controller is first read, so that it meets an unsupported value at the
        // start.
        runTask(prefs->setString("locale", "fr"));
        Scope scope(
            {sharedPreferencesProvider.overrideWithValue(prefs), deviceLanguagesProvider.overrideWithValue({"en-GB"})});
        QVERIFY(!scope.read(localeControllerProvider).has_value());  // "fr" follows the device
        runTask(scope.notifier(localeControllerProvider).set(QStringLiteral("ur")));
        QCOMPARE(scope.read(resolvedLocaleProvider), QStringLiteral("ur"));
        QCOMPARE(prefs->getString("locale").value_or(""), QStringLiteral("ur"));
        // nullopt means "follow the device": the key is removed, not stored as empty, and "en-GB"
        // then resolves to "en".
        runTask(scope.notifier(localeControllerProvider).set(std::nullopt));
        QVERIFY(!prefs->getString("locale").has_value());
        QCOMPARE(scope.read(resolvedLocaleProvider), QStringLiteral("en"));
    }

    void catalogueLookup()
    {
        QCOMPARE(lookupAppLocalizations(QStringLiteral("ar")).appTitle(), QString::fromUtf8("زلفارو"));
        QCOMPARE(lookupAppLocalizations(QLocale(QLocale::English, QLocale::UnitedKingdom)).themeLight(),
                 QStringLiteral("Emerald"));
        // Caught by hand instead of with a macro, because the start of the message is checked as
        // well as the type.
        try {
            lookupAppLocalizations(QStringLiteral("fr"));
            QFAIL("expected an error");
        } catch (const std::invalid_argument& e) {
            QVERIFY(QString::fromUtf8(e.what()).startsWith(
                "AppLocalizations.delegate failed to load unsupported locale \"fr\"."));
        }
    }

    void translationLanguages()
    {
        // A code without a known name comes back unchanged, while "sahih.en" is still recognised
        // as English despite its prefix.
        QCOMPARE(translationLanguage("pt", "ar"), QStringLiteral("pt"));
        QCOMPARE(translationLanguage("sahih.en", "en"), QStringLiteral("English"));
        QCOMPARE(translationLanguage("ur", "ur"), QString::fromUtf8("اردو"));
    }
};

QTEST_GUILESS_MAIN(LocaleTest)
#include "test_locale.moc"
