// Checks the computed instants against an independent ephemeris (PyEphem through
// tests/.../ephem_check.py): sun altitude at sunrise, sunset, fajr and isha, dhuhr
// at transit and Asr at its shadow ratio, within 30 seconds before rounding.
#include "core/json/json.h"
#include "features/prayer_times/astronomy/calculation_method.h"
#include "features/prayer_times/astronomy/calculation_parameters.h"
#include "features/prayer_times/astronomy/prayer_times.h"
#include "support/env.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace velu::astronomy;

namespace {

// Degrees, with north and east positive. The name goes into the case id, which is how a failure
// message tells the place.
struct Site {
    const char* name;
    double lat;
    double lng;
};

// A spread of latitudes, both hemispheres, and longitudes on both sides of 180.
constexpr Site kSites[] = {
    {"makkah", 21.4225, 39.8262},   {"equator", 0.0, -78.5},          {"capetown", -33.92, 18.42},
    {"wellington", -41.29, 174.78}, {"tarawa", 1.33, 172.98},         {"apia", -13.83, -171.76},
    {"kiritimati", 1.87, -157.43},  {"date-line-east", -16.5, 179.9}, {"date-line-west", 51.9, -179.9},
    {"newyork", 40.71, -74.01},     {"london", 51.51, -0.13},         {"oslo", 59.91, 10.75},
    {"karachi", 24.86, 67.0},       {"jakarta", -6.2, 106.85},        {"ushuaia", -54.8, -68.3},
};

// Around the solstices and equinoxes, and two dates of the previous century.
constexpr DateComponents kDates[] = {
    {2000, 1, 15},  {1999, 6, 21}, {2024, 3, 20},  {2024, 6, 21}, {2024, 9, 22},
    {2024, 12, 21}, {2025, 3, 21}, {2025, 12, 22}, {2026, 6, 20},
};

// Finds an interpreter that can import ephem, not merely one that exists. The fixed system path is
// tried before the search path, and an empty result makes the test skip.
QString findPython()
{
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        // The absolute path is not checked for existence. If it is not there the probe cannot
        // start, waitForFinished() returns false and the loop moves on to the next candidate.
        const QString exe = candidate.startsWith(u'/') ? candidate : QStandardPaths::findExecutable(candidate);
        if (exe.isEmpty())
            continue;
        QProcess probe;
        probe.start(exe, {QStringLiteral("-c"), QStringLiteral("import ephem")});
        // A failed import ends with a non-zero exit code, and a crash is caught by the exit
        // status. Twenty seconds leave room for a slow first start of Python.
        if (probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return exe;
    }
    return {};
}

// Unix time with the milliseconds as a fraction, so 1500 ms becomes 1.5.
double seconds(const QDateTime& t)
{
    return static_cast<double>(t.toMSecsSinceEpoch()) / 1000.0;
}

}  // namespace

