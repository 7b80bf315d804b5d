/*
 * Creates elements on first request, keeps one per provider and disposes them in dependency order
 * when the scope ends. elementFor makes them, from an override or the provider itself, wakes those
 * waiting for the creation and queues the first auto-dispose check. Deferred disposal runs on the
 * event loop and is guarded by the alive token.
 */
#include "core/state/scope.h"

#include <QCoreApplication>
#include <QVariant>

namespace velu {
namespace {
constexpr const char* kScopeProperty = "_velu_scope";
}

Scope::Scope(std::vector<Override> overrides) : m_overrides(std::move(overrides)), m_alive(std::make_shared<char>()) {}

Scope::~Scope()
{
    // Set first, so that a dispose hook cannot create elements or queue further disposals.
    m_disposing = true;
    // Newest first, and every element after the ones that depend on it.
    std::function<void(ElementBase*)> disposeTree = [&](ElementBase* e) {
        if (e->m_disposed)
            return;
        const auto dependents = e->m_dependents;
        for (ElementBase* d : dependents)
            disposeTree(d);
        e->dispose();
    };
    // Creation order alone is not enough: when B's build first watches A, the order is B, A, and
    // the reversed walk meets A first. disposeTree then disposes B before A.
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        auto found = m_elements.find(*it);
        if (found != m_elements.end())
            disposeTree(found->second.get());
    }
    m_alive.reset();
    m_elements.clear();
}

ElementBase* Scope::existing(const ProviderBase& provider) const
{
    auto it = m_elements.find(&provider);
    return it == m_elements.end() ? nullptr : it->second.get();
}

ElementBase& Scope::elementFor(const ProviderBase& provider)
{
    if (auto* e = existing(provider))
        return *e;
    if (m_disposing)
        throw ProviderDisposedError("scope is being disposed");
    std::unique_ptr<ElementBase> element;
    // The first match wins, so an override of one member must stand before one of its family.
    for (const Override& o : m_overrides) {
        if (o.key == &provider || (provider.family() && o.key == provider.family())) {
            element = o.create(*this, provider);
            break;
        }
    }
    if (!element)
        element = provider.createElement(*this);
    ElementBase& ref = *element;
    m_elements.emplace(&provider, std::move(element));
    m_order.push_back(&provider);
    // A provider that is only read, never watched, goes at the next turn.
    if (provider.autoDispose())
        scheduleAutoDispose(&provider);
    // Queued, not called: the new element is registered but not yet built here.
    const auto [first, last] = m_creationWatchers.equal_range(&provider);
    for (auto it = first; it != last; ++it) {
        if (it->second.first)
            QMetaObject::invokeMethod(it->second.first, std::move(it->second.second), Qt::QueuedConnection);
    }
    m_creationWatchers.erase(first, last);
    return ref;
}

void Scope::whenCreated(const ProviderBase& provider, QObject* owner, std::function<void()> callback)
{
    if (!owner || m_disposing)
        return;
    if (existing(provider)) {
        QMetaObject::invokeMethod(owner, std::move(callback), Qt::QueuedConnection);
        return;
    }
    m_creationWatchers.emplace(&provider, std::make_pair(QPointer<QObject>(owner), std::move(callback)));
}

void Scope::scheduleAutoDispose(const ProviderBase* provider)
{
    if (m_disposing)
        return;
    auto* app = QCoreApplication::instance();
    if (!app)
        return;
    // Tested before `this` is used, as the scope may be gone when the call runs.
    AliveToken alive = aliveToken();
    QMetaObject::invokeMethod(
        app,
        [this, alive, provider] {
            if (alive.alive())
                disposeIfUnobserved(provider);
        },
        Qt::QueuedConnection);
}

void Scope::disposeIfUnobserved(const ProviderBase* provider)
{
    // Looked up again, as the element may have gained an observer or gone since the call was
    // queued.
    auto it = m_elements.find(provider);
    if (it == m_elements.end() || it->second->hasObservers())
        return;
    // Taken out of the map before dispose(), so a hook that reads this provider cannot get the
    // dying element.
    std::unique_ptr<ElementBase> element = std::move(it->second);
    m_elements.erase(it);
    std::erase(m_order, provider);
    element->dispose();
}

void Scope::attach(QObject* root, Scope* scope)
{
    root->setProperty(kScopeProperty, QVariant::fromValue(static_cast<void*>(scope)));
}

Scope* Scope::of(const QObject* object)
{
    for (const QObject* o = object; o; o = o->parent()) {
        const QVariant v = o->property(kScopeProperty);
        if (v.isValid())
            return static_cast<Scope*>(v.value<void*>());
    }
    return nullptr;
}

}  // namespace velu
