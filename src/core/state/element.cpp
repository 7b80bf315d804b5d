/*
 * Runs the life cycle of a provider's element: built on demand, torn down when a dependency
 * changes, disposed once for good. A change goes from notifyDependents through a dependent's
 * dependencyChanged to invalidate, which rebuilds at once when observed and otherwise leaves it to
 * the next ensureBuilt. Requests arriving during a build are kept as flags and carried out after
 * it. Dependency links are raw pointers held on both sides, so both must be removed together.
 */
#include "core/state/element.h"

#include "core/state/scope.h"

#include <QCoreApplication>
#include <QTimer>

namespace velu {

std::optional<std::chrono::milliseconds> defaultRetry(int retryCount, const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::logic_error&) {
        return std::nullopt;
    } catch (...) {
    }
    if (retryCount >= 10)
        return std::nullopt;
    const int shift = std::min(retryCount, 5);
    // The shift is capped at 5: counts 0, 1 and 2 wait 200, 400 and 800 ms, counts 5 to 9 wait
    // 6400 ms.
    return std::chrono::milliseconds(200 << shift);
}

std::optional<std::chrono::milliseconds> neverRetry(int, const std::exception_ptr&)
{
    return std::nullopt;
}

ElementBase::ElementBase(Scope& scope, const ProviderBase& provider)
    : m_scope(scope), m_provider(provider), m_elementAlive(std::make_shared<char>())
{
}

ElementBase::~ElementBase() = default;

void ElementBase::ensureBuilt()
{
    if (m_disposed)
        throw ProviderDisposedError("provider " + m_provider.name().toStdString() + " was disposed");
    // Being asked for again while the first build still runs means the provider reads itself,
    // directly or through others.
    if (m_building && !m_built)
        throw std::logic_error("circular dependency on provider " + m_provider.name().toStdString());
    if (!m_built)
        build();
}

void ElementBase::build()
{
    m_building = true;
    m_buildAlive = std::make_shared<char>();
    m_ref = std::make_shared<Ref>(this, AliveToken(m_buildAlive));
    // The local copy keeps the Ref alive through performBuild even if m_ref is reset meanwhile.
    const auto ref = m_ref;
    try {
        performBuild(ref);
    } catch (...) {
        m_building = false;
        // A failed build counts as built, so ensureBuilt does not run it again until invalidate.
        m_built = true;
        tellHeldListeners();
        throw;
    }
    m_building = false;
    m_built = true;
    tellHeldListeners();
    if (m_notifyAfterBuild) {
        m_notifyAfterBuild = false;
        notifyDependents();
    }
    if (m_rebuildAfterBuild) {
        m_rebuildAfterBuild = false;
        invalidate();
    }
}

void ElementBase::teardown()
{
    // The token expires before the hooks run, so work started by this build already sees that it
    // is over.
    m_buildAlive.reset();
    m_ref.reset();
    auto hooks = std::move(m_disposeHooks);
    m_disposeHooks.clear();
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
        try {
            (*it)();
        } catch (...) {
            reportUncaughtError(std::current_exception(), QStringLiteral("dispose of ") + m_provider.name());
        }
    }
    const auto dependencies = std::move(m_dependencies);
    m_dependencies.clear();
    for (ElementBase* dependency : dependencies) {
        // Unlink first: hasObservers would otherwise still count this element and the dependency
        // would not be scheduled for disposal.
        dependency->m_dependents.erase(this);
        dependency->maybeAutoDispose();
    }
}

void ElementBase::invalidate()
{
    if (m_disposed)
        return;
    if (m_building) {
        m_rebuildAfterBuild = true;
        return;
    }
    teardown();
    m_built = false;
    if (hasObservers()) {
        try {
            build();
        } catch (...) {
            reportUncaughtError(std::current_exception(), QStringLiteral("rebuild of ") + m_provider.name());
        }
    }
}

void ElementBase::dispose()
{
    if (m_disposed)
        return;
    teardown();
    m_disposed = true;
    m_built = false;
    // Dependents are unlinked, not told; their later teardown would otherwise follow a pointer to
    // this element.
    for (ElementBase* dependent : m_dependents)
        dependent->m_dependencies.erase(this);
    m_dependents.clear();
    m_elementAlive.reset();
    disposeValue();
}

void ElementBase::notifyDependents()
{
    if (m_building) {
        m_notifyAfterBuild = true;
        return;
    }
    // A rebuilding dependent removes and adds itself in m_dependents, so the loop runs over a
    // copy; the count check skips those that dropped out meanwhile.
    const auto dependents = m_dependents;
    for (ElementBase* dependent : dependents) {
        if (m_dependents.count(dependent))
            dependent->dependencyChanged();
    }
}

void ElementBase::dependencyChanged()
{
    if (m_building) {
        m_rebuildAfterBuild = true;
        return;
    }
    invalidate();
}

void ElementBase::listenerRemoved()
{
    --m_listenerCount;
    maybeAutoDispose();
}

void ElementBase::maybeAutoDispose()
{
    if (m_provider.autoDispose() && !hasObservers() && !m_disposed)
        m_scope.scheduleAutoDispose(&m_provider);
}

void ElementBase::scheduleRetry(const std::exception_ptr& error)
{
    const RetryRule& rule = m_provider.retryRule();
    const auto delay = rule ? rule(m_retryCount, error) : defaultRetry(m_retryCount, error);
    if (!delay || !QCoreApplication::instance())
        return;
    ++m_retryCount;
    // The token belongs to the current build: if the element is rebuilt or disposed before the
    // timer fires, the retry does nothing and does not touch this.
    AliveToken build = buildToken();
    QTimer::singleShot(*delay, QCoreApplication::instance(), [this, build] {
        if (build.alive())
            invalidate();
    });
}

}  // namespace velu
