#pragma once

#include "core/router/route_pages.h"
#include "core/router/router.h"

#include <QPointer>
#include <QStackedWidget>

#include <map>

namespace velu {

// Shows one page stack of the router: builds a page for each entry it has not
// seen, keeps the pages of entries that stay (with their state), drops the
// others, and shows the top one. Owns its pages.
class Navigator : public QStackedWidget {
    Q_OBJECT
public:
    Navigator(Router& router, Scope& scope, const PageBuilders& builders, QWidget* parent = nullptr);
    ~Navigator() override;

    void setEntries(const std::vector<PageEntry>& entries);

    // Bottom first.
    QList<QWidget*> pages() const;
    QWidget* topPage() const;
    bool hasPageBelow(const QWidget* page) const;
    // The back control of a page.
    void popPage();

    // The navigator a page lives in, or none.
    static Navigator* of(const QWidget* widget);
    // Whether `page` (or the page it lies in) was built under another page of
    // its location, as "/quran/2" under "/quran/2/200": the person did not
    // open it, and meets it only when the pages above it are popped.
    static bool wasBuiltBelow(const QWidget* page);

private:
    QWidget* build(const PageEntry& entry);

    Router& m_router;
    Scope& m_scope;
    const PageBuilders& m_builders;
    std::vector<std::pair<quint64, QPointer<QWidget>>> m_pages;
};

}  // namespace velu
