#pragma once

#include "core/state/providers.h"
#include "core/state/waker.h"

#include <qcorosignal.h>

namespace velu {

// Waits until an asynchronous provider (future, stream, async notifier) is no
// longer loading, building it if needed: its value, or its error rethrown.
template <class P>
auto awaitValue(Scope& scope, const P& provider) -> QCoro::Task<std::decay_t<decltype(scope.read(provider).value())>>
{
    using T = std::decay_t<decltype(scope.read(provider).value())>;
    AliveToken alive = scope.aliveToken();
    for (;;) {
        if (!alive.alive())
            throw ProviderDisposedError("scope disposed while waiting");
        const auto& v = scope.read(provider);
        if (!v.isLoading()) {
            if (v.hasError())
                std::rethrow_exception(v.error());
            co_return T(v.value());
        }
        Waker waker;
        auto sub = scope.listen(provider, [&waker](const auto&, const auto&) { waker.wake(); }, &waker);
        co_await qCoro(&waker, &Waker::woken);
    }
}

}  // namespace velu
