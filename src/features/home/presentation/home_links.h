#pragma once

#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/state/state.h"

namespace velu::home {

// The home page's ways out: go replaces the tab's stack, push opens on top.
inline void go(Scope& scope, const QString& location)
{
    scope.read(routerProvider)->go(location);
}

inline void push(Scope& scope, const QString& location)
{
    scope.read(routerProvider)->push(location);
}

}  // namespace velu::home
