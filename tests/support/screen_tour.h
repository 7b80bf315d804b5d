#pragma once

#include "features/prayer_times/domain/place.h"
#include "support/mounted_app.h"

#include <QString>

namespace velu::test {

// A place the screen tours save, so the prayer screens have times to show.
Place tourPlace();

// One stop of a tour of the application's screens.
struct Screen {
    QString location;
    QString ready;  // a widget that stands once the screen has its data
};

// Goes to the screen's location in `app` and waits until it stands there, its
// `ready` widget shows and the event loop has settled.
bool openScreen(MountedApp& app, const Screen& screen);

}  // namespace velu::test
