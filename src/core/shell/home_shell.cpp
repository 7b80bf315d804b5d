/*
 * Shows the router's branches inside a frame with the navigation bar or rail. Control runs in a
 * circle: a selected tab goes to the router, and the router's changed signal comes back to follow,
 * which brings the navigators, the visible branch and the marked tab into line. The shell holds no
 * navigation state of its own, only one navigator slot per branch, filled on first show, and the
 * page control that last had the focus.
 */
#include "core/shell/home_shell.h"

#include "core/router/router.h"
#include "core/shell/navigation_items.h"
#include "core/ui/accessible_role.h"
#include "core/ui/keyboard_focus.h"
#include "core/ui/modal_overlay.h"
#include "core/ui/navigation_bar.h"
#include "core/ui/router/navigator.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velu {

HomeShell::HomeShell(Router& router, Scope& scope, const PageBuilders& builders, QWidget* parent)
    : QWidget(parent)
    , m_router(router)
    , m_scope(scope)
    , m_builders(builders)
    , m_navigators(router.branchCount(), nullptr)
{
    setObjectName(QStringLiteral("homeShell"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_frame = new NavigationBarAndRail(navigationItems(AppLocalizations::of(this)), this);
    column->addWidget(m_frame);
    m_branches = new QStackedWidget;
    m_branches->setObjectName(QStringLiteral("branches"));
    // Stacks of pages are layout, not something to read: an unnamed group,
    // which readers pass over where they say a stack's role at each page.
    markGroup(m_branches);
    m_frame->setContent(m_branches);
    connect(m_frame, &NavigationBarAndRail::tabSelected, this, &HomeShell::select);
    connect(&m_router, &Router::changed, this, &HomeShell::follow);
    // There are only two focus regions, so forward and backward lead to the same place and share
    // one handler.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_F6), QKeySequence(Qt::SHIFT | Qt::Key_F6)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &HomeShell::switchFocusRegion);
    }
    // The router may have navigated before this connection was made, so its present state is taken
    // over here.
    follow();
}

// Moves the focus from the page to the current navigation destination, or from the navigation back
// to the page. Focus that is in neither, or nowhere, goes to the navigation.
void HomeShell::switchFocusRegion()
{
    // A sheet or dialog keeps the keys to itself.
    if (ModalOverlay::topmostIn(window()))
        return;
    NavigationControl* navigation = m_frame->showsRail() ? static_cast<NavigationControl*>(m_frame->rail())
                                                         : static_cast<NavigationControl*>(m_frame->bar());
    const Navigator* navigator = navigatorOf(currentIndex());
    QWidget* page = navigator ? navigator->topPage() : nullptr;
    QWidget* focus = window()->focusWidget();
    if (navigation && !(focus && navigation->isAncestorOf(focus))) {
        // Remembered for the way back, and only if it lies in the top page; otherwise the earlier
        // control stays noted.
        if (page && focus && page->isAncestorOf(focus))
            m_pageFocus = focus;
        if (NavigationDestination* current = navigation->destination(navigation->currentIndex()))
            current->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    if (!page)
        return;
    // The remembered control may belong to a page since covered or replaced, be disabled, or be
    // scrolled out of view. In those cases the first shown control of the page takes the focus.
    if (m_pageFocus && page->isAncestorOf(m_pageFocus) && m_pageFocus->isEnabled()
        && !m_pageFocus->visibleRegion().isEmpty())
        m_pageFocus->setFocus(Qt::ShortcutFocusReason);
    else
        focusFirstShownControl(page, Qt::ShortcutFocusReason);
}

HomeShell::~HomeShell() = default;

// Only asks: a redirect may lead elsewhere, so the visible branch is set in follow once the router
// has decided.
void HomeShell::select(int index)
{
    m_router.selectBranch(index);
}

int HomeShell::currentIndex() const
{
    // The last branch rather than currentBranch(), which is -1 while an outside page is shown and
    // would leave no tab to mark.
    return m_router.lastBranch();
}

Navigator* HomeShell::navigatorOf(int branch) const
{
    return branch >= 0 && branch < int(m_navigators.size()) ? m_navigators[branch] : nullptr;
}

void HomeShell::follow()
{
    const int current = m_router.lastBranch();
    for (int b = 0; b < int(m_navigators.size()); ++b) {
        const auto* stack = m_router.branchStack(b);
        if (!stack)
            continue;
        // Created on first show only: a branch whose stack exists but was never current waits.
        if (!m_navigators[b] && !(b == current && m_router.isShellShown()))
            continue;
        if (!m_navigators[b]) {
            m_navigators[b] = new Navigator(m_router, m_scope, m_builders, m_branches);
            m_navigators[b]->setObjectName(QStringLiteral("navigator-%1").arg(b));
            m_branches->addWidget(m_navigators[b]);
        }
        // Hidden branches that already have a navigator are updated too, so they are current when
        // shown again.
        m_navigators[b]->setEntries(*stack);
    }
    // Without a navigator for this branch, as when the first page lies outside the shell, the
    // stacked widget stays as it is.
    if (auto* navigator = navigatorOf(current))
        m_branches->setCurrentWidget(navigator);
    m_frame->setCurrentIndex(current);
}

void HomeShell::changeEvent(QEvent* event)
{
    // The item labels were read for the old language, so they are built again.
    if (event->type() == QEvent::LocaleChange)
        m_frame->setItems(navigationItems(AppLocalizations::of(this)));
    QWidget::changeEvent(event);
}

}  // namespace velu
