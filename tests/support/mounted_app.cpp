/*
 * Builds, navigates and tears down a whole application for a test. Construction runs in a fixed
 * order: router view, stored preferences, overrides, then the root, which is given the store and
 * the overrides. Navigation goes through the router view found under the root, so it works only
 * while the root stands. writeSeed fills the store from an AppSeed, and onboardedIn wraps it as a
 * function for the first constructor.
 */
#include "support/mounted_app.h"

#include "core/notifications/notification_facility.h"
#include "core/router/router.h"
#include "support/event_loop.h"
#include "support/run_task.h"

#include <QApplication>
#include <QTest>

namespace velu::test {

MountedApp::MountedApp(const std::function<void(PreferenceStore&)>& seed, AppNotificationsTo to,
                       std::vector<Override> overrides)
{
    installRouterView();
    if (seed)
        seed(*prefs);
    // `notifications` stays null when the facility is used, so a test that reads the recorder must
    // ask for it.
    if (to == AppNotificationsTo::recorder || !NotificationFacility::instance().isLoaded()) {
        notifications = std::make_shared<FakeNotifications>();
        overrides.push_back(appNotificationsProvider.overrideWithValue(AppNotificationsPtr(notifications)));
    }
    root.reset(mountRoot(prefs, nullptr, std::move(overrides)));
    root->resize(480, 860);
    root->show();
}

// The lambda may hold `seed` by reference because the delegated constructor calls it before
// returning. Going to `at` has to wait for that constructor, which mounts the root that view()
// searches.
MountedApp::MountedApp(const AppSeed& seed, const QString& at)
    : MountedApp([&seed](PreferenceStore& p) { writeSeed(p, seed); }, AppNotificationsTo::facilityWhenLoaded,
                 seed.overrides)
{
    if (!at.isEmpty())
        view()->router().go(at);
}

void MountedApp::go(const QString& location)
{
    view()->router().go(location);
    // On a timeout this records a failure and returns from go() only; the calling test function
    // runs on.
    QTRY_COMPARE(this->location(), location);
}

bool MountedApp::open(const QString& location, const QString& ready)
{
    view()->router().go(location);
    if (!QTest::qWaitFor([&] { return this->location() == location; }, 5000))
        return false;
    if (!ready.isEmpty()
        && !QTest::qWaitFor(
            [&] {
                auto* w = root->findChild<QWidget*>(ready);
                return w && w->isVisible();
            },
            10000))
        return false;
    QApplication::processEvents();
    return drainEventLoop(4);
}

MountedApp::~MountedApp()
{
    // The root goes first, while the store, the folders and the recorder still exist: members are
    // destroyed after this body.
    root.reset();
    setRoutedContentBuilder({});
}

Scope& MountedApp::scope() const
{
    return static_cast<ScopeHost*>(root->child())->scope();
}

QString MountedApp::location() const
{
    return view()->router().location();
}

void writeSeed(PreferenceStore& prefs, const AppSeed& seed)
{
    runTask(prefs.setBool(QStringLiteral("onboarded"), seed.onboarded));
    if (!seed.language.isEmpty())
        runTask(prefs.setString(QStringLiteral("locale"), seed.language));
    if (!seed.theme.isEmpty())
        runTask(prefs.setString(QStringLiteral("theme"), seed.theme));
    if (seed.place)
        runTask(prefs.setString(QStringLiteral("place"), encodePlace(*seed.place)));
    // Last, so it can overwrite the keys written above.
    if (seed.more)
        seed.more(prefs);
}

std::function<void(PreferenceStore&)> onboardedIn(const QString& language, bool dark)
{
    // The fields left out keep their defaults, so `onboarded` is true. The lambda owns a copy, as
    // it outlives this call.
    const AppSeed seed{language, dark ? QStringLiteral("dark") : QStringLiteral("light")};
    return [seed](PreferenceStore& p) { writeSeed(p, seed); };
}

}  // namespace velu::test