// Computes 15 sites on 9 dates, 135 cases for each method row, sends them to the script in one go
// and then judges the differences it reports.
class EphemCheckTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void instantsMatchTheEphemeris_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("madhab");
        // The enums travel as int and are cast back in the test. The rows mix both Asr shadow
        // ratios with methods that use an isha angle and one that uses a fixed interval.
        QTest::newRow("muslim world league, shafi")
            << int(CalculationMethod::muslim_world_league) << int(Madhab::shafi);
        QTest::newRow("egyptian, hanafi") << int(CalculationMethod::egyptian) << int(Madhab::hanafi);
        QTest::newRow("north america") << int(CalculationMethod::north_america) << int(Madhab::shafi);
        QTest::newRow("umm al-qura") << int(CalculationMethod::umm_al_qura) << int(Madhab::hanafi);
    }

    void instantsMatchTheEphemeris()
    {
        QFETCH(int, method);
        QFETCH(int, madhab);
        const QString python = findPython();
        if (python.isEmpty())
            QSKIP("python3 with the ephem module is not installed");

        QByteArray input;
        int cases = 0;
        for (const Site& site : kSites) {
            for (const DateComponents& date : kDates) {
                CalculationParameters params = getParameters(static_cast<CalculationMethod>(method));
                params.madhab = static_cast<Madhab>(madhab);
                const PrayerTimes times = PrayerTimes::utc({site.lat, site.lng}, date, params);
                nlohmann::json c;
                // A label for messages, such as "oslo 2024-6-21". The script gets the date itself
                // separately in ISO form.
                c["id"] = velu::json::utf8(
                    QStringLiteral("%1 %2-%3-%4").arg(site.name).arg(date.year).arg(date.month).arg(date.day));
                c["lat"] = site.lat;
                c["lng"] = site.lng;
                c["date"] = velu::json::utf8(QDate(date.year, date.month, date.day).toString(Qt::ISODate));
                c["fajrAngle"] = params.fajrAngle;
                // Umm al-Qura sets isha 90 minutes after maghrib and has no isha angle. The null
                // tells the script so, and the empty optional is not dereferenced because the
                // interval is looked at first.
                c["ishaAngle"] = params.ishaInterval > 0 ? nlohmann::json(nullptr) : nlohmann::json(*params.ishaAngle);
                c["shadow"] = getShadowLength(params.madhab).factor;
                // Beyond about 48 degrees the twilight angles are missed around the
                // solstices and the night bound takes their place.
                c["mayBound"] = std::abs(site.lat) > 45;
                // The unrounded instants are sent. Rounding to whole minutes can move a time by up
                // to 30 seconds, which would use up the whole tolerance on its own.
                c["fajr"] = seconds(times.exact.fajr);
                c["sunrise"] = seconds(times.exact.sunrise);
                c["dhuhr"] = seconds(times.exact.dhuhr);
                c["asr"] = seconds(times.exact.asr);
                c["maghrib"] = seconds(times.exact.maghrib);
                c["isha"] = seconds(times.exact.isha);
                // One JSON object per line, the same form in which the answers come back.
                input += velu::json::dump(c) + '\n';
                ++cases;
            }
        }

        QProcess process;
        process.start(python, {velu::test::sourcePath("tests/features/prayer_times/astronomy/ephem_check.py")});
        QVERIFY(process.waitForStarted());
        process.write(input);
        // Signals the end of the input, so a script that reads until then can go on to finish.
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 0);

        // Counts the instants really compared. Those the script marks as bounded are left out,
        // because there the night bound set the time and no sun angle belongs to it.
        int checked = 0;
        double worst = 0;
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            const nlohmann::json r = velu::json::parse(line).value_or(nlohmann::json::object());
            // Gives an empty string for an absent or non-text field, so building the message
            // cannot throw.
            const auto text = [&r](const char* key) {
                return r.is_object() && r.contains(key) && r.at(key).is_string()
                           ? velu::json::text(r.at(key).get<std::string>())
                           : QString();
            };
            const QString what = text("id") + ' ' + text("time");
            QVERIFY2(!r.contains("missing"), qPrintable(what + ": the ephemeris finds no such crossing"));
            if (r.contains("bounded"))
                continue;
            const double error =
                r.is_object() && r.contains("error") && r.at("error").is_number() ? r.at("error").get<double>() : 0.0;
            worst = std::max(worst, std::abs(error));
            // Early and late count alike, and exactly 30 seconds still passes.
            QVERIFY2(std::abs(error) <= 30, qPrintable(what + QStringLiteral(": off by %1 s").arg(error)));
            ++checked;
        }
        // Keeps the test from passing on little or no output. Six instants are sent per case, but
        // fajr and isha may be bounded or follow an interval, so four per case are demanded: 540
        // for 135 cases.
        QVERIFY2(checked >= cases * 4,
                 qPrintable(QStringLiteral("only %1 checks for %2 cases").arg(checked).arg(cases)));
        qInfo("%d instants checked, worst %.1f s", checked, worst);
    }
};

QTEST_GUILESS_MAIN(EphemCheckTest)
#include "test_ephem_check.moc"
