#include "support/screen_tour.h"

#include "core/router/router.h"
#include "support/event_loop.h"

#include <QApplication>
#include <QTest>

namespace velu::test {

Place tourPlace()
{
    return Place{"London", QStringLiteral("لندن"), "United Kingdom", 51.5074, -0.1278, "Europe/London", false};
}

bool openScreen(MountedApp& app, const Screen& screen)
{
    app.view()->router().go(screen.location);
    if (!QTest::qWaitFor([&] { return app.view()->router().location() == screen.location; }, 5000))
        return false;
    if (!screen.ready.isEmpty() && !QTest::qWaitFor([&] {
            auto* w = app.root->findChild<QWidget*>(screen.ready);
            return w && w->isVisible();
        }, 10000))
        return false;
    QApplication::processEvents();
    return drainEventLoop(4);
}

}  // namespace velu::test
