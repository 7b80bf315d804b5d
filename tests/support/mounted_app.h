#pragma once

#include "app.h"
#include "core/router/router_view.h"
#include "support/screen_fixture.h"

#include <QAbstractButton>

#include <functional>
#include <memory>

namespace velu::test {

// The whole application as main mounts it, on folders of its own: the root
// with the router view, a preference store that `seed` fills first, shown at
// 480 × 860. Uninstalls the router view when it goes.
struct MountedApp {
    ScreenFolders folders;
    PreferenceStorePtr prefs = folders.prefs;
    std::unique_ptr<AppRestart> root;

    explicit MountedApp(const std::function<void(PreferenceStore&)>& seed = {});
    ~MountedApp();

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
