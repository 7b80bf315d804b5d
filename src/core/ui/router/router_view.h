#pragma once

#include "core/router/route_pages.h"

#include <QPointer>
#include <QStackedWidget>

#include <memory>

namespace velu {

class HomeShell;
class Navigator;
class Router;
class Scope;

// The routed content of the root view: the pages outside the shell when
// there are any, else the tab shell. Keeps the router alive while it shows it.
// When a change of location shows another page and the focus was on the
// page it leaves (or nowhere), the focus goes to the new page's first
// control, or, on a page shown again (Back), to the control that opened the
// page above it; a focus elsewhere (the navigation bar) stays.
class RouterView : public QStackedWidget {
    Q_OBJECT
public:
    RouterView(std::shared_ptr<Router> router, Scope& scope, const PageBuilders& builders = appPageBuilders(),
               QWidget* parent = nullptr);
    ~RouterView() override;

    Router& router() const { return *m_router; }
    HomeShell* shell() const { return m_shell; }
    Navigator* outside() const { return m_outside; }
    // The page on top of what is shown.
    QWidget* currentPage() const;

private:
    void follow();
    void noteFocus();

    // The control that had the focus on a page when another page was shown over it.
    struct Opener {
        QPointer<QWidget> page;
        QPointer<QWidget> control;
        QString key;  // the control's object name, to find its replacement in a rebuilt list
    };
    QWidget* openerOf(QWidget* page) const;

    // Whether the focus was on a routed page (or nowhere) before the change.
    bool m_focusOnPage = true;
    QPointer<QWidget> m_shownPage;
    std::vector<Opener> m_openers;

    std::shared_ptr<Router> m_router;
    HomeShell* m_shell = nullptr;
    Navigator* m_outside = nullptr;
};

}  // namespace velu
