#include "features/quran/presentation/quran_activity_binding.h"

#include "core/app/app_lifecycle.h"
#include "core/audio/quran_player.h"
#include "features/audio/application/playing_record.h"
#include "features/quran/application/quran_activity.h"

#include <QVBoxLayout>

namespace velu {

namespace {

// The tracker's providers open the user database, which may fail; nothing leaves an event handler.
template <class Fn>
void guarded(const char* where, Fn&& fn)
{
    try {
        fn();
    } catch (...) {
        reportUncaughtError(std::current_exception(), QLatin1String(where));
    }
}

}  // namespace

QuranActivityBinding::QuranActivityBinding(Scope& scope, QWidget* child, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_lifecycle(scope.read(appLifecycleProvider))
{
    setObjectName(QStringLiteral("quranActivityBinding"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setChild(child);
    connect(m_lifecycle.get(), &AppLifecycle::hidden, this, &QuranActivityBinding::hidden);
    connect(m_lifecycle.get(), &AppLifecycle::shown, this, &QuranActivityBinding::shown);
    // Both drivers build the player before anything plays, so until then there is nothing to follow.
    scope.whenCreated(quranPlayerProvider, this, [this] { followRecitation(); });
}

QuranActivityBinding::~QuranActivityBinding() = default;

void QuranActivityBinding::setChild(QWidget* child)
{
    if (!child)
        return;
    m_child = child;
    layout()->addWidget(child);
}

void QuranActivityBinding::hidden()
{
    // Without a tracker no reader has counted anything yet: there is no interval to close.
    if (!m_scope.contains(quranActivityTrackerProvider))
        return;
    guarded("QuranActivityBinding.hidden", [this] { m_scope.read(quranActivityTrackerProvider)->appPaused(); });
}

void QuranActivityBinding::shown()
{
    if (!m_scope.contains(quranActivityTrackerProvider))
        return;
    guarded("QuranActivityBinding.shown", [this] { m_scope.read(quranActivityTrackerProvider)->appResumed(); });
}

void QuranActivityBinding::followRecitation()
{
    if (m_following)
        return;
    m_following = true;
    guarded("QuranActivityBinding.follow", [this] {
        m_scope.listen(
            playingProvider, [this](const auto&, const std::optional<PlayingRecord>& next) { heard(next); }, this);
        // A recitation that started playing before this turn opens its interval now.
        if (const std::optional<PlayingRecord>& now = m_scope.read(playingProvider))
            heard(now);
    });
}

void QuranActivityBinding::heard(const std::optional<PlayingRecord>& record)
{
    guarded("QuranActivityBinding.listening", [&] {
        m_scope.read(quranActivityTrackerProvider)
            ->listening(record ? std::optional<int>(record->surah) : std::nullopt);
    });
}

}  // namespace velu
