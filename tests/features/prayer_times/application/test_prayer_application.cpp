#include "core/l10n/locale_controller.h"
#include "core/prefs/preference_store.h"
#include "core/state/state.h"
#include "core/time/clock_provider.h"
#include "core/time/time_zones.h"
#include "features/prayer_times/application/cities_provider.h"
#include "features/prayer_times/application/home_widgets.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/prayer_times/application/prayer_name.h"
#include "features/prayer_times/application/prayer_settings_controller.h"
#include "features/prayer_times/application/prayer_time_format.h"
#include "features/prayer_times/application/prayer_widget_sync.h"
#include "l10n/gen/app_localizations.h"
#include "support/run_task.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <qcorotask.h>

using velu::test::runTask;

using namespace velu;

namespace {

// Has both a Latin and an Arabic name, so a test can tell which one was picked. Its zone is UTC+3
// all year.
const Place kMakkah{
    "Makkah al Mukarramah", QStringLiteral("مكة المكرمة"), "Saudi Arabia", 21.42664, 39.82563, "Asia/Riyadh", false};

// Keeps what it was given, to look at the summary.
class RecordingHomeWidgets final : public HomeWidgets {
public:
    // Each save replaces the whole map, so keys from an earlier call never linger and a size check
    // counts the last save alone.
    QCoro::Task<void> save(QMap<QString, QString> data) override
    {
        saved = std::move(data);
        co_return;
    }
    QCoro::Task<void> update() override
    {
        ++updates;
        co_return;
    }
    QMap<QString, QString> saved;
    int updates = 0;
};

// Month and day count from 1, and leaving out the time gives midnight UTC.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc());
}

}  // namespace

class PrayerApplicationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no stored value carries
    // over. The directory has to come first because the store's path lies inside it.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_prefs = PreferenceStore::open(m_dir->filePath("prefs.json"));
    }

    void settingsReadPublishAndWrite()
    {
        // Stored ahead of the first read of the provider. The offset 99 comes back as 30, while
        // the method beside it is kept, so one value out of range does not discard the rest.
        runTask(m_prefs->setString("prayer_settings", R"({"method":"karachi","offsets":{"asr":99}})"));
        Scope scope({sharedPreferencesProvider.overrideWithValue(m_prefs)});
        QVERIFY(scope.read(prayerSettingsProvider).method == CalculationMethod::karachi);
        QCOMPARE(scope.read(prayerSettingsProvider).offsetOf(Prayer::asr), 30);

        // Must be exactly 1 after one set: a call made on subscribing, or a second notification,
        // would both fail the check.
        int changes = 0;
        QObject owner;
        auto sub = scope.listen(
            prayerSettingsProvider, [&](const auto&, const auto&) { ++changes; }, &owner);
        // Starts from default settings, not from the ones read above, so set has to replace the
        // whole value rather than merge into it.
        const PrayerSettings next = PrayerSettings{}.copyWith({.madhab = Madhab::hanafi});
        runTask(scope.notifier(prayerSettingsProvider).set(next));
        QCOMPARE(changes, 1);
        QVERIFY(scope.read(prayerSettingsProvider) == next);
        // A missing key turns into empty text, which fails the comparison instead of dereferencing
        // an empty optional.
        QCOMPARE(m_prefs->getString("prayer_settings").value_or(""), encodePrayerSettings(next));

        // A fresh store file holds what was written.
        auto reopened = PreferenceStore::open(m_prefs->filePath());
        QCOMPARE(reopened->getString("prayer_settings").value_or(""), encodePrayerSettings(next));
    }

    void garbageSettingsReadAsDefault()
    {
        // This is not valid JSON; reading it must give the defaults and not throw.
        runTask(m_prefs->setString("prayer_settings", "{{{"));
        Scope scope({sharedPreferencesProvider.overrideWithValue(m_prefs)});
        QVERIFY(scope.read(prayerSettingsProvider) == PrayerSettings{});
    }

    void placeReadAndSet()
    {
        Scope scope({sharedPreferencesProvider.overrideWithValue(m_prefs)});
        QVERIFY(!scope.read(placeProvider).has_value());
        runTask(scope.notifier(placeProvider).set(kMakkah));
        QVERIFY(scope.read(placeProvider) == kMakkah);
        QCOMPARE(m_prefs->getString("place").value_or(""), encodePlace(kMakkah));
        // The second scope gets its own store opened from the same path, so the place can only
        // come from the file, not from the first scope's state.
        Scope again({sharedPreferencesProvider.overrideWithValue(PreferenceStore::open(m_prefs->filePath()))});
        QVERIFY(again.read(placeProvider) == kMakkah);
    }

    void citiesLoadOffTheUiThread()
    {
        Scope scope;
        const CityTable table = runTask(awaitValue(scope, citiesProvider));
        // A lower bound, so the table can gain rows without breaking the test.
        QVERIFY(table.rows().size() > 24000);
        // With no match, value(0) yields a default row and the comparison fails, where plain
        // indexing would go out of range.
        QCOMPARE(searchCities(table, QStringLiteral("riyadh")).value(0).tz, QStringLiteral("Asia/Riyadh"));
    }

    void badTableFailsTheLoad()
    {
        const QString path = m_dir->filePath("cities.tsv");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The first row parses and the second has x1 where a number belongs, so a single bad row
        // must fail the whole load. Closing the file flushes it before loadCities reads it.
        f.write("Good\t\t\tLand\t1\t2\tUTC\nBad\t\t\tLand\tx1\t2\tUTC\n");
        f.close();
        // The failure as text: the error and the column that caused it.
        const auto failure = [](QCoro::Task<CityTable> task) -> QCoro::Task<QString> {
            // The await sits inside the try because a task's exception is rethrown there. A load
            // that succeeds returns "loaded", which matches neither expected text; other exception
            // types pass through.
            try {
                co_await std::move(task);
                co_return QStringLiteral("loaded");
            } catch (const CityTableFormatException& e) {
                co_return QString::fromUtf8(e.what()) + u' ' + e.source();
            }
        };
        QCOMPARE(runTask(failure(loadCities(path))), QStringLiteral("Invalid double x1"));
        // The path is captured by value since the provider runs this lambda later.
        Scope scope({citiesProvider.overrideWith([path](Ref&) { return loadCities(path); })});
        QCOMPARE(runTask(failure(awaitValue(scope, citiesProvider))), QStringLiteral("Invalid double x1"));
        QVERIFY(scope.read(citiesProvider).hasError());
    }

    void prayerNames()
    {
        QCOMPARE(prayerName(lookupAppLocalizations(QStringLiteral("en")), Prayer::sunrise), QStringLiteral("Sunrise"));
        QCOMPARE(prayerName(lookupAppLocalizations(QStringLiteral("ar")), Prayer::isha), QStringLiteral("العشاء"));
        QCOMPARE(prayerName(lookupAppLocalizations(QStringLiteral("ur")), Prayer::sunrise),
                 QStringLiteral("طلوعِ آفتاب"));
        QCOMPARE(prayerName(lookupAppLocalizations(QStringLiteral("ur")), Prayer::dhuhr), QStringLiteral("ظہر"));
    }

    // Supplies the rows for formatPrayerTime; column names and types must match its QFETCH calls.
    void formatPrayerTime_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("expected");
        // 09:00 UTC plus 3 hours is 12:00, which must read PM.
        QTest::newRow("noon") << "en" << utc(2024, 5, 1, 9) << "Asia/Riyadh"
                              << "12:00 PM";
        // 21:05 plus 3 hours is 00:05 the next day, and hour 0 is shown as 12.
        QTest::newRow("after midnight") << "en" << utc(2024, 5, 1, 21, 5) << "Asia/Riyadh"
                                        << "12:05 AM";
        QTest::newRow("morning") << "en" << utc(2024, 5, 1, 2, 7) << "Asia/Riyadh"
                                 << "5:07 AM";
        QTest::newRow("arabic") << "ar" << utc(2024, 5, 1, 2, 7) << "Asia/Riyadh"
                                << "٥:٠٧ ص";
        // 14:30 plus 5 hours is 19:30, shown as 7:30. Urdu digits are different characters from
        // the Arabic ones in the row above.
        QTest::newRow("urdu evening") << "ur" << utc(2024, 5, 1, 14, 30) << "Asia/Karachi"
                                      << "۷:۳۰ ب ظ";
        QTest::newRow("zone with half hour") << "en" << utc(2024, 5, 1, 0, 0) << "Asia/Kolkata"
                                             << "5:30 AM";
        // London is at UTC+1 in July, so the offset must be the one in force at the instant.
        QTest::newRow("DST") << "en" << utc(2024, 7, 1, 12, 0) << "Europe/London"
                             << "1:00 PM";
    }
    void formatPrayerTime()
    {
        QFETCH(QString, language);
        QFETCH(QDateTime, instant);
        QFETCH(QString, zone);
        QFETCH(QString, expected);
        QCOMPARE(formatPrayerTimeIn(lookupAppLocalizations(language), language, instant, zone), expected);
    }

    void formatUnknownZoneFails()
    {
        QVERIFY_THROWS_EXCEPTION(
            LocationNotFoundException,
            formatPrayerTimeIn(lookupAppLocalizations(QStringLiteral("en")), "en", utc(2024, 1, 1), "Nowhere/Land"));
    }

    void placeNames()
    {
        QCOMPARE(placeNameIn("en", kMakkah), kMakkah.name);
        QCOMPARE(placeNameIn("ar", kMakkah), *kMakkah.nameAr);
        // Urdu takes the Arabic name, and falls back to the plain name once that is reset below.
        QCOMPARE(placeNameIn("ur", kMakkah), *kMakkah.nameAr);
        Place plain = kMakkah;
        plain.nameAr.reset();
        QCOMPARE(placeNameIn("ur", plain), plain.name);
    }

    void summaryWithoutPlace()
    {
        auto store = std::make_shared<RecordingHomeWidgets>();
        // No locale is stored here, so the device language ar-SA decides and the texts come out in
        // Arabic.
        Scope scope({sharedPreferencesProvider.overrideWithValue(m_prefs),
                     deviceLanguagesProvider.overrideWithValue({"ar-SA"}),
                     homeWidgetsProvider.overrideWithValue(store)});
        runTask(scope.read(prayerWidgetSyncProvider)->sync());
        QCOMPARE(store->updates, 1);
        // Checked before the lookups: operator[] on this non-const map inserts a missing key as
        // empty text, which would blur the count and let the empty checks pass.
        QCOMPARE(store->saved.size(), 6);
        QCOMPARE(store->saved["velu_next_label"], QStringLiteral("الصلاة القادمة"));
        QCOMPARE(store->saved["velu_open"], QStringLiteral("اختر مدينتك"));
        QCOMPARE(store->saved["velu_place"], QStringLiteral("اختر مدينتك"));
        QCOMPARE(store->saved["velu_names"], QString());
        QCOMPARE(store->saved["velu_times"], QString());
        QCOMPARE(store->saved["velu_times_fmt"], QString());
    }

    void summaryWithPlace()
    {
        auto store = std::make_shared<RecordingHomeWidgets>();
        runTask(m_prefs->setString("place", encodePlace(kMakkah)));
        runTask(m_prefs->setString("locale", "en"));
        const QDateTime now = utc(2024, 5, 1, 14);  // 17:00 in Makkah, after asr
        Scope scope({sharedPreferencesProvider.overrideWithValue(m_prefs), homeWidgetsProvider.overrideWithValue(store),
                     clockProvider.overrideWithValue([now] { return now; })});
        runTask(scope.read(prayerWidgetSyncProvider)->sync());
        const auto& s = store->saved;
        // QMap returns its keys sorted, so the expected list has to be in alphabetical order.
        QCOMPARE(s.keys(), (QStringList{"velu_names", "velu_next_label", "velu_open", "velu_place", "velu_times",
                                        "velu_times_fmt"}));
        QCOMPARE(s["velu_place"], kMakkah.name);
        // Sunrise is left out, giving five names per day over two days, in step with the ten
        // times.
        QCOMPARE(s["velu_names"], QStringLiteral("Fajr|Dhuhr|Asr|Maghrib|Isha|Fajr|Dhuhr|Asr|Maghrib|Isha"));
        const QStringList times = s["velu_times"].split(u'|');
        const QStringList formatted = s["velu_times_fmt"].split(u'|');
        QCOMPARE(times.size(), 10);
        QCOMPARE(formatted.size(), 10);
        // Today's five, past ones included, then tomorrow's.
        QVERIFY(times[0].toLongLong() < now.toMSecsSinceEpoch());
        // Strict order also covers the change of day: index 5, tomorrow's Fajr, must be later than
        // index 4, today's Isha.
        for (int i = 1; i < 10; ++i)
            QVERIFY(times[i].toLongLong() > times[i - 1].toLongLong());
        for (int i = 0; i < 10; ++i) {
            // The raw entries are epoch milliseconds; formatting each again ties both lists
            // together index by index.
            const QDateTime t = QDateTime::fromMSecsSinceEpoch(times[i].toLongLong(), QTimeZone::utc());
            QCOMPARE(formatted[i],
                     formatPrayerTimeIn(lookupAppLocalizations(QStringLiteral("en")), "en", t, kMakkah.tz));
        }
        QVERIFY(formatted[0].endsWith(" AM"));
        QVERIFY(formatted[3].endsWith(" PM"));
    }

    // A zone the database lacks ends the summary: the store receives nothing.
    void summaryWithUnknownZone()
    {
        auto store = std::make_shared<RecordingHomeWidgets>();
        Place nowhere = kMakkah;
        nowhere.tz = QStringLiteral("Atlantis/Capital");
        runTask(m_prefs->setString("place", encodePlace(nowhere)));
        Scope scope(
            {sharedPreferencesProvider.overrideWithValue(m_prefs), homeWidgetsProvider.overrideWithValue(store)});
        // The exception leaves summary() itself, and sync() passes it on through its task, so
        // neither save nor update is reached.
        QVERIFY_THROWS_EXCEPTION(LocationNotFoundException, scope.read(prayerWidgetSyncProvider)->summary());
        QVERIFY_THROWS_EXCEPTION(LocationNotFoundException,
                                 test::runTask(scope.read(prayerWidgetSyncProvider)->sync()));
        QCOMPARE(store->updates, 0);
        QVERIFY(store->saved.isEmpty());
    }

private:
    // Deletes the directory when destroyed. Members go in reverse order, so m_prefs lets go of its
    // store before the directory is removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    PreferenceStorePtr m_prefs;
};

// Provides a main with a core application and no GUI. The .moc include after it is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(PrayerApplicationTest)
#include "test_prayer_application.moc"
