/*
 * Drives the home, prayer and prayer settings screens through the application's router in a shown
 * window and checks widgets found by object name. A test first sets m_now and any stored
 * preferences, then calls open(), which tears down the old view and scope and builds new ones over
 * the same preference store. It then clicks widgets or reads text, providers and saved values,
 * polling where a change arrives through the event loop. Notifications, location, compass and
 * clock are replaced by test versions. A few tests need no router and call a formatter, a size
 * rule or the dial view directly.
 */
#include "core/l10n/locale_controller.h"
#include "core/location/location_service.h"
#include "core/notifications/app_notifications.h"
#include "core/prefs/preference_store.h"
#include "core/router/router_provider.h"
#include "core/sensors/compass_sensors.h"
#include "core/state/state.h"
#include "core/theme/fonts.h"
#include "core/theme/palette.h"
#include "core/theme/text_styles.h"
#include "core/time/clock_provider.h"
#include "core/ui/pill_button.h"
#include "core/ui/pill_label.h"
#include "core/ui/router/router_view.h"
#include "core/ui/soft_card.h"
#include "core/ui/star_mark.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/quick_access.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/prayer_times/application/prayer_alerts.h"
#include "features/prayer_times/application/prayer_name.h"
#include "features/prayer_times/application/prayer_settings_controller.h"
#include "features/prayer_times/domain/place.h"
#include "features/prayer_times/domain/prayer_day.h"
#include "features/prayer_times/presentation/day_cycle_view.h"
#include "features/prayer_times/presentation/prayer_formats.h"
#include "features/prayer_times/presentation/prayer_page.h"
#include "features/prayer_times/presentation/prayer_settings_page.h"
#include "features/tawaf/domain/haram.h"
#include "features/zikr/application/zikr_defaults.h"
#include "l10n/gen/app_localizations.h"
#include "support/event_loop.h"
#include "support/fake_location.h"
#include "support/fake_notifications.h"
#include "support/polar_places.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"
#include "support/shots.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace velu;
using velu::test::eveningBeforePolarNight;
using velu::test::kMurmansk;
using velu::test::kNowhere;
using velu::test::kOulu;
using velu::test::kTromso;
using velu::test::morningBeforeMidnightSun;

