#pragma once

#include "core/router/route_match.h"

#include <QObject>
#include <QString>

#include <qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velu {

// One page of a stack: which route builds it, with what, and the location it
// stands for (shown again when the pages above it are popped). Entries with
// the same id are the same page: a view keeps its widget while the id stays.
struct PageEntry {
    quint64 id = 0;
    QString route;  // route::notFound for NotFoundPage
    QString location;
    RouteArgs args;
    bool notFound = false;
    QString pageKey;
};

// The router: turns locations into page stacks, one stack outside the shell
// and one per shell branch (created when the branch is first shown, then kept
// as long as the router). Plain state with a change signal; widgets follow it
// (RouterView). Lives on the UI thread.
class Router : public QObject {
    Q_OBJECT
public:
    // Top-level redirect: run for every location, matched or not; a location
    // to go to instead, or none.
    using Redirect = std::function<std::optional<QString>(const QString& location)>;
    // Route-level redirect, given the level's checked parameters; it runs only
    // when they passed the rules. Either form may be set.
    struct RouteRedirect {
        std::function<std::optional<QString>(const RouteArgs&)> sync;
        std::function<QCoro::Task<std::optional<QString>>(const RouteArgs&)> async;
    };
    static constexpr int kRedirectLimit = 5;

    explicit Router(const RouteTable& table, QString initialLocation = QStringLiteral("/"), QObject* parent = nullptr);
    ~Router() override;

    // Hooks are read at each evaluation, so setting them later applies from
    // the next navigation or refresh on.
    void setRedirect(Redirect redirect);
    void setRouteRedirect(const QString& route, RouteRedirect redirect);
    // Navigates to the initial location (done once, by whoever set the hooks).
    void start();

    // Replaces the stack of the location's branch (or the stack outside the
    // shell) with the location's pages; pages that stay the same are kept.
    void go(const QString& location);
    // Puts the location's deepest page on top of the current stack of its branch.
    void push(const QString& location);
    // Puts the location's deepest page on top of the stack that is shown, even
    // when another branch owns the location: a page opened over the one that
    // asked for it, so going back returns there.
    void pushOver(const QString& location);
    // Removes the top page; false when there is none to remove below the root.
    bool pop();
    bool canPop() const;
    // The tab selection: the current branch goes back to its initial location;
    // another branch shows again the stack it had (its initial location the first time).
    void selectBranch(int index);
    // Evaluates the redirects again for the current location (the refresh signal).
    void refresh();
    // Ends pending navigations; the router does nothing more after it.
    void dispose();

    QString location() const { return m_location; }
    // -1 while a page outside the shell is shown.
    int currentBranch() const { return m_shellShown ? m_branch : -1; }
    int lastBranch() const { return m_branch; }
    bool isShellShown() const { return m_shellShown; }
    int branchCount() const { return int(m_table.branches.size()); }
    QString initialLocationOf(int branch) const;
    // Pages outside the shell (welcome, the error page); shown when not empty.
    const std::vector<PageEntry>& outsideStack() const { return m_outside; }
    // The pages of a branch; none before the branch was first shown.
    const std::vector<PageEntry>* branchStack(int branch) const;
    const std::vector<PageEntry>& currentStack() const;
    bool isNavigating() const { return m_pending > 0; }

Q_SIGNALS:
    // Location, stacks or branch changed.
    void changed();

private:
    enum class Mode { Go, Push, PushOver, Refresh };
    struct Resolved {
        QString location;
        std::optional<RouteMatch> match;  // none: the error page alone
    };

    QCoro::Task<void> navigate(QString location, Mode mode);
    QCoro::Task<Resolved> resolve(QString location);
    void apply(const Resolved& resolved, Mode mode);
    std::vector<PageEntry> entriesFor(const Resolved& resolved, const std::vector<PageEntry>& keep);
    PageEntry entryOf(const MatchedLevel& level);
    void setLocation(const QString& location);

    const RouteTable& m_table;
    QString m_initialLocation;
    Redirect m_redirect;
    std::map<QString, RouteRedirect> m_routeRedirects;

    std::vector<PageEntry> m_outside;
    bool m_shellBelowOutside = false;  // outside pages were pushed over the shell
    std::vector<std::optional<std::vector<PageEntry>>> m_branches;
    int m_branch = 0;
    bool m_shellShown = false;
    QString m_location;
    quint64 m_nextId = 1;
    quint64 m_generation = 0;
    int m_pending = 0;
    bool m_refreshQueued = false;
    bool m_disposed = false;
    std::shared_ptr<const void> m_alive = std::make_shared<char>();
};

}  // namespace velu
