#include "app.h"
#include "core/app/licenses.h"
#include "core/audio/audio_session.h"
#include "core/notifications/notification_facility.h"
#include "core/prefs/preference_store.h"
#include "core/router/router_view.h"
#include "core/theme/fonts.h"

#include <QApplication>

// The application entry, called by the engine once its QApplication exists.
// The arguments the host forwards are not read. Returns the root widget, which
// the engine places in its view.
extern "C" Q_DECL_EXPORT void* velu_main(int argc, const char* const* argv)
{
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    // The reading fonts follow after the first frame (VeluApp).
    velu::registerInterfaceFonts();
    velu::registerVeluLicenses();
    velu::initBackgroundAudio();
    // The notification facility's native library; a failure only goes to the debug output.
    velu::NotificationFacility::instance().registerPlugin();
    auto prefs = velu::PreferenceStore::openDefault();
    velu::installRouterView();
    return velu::mountRoot(prefs);
}
