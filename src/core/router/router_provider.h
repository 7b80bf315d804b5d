#pragma once

#include "core/router/router.h"
#include "core/state/state.h"

#include <memory>

namespace velu {

// The router of the application with its hooks, started at "/".
std::shared_ptr<Router> createAppRouter(Ref& ref);

// The one router of the scope; disposed (pending navigations dropped) with it.
inline const Provider<std::shared_ptr<Router>> routerProvider{"routerProvider", createAppRouter};

}  // namespace velu
