#pragma once

#include "core/router/route_pages.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QStackedWidget;

namespace velu {

class NavigationBarAndRail;
class Navigator;
class Router;
class Scope;

// The tab frame: the current branch's navigator inside the navigation bar
// (narrow windows) or rail (wide ones). A branch's navigator is created when
// the branch is first shown and kept (with its pages) while other tabs are shown.
// F6 (and Shift+F6) moves the focus between the navigation and the page, back
// to where it was on the page.
class HomeShell : public QWidget {
    Q_OBJECT
public:
    HomeShell(Router& router, Scope& scope, const PageBuilders& builders, QWidget* parent = nullptr);
    ~HomeShell() override;

    // The tab selection of the navigation controls.
    void select(int index);
    int currentIndex() const;
    // None before the branch was first shown.
    Navigator* navigatorOf(int branch) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void follow();
    void switchFocusRegion();

    Router& m_router;
    Scope& m_scope;
    const PageBuilders& m_builders;
    QStackedWidget* m_branches = nullptr;
    std::vector<Navigator*> m_navigators;
    NavigationBarAndRail* m_frame = nullptr;
    QPointer<QWidget> m_pageFocus;
};

}  // namespace velu
