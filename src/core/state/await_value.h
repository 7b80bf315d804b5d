#pragma once

#include "core/state/providers.h"
#include "core/state/waker.h"

#include <QPointer>

#include <qcorosignal.h>

#include <memory>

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
        // The scope drops its listeners when it goes, with no change to tell:
        // the listener's last copy wakes the wait then, on the next turn, when
        // the scope is gone and the loop above ends it.
        std::shared_ptr<void> onDropped(nullptr, [guard = QPointer<Waker>(&waker)](void*) {
            if (guard)
                QMetaObject::invokeMethod(guard, &Waker::wake, Qt::QueuedConnection);
        });
        auto sub = scope.listen(
            provider, [&waker, onDropped = std::move(onDropped)](const auto&, const auto&) { waker.wake(); }, &waker);
        co_await qCoro(&waker, &Waker::woken);
    }
}

}  // namespace velu
