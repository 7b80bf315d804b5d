/*
 * Finds the routes that open a location by a depth-first search with backtracking, then turns them
 * into levels. matchRoutes looks only at the shape of the path. The rules run afterwards, so a
 * refused parameter marks its level notFound and does not send the search on to another route.
 */
#include "core/router/route_match.h"

#include <QUrl>

namespace velu {
namespace {

// Points into the route table, which must outlive the search.
struct Step {
    const RouteSpec* shape;
    qsizetype end;  // segments consumed up to and including this level
};

// "/" gives no segments, so such a route fits without consuming one and its children go on from
// the same position.
QStringList patternSegments(const QString& pattern)
{
    return pattern.split(u'/', Qt::SkipEmptyParts);
}

bool matchRoutes(const std::vector<RouteSpec>& routes, const QStringList& segments, qsizetype pos,
                 std::map<QString, QString>& params, std::vector<Step>& steps)
{
    for (const RouteSpec& shape : routes) {
        const QStringList pattern = patternSegments(shape.pattern);
        if (pos + pattern.size() > segments.size())
            continue;
        std::map<QString, QString> taken;
        bool fits = true;
        for (qsizetype i = 0; i < pattern.size() && fits; ++i) {
            const QString& segment = segments[pos + i];
            if (pattern[i].startsWith(u':'))
                taken[pattern[i].mid(1)] = segment;
            else
                fits = pattern[i] == segment;
        }
        if (!fits)
            continue;
        const qsizetype end = pos + pattern.size();
        const auto saved = params;
        // insert keeps an existing entry, so on equal names the outer level's parameter stands.
        params.insert(taken.begin(), taken.end());
        steps.push_back({&shape, end});
        if (end == segments.size() || matchRoutes(shape.children, segments, end, params, steps))
            return true;
        // A dead end undoes this route's step and parameters before the next sibling is tried.
        steps.pop_back();
        params = saved;
    }
    return false;
}

}  // namespace

std::optional<RouteMatch> matchLocation(const RouteTable& table, const Location& location)
{
    QStringList segments;
    segments.reserve(location.segments.size());
    // Decoded after the split, so "a%2Fb" stays one segment and reads "a/b".
    for (const QString& s : location.segments)
        segments << QUrl::fromPercentEncoding(s.toUtf8());

    std::map<QString, QString> params;
    std::vector<Step> steps;
    RouteMatch match;
    bool found = matchRoutes(table.outside, segments, 0, params, steps);
    for (int b = 0; !found && b < int(table.branches.size()); ++b) {
        params.clear();
        steps.clear();
        if (matchRoutes(table.branches[b].routes, segments, 0, params, steps)) {
            found = true;
            match.branch = b;
        }
    }
    if (!found)
        return std::nullopt;

    // Every rule sees the parameters of all levels, so a parent can ask for a child's.
    RouteParams routeParams{params, &location};
    for (const Step& step : steps) {
        MatchedLevel level;
        level.route = step.shape->name;
        level.pageKey = step.shape->pageKey;
        const bool deepest = &step == &steps.back();
        // Only the deepest level carries the query: "/quran/2/5?to=7" gives "/quran", "/quran/2"
        // and the full text.
        level.location = deepest ? location.toString() : location.pathOf(step.end);
        if (step.shape->rule) {
            if (auto args = step.shape->rule(routeParams))
                level.args = std::move(*args);
            else
                level.notFound = true;
        }
        match.levels.push_back(std::move(level));
    }
    return match;
}

}  // namespace velu
