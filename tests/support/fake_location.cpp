/*
 * Answers location requests with what the test has set, and counts the calls.
 */
#include "support/fake_location.h"

#include <qcorosignal.h>

namespace velu::test {

QCoro::Task<LocationResult> FakeLocationService::current()
{
    ++currentCalls;
    if (QPointer<QTimer> g = gate) {
        co_await qCoro(g.data(), &QTimer::timeout);
    }
    // Read after the wait, so a test can still change the result while the request is pending.
    co_return nextResult;
}

QCoro::Task<bool> FakeLocationService::hasPermission()
{
    ++permissionChecks;
    co_return permission;
}

std::unique_ptr<LocationWatch> FakeLocationService::watch()
{
    ++watches;
    auto f = std::make_unique<LocationFeed>();
    feed = f.get();
    return std::make_unique<LocationWatch>(std::move(f));
}

}  // namespace velu::test
