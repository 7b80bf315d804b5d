/*
 * Supplies one fixed London place and opens a tour stop by passing its two strings to MountedApp.
 */
#include "support/screen_tour.h"

namespace velu::test {

Place tourPlace()
{
    return Place{"London", QStringLiteral("لندن"), "United Kingdom", 51.5074, -0.1278, "Europe/London", false};
}

bool openScreen(MountedApp& app, const Screen& screen)
{
    return app.open(screen.location, screen.ready);
}

}  // namespace velu::test
