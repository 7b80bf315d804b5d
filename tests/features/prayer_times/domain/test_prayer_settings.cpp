#include "features/prayer_times/domain/prayer_settings.h"

#include <QTest>

using namespace velu;

Q_DECLARE_METATYPE(velu::PrayerSettings)

namespace {

PrayerSettings settings(CalcMethod m, AsrMadhab a, HighLatRule h, QMap<Prayer, int> offsets = {})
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
        const PrayerSettings defaults;
        using C = CalcMethod;
        using A = AsrMadhab;
        using H = HighLatRule;
        QTest::newRow("complete")
            << R"({"method":"karachi","madhab":"hanafi","highLat":"middleOfNight","offsets":{"fajr":2,"isha":-3}})"
            << settings(C::karachi, A::hanafi, H::middleOfNight, {{Prayer::fajr, 2}, {Prayer::isha, -3}});
        QTest::newRow("unknown method, nothing else") << R"({"method":"lunar"})" << defaults;
        QTest::newRow("empty object") << "{}" << defaults;
        QTest::newRow("not JSON") << "{method: karachi" << defaults;
        QTest::newRow("empty text") << "" << defaults;
        QTest::newRow("array") << R"(["karachi"])" << defaults;
        QTest::newRow("string") << R"("karachi")" << defaults;
        QTest::newRow("null") << "null" << defaults;
        QTest::newRow("number method") << R"({"method":3,"madhab":"hanafi"})"
                                       << settings(C::ummAlQura, A::hanafi, H::twilightAngle);
        QTest::newRow("wrong case") << R"({"method":"Karachi","highLat":"seventhOfNight"})"
                                    << settings(C::ummAlQura, A::shafi, H::seventhOfNight);
        QTest::newRow("bare astronomy name") << R"({"method":"moon_sighting_committee"})" << defaults;
        QTest::newRow("offsets clamped") << R"({"offsets":{"fajr":45,"asr":-99,"dhuhr":30}})"
                                         << settings(C::ummAlQura, A::shafi, H::twilightAngle,
                                                     {{Prayer::fajr, 30}, {Prayer::dhuhr, 30}, {Prayer::asr, -30}});
        QTest::newRow("offsets skip bad members")
            << R"({"offsets":{"fajr":2.5,"sunrise":"3","noon":4,"maghrib":true,"isha":1,"asr":null}})"
            << settings(C::ummAlQura, A::shafi, H::twilightAngle, {{Prayer::isha, 1}});
        QTest::newRow("offsets keep zero and sunrise")
            << R"({"offsets":{"sunrise":0,"dhuhr":-1}})"
            << settings(C::ummAlQura, A::shafi, H::twilightAngle, {{Prayer::sunrise, 0}, {Prayer::dhuhr, -1}});
        QTest::newRow("offsets not an object")
            << R"({"method":"tehran","offsets":[1,2]})" << settings(C::tehran, A::shafi, H::twilightAngle);
        QTest::newRow("huge offset") << R"({"offsets":{"fajr":18446744073709551615,"isha":-9223372036854775808}})"
                                     << settings(C::ummAlQura, A::shafi, H::twilightAngle,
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
        QVERIFY(d.method == CalcMethod::ummAlQura && d.madhab == AsrMadhab::shafi
                && d.highLat == HighLatRule::twilightAngle);
        QVERIFY(d.offsetsMinutes.isEmpty());
    }

    void encodesInKeyOrder()
    {
        const PrayerSettings s = settings(CalcMethod::muslimWorldLeague, AsrMadhab::hanafi, HighLatRule::seventhOfNight,
                                          {{Prayer::isha, 4}, {Prayer::fajr, -1}});
        QCOMPARE(
            encodePrayerSettings(s),
            QStringLiteral(
                R"({"method":"muslimWorldLeague","madhab":"hanafi","highLat":"seventhOfNight","offsets":{"fajr":-1,"isha":4}})"));
        QVERIFY(decodePrayerSettings(encodePrayerSettings(s)) == s);
        QCOMPARE(encodePrayerSettings({}),
                 QStringLiteral(R"({"method":"ummAlQura","madhab":"shafi","highLat":"twilightAngle","offsets":{}})"));
    }

    void everyMethodRoundTrips()
    {
        for (int i = 0; i < kCalcMethodCount; ++i) {
            const PrayerSettings s = PrayerSettings{}.copyWith({.method = static_cast<CalcMethod>(i)});
            QVERIFY(decodePrayerSettings(encodePrayerSettings(s)) == s);
        }
    }

    void copyWithKeepsTheRest()
    {
        const PrayerSettings s =
            settings(CalcMethod::egyptian, AsrMadhab::hanafi, HighLatRule::middleOfNight, {{Prayer::asr, 2}});
        const PrayerSettings t = s.copyWith({.highLat = HighLatRule::twilightAngle});
        QVERIFY(t == settings(CalcMethod::egyptian, AsrMadhab::hanafi, HighLatRule::twilightAngle, {{Prayer::asr, 2}}));
    }

    void textForms()
    {
        QCOMPARE(toString(CalcMethod::moonSighting), QStringLiteral("CalcMethod.moonSighting"));
        QCOMPARE(toString(AsrMadhab::hanafi), QStringLiteral("AsrMadhab.hanafi"));
        QCOMPARE(toString(HighLatRule::middleOfNight), QStringLiteral("HighLatRule.middleOfNight"));
    }
};

QTEST_GUILESS_MAIN(PrayerSettingsTest)
#include "test_prayer_settings.moc"
