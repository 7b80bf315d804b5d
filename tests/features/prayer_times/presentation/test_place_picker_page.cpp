/*
 * Runs the place picker page against a real Scope in which the preference store, the location
 * service and the city table are replaced. init() gives each test fresh folders, a small city
 * table, a fake location service and a shown page. The tests then type or click as a user would
 * and look for the outcome in the result rows, the saved place, the stored preference or the
 * router. Loading, locating and saving may finish on a later turn of the event loop, so those
 * checks wait with the QTRY macros. Because the page is built on a reference to the scope, it must
 * be destroyed first.
 */
#include "core/prefs/preference_store.h"
#include "core/router/router_provider.h"
#include "core/state/state.h"
#include "core/theme/fonts.h"
#include "core/ui/list_rows.h"
#include "core/ui/theme/palette_theme.h"
#include "features/prayer_times/application/cities_provider.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/prayer_times/presentation/place_picker_page.h"
#include "support/fake_location.h"
#include "support/screen_fixture.h"
#include "support/shots.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velu;

namespace {

// Tab-separated columns: name, Arabic name, other spellings divided by "|", country, latitude,
// longitude, time zone. Tests depend on details here: only Jeddah's row has its zone, and Medina
// appears twice so that row keys collide.
const char kTable[] =
    "Makkah al Mukarramah\tمكة المكرمة\tMecca|Mekka\tSaudi Arabia\t21.42664\t39.82563\tAsia/Riyadh\n"
    "Jeddah\tجدة\tJiddah\tSaudi Arabia\t21.54238\t39.19797\tAsia/Jeddah\n"
    "Karachi\tكراتشي\tKarachi - كراچى|کراچی\tPakistan\t24.8608\t67.0104\tAsia/Karachi\n"
    "Medina\tالمدينة\t\tSaudi Arabia\t24.46861\t39.61417\tAsia/Riyadh\n"
    "Medina\tمدينا\t\tUnited States of America\t41.13839\t-81.86375\tAmerica/New_York\n";

// The default arguments are evaluated at the call, so findIn receives the file and line of the
// test rather than of this helper. The list is empty both when there are no rows and when findIn
// returns null.
QStringList rowKeys(QWidget* page, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    QStringList keys;
    auto* results = test::findIn<QWidget>(page, QStringLiteral("placeResults"), file, line);
    if (!results)
        return keys;
    // Direct children only, so a button nested inside a row would not be counted as a row of its
    // own.
    for (QAbstractButton* b : results->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        keys << b->objectName();
    return keys;
}

// Gives a null string when the row is missing, which differs from any real title and so fails the
// caller's comparison.
QString rowTitle(QWidget* page, const QString& key, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    auto* row = test::findIn<ListRow>(page, key, file, line);
    return row ? row->text() : QString();
}

}  // namespace

class PlacePickerPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::setUpScreens(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    // Qt Test calls this before each test function and again before each data row, so no saved
    // place or typed query carries over.
    void init()
    {
        m_folders = std::make_unique<test::ScreenFolders>();
        m_prefs = m_folders->prefs;
        m_location = std::make_shared<test::FakeLocationService>();
        const QString table = m_folders->path("cities.tsv");
        QFile f(table);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // This overload writes up to the terminating null, which stays out of the file. The
        // close() after it flushes the table before loadCities opens it.
        f.write(kTable);
        f.close();
        // The lambda copies the path because the scope keeps it after init() has returned and the
        // local string is gone.
        m_scope = std::make_unique<Scope>(std::vector<Override>{
            sharedPreferencesProvider.overrideWithValue(m_prefs),
            locationServiceProvider.overrideWithValue(m_location),
            citiesProvider.overrideWith([table](Ref&) { return loadCities(table); }),
        });
        // Start on the picker's own route, so that arriving at "/prayer" in
        // choosingARowSavesAndLeaves is a real change of location.
        m_scope->read(routerProvider)->go(QStringLiteral("/prayer/place"));
        m_page = std::make_unique<PlacePickerPage>(*m_scope);
        m_page->resize(400, 640);
        m_page->show();
        // Spin the event loop until the table is loaded; a test that searched earlier could find
        // no rows merely because there were no cities yet.
        QTRY_VERIFY(m_scope->read(citiesProvider).hasValue());
    }

    void cleanup()
    {
        // The page goes before the scope it refers to; the other order would leave it with a
        // dangling reference during its destruction.
        m_page.reset();
        m_scope.reset();
    }

    // The page opens on its search field: letters typed at once search.
    void opensOnTheSearchField()
    {
        auto* search = VELU_FIND(QLineEdit, m_page.get(), "place-search");
        // QWidget::focusWidget() names the child that would take the focus, so this holds even if
        // the window system never activates the window.
        QCOMPARE(m_page->focusWidget(), search);
        QTest::keyClicks(m_page->focusWidget(), "kar");
        QCOMPARE(m_page->query(), QStringLiteral("kar"));
    }

    // Every keystroke shows the new results; an empty or blank query shows none.
    void searchShowsRows()
    {
        auto* search = VELU_FIND(QLineEdit, m_page.get(), "place-search");
        QVERIFY(rowKeys(m_page.get()).isEmpty());
        // "mek" is not part of "Makkah al Mukarramah"; the row is found through its other spelling
        // "Mekka", without regard to case, yet it is titled with the main name.
        QTest::keyClicks(search, "mek");
        QCOMPARE(m_page->query(), QStringLiteral("mek"));
        QCOMPARE(rowKeys(m_page.get()), QStringList{"city-Makkah al Mukarramah"});
        QCOMPARE(rowTitle(m_page.get(), "city-Makkah al Mukarramah"), QStringLiteral("Makkah al Mukarramah"));
        search->setText(QStringLiteral("   "));
        QVERIFY(rowKeys(m_page.get()).isEmpty());
        // This matches Karachi's second other spelling. The Arabic name column spells the city
        // differently, so that column alone would not find it.
        search->setText(QStringLiteral("کراچی"));
        QCOMPARE(rowKeys(m_page.get()), QStringList{"city-Karachi"});
    }

    // Two rows of one name get distinct keys: the later one carries its position.
    void duplicateNamesGetPositions()
    {
        VELU_FIND(QLineEdit, m_page.get(), "place-search")->setText(QStringLiteral("medina"));
        // The suffix is not the row's index in the table: the second Medina is at index 4 counted
        // from zero, but its key ends in 1.
        QCOMPARE(rowKeys(m_page.get()), (QStringList{"city-Medina", "city-Medina-1"}));
    }

    // The locale changes after the page is built, so texts must follow a later change. Latin
    // letters still find the city, and the row's key keeps the English name while its title turns
    // Arabic.
    void arabicInterfaceShowsArabicNames()
    {
        m_page->setLocale(QLocale(QLocale::Arabic));
        VELU_FIND(QLineEdit, m_page.get(), "place-search")->setText(QStringLiteral("jed"));
        QCOMPARE(rowTitle(m_page.get(), "city-Jeddah"), QStringLiteral("جدة"));
        QCOMPARE(VELU_FIND(QLineEdit, m_page.get(), "place-search")->placeholderText(),
                 QStringLiteral("ابحث عن مدينة"));
    }

    // Choosing a row stores the city and goes to the prayer page.
    void choosingARowSavesAndLeaves()
    {
        VELU_FIND(QLineEdit, m_page.get(), "place-search")->setText(QStringLiteral("karachi"));
        // The spy must exist before the click, or a signal emitted during the click would be
        // missed.
        QSignalSpy saved(m_page.get(), &PlacePickerPage::placeSaved);
        QTest::mouseClick(VELU_FIND(QAbstractButton, m_page.get(), "city-Karachi"), Qt::LeftButton);
        QTRY_COMPARE(saved.count(), 1);
        const std::optional<Place> place = m_scope->read(placeProvider);
        QVERIFY(place);
        QCOMPARE(place->name, QStringLiteral("Karachi"));
        QCOMPARE(place->tz, QStringLiteral("Asia/Karachi"));
        QVERIFY(!place->fromGps);
        // The provider shows the place in memory; this checks that the same place also reached the
        // preference store in its encoded form.
        QCOMPARE(m_prefs->getString("place").value_or(""), encodePlace(*place));
        QTRY_COMPARE(m_scope->read(routerProvider)->location(), QStringLiteral("/prayer"));
    }

    // A fix keeps the device's point with the nearest city's names and zone.
    void locationFixSavesTheDevicePoint()
    {
        // The point is about 0.04° of latitude and 0.10° of longitude from Jeddah, but 0.07° and
        // 0.53° from Makkah, so Jeddah is the nearest row.
        m_location->nextResult = LocationFix{21.5, 39.3, 30};
        QSignalSpy saved(m_page.get(), &PlacePickerPage::placeSaved);
        QTest::mouseClick(VELU_FIND(QPushButton, m_page.get(), "use-location"), Qt::LeftButton);
        QTRY_COMPARE(saved.count(), 1);
        const std::optional<Place> place = m_scope->read(placeProvider);
        QVERIFY(place);
        QCOMPARE(place->name, QStringLiteral("Jeddah"));
        QCOMPARE(place->nameAr, std::optional<QString>(QStringLiteral("جدة")));
        QCOMPARE(place->tz, QStringLiteral("Asia/Jeddah"));
        // Jeddah's own row has 21.54238 and 39.19797, so these values can only have come from the
        // fix.
        QCOMPARE(place->lat, 21.5);
        QCOMPARE(place->lng, 39.3);
        QVERIFY(place->fromGps);
    }

    void refusalsShowNotices_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("notice");
        // Both kinds of denial lead to the same text; only an unavailable position has a different
        // one.
        QTest::newRow("denied") << 0 << "Location is off for Zelvaro. Search for your city instead.";
        QTest::newRow("denied forever") << 1 << "Location is off for Zelvaro. Search for your city instead.";
        QTest::newRow("unavailable") << 2 << "Couldn't get your location. Search for your city instead.";
    }
    void refusalsShowNotices()
    {
        QFETCH(int, kind);
        QFETCH(QString, notice);
        m_location->nextResult = kind == 0   ? LocationResult(kLocationDenied)
                                 : kind == 1 ? LocationResult(kLocationDeniedForever)
                                             : LocationResult(kLocationUnavailable);
        // The gate is not started yet, which keeps the request pending while the busy state is
        // checked. The page owns the timer, so cleanup() deletes it.
        auto gate = new QTimer(m_page.get());
        gate->setSingleShot(true);
        m_location->gate = gate;
        auto* button = VELU_FIND(QPushButton, m_page.get(), "use-location");
        QTest::mouseClick(button, Qt::LeftButton);
        // Busy while the request is pending: the button is disabled.
        QVERIFY(m_page->isBusy());
        QVERIFY(!button->isEnabled());
        // A zero timeout fires on the next turn of the event loop, which the wait below provides.
        gate->start(0);
        QTRY_VERIFY(!m_page->isBusy());
        QVERIFY(button->isEnabled());
        QCOMPARE(m_page->notice(), notice);
        QVERIFY(VELU_FIND(QWidget, m_page.get(), "placeNoticeRow")->isVisible());
        // A refusal must leave the place unset, not store an empty or partial one.
        QVERIFY(!m_scope->read(placeProvider));
        // The user can still search.
        VELU_FIND(QLineEdit, m_page.get(), "place-search")->setText(QStringLiteral("jed"));
        QCOMPARE(rowKeys(m_page.get()), QStringList{"city-Jeddah"});
    }

