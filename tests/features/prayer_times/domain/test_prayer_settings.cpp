/*
 * Checks how PrayerSettings are stored as JSON text and read back. Reading is forgiving:
 * decodePrayerSettings takes each member by itself and puts the default in place of whatever is
 * missing, misspelt or of the wrong type, so one bad member never costs the others. Writing is
 * strict: fixed names in a fixed order, which the reader must accept again. The stored names
 * differ from the enumerators' own spelling, and the tests hold them fixed so that settings saved
 * earlier keep their meaning.
 */
#include "features/prayer_times/domain/prayer_settings.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace velu;

// Lets PrayerSettings be the type of a test data column; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(velu::PrayerSettings)

namespace {

// Builds settings with every member given; without offsets the map is empty.
PrayerSettings settings(CalculationMethod m, Madhab a, HighLatitudeRule h, QMap<Prayer, int> offsets = {})
{
    return PrayerSettings{m, a, h, std::move(offsets)};
}

}  // namespace

class PrayerSettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each stored member is read on its own; what is invalid takes its default.
    void decodeStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<PrayerSettings>("expected");
        // The rows below that spell out umm_al_qura, shafi and twilight_angle mean these same
        // defaults; absentIsDefault checks that they agree.
        const PrayerSettings defaults;
        using C = CalculationMethod;
        using A = Madhab;
        using H = HighLatitudeRule;
        QTest::newRow("complete")
            << R"({"method":"karachi","madhab":"hanafi","highLat":"middleOfNight","offsets":{"fajr":2,"isha":-3}})"
            << settings(C::karachi, A::hanafi, H::middle_of_the_night, {{Prayer::fajr, 2}, {Prayer::isha, -3}});
        QTest::newRow("unknown method, nothing else") << R"({"method":"lunar"})" << defaults;
        QTest::newRow("empty object") << "{}" << defaults;
        // Text that does not parse gives the defaults and no exception. The same goes for the
        // following rows, whose text is empty or is valid JSON but no object.
        QTest::newRow("not JSON") << "{method: karachi" << defaults;
        QTest::newRow("empty text") << "" << defaults;
        QTest::newRow("array") << R"(["karachi"])" << defaults;
        QTest::newRow("string") << R"("karachi")" << defaults;
        QTest::newRow("null") << "null" << defaults;
        // A method of the wrong type falls back while the madhab beside it is still read.
        QTest::newRow("number method") << R"({"method":3,"madhab":"hanafi"})"
                                       << settings(C::umm_al_qura, A::hanafi, H::twilight_angle);
        // Names match by exact case: "Karachi" is unknown, so the method is the default, but the
        // valid highLat is kept.
        QTest::newRow("wrong case") << R"({"method":"Karachi","highLat":"seventhOfNight"})"
                                    << settings(C::umm_al_qura, A::shafi, H::seventh_of_the_night);
        // The enumerator's spelling is not a stored name; this method is stored as "moonSighting".
        QTest::newRow("bare astronomy name") << R"({"method":"moon_sighting_committee"})" << defaults;
        // Offsets are limited to -30 to 30 minutes: 45 becomes 30, -99 becomes -30, and 30 itself
        // is untouched.
        QTest::newRow("offsets clamped") << R"({"offsets":{"fajr":45,"asr":-99,"dhuhr":30}})"
                                         << settings(C::umm_al_qura, A::shafi, H::twilight_angle,
                                                     {{Prayer::fajr, 30}, {Prayer::dhuhr, 30}, {Prayer::asr, -30}});
        // A fraction, a text, a boolean, a null and an unknown prayer are each skipped on their
        // own, which leaves only isha.
        QTest::newRow("offsets skip bad members")
            << R"({"offsets":{"fajr":2.5,"sunrise":"3","noon":4,"maghrib":true,"isha":1,"asr":null}})"
            << settings(C::umm_al_qura, A::shafi, H::twilight_angle, {{Prayer::isha, 1}});
        // A stored zero stays an entry in the map, and settings with it are not equal to settings
        // without it.
        QTest::newRow("offsets keep zero and sunrise")
            << R"({"offsets":{"sunrise":0,"dhuhr":-1}})"
            << settings(C::umm_al_qura, A::shafi, H::twilight_angle, {{Prayer::sunrise, 0}, {Prayer::dhuhr, -1}});
        QTest::newRow("offsets not an object")
            << R"({"method":"tehran","offsets":[1,2]})" << settings(C::tehran, A::shafi, H::twilight_angle);
        // The largest unsigned and the smallest signed 64-bit number. They must be limited before
        // they are narrowed to int, or they would typically turn into -1 and 0 instead of 30 and
        // -30.
        QTest::newRow("huge offset") << R"({"offsets":{"fajr":18446744073709551615,"isha":-9223372036854775808}})"
                                     << settings(C::umm_al_qura, A::shafi, H::twilight_angle,
                                                 {{Prayer::fajr, 30}, {Prayer::isha, -30}});
    }
    void decodeStored()
    {
        QFETCH(QString, stored);
        QFETCH(PrayerSettings, expected);
        QVERIFY(decodePrayerSettings(stored) == expected);
    }

    void absentIsDefault()
    {
        QVERIFY(decodePrayerSettings(std::nullopt) == PrayerSettings{});
        const PrayerSettings d;
        QVERIFY(d.method == CalculationMethod::umm_al_qura && d.madhab == Madhab::shafi
                && d.highLat == HighLatitudeRule::twilight_angle);
        QVERIFY(d.offsetsMinutes.isEmpty());
    }

    void encodesInKeyOrder()
    {
        // Isha is given first but written second: the map is sorted by prayer, so equal settings
        // always give the same text.
        const PrayerSettings s =
            settings(CalculationMethod::muslim_world_league, Madhab::hanafi, HighLatitudeRule::seventh_of_the_night,
                     {{Prayer::isha, 4}, {Prayer::fajr, -1}});
        QCOMPARE(
            encodePrayerSettings(s),
            QStringLiteral(
                R"({"method":"muslimWorldLeague","madhab":"hanafi","highLat":"seventhOfNight","offsets":{"fajr":-1,"isha":4}})"));
        QVERIFY(decodePrayerSettings(encodePrayerSettings(s)) == s);
        // Defaults are written out in full, and having no offsets gives an empty object instead of
        // a missing member.
        QCOMPARE(encodePrayerSettings({}),
                 QStringLiteral(R"({"method":"ummAlQura","madhab":"shafi","highLat":"twilightAngle","offsets":{}})"));
    }

    void everyMethodRoundTrips()
    {
        for (const CalculationMethod method : kOfferedMethods) {
            // Only the method is set in the change; the other members keep their defaults.
            const PrayerSettings s = PrayerSettings{}.copyWith({.method = method});
            QVERIFY(decodePrayerSettings(encodePrayerSettings(s)) == s);
        }
    }

    // Settings stored before the settings took the astronomy's values read as they did.
    void storedNamesStillRead_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<PrayerSettings>("expected");
        using C = CalculationMethod;
        using H = HighLatitudeRule;
        // The names are spelled out and not taken from storedName, so a changed stored name makes
        // its row fail instead of passing unnoticed.
        const struct {
            const char* name;
            C method;
        } methods[] = {
            {"ummAlQura", C::umm_al_qura},
            {"muslimWorldLeague", C::muslim_world_league},
            {"egyptian", C::egyptian},
            {"karachi", C::karachi},
            {"northAmerica", C::north_america},
            {"dubai", C::dubai},
            {"kuwait", C::kuwait},
            {"qatar", C::qatar},
            {"singapore", C::singapore},
            {"turkey", C::turkey},
            {"tehran", C::tehran},
            {"moonSighting", C::moon_sighting_committee},
        };
        for (const auto& [name, method] : methods) {
            // The name replaces %1. The madhab and highLat are not the defaults, so a decoder that
            // gave up on the whole text would be noticed.
            QTest::newRow(name) << QStringLiteral(R"({"method":"%1","madhab":"hanafi","highLat":"middleOfNight"})")
                                       .arg(QLatin1String(name))
                                << settings(method, Madhab::hanafi, H::middle_of_the_night);
        }
        QTest::newRow("seventhOfNight") << R"({"madhab":"shafi","highLat":"seventhOfNight"})"
                                        << settings(C::umm_al_qura, Madhab::shafi, H::seventh_of_the_night);
        QTest::newRow("twilightAngle") << R"({"highLat":"twilightAngle"})"
                                       << settings(C::umm_al_qura, Madhab::shafi, H::twilight_angle);
    }
    void storedNamesStillRead()
    {
        QFETCH(QString, stored);
        QFETCH(PrayerSettings, expected);
        const PrayerSettings read = decodePrayerSettings(stored);
        QVERIFY(read == expected);
        // Written back under the same names.
        const nlohmann::json before = nlohmann::json::parse(stored.toStdString());
        // Compared as parsed JSON, so member order and spacing do not matter here.
        const nlohmann::json after = nlohmann::json::parse(encodePrayerSettings(read).toStdString());
        // The encoder writes every member, but a row may store only some of them, so only the keys
        // present in the original are compared.
        for (const char* key : {"method", "madhab", "highLat"}) {
            if (before.contains(key))
                QVERIFY2(after.at(key) == before.at(key), key);
        }
    }

    // The method of one's own parameters is not offered: it is kept as the default.
    void otherMethodIsStoredAsTheDefault()
    {
        // The round trip loses information on purpose of the format: "other" is written as
        // "ummAlQura", and reading cannot tell it from a real choice of that method.
        const PrayerSettings s = PrayerSettings{}.copyWith({.method = CalculationMethod::other});
        QCOMPARE(storedName(CalculationMethod::other), QStringLiteral("ummAlQura"));
        QVERIFY(decodePrayerSettings(encodePrayerSettings(s)) == PrayerSettings{});
        // -1 means the value is not in the list, so it must be checked before being used as an
        // index.
        QCOMPARE(offeredIndex(kOfferedMethods, CalculationMethod::other), -1);
    }

    void copyWithKeepsTheRest()
    {
        const PrayerSettings s = settings(CalculationMethod::egyptian, Madhab::hanafi,
                                          HighLatitudeRule::middle_of_the_night, {{Prayer::asr, 2}});
        // Only highLat is named in the change; the method, the madhab and the offsets must come
        // over from s.
        const PrayerSettings t = s.copyWith({.highLat = HighLatitudeRule::twilight_angle});
        QVERIFY(t
                == settings(CalculationMethod::egyptian, Madhab::hanafi, HighLatitudeRule::twilight_angle,
                            {{Prayer::asr, 2}}));
    }

    void textForms()
    {
        // Two separate text forms: storedName gives the short names used in the JSON, while
        // toString gives the type name and the enumerator. They are not interchangeable, since
        // decoding accepts only the first.
        QCOMPARE(storedName(CalculationMethod::moon_sighting_committee), QStringLiteral("moonSighting"));
        QCOMPARE(storedName(Madhab::hanafi), QStringLiteral("hanafi"));
        QCOMPARE(storedName(HighLatitudeRule::middle_of_the_night), QStringLiteral("middleOfNight"));
        QCOMPARE(astronomy::toString(CalculationMethod::moon_sighting_committee),
                 QStringLiteral("CalculationMethod.moon_sighting_committee"));
        QCOMPARE(astronomy::toString(Madhab::hanafi), QStringLiteral("Madhab.hanafi"));
        QCOMPARE(astronomy::toString(HighLatitudeRule::middle_of_the_night),
                 QStringLiteral("HighLatitudeRule.middle_of_the_night"));
    }
};

QTEST_GUILESS_MAIN(PrayerSettingsTest)
#include "test_prayer_settings.moc"
