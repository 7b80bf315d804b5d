#pragma once

#include "core/state/element.h"

#include <QObject>
#include <QPointer>

#include <concepts>
#include <map>
#include <optional>
#include <utility>

namespace velu {

template <class T>
bool sameValue(const T& a, const T& b)
{
    if constexpr (std::equality_comparable<T>)
        return a == b;
    else
        return false;
}

// An element that holds a value of type T and tells its listeners when the value
// is replaced by one that differs.
template <class T>
class ValueElement : public ElementBase {
public:
    using ElementBase::ElementBase;
    using Callback = std::function<void(const T& previous, const T& next)>;

    const T& value()
    {
        ensureBuilt();
        if (!m_value) {
            if (m_error)
                std::rethrow_exception(m_error);
            throw std::logic_error("provider " + provider().name().toStdString() + " has no value");
        }
        return *m_value;
    }
    const T* current() const { return m_value ? &*m_value : nullptr; }

    // Publishes a new value; nothing happens when it equals the current one.
    void setValue(T next)
    {
        if (disposed())
            return;
        m_error = nullptr;
        if (m_value && sameValue(*m_value, next))
            return;
        std::optional<T> previous = std::move(m_value);
        m_value = std::move(next);
        if (building()) {
            // A listener may read this provider, which cannot be read in the
            // middle of its build: it hears of the change once the build is over.
            if (!std::exchange(m_listenersHeld, true))
                m_heldPrevious = std::move(previous);
        } else {
            tellListeners(previous);
        }
        notifyDependents();
    }

    void setBuildError(std::exception_ptr error)
    {
        m_value.reset();
        m_error = std::move(error);
    }

    Subscription addListener(Callback callback, QObject* owner, bool fireImmediately)
    {
        ensureBuilt();
        auto listener = std::make_shared<Listener>();
        listener->callback = std::move(callback);
        m_listeners.push_back(listener);
        listenerAdded();
        std::weak_ptr<Listener> weak = listener;
        AliveToken token = elementToken();
        auto cancel = [this, weak, token] {
            auto l = weak.lock();
            if (!l || !l->active)
                return;
            l->active = false;
            if (!token.alive())
                return;
            std::erase(m_listeners, l);
            listenerRemoved();
        };
        if (owner) {
            // Owner-bound: the listener goes when the owner does.
            QObject::connect(
                owner, &QObject::destroyed, owner, [cancel] { cancel(); }, Qt::DirectConnection);
        }
        if (fireImmediately && m_value) {
            try {
                listener->callback(*m_value, *m_value);
            } catch (...) {
                reportUncaughtError(std::current_exception(), QStringLiteral("listener of ") + provider().name());
            }
        }
        return Subscription(cancel);
    }

protected:
    void disposeValue() override
    {
        for (auto& l : m_listeners)
            l->active = false;
        m_listeners.clear();
        m_value.reset();
        m_listenersHeld = false;
        m_heldPrevious.reset();
    }

    void tellHeldListeners() override
    {
        if (!std::exchange(m_listenersHeld, false))
            return;
        const std::optional<T> previous = std::exchange(m_heldPrevious, std::nullopt);
        if (m_value && previous && sameValue(*previous, *m_value))
            return;
        tellListeners(previous);
    }

    std::optional<T> m_value;
    std::exception_ptr m_error;

private:
    struct Listener {
        Callback callback;
        bool active = true;
    };

    void tellListeners(const std::optional<T>& previous)
    {
        const auto listeners = m_listeners;
        for (const auto& l : listeners) {
            if (!l->active || !m_value)
                continue;
            try {
                l->callback(previous ? *previous : *m_value, *m_value);
            } catch (...) {
                reportUncaughtError(std::current_exception(), QStringLiteral("listener of ") + provider().name());
            }
        }
    }

    std::vector<std::shared_ptr<Listener>> m_listeners;
    // A change published during the build, and the value before it.
    bool m_listenersHeld = false;
    std::optional<T> m_heldPrevious;
};

// Handed to a provider's factory for one build: reads other providers,
// registers dispose hooks. Asynchronous factories may keep using it across
// waits; once the build is torn down every call throws ProviderDisposedError.
class Ref {
public:
    Ref(ElementBase* element, AliveToken build) : m_element(element), m_token(std::move(build)) {}

