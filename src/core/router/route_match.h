#pragma once

#include "core/router/route_table.h"

#include <optional>
#include <vector>

namespace velu {

// One level of a matched location: the route, the path up to it and its
// checked parameters. `notFound` means its rules refused the parameters, so
// NotFoundPage takes the level's place inside the tab.
struct MatchedLevel {
    QString route;
    QString location;
    RouteArgs args;
    bool notFound = false;
    QString pageKey;

    bool operator==(const MatchedLevel& other) const = default;
};

struct RouteMatch {
    int branch = -1;  // the shell branch holding the routes; -1 outside the shell
    std::vector<MatchedLevel> levels;
};

// The routes a location opens, one level per route from the top-level route
// down; none when no route matches the whole path. Within a list, routes are
// tried in order and a route whose children cannot take the rest gives way to
// the next one.
std::optional<RouteMatch> matchLocation(const RouteTable& table, const Location& location);

}  // namespace velu
