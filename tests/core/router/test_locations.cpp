/*
 * Holds the location builders and the route table against each other. One list of pairs, a built
 * location and the route it must reach, serves both directions: each location is parsed and
 * matched level by level, and the route names of the table are then checked off against the same
 * list. A route added to the table therefore needs a row in cases(), or the second test fails.
 */
#include "core/router/location.h"
#include "core/router/locations.h"
#include "core/router/route_match.h"
#include "core/router/route_table.h"

#include <QSet>
#include <QTest>

using namespace velu;

namespace {

// Every route name of a list and its children.
void collectRoutes(const std::vector<RouteSpec>& specs, QSet<QString>& names)
{
    // Parents and children go into one flat set, so depth is lost and a name met twice counts
    // once.
    for (const RouteSpec& route : specs) {
        names.insert(route.name);
        collectRoutes(route.children, names);
    }
}

// Each builder with the route it must reach.
std::vector<std::pair<QString, QString>> cases()
{
    std::vector<std::pair<QString, QString>> rows;
    const auto row = [&rows](const QString& location, const QString& route) { rows.emplace_back(location, route); };
    row(location::welcome(), route::welcome);
    row(location::home(), route::home);
    row(location::qibla(), route::qibla);
    row(location::tawaf(), route::tawaf);
    row(location::prayer(), route::prayer);
    row(location::prayerSettings(), route::prayerSettings);
    row(location::prayerPlace(), route::placePicker);
    row(location::quran(), route::surahIndex);
    row(location::quranBookmarks(), route::bookmarks);
    row(location::quranSearch(), route::search);
    row(location::plans(), route::plans);
    row(location::planNew(), route::planNew);
    row(location::planEdit(QStringLiteral("plan-1")), route::planEditor);
    // The slash and the question mark are part of the id. Left unescaped by the builder, the slash
    // would split the path and the question mark would begin a query.
    row(location::planEdit(QStringLiteral("a/b?c")), route::planEditor);
    row(location::quranPage(1), route::pageReader);
    row(location::quranPage(604), route::pageReader);
    row(location::juz(1), route::juz);
    row(location::juz(30), route::juz);
    row(location::reader(1), route::reader);
    row(location::reader(114), route::reader);
    row(location::reader(2, 255), route::readerAyah);
    // The third argument must not change the route: a range of ayahs opens the same readerAyah as
    // a single one.
    row(location::reader(2, 5, 7), route::readerAyah);
    row(location::ayahShare(2, 255), route::ayahShare);
    row(location::duas(), route::duas);
    row(location::duaNew(), route::duaNew);
    row(location::duaEdit(7), route::duaEditor);
    row(location::duaShare(QStringLiteral("morning")), route::duaShare);
    row(location::duaShare(QStringLiteral("x/y")), route::duaShare);
    row(location::zikr(), route::zikrList);
    row(location::zikrNew(), route::zikrNew);
    row(location::zikrEdit(3), route::zikrEditor);
    row(location::zikrSession(3), route::zikrSession);
    row(location::zikrShare(3), route::zikrShare);
    row(location::more(), route::more);
    row(location::translations(), route::translations);
    row(location::counterSettings(), route::counterSettings);
    row(location::about(), route::about);
    row(location::terms(), route::terms);
    row(location::credits(), route::credits);
    return rows;
}

}  // namespace

class LocationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each builder gives a location whose every level the route table takes,
    // ending at the route it is named after.
    void builderIsAccepted_data();
    void builderIsAccepted();
    // No route of the table is left without a builder.
    void everyRouteHasABuilder();
};

void LocationsTest::builderIsAccepted_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("route");
    for (const auto& [location, route] : cases())
        QTest::addRow("%s", qPrintable(location)) << location << route;
}

void LocationsTest::builderIsAccepted()
{
    QFETCH(QString, location);
    QFETCH(QString, route);
    // Parsing and matching are checked apart, so a failure shows whether the text or the table
    // refused the location.
    const std::optional<Location> parsed = Location::parse(location);
    QVERIFY2(parsed, qPrintable(location));
    const std::optional<RouteMatch> match = matchLocation(appRouteTable(), *parsed);
    QVERIFY2(match, qPrintable(location));
    QVERIFY(!match->levels.empty());
    // Looking at the last level alone would not do: a parent can be refused while a deeper level
    // still matches, as a surah of 200 does under a share page.
    for (const MatchedLevel& level : match->levels)
        QVERIFY2(!level.notFound, qPrintable(level.route));
    QCOMPARE(match->levels.back().route, route);
}

void LocationsTest::everyRouteHasABuilder()
{
    QSet<QString> names;
    collectRoutes(appRouteTable().outside, names);
    // The table keeps routes outside the shell apart from those of the tabs, so both parts are
    // gathered before anything is checked off.
    for (const ShellBranchSpec& branch : appRouteTable().branches)
        collectRoutes(branch.routes, names);
    // Removing a name that is already gone does nothing, so routes with several rows, such as
    // planEditor, are fine. What is left at the end are the routes without a builder.
    for (const auto& [location, route] : cases())
        names.remove(route);
    QCOMPARE(names, QSet<QString>());
}

QTEST_GUILESS_MAIN(LocationsTest)
#include "test_locations.moc"
