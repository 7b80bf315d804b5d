/*
 * Builds the application's router and installs its hooks before start, so that the first
 * navigation already passes through them.
 */
#include "core/router/router_provider.h"

#include "core/router/route_pages.h"

namespace velu {

std::shared_ptr<Router> createAppRouter(Ref& ref)
{
    auto router = std::make_shared<Router>(appRouteTable());
    installRouterHooks(ref, *router);
    router->start();
    // A weak pointer, so this callback does not keep the router alive.
    ref.onDispose([weak = std::weak_ptr<Router>(router)] {
        if (auto r = weak.lock())
            r->dispose();
    });
    return router;
}

}  // namespace velu
