#include "app.h"
#include "core/app/licenses.h"
#include "core/audio/audio_session.h"
#include "core/notifications/notification_facility.h"
#include "core/platform/session_bus.h"
#include "core/prefs/preference_store.h"
#include "core/state/state.h"
#include "core/theme/fonts.h"
#include "core/ui/router/router_view.h"
#include "features/audio/data/audio_cache.h"
#include "features/prayer_times/domain/hijri.h"

#include <QApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QVBoxLayout>

#include <exception>
#include <utility>

#include <qcorotimer.h>

namespace {
Q_LOGGING_CATEGORY(lcEntry, "velu.main")

// Begins on the event loop's first turn, so start-up goes on at once. (A named
// function: GCC 12 emits a coroutine lambda in an extern "C" function twice.)
QCoro::Task<void> purgeExpiredAudio(std::shared_ptr<velu::AudioCache> cache)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await cache->purgeExpired();
}

// The root the engine places in its view, and the host in its window. The
// application is built inside it on its first polish, when it already sits in
// its final window: a filled tree moved into a window is restyled whole (once
// by the engine's view, once more by the host's window).
class DeferredRoot : public QWidget {
public:
    explicit DeferredRoot(velu::PreferenceStorePtr prefs) : m_prefs(std::move(prefs))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Polish && m_prefs)
            build();
        return QWidget::event(event);
    }

private:
    void build()
    {
        const auto prefs = std::exchange(m_prefs, nullptr);
        try {
            QWidget* app = velu::mountRoot(prefs, this);
            layout()->addWidget(app);
            // Focus reaches the application as when it was the root itself.
            app->setFocusPolicy(focusPolicy());
            setFocusProxy(app);
            if (hasFocus())
                app->setFocus();
        } catch (const std::exception& e) {
            qCCritical(lcEntry) << "start-up failed:" << e.what();
        } catch (...) {
            qCCritical(lcEntry) << "start-up failed";
        }
    }

    velu::PreferenceStorePtr m_prefs;
};
}  // namespace

// The application entry, called by the engine once its QApplication exists.
// The arguments the host forwards are not read. Returns the root widget, which
// the engine places in its view, or null when start-up failed: an exception
// must not cross the C interface into the engine, which reports the null root.
// The widgets themselves are built on the root's first polish (DeferredRoot).
extern "C" Q_DECL_EXPORT void* velu_main(int argc, const char* const* argv)
{
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    try {
#ifndef Q_OS_WIN
        // First: the first widget texts wait for the session bus.
        velu::sessionBusReady();
#endif
        // The home header and banner show the Hijri date in the first frame.
        velu::prepareHijriConverter();
        // The reading fonts follow after the first frame (VeluApp).
        velu::registerInterfaceFonts();
        velu::registerVeluLicenses();
        velu::initBackgroundAudio();
        // Expired recitation audio goes at every start; nothing waits for it or sees it fail.
        velu::spawn(purgeExpiredAudio(std::make_shared<velu::AudioCache>()), QStringLiteral("AudioCache.purgeExpired"));
        // The notification facility's native library; a failure only goes to the debug output.
        velu::NotificationFacility::instance().registerPlugin();
        auto prefs = velu::PreferenceStore::openDefault();
        velu::installRouterView();
        return new DeferredRoot(prefs);
    } catch (const std::exception& e) {
        qCCritical(lcEntry) << "start-up failed:" << e.what();
    } catch (...) {
        qCCritical(lcEntry) << "start-up failed";
    }
    return nullptr;
}
