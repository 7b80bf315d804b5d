#pragma once

#include "core/router/route_args.h"

#include <QString>

#include <functional>
#include <map>

class QWidget;

namespace velu {

class Ref;
class Router;
class Scope;

// Builds the page of one route level with its checked parameters.
using PageBuilder = std::function<QWidget*(Scope& scope, const RouteArgs& args, QWidget* parent)>;
using PageBuilders = std::map<QString, PageBuilder>;

// Both are defined by the application root (src/route_pages.cpp), the one
// place that knows every feature's pages.

// Route name to page: each screen takes its route's line in route_pages.cpp.
const PageBuilders& appPageBuilders();

// Sets the router's top-level redirect with its refresh signal and the
// route-level redirects, for the scope the router lives in.
void installRouterHooks(Ref& ref, Router& router);

}  // namespace velu
