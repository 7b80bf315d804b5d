#include "app.h"
#include "core/app/licenses.h"
#include "core/audio/audio_session.h"
#include "core/notifications/notification_facility.h"
#include "core/prefs/preference_store.h"
#include "core/router/router_view.h"
#include "core/theme/fonts.h"

#include <QApplication>
#include <QLoggingCategory>

#include <exception>

namespace {
Q_LOGGING_CATEGORY(lcEntry, "velu.main")
}  // namespace

// The application entry, called by the engine once its QApplication exists.
// The arguments the host forwards are not read. Returns the root widget, which
// the engine places in its view, or null when start-up failed: an exception
// must not cross the C interface into the engine, which reports the null root.
extern "C" Q_DECL_EXPORT void* velu_main(int argc, const char* const* argv)
{
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    try {
        // The reading fonts follow after the first frame (VeluApp).
        velu::registerInterfaceFonts();
        velu::registerVeluLicenses();
        velu::initBackgroundAudio();
        // The notification facility's native library; a failure only goes to the debug output.
        velu::NotificationFacility::instance().registerPlugin();
        auto prefs = velu::PreferenceStore::openDefault();
        velu::installRouterView();
        return velu::mountRoot(prefs);
    } catch (const std::exception& e) {
        qCCritical(lcEntry) << "start-up failed:" << e.what();
    } catch (...) {
        qCCritical(lcEntry) << "start-up failed";
    }
    return nullptr;
}
