#include "core/router/router_view.h"

#include "app.h"
#include "core/router/navigator.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/shell/home_shell.h"
#include "core/ui/keyboard_focus.h"
#include "core/ui/modal_overlay.h"

#include <QTimer>

namespace velu {

RouterView::RouterView(std::shared_ptr<Router> router, Scope& scope, const PageBuilders& builders, QWidget* parent)
    : QStackedWidget(parent), m_router(std::move(router))
{
    setObjectName(QStringLiteral("routerView"));
    // Before the shell and the navigators hear of a change, which may hide
    // the focused page and move the focus on by themselves.
    connect(m_router.get(), &Router::changed, this, &RouterView::noteFocus);
    m_shell = new HomeShell(*m_router, scope, builders, this);
    m_outside = new Navigator(*m_router, scope, builders, this);
    m_outside->setObjectName(QStringLiteral("navigator-outside"));
    addWidget(m_shell);
    addWidget(m_outside);
    connect(m_router.get(), &Router::changed, this, &RouterView::follow);
    follow();
}

RouterView::~RouterView() = default;

QWidget* RouterView::currentPage() const
{
    if (currentWidget() == m_outside)
        return m_outside->topPage();
    const auto* navigator = m_shell->navigatorOf(m_router->lastBranch());
    return navigator ? navigator->topPage() : nullptr;
}

void RouterView::noteFocus()
{
    const QWidget* focus = window()->focusWidget();
    m_focusOnPage = !focus || !focus->isVisible() || !(focus->focusPolicy() & Qt::TabFocus) ||
                    Navigator::of(focus) != nullptr;
}

void RouterView::follow()
{
    m_outside->setEntries(m_router->outsideStack());
    setCurrentWidget(m_router->outsideStack().empty() ? static_cast<QWidget*>(m_shell) : m_outside);
    QWidget* page = currentPage();
    if (page == m_shownPage)
        return;
    m_shownPage = page;
    if (!page || !std::exchange(m_focusOnPage, true))
        return;
    // Once the page is shown and laid out; a page that put the focus where it
    // wants it (a search field) and an overlay open meanwhile keep it.
    QTimer::singleShot(0, page, [page] {
        // The window's focus child: the window may not be active yet.
        if (page->isVisible() && !page->isAncestorOf(page->window()->focusWidget()) &&
            !ModalOverlay::topmostIn(page->window()))
            focusFirstControl(page);
    });
}

void installRouterView()
{
    setRoutedContentBuilder([](Scope& scope, QWidget* parent) -> QWidget* {
        return new RouterView(scope.read(routerProvider), scope, appPageBuilders(), parent);
    });
}

}  // namespace velu
