#include "support/mounted_app.h"

#include "core/router/router.h"

namespace velu::test {

MountedApp::MountedApp(const std::function<void(PreferenceStore&)>& seed)
{
    installRouterView();
    if (seed)
        seed(*prefs);
    root.reset(mountRoot(prefs));
    root->resize(480, 860);
    root->show();
}

MountedApp::~MountedApp()
{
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

std::function<void(PreferenceStore&)> onboardedIn(const QString& language, bool dark)
{
    return [language, dark](PreferenceStore& p) {
        QCoro::waitFor(p.setBool(QStringLiteral("onboarded"), true));
        QCoro::waitFor(p.setString(QStringLiteral("locale"), language));
        QCoro::waitFor(p.setString(QStringLiteral("theme"), dark ? QStringLiteral("dark") : QStringLiteral("light")));
    };
}

}  // namespace velu::test
