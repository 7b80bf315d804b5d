#include "core/ui/router/router_view.h"

#include "core/router/router.h"
#include "core/shell/home_shell.h"
#include "core/ui/accessible_role.h"
#include "core/ui/keyboard_focus.h"
#include "core/ui/modal_overlay.h"
#include "core/ui/router/navigator.h"

#include <QTimer>

#include <algorithm>

namespace velu {

RouterView::RouterView(std::shared_ptr<Router> router, Scope& scope, const PageBuilders& builders, QWidget* parent)
    : QStackedWidget(parent), m_router(std::move(router))
{
    setObjectName(QStringLiteral("routerView"));
    // Stacks of pages are layout, not something to read: an unnamed group,
    // which readers pass over where they say a stack's role at each page.
    markGroup(this);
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
    QWidget* focus = window()->focusWidget();
    m_focusOnPage =
        !focus || !focus->isVisible() || !(focus->focusPolicy() & Qt::TabFocus) || Navigator::of(focus) != nullptr;
    std::erase_if(m_openers, [](const Opener& o) { return !o.page; });
    if (m_shownPage && focus && m_shownPage->isAncestorOf(focus) && focus->isVisible()) {
        std::erase_if(m_openers, [this](const Opener& o) { return o.page == m_shownPage; });
        m_openers.push_back({m_shownPage, focus, focus->objectName()});
    }
}

QWidget* RouterView::openerOf(QWidget* page) const
{
    const auto it =
        std::find_if(m_openers.begin(), m_openers.end(), [page](const Opener& o) { return o.page == page; });
    if (it == m_openers.end())
        return nullptr;
    const auto usable = [page](QWidget* w) {
        return w && page->isAncestorOf(w) && w->isVisibleTo(page) && w->isEnabled()
               && (w->focusPolicy() & Qt::TabFocus);
    };
    if (usable(it->control))
        return it->control;
    if (it->key.isEmpty())
        return nullptr;
    for (QWidget* w : page->findChildren<QWidget*>(it->key)) {
        if (usable(w))
            return w;
    }
    return nullptr;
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
    // Once the page is shown and laid out. A page shown again gives the focus
    // to what opened the page over it, even where the toolkit already moved it
    // into the page when the page above went; a new page that put the focus
    // where it wants it (a search field) and an overlay open meanwhile keep it.
    QTimer::singleShot(0, page, [this, page] {
        if (!page->isVisible() || ModalOverlay::topmostIn(page->window()))
            return;
        if (QWidget* opener = openerOf(page)) {
            opener->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The window's focus child: the window may not be active yet.
        if (!page->isAncestorOf(page->window()->focusWidget()))
            focusFirstControl(page);
    });
}

}  // namespace velu