    // The real platform service on a machine without a position source: a typed notice.
    void realServiceWithoutSource()
    {
        // A scope of its own, without the fake location service. It is declared before the page so
        // that it is destroyed after it.
        Scope scope({sharedPreferencesProvider.overrideWithValue(m_prefs)});
        PlacePickerPage page(scope);
        page.show();
        QTest::mouseClick(VELU_FIND(QPushButton, &page, "use-location"), Qt::LeftButton);
        // A platform service may take long to give up, so the wait is 30 seconds rather than the
        // macro's usual five.
        QTRY_VERIFY_WITH_TIMEOUT(!page.isBusy(), 30000);
        // A machine that does have a position source passes too, by saving a place instead of
        // showing a notice.
        QVERIFY(!page.notice().isEmpty() || scope.read(placeProvider).has_value());
    }

    // A table that fails to load leaves the list empty.
    void badTableShowsNothing()
    {
        const QString table = m_folders->path("bad.tsv");
        QFile f(table);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The latitude column holds a word instead of a number.
        f.write("Jeddah\t\t\tSaudi Arabia\tnorth\t39\tAsia/Riyadh\n");
        f.close();
        Scope scope({sharedPreferencesProvider.overrideWithValue(m_prefs),
                     citiesProvider.overrideWith([table](Ref&) { return loadCities(table); })});
        PlacePickerPage page(scope);
        // Wait for the error itself; before it arrives an empty list would prove nothing, since
        // the table might still be loading.
        QTRY_VERIFY(scope.read(citiesProvider).hasError());
        VELU_FIND(QLineEdit, &page, "place-search")->setText(QStringLiteral("jed"));
        QVERIFY(rowKeys(&page).isEmpty());
    }

