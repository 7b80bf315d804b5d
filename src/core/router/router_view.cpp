#include "core/router/router_view.h"

#include "core/router/navigator.h"
#include "core/router/router.h"
#include "core/shell/home_shell.h"

namespace velu {

RouterView::RouterView(std::shared_ptr<Router> router, Scope& scope, const PageBuilders& builders, QWidget* parent)
    : QStackedWidget(parent), m_router(std::move(router))
{
    setObjectName(QStringLiteral("routerView"));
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

void RouterView::follow()
{
    m_outside->setEntries(m_router->outsideStack());
    setCurrentWidget(m_router->outsideStack().empty() ? static_cast<QWidget*>(m_shell) : m_outside);
}

}  // namespace velu
