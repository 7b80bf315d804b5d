/*
 * Turns requested locations into page stacks and announces each result through changed(). go,
 * push, pushOver and refresh start navigate, which awaits resolve to settle redirects and match
 * the route table, then lets apply edit the stacks. pop, and selectBranch for a kept stack, edit
 * them directly. Since a route hook may be awaited, m_generation numbers the requests: a result
 * that returns under an older number is dropped, though m_pending counts it until then.
 */
#include "core/router/router.h"

#include "core/state/state.h"

#include <QLoggingCategory>

namespace velu {

Q_LOGGING_CATEGORY(lcRouter, "velu.router")

Router::Router(const RouteTable& table, QString initialLocation, QObject* parent)
    : QObject(parent), m_table(table), m_initialLocation(std::move(initialLocation)), m_branches(table.branches.size())
{
}

Router::~Router()
{
    dispose();
}

void Router::setRedirect(Redirect redirect)
{
    m_redirect = std::move(redirect);
}

void Router::setRouteRedirect(const QString& route, RouteRedirect redirect)
{
    m_routeRedirects[route] = std::move(redirect);
}

void Router::start()
{
    go(m_initialLocation);
}

void Router::dispose()
{
    // The flag stops new navigations at their first step; the new generation makes those still
    // awaiting a hook drop their result when they resume.
    m_disposed = true;
    ++m_generation;
}

QString Router::initialLocationOf(int branch) const
{
    if (branch < 0 || branch >= branchCount())
        return m_initialLocation;
    return m_table.branches[branch].initialLocation;
}

const std::vector<PageEntry>* Router::branchStack(int branch) const
{
    if (branch < 0 || branch >= branchCount() || !m_branches[branch])
        return nullptr;
    return &*m_branches[branch];
}

const std::vector<PageEntry>& Router::currentStack() const
{
    // Static, so that a reference to an empty stack can be returned before the first navigation
    // lands.
    static const std::vector<PageEntry> none;
    if (!m_outside.empty())
        return m_outside;
    const auto* stack = branchStack(m_branch);
    return stack ? *stack : none;
}

void Router::go(const QString& location)
{
    spawn(navigate(location, Mode::Go), QStringLiteral("Router::go"));
}

void Router::push(const QString& location)
{
    spawn(navigate(location, Mode::Push), QStringLiteral("Router::push"));
}

void Router::pushOver(const QString& location)
{
    spawn(navigate(location, Mode::PushOver), QStringLiteral("Router::pushOver"));
}

void Router::refresh()
{
    if (m_location.isEmpty())
        return;
    // A navigation waiting for a redirect evaluates the gate again when it lands;
    // refreshing now would drop it.
    if (m_pending > 0) {
        // One flag is enough: several refreshes asked for while waiting become a single one.
        m_refreshQueued = true;
        return;
    }
    spawn(navigate(m_location, Mode::Refresh), QStringLiteral("Router::refresh"));
}

bool Router::canPop() const
{
    // A lone outside page can be popped only if it was pushed over the shell; one reached by go is
    // a root and stays.
    if (!m_outside.empty())
        return m_outside.size() > 1 || m_shellBelowOutside;
    const auto* stack = branchStack(m_branch);
    return stack && stack->size() > 1;
}

bool Router::pop()
{
    if (m_disposed || !canPop())
        return false;
    // A pop ends whatever navigation is still waiting for a redirect.
    ++m_generation;
    if (!m_outside.empty()) {
        m_outside.pop_back();
        // The last outside page is gone, so the shell shows again with m_branch as it was when the
        // page was pushed.
        if (m_outside.empty()) {
            m_shellBelowOutside = false;
            m_shellShown = true;
        }
    } else {
        m_branches[m_branch]->pop_back();
    }
    setLocation(currentStack().back().location);
    return true;
}

void Router::selectBranch(int index)
{
    if (m_disposed || index < 0 || index >= branchCount())
        return;
    const auto* stack = branchStack(index);
    // Choosing the tab already on show resets it. While an outside page covers the shell
    // m_shellShown is false, so choosing the same tab brings its kept stack back instead.
    if ((m_shellShown && index == m_branch) || !stack || stack->empty()) {
        go(initialLocationOf(index));
        return;
    }
    // Showing a kept stack again is a navigation too: the gate may still turn it away.
    const QString target = stack->back().location;
    if (m_redirect) {
        const auto redirected = m_redirect(target);
        if (redirected && *redirected != target) {
            go(*redirected);
            return;
        }
    }
    // Outdates any navigation still waiting for a hook, which would otherwise land later and
    // replace the tab just chosen.
    ++m_generation;
    m_outside.clear();
    m_shellBelowOutside = false;
    m_shellShown = true;
    m_branch = index;
    setLocation(target);
}

QCoro::Task<void> Router::navigate(QString location, Mode mode)
{
    if (m_disposed)
        co_return;
    const quint64 generation = ++m_generation;
    // Members must not be touched after the await unless this token still holds, because the
    // router may be destroyed while a hook runs.
    AliveToken alive(m_alive);
    ++m_pending;
    Resolved resolved;
    std::exception_ptr error;
    try {
        resolved = co_await resolve(location);
    } catch (...) {
        // Kept until the end, so that a failing hook still lowers m_pending and lets a queued
        // refresh run before the error is passed on.
        error = std::current_exception();
    }
    if (!alive)
        co_return;
    --m_pending;
    // A later navigation (or the router's end) wins over this one.
    if (!error && generation == m_generation && !m_disposed)
        apply(resolved, mode);
    // A refresh that came while redirects were awaited runs once they are all done.
    if (m_refreshQueued && m_pending == 0 && !m_disposed) {
        // Cleared before the call: the nested navigate reaches this same check, and a flag still
        // set would start refresh after refresh.
        m_refreshQueued = false;
        refresh();
    }
    if (error)
        std::rethrow_exception(error);
}

// Repeats until no hook names another location. Each round runs the top-level redirect first, then
// matches, then asks the route hooks in level order, where the first answer wins. A redirect
// starts a new round, so its target passes the top-level redirect too.
QCoro::Task<Router::Resolved> Router::resolve(QString location)
{
    AliveToken alive(m_alive);
    const QString requested = location;
    int redirects = 0;
    auto redirectTo = [&](const QString& next) {
        ++redirects;
        location = next;
        // With a limit of 5, five redirects are followed and the sixth ends the loop; two hooks
        // sending "/a" and "/b" to each other stop there.
        return redirects > kRedirectLimit;
    };
    for (;;) {
        if (m_redirect) {
            const auto next = m_redirect(location);
            if (next && *next != location) {
                if (redirectTo(*next))
                    break;
                continue;
            }
        }
        const auto parsed = Location::parse(location);
        // Text that does not parse is kept as given; a parsed location without a match is returned
        // in its toString form.
        if (!parsed)
            co_return Resolved{location, std::nullopt};
        auto match = matchLocation(m_table, *parsed);
        if (!match)
            co_return Resolved{parsed->toString(), std::nullopt};

        std::optional<QString> next;
        for (const MatchedLevel& level : match->levels) {
            const auto it = m_routeRedirects.find(level.route);
            // Hooks take checked arguments, so a level whose parameters failed its rules has none
            // to offer.
            if (level.notFound || it == m_routeRedirects.end())
                continue;
            // Copy: the hook may be replaced while it is awaited.
            const RouteRedirect hook = it->second;
            if (hook.sync)
                next = hook.sync(level.args);
            if (!next && hook.async) {
                next = co_await hook.async(level.args);
                // The next steps read members. The empty result is never applied, since navigate
                // finds its own token dead as well.
                if (!alive)
                    co_return Resolved{};
            }
            if (next)
                break;
        }
        // A hook that answers with the current location counts as no redirect, which keeps it from
        // looping on itself.
        if (!next || *next == location)
            co_return Resolved{parsed->toString(), std::move(match)};
        if (redirectTo(*next))
            break;
    }
    // The error page stands for the location asked for, so a refresh finds the same chain.
    qCWarning(lcRouter) << "more than" << kRedirectLimit << "redirects from" << requested;
    co_return Resolved{requested, std::nullopt};
}

PageEntry Router::entryOf(const MatchedLevel& level)
{
    // The id 0 is a placeholder; entriesFor gives the real one.
    return PageEntry{0,
                     level.notFound ? route::notFound : level.route,
                     level.location,
                     level.args,
                     level.notFound,
                     level.notFound ? QString() : level.pageKey};
}

std::vector<PageEntry> Router::entriesFor(const Resolved& resolved, const std::vector<PageEntry>& keep)
{
    std::vector<PageEntry> entries;
    if (!resolved.match) {
        entries.push_back(PageEntry{0, route::notFound, resolved.location, {}, true, {}});
    } else {
        for (const MatchedLevel& level : resolved.match->levels)
            entries.push_back(entryOf(level));
    }
    // Pages that stay the same from the bottom up keep their identity (and widgets).
    bool same = true;
    // Once one entry differs, all above it get new ids, even if they match. With kept ids 4, 7, 9,
    // m_nextId at 12 and a change in the second entry, the result is 4, 12, 13.
    for (size_t i = 0; i < entries.size(); ++i) {
        PageEntry& e = entries[i];
        same = same && i < keep.size() && keep[i].route == e.route && keep[i].location == e.location
               && keep[i].args == e.args && keep[i].notFound == e.notFound;
        e.id = same ? keep[i].id : m_nextId++;
    }
    return entries;
}

void Router::apply(const Resolved& resolved, Mode mode)
{
    // An unchanged refresh emits nothing. One that was redirected goes on below and replaces the
    // stack as go does.
    if (mode == Mode::Refresh && resolved.location == m_location)
        return;
    // A location that matches nothing counts as outside the shell, so its error page goes to the
    // outside stack.
    const bool inShell = resolved.match && resolved.match->branch >= 0;
    if (mode == Mode::PushOver && inShell && m_shellShown && m_outside.empty() && !currentStack().empty()) {
        // m_branch stays as it is, so the page joins the shown stack whichever branch owns it. The
        // empty keep list gives it a new id, even when the same location is already in the stack.
        m_branches[m_branch]->push_back(entriesFor(resolved, {}).back());
        setLocation(resolved.location);
        return;
    }
    const bool pushing = (mode == Mode::Push || mode == Mode::PushOver) && !currentStack().empty();

    if (!inShell) {
        if (pushing) {
            // Recorded for the first outside page only. By the second, m_shellShown is already
            // false, and reading it again would lose the way back to the shell.
            if (m_outside.empty())
                m_shellBelowOutside = m_shellShown;
            auto entries = entriesFor(resolved, {});
            m_outside.push_back(entries.back());
        } else {
            m_outside = entriesFor(resolved, m_outside);
            m_shellBelowOutside = false;
        }
        m_shellShown = false;
        setLocation(resolved.location);
        return;
    }

    const int branch = resolved.match->branch;
    auto& stack = m_branches[branch];
    // A push onto a branch with no pages yet opens the whole location there.
    if ((mode == Mode::Push || mode == Mode::PushOver) && stack && !stack->empty()) {
        auto entries = entriesFor(resolved, {});
        stack->push_back(entries.back());
    } else {
        // The old pages are passed in so that unchanged ones at the bottom keep their ids.
        stack = entriesFor(resolved, stack.value_or(std::vector<PageEntry>{}));
    }
    // Showing a branch discards the outside pages, so a later pop cannot return to them.
    m_outside.clear();
    m_shellBelowOutside = false;
    m_shellShown = true;
    m_branch = branch;
    setLocation(resolved.location);
}

// Must come last in a change: listeners read the stacks and flags from within the signal. It is
// emitted even for an equal location, as the stack may differ.
void Router::setLocation(const QString& location)
{
    m_location = location;
    Q_EMIT changed();
}

}  // namespace velu
