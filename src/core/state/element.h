#pragma once

#include "core/state/errors.h"

#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QObject;

namespace velu {

class Scope;
class Ref;
class ElementBase;

enum class Lifetime { KeepAlive, AutoDispose };
inline constexpr Lifetime AutoDispose = Lifetime::AutoDispose;
inline constexpr Lifetime KeepAlive = Lifetime::KeepAlive;

// Decides whether a failed asynchronous provider is built again: given how many
// retries came before and the error, the delay before the next build, or none.
using RetryRule = std::function<std::optional<std::chrono::milliseconds>(int retryCount, const std::exception_ptr&)>;

// 200 ms doubling up to 6.4 s, at most 10 times; programming errors
// (std::logic_error and its kin, such as UnsupportedError) are final.
std::optional<std::chrono::milliseconds> defaultRetry(int retryCount, const std::exception_ptr& error);
std::optional<std::chrono::milliseconds> neverRetry(int retryCount, const std::exception_ptr& error);

struct ProviderOptions {
    Lifetime lifetime = Lifetime::KeepAlive;
    RetryRule retry = {};  // empty: the container's default rule
};

// A token that stays alive as long as what handed it out (an element, one build
// of it, a scope). Asynchronous work checks it after every wait.
class AliveToken {
public:
    AliveToken() = default;
    explicit AliveToken(std::weak_ptr<const void> w) : m_weak(std::move(w)) {}
    bool alive() const { return !m_weak.expired(); }
    explicit operator bool() const { return alive(); }

private:
    std::weak_ptr<const void> m_weak;
};

// The identity of a provider. Providers are long-lived constants (globals or
// members of a family); the scope keys its elements by their address.
class ProviderBase {
public:
    ProviderBase(QString name, ProviderOptions options, const void* family = nullptr)
        : m_name(std::move(name)), m_options(std::move(options)), m_family(family)
    {
    }
    ProviderBase(const ProviderBase&) = delete;
    ProviderBase& operator=(const ProviderBase&) = delete;
    virtual ~ProviderBase() = default;

    const QString& name() const { return m_name; }
    bool autoDispose() const { return m_options.lifetime == Lifetime::AutoDispose; }
    const RetryRule& retryRule() const { return m_options.retry; }
    // The family this provider belongs to, if any (overrides may target a whole family).
    const void* family() const { return m_family; }

    virtual std::unique_ptr<ElementBase> createElement(Scope& scope) const = 0;

private:
    QString m_name;
    ProviderOptions m_options;
    const void* m_family;
};

// Replaces how a provider (or every member of a family) is built inside one scope.
struct Override {
    const void* key;  // a ProviderBase* or a family's address
    std::function<std::unique_ptr<ElementBase>(Scope&, const ProviderBase&)> create;
};

// Cancels a listener. Dropping it does not cancel: a listener lives until its
// owner object is destroyed, cancel() is called, or its provider is disposed.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    void cancel()
    {
        if (m_cancel) {
            auto c = std::move(m_cancel);
            m_cancel = nullptr;
            c();
        }
    }

private:
    std::function<void()> m_cancel;
};

// The per-scope state of one provider: its value, who depends on it, what it
// depends on, and its dispose hooks.
class ElementBase {
public:
    ElementBase(Scope& scope, const ProviderBase& provider);
    virtual ~ElementBase();
    ElementBase(const ElementBase&) = delete;
    ElementBase& operator=(const ElementBase&) = delete;

    Scope& scope() const { return m_scope; }
    const ProviderBase& provider() const { return m_provider; }

    // Builds the value if it was never built or a dependency changed since.
    void ensureBuilt();
    // Throws away the current build; builds again now when observed, else on the next read.
    void invalidate();
    // Tears down for good (scope disposal, auto-dispose).
    void dispose();

    bool hasObservers() const { return m_listenerCount > 0 || !m_dependents.empty(); }
    AliveToken elementToken() const { return AliveToken(m_elementAlive); }
    AliveToken buildToken() const { return AliveToken(m_buildAlive); }

protected:
    // Computes the value; the Ref is valid for this build only.
    virtual void performBuild(const std::shared_ptr<Ref>& ref) = 0;
    // Called after the value changed: rebuilds or marks the dependents.
    void notifyDependents();
    void listenerAdded() { ++m_listenerCount; }
    void listenerRemoved();
    // Schedules a rebuild after a failure, following the provider's retry rule.
    void scheduleRetry(const std::exception_ptr& error);
    void resetRetries() { m_retryCount = 0; }
    bool disposed() const { return m_disposed; }
    bool building() const { return m_building; }
    // Drops the value and the listeners when the element goes for good.
    virtual void disposeValue() {}
    // Tells the listeners of a value published during the build, once it is over.
    virtual void tellHeldListeners() {}

private:
    friend class Ref;
    friend class Scope;

    void build();
    void teardown();
    void dependencyChanged();
    void maybeAutoDispose();

    Scope& m_scope;
    const ProviderBase& m_provider;
    std::set<ElementBase*> m_dependencies;
    std::set<ElementBase*> m_dependents;
    std::vector<std::function<void()>> m_disposeHooks;
    std::shared_ptr<Ref> m_ref;
    std::shared_ptr<const void> m_elementAlive;
    std::shared_ptr<const void> m_buildAlive;
    int m_listenerCount = 0;
    int m_retryCount = 0;
    bool m_built = false;
    bool m_building = false;
    bool m_rebuildAfterBuild = false;
    // A value published during the build reaches dependents once the build
    // is over: a dependent rebuilt at once would read this one mid-build.
    bool m_notifyAfterBuild = false;
    bool m_disposed = false;
};

}  // namespace velu