namespace {

// On 1 March London is on winter time, equal to UTC, so the hours given to utc() are also the
// local hours in the tests that use this place.
const Place kLondon{"London", QStringLiteral("لندن"), "United Kingdom", 51.5074, -0.1278, "Europe/London", false};
// A place that has prayer times in December, used to check that the prayer page recovers from a
// place that has none.
const Place kLahore{"Lahore", QStringLiteral("لاهور"), "Pakistan", 31.5497, 74.3436, "Asia/Karachi", false};
// The day is fixed, so a test chooses only the time: utc(12, 30) is 12:30 UTC on 1 March 2026.
QDateTime utc(int h, int m)
{
    return QDateTime(QDate(2026, 3, 1), QTime(h, m), QTimeZone::utc());
}

// Searches the whole tree below root for that name and type. The result is null when either does
// not match, and the warning prints the name so the failing check can be traced. Tests that expect
// a widget to be absent call findChild directly and so print no warning.
template <class T = QWidget>
T* child(QWidget* root, const QString& name)
{
    T* found = root->findChild<T*>(name);
    if (!found) {
        qWarning() << "no child named" << name;
    }
    return found;
}

// A missing label gives an empty string, so a comparison with real text fails with a readable
// message instead of following a null pointer. Tests that care about the isolates read text()
// themselves.
QString textOf(QWidget* root, const QString& name)
{
    auto* label = child<QLabel>(root, name);
    // Without the direction isolates of right-to-left screens.
    return label ? label->text().remove(QChar(0x2066)).remove(QChar(0x2069)) : QString();
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. init() and cleanup() run around each row, so rows do not share
// preferences or screens.
class PrayerAndHomeScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The digits must come from the locale of the widget passed in, not from the system's locale.
    // No window is shown, since the formatter only needs the widget for its locale.
    void fullDateTakesTheInterfaceDigits()
    {
        QWidget urdu;
        urdu.setLocale(QLocale(QLocale::Urdu));
        const QString text = formatFullDate(&urdu, QDate(2026, 12, 15));
        QVERIFY2(text.contains(QString::fromUtf16(u"\u06F2\u06F0\u06F2\u06F6")), qPrintable(text));
        // isDigit() accepts decimal digits of any script, so this rejects both ASCII digits and
        // the Arabic-Indic ones at U+0660 to U+0669. Urdu uses the set that starts at U+06F0.
        for (const QChar c : text)
            QVERIFY2(!c.isDigit() || c.unicode() >= 0x06F0, qPrintable(text));
    }

    // Qt Test calls this once, before the first test and before the first init().
    void initTestCase() { test::setUpScreens(); }

    void init()
    {
        // The databases (zikr presets and all) go into this test's own folders.
        m_folders = std::make_unique<test::ScreenFolders>();
        // Each scope that open() builds in this test gets this same store, so a later screen sees
        // what an earlier one saved.
        m_prefs = m_folders->prefs;
        // Past the first-run pages.
        test::runTask(m_prefs->setBool("onboarded", true));
        // The default time lies after dhuhr and before asr in London. A test that needs another
        // moment changes m_now before it calls open().
        m_notifications = std::make_shared<test::FakeNotifications>();
        m_now = utc(12, 30);
    }

    void cleanup()
    {
        // The last saves finish before their scope goes.
        QTRY_COMPARE(m_prefs->pendingWrites(), 0);
        // The view goes first because it was built with a reference to the scope.
        m_view.reset();
        m_scope.reset();
        // The theme belongs to the whole application and pictures() may have made it dark, so the
        // light one is put back for the next test.
        applyApplicationTheme(buildPaletteTheme(VeluPalette::light()));
    }

    // After dhuhr in London: asr is next with its countdown, dhuhr is current,
    // every bell is off and the summary says so.
    void prayerScreenThroughTheRouter()
    {
        open("/prayer", kLondon, "en");
        QWidget* page = currentPage();
        QCOMPARE(page->objectName(), QStringLiteral("page-prayer"));
        QCOMPARE(child<PillButton>(page, "prayer-place")->label(), QStringLiteral("London"));
        QCOMPARE(textOf(page, "prayerNextName"), QStringLiteral("Asr"));
        QVERIFY(textOf(page, "prayerCountdown").startsWith(QStringLiteral("in ")));
        QCOMPARE(textOf(page, "prayerAlertsSummaryText"), QStringLiteral("Prayer alerts are off"));
        // The two markers work differently: a "next-" widget exists only for the row of the next
        // prayer, while each row has a "current-" widget that is shown or hidden. That is why one
        // is checked by presence and the other by isVisible().
        QVERIFY(child(page, "next-asr"));
        QVERIFY(child(page, "current-dhuhr")->isVisible());
        QVERIFY(!child(page, "current-asr")->isVisible());
        // Sunrise has a row with a time but is not a prayer, so there is no alert to switch.
        QVERIFY(!page->findChild<QWidget*>("bell-sunrise"));
        for (const QString key : {"fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha"}) {
            QVERIFY(child(page, "row-" + key)->height() >= 56);
        }
        // The Hijri date comes first and ends in AH; two spaces, a middle dot and two spaces part
        // it from what follows.
        QVERIFY(textOf(page, "prayer-date").contains(QStringLiteral("AH  \u00B7  ")));
        QCOMPARE(child<QAbstractButton>(page, "bell-fajr")->toolTip(), QStringLiteral("Turn on Fajr alert"));
    }

    // "marked" is the row that carries the next marker and "current" the row shown as current; an
    // empty string means no row. At 23:00 the next prayer is tomorrow's Fajr, which has no row in
    // today's list, so nothing is marked. At 08:00 sunrise has ended Fajr's time and dhuhr has not
    // begun, so nothing is current.
    void afterIshaAndBeforeFajr_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("current");
        QTest::newRow("after isha") << utc(23, 0) << "Fajr"
                                    << ""
                                    << "isha";
        QTest::newRow("before fajr") << utc(3, 0) << "Fajr"
                                     << "fajr"
                                     << "";
        QTest::newRow("after sunrise") << utc(8, 0) << "Dhuhr"
                                       << "dhuhr"
                                       << "";
    }
    void afterIshaAndBeforeFajr()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, next);
        QFETCH(QString, marked);
        QFETCH(QString, current);
        m_now = now;
        open("/prayer", kLondon, "en");
        QWidget* page = currentPage();
        QCOMPARE(textOf(page, "prayerNextName"), next);
        for (const QString key : {"fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha"}) {
            // Each key is compared both ways, so a second marker fails as surely as a missing one.
            // With an empty "marked" none of the six rows may have it.
            QCOMPARE(bool(page->findChild<QWidget*>("next-" + key)), key == marked);
            QCOMPARE(child(page, "current-" + key)->isVisible(), key == current);
        }
    }

    // A bell switches its prayer's alert; the summary counts it.
    void bellsSwitchAlerts()
    {
        open("/prayer", kLondon, "en");
        QWidget* page = currentPage();
        QTest::mouseClick(child<QAbstractButton>(page, "bell-fajr"), Qt::LeftButton);
        // The QTRY macros keep the event loop running until the value arrives or the time runs
        // out, which a change that follows the click later needs.
        QTRY_COMPARE(m_scope->read(prayerAlertsProvider).enabled, QList<Prayer>{Prayer::fajr});
        QTRY_COMPARE(textOf(page, "prayerAlertsSummaryText"), QStringLiteral("1 prayer alert on"));
        QTest::mouseClick(child<QAbstractButton>(page, "bell-isha"), Qt::LeftButton);
        QTRY_COMPARE(textOf(page, "prayerAlertsSummaryText"), QStringLiteral("2 prayer alerts on"));
        QCOMPARE(child<QAbstractButton>(page, "bell-isha")->toolTip(), QStringLiteral("Turn off Isha alert"));
        QTest::mouseClick(child<QAbstractButton>(page, "bell-fajr"), Qt::LeftButton);
        // Turning Fajr off must leave Isha's alert alone, so the list goes from two entries to the
        // one that was added last.
        QTRY_COMPARE(m_scope->read(prayerAlertsProvider).enabled, QList<Prayer>{Prayer::isha});
    }

    // init() made new folders and open() gets no place here, so the store holds none and the page
    // has to ask for one.
    void noPlaceShowsPrompt()
    {
        open("/prayer", std::nullopt, "en");
        QWidget* page = currentPage();
        QVERIFY(child(page, "choosePlacePrompt")->isVisible());
        QTest::mouseClick(child<QAbstractButton>(page, "choosePlaceButton"), Qt::LeftButton);
        QTRY_COMPARE(m_scope->read(routerProvider)->location(), QStringLiteral("/prayer/place"));
    }

    // Offsets clamp at +30 and vanish at 0; the minus sign and digits follow the language.
    void settingsOffsets()
    {
        // The offsets are stored before open(), so the new scope starts from them.
        test::runTask(m_prefs->setString("prayer_settings", R"({"offsets":{"fajr":30}})"));
        open("/prayer/settings", kLondon, "en");
        QWidget* page = currentPage();
        QCOMPARE(page->objectName(), QStringLiteral("page-prayer-settings"));
        QCOMPARE(textOf(page, "offset-value-fajr"), QStringLiteral("+30 min"));
        QTest::mouseClick(child<QAbstractButton>(page, "offset-plus-fajr"), Qt::LeftButton);
        QTRY_COMPARE(m_scope->read(prayerSettingsProvider).offsetOf(Prayer::fajr), 30);
        // Each click takes off one minute, so thirty clicks lead from 30 to 0. Had the plus click
        // above raised the value to 31, this would end at 1 and the next check would fail.
        for (int i = 0; i < 30; ++i) {
            QTest::mouseClick(child<QAbstractButton>(page, "offset-minus-fajr"), Qt::LeftButton);
        }
        QTRY_COMPARE(m_scope->read(prayerSettingsProvider).offsetOf(Prayer::fajr), 0);
        // An offset of 0 is dropped from the saved text instead of being written as a zero.
        // value_or also accepts the whole key being absent.
        QTRY_VERIFY(!m_prefs->getString("prayer_settings").value_or("").contains("fajr"));
        QTest::mouseClick(child<QAbstractButton>(page, "offset-minus-isha"), Qt::LeftButton);
        // English shows the true minus sign U+2212, which is a different character from the hyphen
        // on the keyboard.
        QTRY_COMPARE(textOf(page, "offset-value-isha"), QString::fromUtf16(u"\u22121 min"));
        QCOMPARE(child<QAbstractButton>(page, "offset-minus-isha")->toolTip(), QStringLiteral("Earlier"));
        QCOMPARE(child<QComboBox>(page, "method")->count(), 12);
        QCOMPARE(child<QComboBox>(page, "method")->itemText(0), QStringLiteral("Umm al-Qura University, Makkah"));
        QVERIFY(child(page, "exact-row")->isVisible());
        QCOMPARE(textOf(page, "exact-subtitle"), QStringLiteral("Alerts arrive on the minute."));
    }

    void settingsChoices()
    {
        open("/prayer/settings", kLondon, "en");
        QWidget* page = currentPage();
        auto* method = child<QComboBox>(page, "method");
        // The position is looked up in the list of offered methods, so the test keeps working when
        // that list is reordered.
        method->setCurrentIndex(offeredIndex(kOfferedMethods, CalculationMethod::karachi));
        // QComboBox sends activated() only when a user picks an entry, not after
        // setCurrentIndex(), so the test sends it itself.
        Q_EMIT method->activated(offeredIndex(kOfferedMethods, CalculationMethod::karachi));
        QTRY_VERIFY(m_scope->read(prayerSettingsProvider).method == CalculationMethod::karachi);
        QTest::mouseClick(child<QAbstractButton>(page, "asr-hanafi"), Qt::LeftButton);
        QTRY_VERIFY(m_scope->read(prayerSettingsProvider).madhab == Madhab::hanafi);
        auto* highLat = child<QComboBox>(page, "high-lat");
        // Here the box's own selection is not moved first; the index travels only with the signal.
        Q_EMIT highLat->activated(offeredIndex(kOfferedHighLatitudeRules, HighLatitudeRule::seventh_of_the_night));
        QTRY_VERIFY(m_scope->read(prayerSettingsProvider).highLat == HighLatitudeRule::seventh_of_the_night);
        // The choices must reach the store as well as the provider, or they would be lost with the
        // scope.
        QVERIFY(m_prefs->getString("prayer_settings").value_or("").contains("hanafi"));
    }

    // Vibrate, then Beep: tone beep with sound and vibration, the switch on.
    // With sound, the tune keeps sound.
    void settingsAlertSound()
    {
        open("/prayer/settings", kLondon, "en");
        QWidget* page = currentPage();
        QTest::mouseClick(child<QAbstractButton>(page, "sound-vibrate"), Qt::LeftButton);
        QTRY_COMPARE(m_scope->read(prayerAlertsProvider).style, AlertStyle::vibrate);
        // The extra vibration switch belongs to the choices that have a tone, so it is hidden
        // while the style is vibration alone.
        QTRY_VERIFY(!child(page, "sound-vibrate-too")->isVisible());
        QTest::mouseClick(child<QAbstractButton>(page, "sound-beep"), Qt::LeftButton);
        // Choosing a tone after Vibrate adds sound and keeps the vibration, so one click changes
        // both the style and the tone.
        QTRY_COMPARE(m_scope->read(prayerAlertsProvider).style, AlertStyle::soundAndVibrate);
        QCOMPARE(m_scope->read(prayerAlertsProvider).tone, AlertTone::beep);
        QTRY_VERIFY(child(page, "sound-vibrate-too")->isVisible());
        QVERIFY(child<QAbstractButton>(page, "sound-vibrate-too")->isChecked());
        QVERIFY(child<QAbstractButton>(page, "sound-beep")->isChecked());
        // Switching the extra vibration off leaves plain sound. The tune chosen next changes only
        // the tone, which shows that a style that already has sound is not reset to sound with
        // vibration.
        QTest::mouseClick(child<QAbstractButton>(page, "sound-vibrate-too"), Qt::LeftButton);
        QTRY_COMPARE(m_scope->read(prayerAlertsProvider).style, AlertStyle::sound);
        QTest::mouseClick(child<QAbstractButton>(page, "sound-tune"), Qt::LeftButton);
        QTRY_COMPARE(m_scope->read(prayerAlertsProvider).tone, AlertTone::tune);
        QCOMPARE(m_scope->read(prayerAlertsProvider).style, AlertStyle::sound);
        QTest::mouseClick(child<QAbstractButton>(page, "sound-silent"), Qt::LeftButton);
        QTRY_COMPARE(m_scope->read(prayerAlertsProvider).style, AlertStyle::silent);
    }

    // The screen and its scope go while the new tone is written: the choice ends
    // with the tone written, and nothing reaches the controller that went with them.
    void alertSoundOutlivesItsScope()
    {
        open("/prayer/settings", kLondon, "en");
        QTest::mouseClick(child<QAbstractButton>(currentPage(), "sound-beep"), Qt::LeftButton);
        // Makes sure the write is still under way; otherwise the teardown below would come too
        // late to test anything.
        QVERIFY(m_prefs->pendingWrites() > 0);
        m_view.reset();
        m_scope.reset();
        // The store is held by the test and outlives the scope, so the write still finishes.
        // Draining the loop afterwards gives whatever waited for that write the chance to run with
        // its controller already gone.
        QTRY_COMPARE(m_prefs->pendingWrites(), 0);
        QVERIFY(test::drainEventLoop());
        QCOMPARE(m_prefs->getString("prayer_alert_tone"), std::optional<QString>("beep"));
        QCOMPARE(m_prefs->getString("prayer_alert_style"), std::nullopt);
    }

    // The signed number stands between the isolates U+2066 and U+2069, and the unit follows
    // outside them. Arabic and Urdu digits can look alike but are different characters, so each
    // language needs its own strings. A zero has the isolates but no sign.
    void rightToLeftOffsets_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("earlier");  // asr at -5
        QTest::addColumn<QString>("later");    // isha at +30
        QTest::addColumn<QString>("none");     // fajr at 0
        QTest::addRow("ar") << "ar" << QString::fromUtf16(u"\u2066-٥\u2069 د")
                            << QString::fromUtf16(u"\u2066+٣٠\u2069 د") << QString::fromUtf16(u"\u2066٠\u2069 د");
        QTest::addRow("ur") << "ur" << QString::fromUtf16(u"\u2066-۵\u2069 منٹ")
                            << QString::fromUtf16(u"\u2066+۳۰\u2069 منٹ") << QString::fromUtf16(u"\u2066۰\u2069 منٹ");
    }

    // The signed number reads as the interface writes numbers (its sign just
    // before its digits, one run), then the unit after a space.
    void rightToLeftOffsets()
    {
        QFETCH(QString, language);
        QFETCH(QString, earlier);
        QFETCH(QString, later);
        QFETCH(QString, none);
        // Fajr is left out of the stored offsets and must therefore read as 0, which gives the
        // "none" column its case.
        test::runTask(m_prefs->setString("prayer_settings", R"({"offsets":{"asr":-5,"isha":30}})"));
        open("/prayer/settings", kLondon, language);
        // Read whole: the isolate is what keeps the sign with its digits.
        QCOMPARE(child<QLabel>(currentPage(), "offset-value-asr")->text(), earlier);
        QCOMPARE(child<QLabel>(currentPage(), "offset-value-isha")->text(), later);
        QCOMPARE(child<QLabel>(currentPage(), "offset-value-fajr")->text(), none);
        test::saveShot(currentPage(), QStringLiteral("prayer-offsets-") + language);
    }

    void homeWithPlace()
    {
        open("/", kLondon, "en");
        QWidget* page = currentPage();
        QCOMPARE(page->objectName(), QStringLiteral("page-home"));
        QCOMPARE(textOf(page, "home-next-name"), QStringLiteral("Asr"));
        QVERIFY(child<PillLabel>(page, "home-countdown")->text().startsWith(QStringLiteral("in ")));
        QCOMPARE(child<PillButton>(page, "home-place")->label(), QStringLiteral("London"));
        QVERIFY(child<PillButton>(page, "home-place")->width() <= 140);
        // With a place the card's spoken name ends in a bearing in degrees; homeWithoutPlace()
        // expects the bare name instead.
        QVERIFY(child(page, "home-card-qibla")->accessibleName().endsWith(QStringLiteral("°")));
        QCOMPARE(textOf(page, "home-card-quran-title"), QStringLiteral("Read the Quran"));
        QCOMPARE(textOf(page, "home-card-zikr-subtitle"), QStringLiteral("Build and count your daily zikr"));
        QVERIFY(!child(page, "home-zikr-done")->isVisible());
        // The presets, installed after the first frame, show as chips.
        QVERIFY(!page->findChild<QWidget*>("homeZikrChips"));
        // runTask finishes the installation before the test goes on, so the wait below is only for
        // the page to notice the new presets.
        test::runTask(m_scope->read(zikrDefaultsProvider)->ensure(QStringLiteral("en")));
        QTRY_VERIFY(page->findChild<QWidget*>("homeZikrChips"));
        QTRY_COMPARE(VELU_FIND(QWidget, page, "homeZikrChips")->findChildren<SoftCard*>().size(), 6);
        QTest::mouseClick(child<QAbstractButton>(page, "home-view-all"), Qt::LeftButton);
        QTRY_COMPARE(m_scope->read(routerProvider)->location(), QStringLiteral("/prayer"));
    }

    // The same page with no stored place: the widgets about the next prayer still exist but stay
    // hidden, and the card cannot be tapped because there is no next prayer to open.
    void homeWithoutPlace()
    {
        open("/", std::nullopt, "en");
        QWidget* page = currentPage();
        QVERIFY(child(page, "home-choose-city")->isVisible());
        QVERIFY(!VELU_FIND(QWidget, page, "home-next-name")->isVisible());
        QVERIFY(!child<SoftCard>(page, "home-next-prayer")->isTappable());
        // The button shows no text without a place, so its accessible name has to say what it
        // does.
        QCOMPARE(child<PillButton>(page, "home-place")->label(), QString());
        QCOMPARE(child(page, "home-place")->accessibleName(), QStringLiteral("Choose your city"));
        QCOMPARE(child(page, "home-card-qibla")->accessibleName(), QStringLiteral("Qibla"));
        QCOMPARE(child(page, "home-card-tawaf")->accessibleName(), QStringLiteral("Tawaf"));
    }

    // Far north: a day without prayer times gives the home card the error
    // display (never the city prompt) and the prayer screen its error; a day
    // that computes is shown, and after its isha, with no times tomorrow,
    // both screens say in words that the next prayer is not known. An
    // unknown zone fails as a polar day does. In the three languages.
    void polarAndUnknownPlaces_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("computes");
        // This counts only in rows where "computes" is true. Rows without times today put false
        // here, and the test never gets as far as reading it for them.
        QTest::addColumn<bool>("nextKnown");
        const auto at = [](int month, int day, int h, int m) {
            return QDateTime(QDate(2026, month, day), QTime(h, m), QTimeZone::utc());
        };
        QTest::newRow("Tromsø polar night") << kTromso << at(12, 16, 11, 0) << false << false;
        QTest::newRow("Tromsø midnight sun") << kTromso << at(6, 21, 11, 0) << false << false;
        // In the morning the next prayer is still today's dhuhr, so it does not matter yet that
        // tomorrow has no times. The evening rows are past isha and do need tomorrow.
        QTest::newRow("Tromsø the day before the midnight sun")
            << kTromso << morningBeforeMidnightSun(kTromso) << true << true;
        QTest::newRow("Tromsø the evening before the polar night")
            << kTromso << eveningBeforePolarNight(kTromso) << true << false;
        QTest::newRow("Murmansk polar night") << kMurmansk << at(12, 16, 9, 0) << false << false;
        QTest::newRow("Murmansk midnight sun") << kMurmansk << at(6, 21, 9, 0) << false << false;
        QTest::newRow("Murmansk the day before the midnight sun")
            << kMurmansk << morningBeforeMidnightSun(kMurmansk) << true << true;
        QTest::newRow("Murmansk the evening before the polar night")
            << kMurmansk << eveningBeforePolarNight(kMurmansk) << true << false;
        QTest::newRow("unknown zone") << kNowhere << utc(12, 30) << false << false;
    }
    void polarAndUnknownPlaces()
    {
        QFETCH(Place, place);
        QFETCH(QDateTime, now);
        QFETCH(bool, computes);
        QFETCH(bool, nextKnown);
        m_now = now;
        // A known zone fails for the sun; an unknown one for the zone.
        const auto failure = [&](const AppLocalizations& l10n) {
            return place.tz == kNowhere.tz ? l10n.prayerLoadError() : l10n.prayerNoTimesToday();
        };
        // Why tomorrow has none, after the last evening with times.
        const NoTimesCause tomorrowFails =
            place.tz == kNowhere.tz
                ? NoTimesCause::sun
                : noTimesCause(now.toTimeZone(QTimeZone(place.tz.toUtf8())).date().addDays(1), place, {});
        // Each language gets two fresh screens, home and then prayer. The expected cause for
        // tomorrow depends only on the place and the time, so it is worked out once for all three.
        for (const QString language : {"en", "ar", "ur"}) {
            open("/", place, language);
            QWidget* page = currentPage();
            const AppLocalizations& l10n = AppLocalizations::of(page);
            QVERIFY(!VELU_FIND(QWidget, page, "home-choose-city")->isVisible());
            // The error display and the name of the next prayer take turns: exactly one of them is
            // visible, and the card can be tapped only in the second case.
            QCOMPARE(VELU_FIND(QWidget, page, "home-prayer-error")->isVisible(), !computes);
            QCOMPARE(VELU_FIND(QWidget, page, "home-next-name")->isVisible(), computes);
            QCOMPARE(child<SoftCard>(page, "home-next-prayer")->isTappable(), computes);
            if (computes && nextKnown) {
                QCOMPARE(textOf(page, "home-next-name"), prayerName(l10n, Prayer::dhuhr));
            } else if (computes) {
                QCOMPARE(textOf(page, "home-next-name"), l10n.prayerNextUnknown());
                QCOMPARE(textOf(page, "homeNextUnknown"), nextUnknownLine(l10n, tomorrowFails));
                // Without a known next prayer there is no moment to count down to and no time to
                // print, so both are hidden instead of being left blank or stale.
                QVERIFY(!VELU_FIND(QWidget, page, "home-countdown")->isVisible());
                QVERIFY(!VELU_FIND(QWidget, page, "homeNextTime")->isVisible());
            } else {
                QCOMPARE(textOf(page, "homePrayerErrorText"), failure(l10n));
                QCOMPARE(textOf(page, "homePrayerErrorPlace"), placeName(page, place));
            }

            // The failed prayer page keeps the place, the way to another one and the settings.
            open("/prayer", place, language);
            // open() destroyed the previous view together with its pages, so the old pointer must
            // not be used and the page is fetched again.
            page = currentPage();
            QCOMPARE(VELU_FIND(QWidget, page, "prayerError")->isVisible(), !computes);
            // The list is visible in both states; on failure only the card with the rows and the
            // card with the next prayer go away.
            QVERIFY(VELU_FIND(QWidget, page, "prayerList")->isVisible());
            QCOMPARE(child<PillButton>(page, "prayer-place")->label(), placeName(page, place));
            QVERIFY(child(page, "prayer-place")->isVisible());
            QVERIFY(child(page, "prayer-settings")->isVisible());
            QCOMPARE(VELU_FIND(QWidget, page, "prayer-rows-card")->isVisible(), computes);
            QCOMPARE(VELU_FIND(QWidget, page, "prayer-next-card")->isVisible(), computes);
            if (!computes) {
                QCOMPARE(textOf(page, "prayerError"), failure(l10n));
                // The remaining checks read rows and the next prayer, which this state does not
                // show.
                continue;
            }
            if (nextKnown) {
                QCOMPARE(textOf(page, "prayerNextName"), prayerName(l10n, Prayer::dhuhr));
                QVERIFY(page->findChild<QWidget*>("next-dhuhr"));
                QVERIFY(!VELU_FIND(QWidget, page, "prayerNextUnknown")->isVisible());
                continue;
            }
            QCOMPARE(textOf(page, "prayerNextName"), l10n.prayerNextUnknown());
            QCOMPARE(textOf(page, "prayerNextUnknown"), nextUnknownLine(l10n, tomorrowFails));
            QVERIFY(!VELU_FIND(QWidget, page, "prayerCountdown")->isVisible());
            QVERIFY(VELU_FIND(QWidget, page, "current-isha")->isVisible());
            // The last evening still has its own six times, so each row keeps its text. None may
            // be marked as next, because the next prayer would be tomorrow's.
            for (const QString key : {"fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha"}) {
                QVERIFY(!page->findChild<QWidget*>("next-" + key));
                QVERIFY(!textOf(page, "rowTime-" + key).isEmpty());
            }
        }
    }

    // With "today" true the day itself has no times and the page shows its error. With false today
    // is computed and the clock is past isha, so the sentence is about the next prayer. Method and
    // cause are stored as int and cast back in the test.
    void causesInWords_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("today");  // today fails, else only tomorrow
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("english");
        const auto at = [](int month, int day, int h, int m) {
            return QDateTime(QDate(2026, month, day), QTime(h, m), QTimeZone::utc());
        };
        // The method of default settings, so rows that are not about the method stay on whatever
        // the default is.
        const int standard = int(PrayerSettings{}.method);
        QTest::newRow("polar night") << kTromso << at(12, 16, 11, 0) << standard << true << int(NoTimesCause::sun)
                                     << "The sun does not rise or set here today, so today's prayer times can't be "
                                        "computed.";
        // The sun does set on this night, so the obstacle is the angle the method asks for. That
        // is why this sentence, unlike the others, points to another method.
        QTest::newRow("Tehran's Maghrib angle in a summer night")
            << kOulu << at(6, 20, 9, 0) << int(CalculationMethod::tehran) << true << int(NoTimesCause::maghribAngle)
            << "The sun does not sink far enough below the horizon here tonight for this calculation method's "
               "Maghrib, so today's prayer times can't be computed. Another method in the prayer settings may "
               "compute them.";
        // The last days before the polar night the sun still rises, but too briefly to reach Asr's height.
        const QDate lowSun = test::lastDayWithTimes(kTromso, QDate(2026, 11, 1)).addDays(1);
        QTest::newRow("the sun too low for Asr") << kTromso << QDateTime(lowSun, QTime(10, 0), QTimeZone::utc())
                                                 << standard << true << int(NoTimesCause::asr)
                                                 << "The sun stays too low here today to reach the height of Asr, so "
                                                    "today's prayer times can't be computed.";
        // The cause is the low sun once more, but it belongs to tomorrow; the wording changes from
        // today's times to the time of the next prayer.
        QTest::newRow("tomorrow too low for Asr")
            << kTromso << eveningBeforePolarNight(kTromso) << standard << false << int(NoTimesCause::asr)
            << "The sun stays too low here tomorrow to reach the height of Asr, so the time of the next prayer "
               "can't be computed.";
    }
    // A day without times says why in words, the cause as it is: no sunrise
    // or sunset, the method's Maghrib angle not reached, the Asr altitude not
    // reached; today's or tomorrow's. The failed page keeps the Hijri date,
    // which needs no prayer times. In the three languages.
    void causesInWords()
    {
        QFETCH(Place, place);
        QFETCH(QDateTime, now);
        QFETCH(int, method);
        QFETCH(bool, today);
        QFETCH(int, cause);
        QFETCH(QString, english);
        m_now = now;
        PrayerSettings settings;
        settings.method = CalculationMethod(method);
        // Written with the application's own encoder before open(). All settings other than the
        // method keep their defaults.
        test::runTask(m_prefs->setString("prayer_settings", encodePrayerSettings(settings)));
        // The date is taken in the place's own zone, since late in a UTC day the local date can
        // already be the next one.
        const QDate day = now.toTimeZone(QTimeZone(place.tz.toUtf8())).date();
        for (const QString language : {"en", "ar", "ur"}) {
            open("/prayer", place, language);
            QWidget* page = currentPage();
            const AppLocalizations& l10n = AppLocalizations::of(page);
            // The expected text comes from the same helper functions the screens are compared
            // with, so on its own it would not notice a wrong sentence. The literal English text
            // in the rows pins that down.
            const QString words =
                today ? noTimesToday(l10n, NoTimesCause(cause)) : nextUnknownLine(l10n, NoTimesCause(cause));
            if (language == u"en" && !english.isEmpty())
                QCOMPARE(words, english);
            // The other causes need a sentence of their own. This fails when a cause falls back to
            // the general text.
            if (NoTimesCause(cause) != NoTimesCause::sun)
                QVERIFY(words != (today ? l10n.prayerNoTimesToday() : l10n.prayerNextUnknownLine()));
            if (today) {
                QCOMPARE(textOf(page, "prayerError"), words);
                const QString hijri = formatHijriIn(l10n, language, day);
                // contains() is true for an empty string, so without this line the next check
                // could pass with no Hijri date at all.
                QVERIFY(!hijri.isEmpty());
                QVERIFY2(textOf(page, "prayer-date").contains(hijri), qPrintable(textOf(page, "prayer-date")));
                QVERIFY(textOf(page, "prayer-date").contains(formatFullDate(page, day)));
                // The home card must give the same reason as the prayer page. From here on "page"
                // points into the destroyed view, so currentPage() is called anew.
                open("/", place, language);
                QCOMPARE(textOf(currentPage(), "homePrayerErrorText"), words);
            } else {
                QCOMPARE(textOf(page, "prayerNextUnknown"), words);
                open("/", place, language);
                QCOMPARE(textOf(currentPage(), "homeNextUnknown"), words);
            }
        }
    }

    // The Hijri date keeps one line: its font shrinks when the header narrows
    // and comes back to its own size when there is room again.
    void hijriFitsTheHeader()
    {
        // The window starts wide enough for the date at its full size, which gives the test a
        // known starting point.
        open("/", kLondon, "en", QSize(900, 900));
        auto* hijri = child<QLabel>(currentPage(), "homeHijri");
        const int full = textFont(TextStyle::titleMedium).pixelSize();
        QCOMPARE(hijri->font().pixelSize(), full);
        m_view->resize(160, 900);
        QTRY_VERIFY(hijri->font().pixelSize() < full);
        // The text is held to the label's width but never to less than 40. With a label 25 wide,
        // for example, a text of up to 40 is still accepted.
        QVERIFY(QFontMetrics(hijri->font()).horizontalAdvance(hijri->text()) <= std::max(40, hijri->width()));
        m_view->resize(900, 900);
        // The shrinking must not be one-way: the size has to return to that of the text style, not
        // stay at the last smaller value.
        QTRY_COMPARE(hijri->font().pixelSize(), full);
    }

    // All eight tiles in one row from 560 of inner width, else two rows of four.
    void quickTiles_data()
    {
        QTest::addColumn<int>("inner");
        QTest::addColumn<int>("perRow");
        QTest::newRow("559") << 559 << 4;
        QTest::newRow("560") << 560 << 8;
    }
    void quickTiles()
    {
        QFETCH(int, inner);
        QFETCH(int, perRow);
        // The rule is checked by itself first, then the laid out page is held to it at the same
        // width.
        QCOMPARE(quickTilesPerRow(inner), perRow);
        open("/", kLondon, "en");
        QWidget* quick = child(currentPage(), "homeQuickAccess");
        // The window's width for that inner width of the list.
        m_view->resize(inner + m_view->width() - quick->width(), m_view->height());
        QTRY_COMPARE(quick->width(), inner);
        auto* first = child(quick, "home-quick-quran");
        auto* fifth = child(quick, "home-card-qibla");
        // At 559 the share is 139.75 and rounds to 140; at 560 it is exactly 70.
        QCOMPARE(first->width(), int(std::round(double(inner) / perRow)));
        // The fifth tile shows where the row breaks: it is level with the first when eight fit and
        // starts the second row when four do.
        QCOMPARE(fifth->y() == first->y(), perRow == 8);
        if (perRow == 8) {
            QCOMPARE(first->width(), 70);
        }
    }

    void starMarkAndDecodeWidth()
    {
        // The stroke is a tenth of the size at 12, but at 36 it is 2.0 and not 3.6, so it does not
        // simply grow in proportion.
        QCOMPARE(StarMark::strokeWidth(12), 1.2);
        QCOMPARE(StarMark::strokeWidth(36), 2.0);
        // The decode width is the width times the pixel ratio, kept between limits: 400 at 2.5
        // gives 1000, 60 at 1 is raised to 200, and 1200 at 2 would be 2400 but is cut to 2048.
        QCOMPARE(photoDecodeWidth(400, 2.5), 1000);
        QCOMPARE(photoDecodeWidth(60, 1), 200);
        QCOMPARE(photoDecodeWidth(1200, 2), 2048);
        // The second point lies only about eleven kilometres from the first, so it checks that the
        // area is small and not just that far cities are left out.
        QVERIFY(isAtHaram(21.4225, 39.8262));
        QVERIFY(!isAtHaram(21.5, 39.9));
    }

    // The dial paints again only when what it shows changes, and mirrors in RTL.
    void dialRepaints()
    {
        DayCycleView dial;
        dial.resize(120, 84);
        QMap<Prayer, QDateTime> times;
        // Gives the six times three hours apart: 05:00, 08:00, 11:00, 14:00, 17:00 and 20:00. The
        // clock at 12:00 then falls between the third and the fourth. The cast relies on the
        // Prayer values running from 0 to 5.
        for (int i = 0; i < 6; ++i) {
            times.insert(Prayer(i), utc(5 + i * 3, 0));
        }
        dial.setDay(times, utc(12, 0), Prayer::asr);
        dial.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dial));
        QTRY_VERIFY(dial.paintCount() >= 1);
        // Showing the window may cause more than one paint, so the count is taken after the first
        // has happened and compared with itself, not with a fixed number.
        const int painted = dial.paintCount();
        // The same values again must not schedule a paint; draining the loop would deliver one if
        // they did.
        dial.setDay(times, utc(12, 0), Prayer::asr);
        QVERIFY(test::drainEventLoop());
        QCOMPARE(dial.paintCount(), painted);
        QVERIFY(!dial.frame().rightToLeft);
        dial.setLayoutDirection(Qt::RightToLeft);
        // frame() is asked directly after the direction changes, without waiting for a paint.
        QVERIFY(dial.frame().rightToLeft);
    }

    // Screenshots of the three screens (with VELU_SHOT_DIR).
    void pictures_data() { test::addShotRows({420, 1280}); }
    // Saves pictures and compares none of them; the checks inside are those of open() and of the
    // drained event loop.
    void pictures()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        QFETCH(int, width);
        // Without a folder for the pictures the row is skipped before it changes the theme or the
        // stored alerts.
        if (test::shotDir().isEmpty()) {
            QSKIP("pictures only when VELU_SHOT_DIR is set");
        }
        applyApplicationTheme(buildPaletteTheme(dark ? VeluPalette::dark() : VeluPalette::light()));
        test::runTask(m_prefs->setString("prayer_alerts", R"(["fajr","maghrib"])"));
        // The first arg() call fills two markers at once and the second adds the width, which
        // gives a tag such as "en-dark-420".
        const QString tag = QStringLiteral("%1-%2-%3").arg(language, dark ? "dark" : "light").arg(width);
        for (const QString location : {"/", "/prayer", "/prayer/settings"}) {
            // The wide rows use a low window of 720, like a desktop screen, and the narrow ones a
            // tall window of 900.
            open(location, kLondon, language, QSize(width, width > 1000 ? 720 : 900));
            QVERIFY(test::drainEventLoop());
            const QString name = location == "/" ? "home" : location == "/prayer" ? "prayer" : "settings";
            test::saveShot(m_view.get(), name + "-" + tag);
            // The first picture shows only what fits in the window. The widget inside the scroll
            // area has its full height, so this one also shows what would have to be scrolled to.
            if (auto* list = currentPage()->findChild<QScrollArea*>()) {
                test::saveShot(list->widget(), name + "-full-" + tag);
            }
        }
        // The polar pictures below are taken only at the narrow width.
        if (width > 1000) {
            return;
        }
        // Far north: the home card's error display on a polar night, and both
        // screens a minute after isha on the last evening before the polar night.
        const struct {
            const char* name;
            QString location;
            QDateTime now;
        } polar[] = {
            {"home-polar-night", "/", QDateTime(QDate(2026, 12, 16), QTime(11, 0), QTimeZone::utc())},
            {"home-polar-last-evening", "/", eveningBeforePolarNight(kTromso)},
            {"prayer-polar-last-evening", "/prayer", eveningBeforePolarNight(kTromso)},
            {"prayer-polar-night", "/prayer", QDateTime(QDate(2026, 12, 16), QTime(11, 0), QTimeZone::utc())},
            {"prayer-polar-no-asr", "/prayer", QDateTime(QDate(2026, 11, 26), QTime(10, 0), QTimeZone::utc())},
        };
        for (const auto& shot : polar) {
            // open() copies the time when it builds the scope, so it has to be set before the
            // call.
            m_now = shot.now;
            open(shot.location, kTromso, language, QSize(width, 900));
            QVERIFY(test::drainEventLoop());
            test::saveShot(m_view.get(), QLatin1String(shot.name) + "-" + tag);
        }
    }

    // A place chosen while the prayer page is shown reaches it at once, whether
    // its times compute or not: the failed state names the new place, and a
    // place with times after it shows them.
    void choosingAPlaceWhileThePageIsShown_data()
    {
        QTest::addColumn<Place>("polar");
        QTest::addColumn<QString>("language");
        QTest::newRow("Tromsø, English") << kTromso << QStringLiteral("en");
        QTest::newRow("Murmansk, Arabic") << kMurmansk << QStringLiteral("ar");
        QTest::newRow("Tromsø, Urdu") << kTromso << QStringLiteral("ur");
    }
    void choosingAPlaceWhileThePageIsShown()
    {
        QFETCH(Place, polar);
        QFETCH(QString, language);
        // On this December day both polar places are without sunrise, while Lahore has its usual
        // times.
        m_now = QDateTime(QDate(2026, 12, 16), QTime(10, 0), QTimeZone::utc());
        open("/prayer", std::nullopt, language);
        // open() is not called again in this test, so this pointer stays good and each change
        // below must appear on the same page, not on a rebuilt one.
        QWidget* page = currentPage();
        const AppLocalizations& l10n = AppLocalizations::of(page);
        QVERIFY(VELU_FIND(QWidget, page, "choosePlacePrompt")->isVisible());

        // Goes through the provider's notifier, not the store, so the page learns of the new place
        // while it is shown. Draining the loop lets it update before the checks.
        const auto choose = [&](const Place& place) {
            test::runTask(m_scope->notifier(placeProvider).set(place));
            QVERIFY(test::drainEventLoop());
        };
        choose(polar);
        QVERIFY(!VELU_FIND(QWidget, page, "choosePlacePrompt")->isVisible());
        QVERIFY(VELU_FIND(QWidget, page, "prayerError")->isVisible());
        QCOMPARE(textOf(page, "prayerError"), l10n.prayerNoTimesToday());
        QCOMPARE(child<PillButton>(page, "prayer-place")->label(), placeName(page, polar));

        // Leaving the failed state must hide the error and bring back the rows with real times,
        // not only change the name on the button.
        choose(kLahore);
        QVERIFY(!VELU_FIND(QWidget, page, "prayerError")->isVisible());
        QVERIFY(VELU_FIND(QWidget, page, "prayer-rows-card")->isVisible());
        QCOMPARE(child<PillButton>(page, "prayer-place")->label(), placeName(page, kLahore));
        QVERIFY(!textOf(page, "rowTime-asr").isEmpty());

        // Going back to the polar place checks the other direction: Lahore's rows must not stay on
        // the screen under the new name.
        choose(polar);
        QVERIFY(VELU_FIND(QWidget, page, "prayerError")->isVisible());
        QVERIFY(!VELU_FIND(QWidget, page, "prayer-rows-card")->isVisible());
        QCOMPARE(child<PillButton>(page, "prayer-place")->label(), placeName(page, polar));
    }