    bool mounted() const { return m_token.alive(); }
    AliveToken aliveToken() const { return m_token; }
    Scope& scope() const
    {
        check();
        return m_element->scope();
    }

    // Reads a provider and rebuilds this one when it changes.
    template <class P>
    const typename P::Value& watch(const P& provider);
    // Reads a provider once.
    template <class P>
    const typename P::Value& read(const P& provider);
    template <class P>
    auto& notifier(const P& provider);
    // Calls back on every change of a provider while this build lives.
    template <class P, class F>
    void listen(const P& provider, F&& callback, bool fireImmediately = false);
    template <class P>
    void invalidate(const P& provider);

    void onDispose(std::function<void()> hook)
    {
        check();
        m_element->m_disposeHooks.push_back(std::move(hook));
    }

private:
    void check() const
    {
        if (!m_token.alive())
            throw ProviderDisposedError("Ref used after its provider was disposed");
    }

    ElementBase* m_element;
    AliveToken m_token;
};

// The dependency scope: holds one element per provider read in it. Disposing
// the scope disposes every element, newest first.
class Scope {
public:
    explicit Scope(std::vector<Override> overrides = {});
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    template <class P>
    const typename P::Value& read(const P& provider)
    {
        return element(provider).value();
    }

    template <class P>
    auto& notifier(const P& provider)
    {
        return element(provider).notifier();
    }

    // Calls back with (previous, next) on every change. The listener lives
    // until `owner` is destroyed or the subscription is cancelled.
    template <class P, class F>
    Subscription listen(const P& provider, F&& callback, QObject* owner = nullptr, bool fireImmediately = false)
    {
        return element(provider).addListener(std::forward<F>(callback), owner, fireImmediately);
    }

    template <class P>
    void invalidate(const P& provider)
    {
        if (auto* e = existing(provider))
            e->invalidate();
    }

    template <class P>
    typename P::ElementType& element(const P& provider)
    {
        return static_cast<typename P::ElementType&>(elementFor(provider));
    }

    ElementBase& elementFor(const ProviderBase& provider);
    ElementBase* existing(const ProviderBase& provider) const;
    bool contains(const ProviderBase& provider) const { return existing(provider) != nullptr; }
    // Calls `callback` once `provider` is in this scope, without creating it:
    // on the event loop's next turn after it is first created (or after this
    // call, when it is there already), so the creator's build is over by then.
    // Nothing is called once `owner` is gone.
    void whenCreated(const ProviderBase& provider, QObject* owner, std::function<void()> callback);
    AliveToken aliveToken() const { return AliveToken(m_alive); }

    // The scope a widget tree lives in: set on its root, found by walking up parents.
    static void attach(QObject* root, Scope* scope);
    static Scope* of(const QObject* object);

private:
    friend class ElementBase;
    void scheduleAutoDispose(const ProviderBase* provider);
    void disposeIfUnobserved(const ProviderBase* provider);

    std::vector<Override> m_overrides;
    std::multimap<const ProviderBase*, std::pair<QPointer<QObject>, std::function<void()>>> m_creationWatchers;
    std::map<const ProviderBase*, std::unique_ptr<ElementBase>> m_elements;
    std::vector<const ProviderBase*> m_order;
    std::shared_ptr<const void> m_alive;
    bool m_disposing = false;
};

template <class P>
const typename P::Value& Ref::watch(const P& provider)
{
    check();
    auto& dependency = m_element->scope().element(provider);
    // Build first: a dependency's first value is no change to hear of.
    dependency.ensureBuilt();
    m_element->m_dependencies.insert(&dependency);
    dependency.m_dependents.insert(m_element);
    return dependency.value();
}

template <class P>
const typename P::Value& Ref::read(const P& provider)
{
    check();
    return m_element->scope().read(provider);
}

template <class P>
auto& Ref::notifier(const P& provider)
{
    check();
    return m_element->scope().notifier(provider);
}

template <class P, class F>
void Ref::listen(const P& provider, F&& callback, bool fireImmediately)
{
    check();
    auto sub = m_element->scope().listen(provider, std::forward<F>(callback), nullptr, fireImmediately);
    m_element->m_disposeHooks.push_back([sub]() mutable { sub.cancel(); });
}

template <class P>
void Ref::invalidate(const P& provider)
{
    check();
    m_element->scope().invalidate(provider);
}

}  // namespace velu
