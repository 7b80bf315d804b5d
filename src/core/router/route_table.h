#pragma once

#include "core/router/location.h"
#include "core/router/route_args.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace velu {

// Route names: the link between the route table, the page builders
// (route_pages.cpp) and the route-level redirects.
namespace route {
inline const QString welcome = QStringLiteral("welcome");
inline const QString home = QStringLiteral("home");
inline const QString qibla = QStringLiteral("qibla");
inline const QString tawaf = QStringLiteral("tawaf");
inline const QString prayer = QStringLiteral("prayer");
inline const QString prayerSettings = QStringLiteral("prayerSettings");
inline const QString placePicker = QStringLiteral("placePicker");
inline const QString surahIndex = QStringLiteral("surahIndex");
inline const QString bookmarks = QStringLiteral("bookmarks");
inline const QString search = QStringLiteral("search");
inline const QString plans = QStringLiteral("plans");
inline const QString planNew = QStringLiteral("planNew");
inline const QString planEditor = QStringLiteral("planEditor");
inline const QString pageReader = QStringLiteral("pageReader");
inline const QString juz = QStringLiteral("juz");
inline const QString reader = QStringLiteral("reader");
inline const QString readerAyah = QStringLiteral("readerAyah");
inline const QString ayahShare = QStringLiteral("ayahShare");
inline const QString duas = QStringLiteral("duas");
inline const QString duaNew = QStringLiteral("duaNew");
inline const QString duaEditor = QStringLiteral("duaEditor");
inline const QString duaShare = QStringLiteral("duaShare");
inline const QString zikrList = QStringLiteral("zikrList");
inline const QString zikrNew = QStringLiteral("zikrNew");
inline const QString zikrEditor = QStringLiteral("zikrEditor");
inline const QString zikrSession = QStringLiteral("zikrSession");
inline const QString zikrShare = QStringLiteral("zikrShare");
inline const QString more = QStringLiteral("more");
inline const QString translations = QStringLiteral("translations");
inline const QString counterSettings = QStringLiteral("counterSettings");
inline const QString about = QStringLiteral("about");
inline const QString terms = QStringLiteral("terms");
inline const QString credits = QStringLiteral("credits");
// Not a route: the page shown for a level whose parameters fail their rules,
// and alone for a location that matches nothing.
inline const QString notFound = QStringLiteral("notFound");
}  // namespace route

// What a route's rules see: the whole location's path parameters (decoded) and query.
struct RouteParams {
    std::map<QString, QString> path;
    const Location* location = nullptr;

    std::optional<QString> segment(const QString& name) const
    {
        const auto it = path.find(name);
        return it == path.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    std::optional<QString> query(const QString& key) const
    {
        if (!location || !location->hasQuery(key))
            return std::nullopt;
        return location->query.at(key);
    }
};

// Reads and checks a level's parameters; none means the level shows NotFoundPage.
using RouteRule = std::function<std::optional<RouteArgs>(const RouteParams&)>;

struct RouteSpec {
    QString name;
    // Relative to the parent ("bookmarks", "page/:page", ":id/edit"); a
    // top-level route's pattern is absolute ("/", "/quran"). ":x" takes one segment.
    QString pattern;
    RouteRule rule;   // none: the level takes no parameters
    QString pageKey;  // object name of the page when the route gives it one
    std::vector<RouteSpec> children;
};

struct ShellBranchSpec {
    QString initialLocation;
    std::vector<RouteSpec> routes;  // tried in order
};

// Routes outside the shell come first, then the shell's branches in tab order.
struct RouteTable {
    std::vector<RouteSpec> outside;
    std::vector<ShellBranchSpec> branches;
};

// The application's routes.
const RouteTable& appRouteTable();

}  // namespace velu