    // Pictures of the page in the three languages, light and dark, for review.
    void screenshots()
    {
        if (test::shotDir().isEmpty())
            QSKIP("VELU_SHOT_DIR not set");
        for (const auto& [lang, locale] :
             {std::pair{"en", QLocale(QLocale::English)}, std::pair{"ar", QLocale(QLocale::Arabic)},
              std::pair{"ur", QLocale(QLocale::Urdu)}}) {
            for (const bool dark : {false, true}) {
                applyApplicationTheme(buildPaletteTheme(dark ? VeluPalette::dark() : VeluPalette::light()));
                PlacePickerPage page(*m_scope);
                page.setLocale(locale);
                // Setting a widget's locale does not turn its layout, so the direction is set
                // separately.
                page.setLayoutDirection(QString(lang) == "en" ? Qt::LeftToRight : Qt::RightToLeft);
                page.resize(400, 640);
                page.show();
                // Either letter must bring up Makkah, because the wait below looks that row up by
                // its key, which is the same in all three languages.
                VELU_FIND(QLineEdit, &page, "place-search")->setText(QString(lang) == "en" ? "m" : "م");
                m_location->nextResult = kLocationUnavailable;
                QTest::mouseClick(VELU_FIND(QPushButton, &page, "use-location"), Qt::LeftButton);
                QTRY_VERIFY(!page.isBusy());
                // Rows added to a shown page appear on the next turn of the event loop.
                QTRY_VERIFY(page.findChild<QAbstractButton*>("city-Makkah al Mukarramah")->isVisible());
                test::saveShot(&page, QStringLiteral("place_picker_%1_%2").arg(lang, dark ? "dark" : "light"));
            }
        }
        // The theme belongs to the whole application, so the light one is put back after the last
        // dark picture.
        applyApplicationTheme(buildPaletteTheme(VeluPalette::light()));
    }

private:
    std::unique_ptr<test::ScreenFolders> m_folders;
    PreferenceStorePtr m_prefs;
    std::shared_ptr<test::FakeLocationService> m_location;
    std::unique_ptr<Scope> m_scope;
    std::unique_ptr<PlacePickerPage> m_page;
};

QTEST_MAIN(PlacePickerPageTest)
#include "test_place_picker_page.moc"
