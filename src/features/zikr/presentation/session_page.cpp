/*
 * Switches a stacked layout between a loading page, a not-found page and the session frame.
 * Session changes, clock ticks and today's status arrive through listeners that only request a
 * coalesced refresh. For the session, refresh() then reads the controller's value and picks the
 * page to show. Taps go the other way, from the frame's callback to the controller. The frame is
 * made when the first session arrives and made again when the language changes.
 */
#include "features/zikr/presentation/session_page.h"

#include "core/app/app_lifecycle.h"
#include "core/device/screen_awake.h"
#include "core/haptics/counter_settings.h"
#include "core/router/route_args.h"
#include "core/shell/not_found_page.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/first_focus.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/page_action.h"
#include "core/ui/page_frame.h"
#include "core/ui/progress_ring.h"
#include "features/zikr/application/zikr_today.h"
#include "features/zikr/presentation/session_frame.h"

#include <QEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace velu {

namespace {

// Takes the shared pointer by value so that the coroutine holds its own reference. The page's
// destructor starts this task, and the object must outlive the page until set() finishes.
QCoro::Task<void> setAwake(std::shared_ptr<ScreenAwake> awake, bool on)
{
    co_await awake->set(on);
}

// A plain page with a centred progress indicator.
class LoadingFrame : public PageFrame {
public:
    explicit LoadingFrame(QWidget* parent) : PageFrame(QString(), parent)
    {
        setObjectName(QStringLiteral("zikrSessionLoading"));
        bodyLayout()->addStretch(1);
        bodyLayout()->addWidget(new ProgressRing(40, this), 0, Qt::AlignCenter);
        bodyLayout()->addStretch(1);
    }
};

}  // namespace

SessionPage::SessionPage(Scope& scope, qint64 id, QWidget* parent) : QWidget(parent), m_scope(scope), m_id(id)
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_loading = new LoadingFrame(this);
    m_stack->addWidget(m_loading);

    // The setting is read once, here. A null m_awake records that it was off, so the destructor
    // then has nothing to switch back.
    if (m_scope.read(counterSettingsProvider).keepAwake) {
        m_awake = m_scope.read(screenAwakeProvider);
        spawnBackground(setAwake(m_awake, true), QStringLiteral("keep the screen awake"));
    }
    const std::shared_ptr<AppLifecycle> lifecycle = m_scope.read(appLifecycleProvider);
    connect(lifecycle.get(), &AppLifecycle::hidden, this,
            [this] { spawnBackground(controller().pause(), QStringLiteral("zikr session pause")); });
    connect(lifecycle.get(), &AppLifecycle::shown, this, [this] { controller().resume(); });

    // Each CoalescedRefresh is made before the listener whose callback uses it. The subscriptions
    // are declared after them in the class, so they are destroyed first.
    m_refresh = std::make_unique<CoalescedRefresh>(this, [this] { refresh(); });
    m_session = m_scope.listen(
        sessionControllerProvider(id), [this](const auto&, const auto&) { m_refresh->request(); }, this);
    // Both are read on the next turn: listeners hear of a change while a provider still builds.
    m_clocks = std::make_unique<CoalescedRefresh>(this, [this] {
        if (m_frame)
            m_frame->showClocks();
    });
    m_todayRefresh = std::make_unique<CoalescedRefresh>(this, [this] {
        if (m_frame)
            m_frame->showToday();
    });
    m_tick = m_scope.listen(
        sessionTickProvider, [this](const auto&, const auto&) { m_clocks->request(); }, this);
    m_today = m_scope.listen(
        todayStatusProvider(id), [this](const auto&, const auto&) { m_todayRefresh->request(); }, this);
    // Covers a session that is already loaded. Otherwise the loading page stays, being the first
    // widget in the stack.
    refresh();
}

SessionPage::~SessionPage()
{
    if (m_awake)
        spawnBackground(setAwake(m_awake, false), QStringLiteral("let the screen sleep"));
}

QWidget* SessionPage::fromRoute(Scope& scope, const RouteArgs& args, QWidget* parent)
{
    const std::optional<std::int64_t> id = args.integer(QStringLiteral("id"));
    if (!id)
        return new NotFoundPage(parent);
    return new SessionPage(scope, *id, parent);
}

SessionController& SessionPage::controller()
{
    return m_scope.notifier(sessionControllerProvider(m_id));
}

bool SessionPage::isNotFound() const
{
    // The page stays in the stack once made, so the pointer alone does not tell whether it is
    // showing.
    return m_notFound && m_stack->currentWidget() == m_notFound;
}

bool SessionPage::isLoading() const
{
    return m_stack->currentWidget() == m_loading;
}

void SessionPage::showNotFound()
{
    if (!m_notFound) {
        m_notFound = new NotFoundPage(this);
        m_stack->addWidget(m_notFound);
    }
    m_stack->setCurrentWidget(m_notFound);
}

void SessionPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The frame's texts, digits and chips were made in the language it was
    // built in: a new language gets a new frame, at once.
    if (event->type() == QEvent::LocaleChange && m_frame && languageOf(this) != m_language) {
        m_stack->removeWidget(m_frame);
        m_frame->hide();
        m_frame->deleteLater();
        // Must be null before refresh(), which makes a frame only when there is none. The count is
        // read from the controller again, so it does not depend on the old frame.
        m_frame = nullptr;
        refresh();
    }
}

void SessionPage::refresh()
{
    const AsyncValue<std::optional<SessionView>>& value = m_scope.read(sessionControllerProvider(m_id));
    // An error matters only when there is no value. With neither, the session is still loading and
    // the current page stays.
    if (!value.hasValue()) {
        if (value.hasError())
            showNotFound();
        return;
    }
    const std::optional<SessionView>& view = value.value();
    if (!view) {
        showNotFound();
        return;
    }
    if (!m_frame) {
        Scope* scope = &m_scope;
        const qint64 id = m_id;
        // A tap's failed write shows without "Try again": the next tap writes the whole session.
        m_frame = new SessionFrame(
            m_scope, view->zikr,
            [this, scope, id] {
                runPageAction(this, QStringLiteral("zikr session tap"),
                              scope->notifier(sessionControllerProvider(id)).tap());
            },
            this);
        // A person counting with the keys counts from the first Space.
        if (m_language.isEmpty())
            focusWhenFirstShown(this, m_frame->tapArea());
        // Set after the focus check above, where an empty language marks the first frame. A frame
        // made again for a new language therefore does not ask for the focus.
        m_language = languageOf(this);
        m_stack->addWidget(m_frame);
    }
    // The frame is filled before it becomes the current page, so it never appears empty.
    m_frame->showSession(view->session);
    m_stack->setCurrentWidget(m_frame);
}

}  // namespace velu
