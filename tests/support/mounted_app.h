#pragma once

#include "app.h"
#include "core/ui/router/router_view.h"
#include "features/prayer_times/domain/place.h"
#include "support/fake_notifications.h"
#include "support/screen_fixture.h"

#include <QAbstractButton>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velu::test {

// What the preference store holds when the application mounts.
struct AppSeed {
    QString language;                            // "locale" ("en", "ar", "ur"); empty leaves the device's
    QString theme;                               // "theme" ("light", "dark", "beige", ...); empty leaves the default
    bool onboarded = true;                       // past the welcome pages
    std::optional<Place> place;                  // the saved place, so the prayer screens have times
    std::function<void(PreferenceStore&)> more;  // anything else the test stores first
    std::vector<Override> overrides;             // providers the test puts in place (a fake location)
};

// Writes `seed` into `prefs`.
void writeSeed(PreferenceStore& prefs, const AppSeed& seed);

// Where a MountedApp's notifications go: to the process's facility when the
// test has loaded the native library, else to the recorder; or to the
// recorder in any case, for a test that scripts what the service answers.
enum class AppNotificationsTo { facilityWhenLoaded, recorder };

// The whole application as main mounts it, on folders of its own: the root
// with the router view, a preference store that `seed` fills first, shown at
// 480 × 860. Its notifications go where `to` says; the recorder,
// `notifications`, permits them (as the desktop does). Uninstalls the router
// view when it goes.
struct MountedApp {
    ScreenFolders folders;
    PreferenceStorePtr prefs = folders.prefs;
    std::shared_ptr<FakeNotifications> notifications;
    std::unique_ptr<AppRestart> root;

    explicit MountedApp(const std::function<void(PreferenceStore&)>& seed = {},
                        AppNotificationsTo to = AppNotificationsTo::facilityWhenLoaded,
                        std::vector<Override> overrides = {});
    // Mounts on a store holding `seed`, and goes to `at` when one is given.
    explicit MountedApp(const AppSeed& seed, const QString& at = {});
    ~MountedApp();

    // Goes to `location` and fails the test unless the router comes to stand there.
    void go(const QString& location);
    // Goes to `location` and waits until the router stands there, the widget
    // named `ready` (when given) shows and the event loop has settled.
    bool open(const QString& location, const QString& ready = {});

    Scope& scope() const;
    RouterView* view() const { return root->findChild<RouterView*>(); }
    QString location() const;
    QWidget* page() const { return view()->currentPage(); }
    // What VELU_FIND searches under: the whole window.
    const QObject* searchRoot() const { return root.get(); }
    // Whether a widget named `key` stands (for waiting on one to go).
    template <class T = QWidget>
    bool has(const QString& key) const
    {
        return root->findChild<T*>(key) != nullptr;
    }
};

// A seed for MountedApp: past the welcome pages, in `language` ("en", "ar",
// "ur") on the light or dark theme.
std::function<void(PreferenceStore&)> onboardedIn(const QString& language, bool dark);

}  // namespace velu::test