private:
    // Starts the screens afresh at the given location. m_now and the preferences a test needs must
    // be set before the call, and page pointers from an earlier call are dead after it. Passing no
    // place leaves the store as it is, so a place saved by an earlier call in the same test would
    // still be there.
    void open(const QString& location, const std::optional<Place>& place, const QString& language,
              QSize size = QSize(420, 900))
    {
        // The view refers to the scope, so it has to be destroyed before it.
        m_view.reset();
        m_scope.reset();
        if (place) {
            test::runTask(m_prefs->setString("place", encodePlace(*place)));
        }
        // The saved language, as the application gives it: what reads the scope's
        // language (the occasion banner) agrees with the view's locale.
        test::runTask(m_prefs->setString("locale", language));
        // The clock gets its own copy of the time, so it stands still while the screen is shown
        // and a later change of m_now affects only the next open().
        const QDateTime now = m_now;
        m_scope = std::make_unique<Scope>(std::vector<Override>{
            sharedPreferencesProvider.overrideWithValue(m_prefs),
            appNotificationsProvider.overrideWithValue(AppNotificationsPtr(m_notifications)),
            locationServiceProvider.overrideWithValue(
                std::shared_ptr<LocationService>(std::make_shared<test::FakeLocationService>())),
            compassSensorsProvider.overrideWithValue(
                std::shared_ptr<CompassSensors>(std::make_shared<test::FakeCompassSensors>())),
            clockProvider.overrideWithValue(Clock([now] { return now; })),
        });
        m_view = std::make_unique<RouterView>(m_scope->read(routerProvider), *m_scope);
        // Locale and direction are set before the window is shown, so the first layout already
        // uses the right digits and side.
        m_view->setLocale(qlocaleOf(language));
        m_view->setLayoutDirection(directionOf(language));
        m_view->resize(size);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // Navigation comes after the window is exposed. The wait covers a change of location that
        // takes a while, and draining the loop then lets the new page settle before the caller
        // reads it.
        m_scope->read(routerProvider)->go(location);
        QTRY_COMPARE(m_scope->read(routerProvider)->location(), location);
        QVERIFY(test::drainEventLoop());
    }

    // The page belongs to the view, so the pointer is good only until the view is replaced or
    // moves to another page.
    QWidget* currentPage() const { return m_view->currentPage(); }

    // Members are destroyed in reverse order, so the view goes before the scope, the scope before
    // the store, and the folders with the databases last.
    std::unique_ptr<test::ScreenFolders> m_folders;
    std::shared_ptr<PreferenceStore> m_prefs;
    std::shared_ptr<test::FakeNotifications> m_notifications;
    // Read only by open(); changing it does nothing to a screen that is already shown.
    QDateTime m_now;
    std::unique_ptr<Scope> m_scope;
    std::unique_ptr<RouterView> m_view;
};

// Supplies main() with an application object and runs the test class. The class with Q_OBJECT is
// defined in a source file, so its generated moc code has to be included after it.
QTEST_MAIN(PrayerAndHomeScreensTest)
#include "test_prayer_and_home_screens.moc"
