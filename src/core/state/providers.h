/*
 * Turns factories into values that a Scope builds on demand, caches and publishes again when they
 * change. A provider only describes a value: the Scope asks it, or a matching override, for an
 * element, whose performBuild runs the factory or the notifier's build(). Synchronous kinds store
 * the result or the exception at once; asynchronous kinds publish loading first, then data or an
 * error. The build's alive token ties a late result to the build that started it and must be
 * tested before the element is touched. Families make one provider per argument and pass on their
 * own address, so one override covers the members.
 */
#pragma once

#include "core/state/async_value.h"
#include "core/state/scope.h"

#include <qcorotask.h>

#include <map>
#include <type_traits>

namespace velu {

// Starts a task without waiting for it; a failure goes to reportUncaughtError,
// but not its end with the scope it worked in (ProviderDisposedError).
QCoro::Task<void> spawnTask(QCoro::Task<void> task, QString where);
// Takes a task of any result type; the result is dropped and a failure is reported under the name
// `where`.
template <class T>
void spawn(QCoro::Task<T> task, QString where)
{
    if constexpr (std::is_void_v<T>) {
        spawnTask(std::move(task), std::move(where));
    } else {
        // spawnTask takes a Task<void>, so a coroutine awaits the task and discards its value. The
        // task is a parameter, not a capture: parameters move into the coroutine's frame, while
        // the lambda object is gone at the end of this statement.
        spawnTask([](QCoro::Task<T> t) -> QCoro::Task<void> { co_await std::move(t); }(std::move(task)),
                  std::move(where));
    }
}

// Work nobody asked for (a prune, a re-plan, a chime, a position saved on the
// way), started like spawn and named so: what a person started on a page goes
// through runPageAction (core/ui/page_action.h), which shows its failure.
template <class T>
void spawnBackground(QCoro::Task<T> task, QString what)
{
    // A failure of a task named "prune" is thus reported as "background prune".
    spawn(std::move(task), QStringLiteral("background ") + what);
}

inline const QString kOverrideRequired = QStringLiteral("Override in main() or tests");

// An override that builds the provider's usual element kind from another factory.
template <class ElementType, class Factory>
Override overrideBuilding(const ProviderBase* provider, Factory factory)
{
    // Keyed by the provider's address, so it replaces this one object. The closure keeps its own
    // copy of the factory, as it may have to make an element again after an auto-dispose.
    return Override{provider, [factory](Scope& scope, const ProviderBase& p) {
                        return std::make_unique<ElementType>(scope, p, factory);
                    }};
}

// A provider built by a factory into an element of one kind; overrides swap
// the factory and keep the element kind.
template <class Element, class Fn>
class FactoryProvider : public ProviderBase {
public:
    using ElementType = Element;
    using Factory = Fn;

    // `family` is the address of the owning ProviderFamily, or null for a provider that stands
    // alone; Scope compares override keys with it as well as with the provider itself.
    FactoryProvider(QString name, Factory factory, ProviderOptions options = {}, const void* family = nullptr)
        : ProviderBase(std::move(name), std::move(options), family), m_factory(std::move(factory))
    {
    }

    Override overrideWith(Factory factory) const { return overrideBuilding<ElementType>(this, factory); }

    // Called by Scope::elementFor when no override matches. The factory does not run yet; the
    // first read of the element does that.
    std::unique_ptr<ElementBase> createElement(Scope& scope) const override
    {
        return std::make_unique<ElementType>(scope, *this, m_factory);
    }

private:
    Factory m_factory;
};

// ---------------------------------------------------------------------------
// Plain providers

template <class T>
class ProviderElement : public ValueElement<T> {
public:
    using Factory = std::function<T(Ref&)>;
    ProviderElement(Scope& scope, const ProviderBase& provider, Factory factory)
        : ValueElement<T>(scope, provider), m_factory(std::move(factory))
    {
    }

protected:
    // An exception does not leave the build: setBuildError drops any older value, and value()
    // rethrows the error to the reader. The asynchronous elements differ: they keep the last value
    // and schedule a retry.
    void performBuild(const std::shared_ptr<Ref>& ref) override
    {
        try {
            this->setValue(m_factory(*ref));
        } catch (...) {
            this->setBuildError(std::current_exception());
        }
    }

private:
    Factory m_factory;
};

template <class T>
class Provider : public FactoryProvider<ProviderElement<T>, std::function<T(Ref&)>> {
    using Base = FactoryProvider<ProviderElement<T>, std::function<T(Ref&)>>;

public:
    using Value = T;
    using Base::overrideWith;
    using typename Base::Factory;

    Provider(QString name, Factory factory, ProviderOptions options = {}, const void* family = nullptr)
        : Base(std::move(name), std::move(factory), std::move(options), family)
    {
    }
    Provider(QString name, Factory factory, Lifetime lifetime)
        : Base(std::move(name), std::move(factory), ProviderOptions{lifetime, {}})
    {
    }

    // A provider with no value of its own: reading it without an override fails.
    static Provider requiresOverride(QString name)
    {
        // The throw happens inside performBuild, which stores it, so the failure appears at the
        // read and not when the provider is constructed. The explicit return type is needed
        // because the body returns nothing to deduce T from.
        return Provider(std::move(name), [](Ref&) -> T { throw std::logic_error(kOverrideRequired.toStdString()); });
    }

    Override overrideWithValue(T value) const
    {
        // Each build returns a copy of the captured value, so T must be copyable.
        return overrideWith([value](Ref&) { return value; });
    }
};

// ---------------------------------------------------------------------------
// Notifiers: an object that owns an immutable state and replaces it whole.

template <class V>
class NotifierCore : public std::enable_shared_from_this<NotifierCore<V>> {
public:
    virtual ~NotifierCore() = default;

    // The reference points into the element and shows the old state only until the next setState,
    // so copy what must survive a wait. Inside the first build() of a Notifier there is no state
    // yet and this throws.
    const V& state() const
    {
        if (!mounted() || !m_element->current())
            throw ProviderDisposedError("notifier has no state");
        return *m_element->current();
    }
    // False once the notifier's provider was disposed; checked after each wait.
    bool mounted() const { return m_elementToken.alive(); }

protected:
    // Publishes a new state; listeners hear of it only when it differs.
    void setState(V value)
    {
        // After disposal the value is dropped without an exception, unlike in state() and ref(). A
        // coroutine that finishes late needs no test before this call, provided it keeps the
        // object alive.
        if (mounted())
            m_element->setValue(std::move(value));
    }
    Ref& ref() const
    {
        // Null before attach() and after disposal; unmounted once its build was torn down. After a
        // rebuild this is the new build's Ref, even for a coroutine that the older build started.
        if (!m_ref || !m_ref->mounted())
            throw ProviderDisposedError("notifier used after dispose");
        return *m_ref;
    }
    // Keeps this object alive across the waits of a coroutine member.
    std::shared_ptr<NotifierCore<V>> keepAlive() { return this->shared_from_this(); }

private:
    template <class, class>
    friend class NotifierElementBase;
    // Not owned, and not cleared on disposal: follow it only after mounted() returned true.
    ValueElement<V>* m_element = nullptr;
    AliveToken m_elementToken;
    std::shared_ptr<Ref> m_ref;
};

template <class S>
class Notifier : public NotifierCore<S> {
public:
    using State = S;
    using Value = S;
    virtual S build() = 0;

protected:
    // Publishes the state built afresh from what it reads, as a first read
    // would have it (what is stored, after a change that failed to save).
    void rebuild()
    {
        // Runs build() under the current Ref, without a new build of the element. An exception
        // therefore reaches the caller instead of being stored, and the present state stays.
        if (this->mounted())
            this->setState(build());
    }
};

// Loading and failure are part of the state here: AsyncNotifier<int> publishes AsyncValue<int>,
// while its build() yields a plain int.
template <class S>
class AsyncNotifier : public NotifierCore<AsyncValue<S>> {
public:
    using State = AsyncValue<S>;
    using Value = AsyncValue<S>;
    using Data = S;
    virtual QCoro::Task<S> build() = 0;

protected:
    // Does not stop a build() that is still waiting: if that build is alive when it ends, its
    // result replaces this value.
    void setData(S value) { this->setState(AsyncValue<S>::data(std::move(value))); }
};

// Keeps the notifier from one build to the next, so fields it holds itself survive a rebuild; each
// build only hands it a new Ref.
template <class N, class V>
class NotifierElementBase : public ValueElement<V> {
public:
    using Create = std::function<std::shared_ptr<N>()>;
    NotifierElementBase(Scope& scope, const ProviderBase& provider, Create create)
        : ValueElement<V>(scope, provider), m_create(std::move(create))
    {
    }
    // Builds first, since attach() makes the notifier during the build. When the notifier's own
    // build() threw, this still returns it; the error shows when the value is read.
    N& notifier()
    {
        this->ensureBuilt();
        if (!m_notifier)
            throw std::logic_error("notifier of " + this->provider().name().toStdString() + " failed to build");
        return *m_notifier;
    }

protected:
    // Must run before the notifier's build(), which would otherwise find no Ref, or the torn-down
    // one of the previous build.
    void attach(const std::shared_ptr<Ref>& ref)
    {
        if (!m_notifier)
            m_notifier = m_create();
        m_notifier->m_element = this;
        m_notifier->m_elementToken = this->elementToken();
        m_notifier->m_ref = ref;
    }
    void disposeValue() override
    {
        ValueElement<V>::disposeValue();
        // Others may still hold the notifier, such as a coroutine that called keepAlive(). With
        // the Ref gone, ref() throws for them rather than reaching the disposed element.
        if (m_notifier)
            m_notifier->m_ref.reset();
        m_notifier.reset();
    }

    std::shared_ptr<N> m_notifier;

private:
    Create m_create;
};

template <class N>
class NotifierElement : public NotifierElementBase<N, typename N::State> {
public:
    using NotifierElementBase<N, typename N::State>::NotifierElementBase;

protected:
    void performBuild(const std::shared_ptr<Ref>& ref) override
    {
        this->attach(ref);
        try {
            this->setValue(this->m_notifier->build());
        } catch (...) {
            this->setBuildError(std::current_exception());
        }
    }
};

// Shared by the asynchronous kinds: loading, then data or error, the last value kept.
template <class T>
class AsyncElement : public ValueElement<AsyncValue<T>> {
public:
    using ValueElement<AsyncValue<T>>::ValueElement;

    void startLoading()
    {
        // Null before the first value, when there is nothing to carry over into the reloading
        // state.
        const auto* now = this->current();
        this->setValue(now ? now->reloading() : AsyncValue<T>::loading());
    }
    // Runs for each value of a stream too, so one good value after failures resets the retries.
    void complete(T value)
    {
        this->resetRetries();
        this->setValue(AsyncValue<T>::data(std::move(value)));
    }
    // The error is published as a value, so listeners hear of it and a read does not throw. The
    // retry is scheduled afterwards, when the error is already visible.
    void fail(std::exception_ptr error)
    {
        const auto* now = this->current();
        this->setValue(now ? now->withError(error) : AsyncValue<T>::error(error));
        this->scheduleRetry(error);
    }
    // The token belongs to this build alone, so a rebuild makes the older task's result stale even
    // though the element is the same.
    void follow(QCoro::Task<T> task, std::shared_ptr<Ref> ref)
    {
        // The returned task is dropped: a QCoro task starts at once and runs on without its
        // handle.
        awaitResult(this, ref->aliveToken(), ref, std::move(task));
    }

private:
    // `keep` holds the build's Ref while the task runs.
    static QCoro::Task<void> awaitResult(AsyncElement* self, AliveToken build,
                                         [[maybe_unused]] std::shared_ptr<Ref> keep, QCoro::Task<T> task)
    {
        // An optional, as T may have no default constructor. It carries the value out of the try,
        // so an exception thrown while publishing is not taken for the task's failure.
        std::optional<T> result;
        std::exception_ptr error;
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        // A result of a build that was torn down meanwhile is stale: drop it.
        if (!build.alive())
            co_return;
        if (error)
            self->fail(error);
        else
            self->complete(std::move(*result));
    }
};

// Follows the same course as AsyncElement, with the notifier attached before its task starts and
// held until the task ends.
template <class N>
class AsyncNotifierElement : public NotifierElementBase<N, typename N::State> {
public:
    using Base = NotifierElementBase<N, typename N::State>;
    using Data = typename N::Data;
    using Base::Base;

protected:
    void performBuild(const std::shared_ptr<Ref>& ref) override
    {
        this->attach(ref);
        const auto* now = this->current();
        // Published before build() is called, so state() can be used from its first line.
        this->setValue(now ? now->reloading() : AsyncValue<Data>::loading());
        try {
            // The catch below serves a build() that throws before it returns a task, as a plain
            // function can; what a coroutine throws arrives in run(). The notifier is passed along
            // because a build() coroutine refers to it only through `this`.
            run(this, ref->aliveToken(), ref, this->m_notifier, this->m_notifier->build());
        } catch (...) {
            fail(std::current_exception());
        }
    }

private:
    void fail(std::exception_ptr error)
    {
        const auto* now = this->current();
        this->setValue(now ? now->withError(error) : AsyncValue<Data>::error(error));
        this->scheduleRetry(error);
    }
    // `keep` and `notifier` hold the build's Ref and the notifier while the task runs.
    static QCoro::Task<void> run(AsyncNotifierElement* self, AliveToken build,
                                 [[maybe_unused]] std::shared_ptr<Ref> keep,
                                 [[maybe_unused]] std::shared_ptr<N> notifier, QCoro::Task<Data> task)
    {
        std::optional<Data> result;
        std::exception_ptr error;
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        // Tested before `self` is used, since the element can be gone by the end of the wait.
        if (!build.alive())
            co_return;
        if (error) {
            self->fail(error);
        } else {
            self->resetRetries();
            self->setValue(AsyncValue<Data>::data(std::move(*result)));
        }
    }
};

// The element kind follows from N's base. With Notifier<int>, State is int and N derives from
// Notifier<int>, which gives NotifierElement. With AsyncNotifier<int>, State is AsyncValue<int>, N
// has no Notifier base for it, and AsyncNotifierElement is chosen.
template <class N>
class NotifierProvider : public ProviderBase {
public:
    using Value = typename N::State;
    using ElementType = std::conditional_t<std::is_base_of_v<Notifier<typename N::State>, N>, NotifierElement<N>,
                                           AsyncNotifierElement<N>>;
    using Create = std::function<std::shared_ptr<N>()>;

    // An empty `create` means a default-constructed N. That fallback is compiled for every N, so N
    // needs a default constructor even where `create` is given.
    explicit NotifierProvider(QString name, ProviderOptions options = {}, Create create = {},
                              const void* family = nullptr)
        : ProviderBase(std::move(name), std::move(options), family)
        , m_create(create ? std::move(create) : Create([] { return std::make_shared<N>(); }))
    {
    }
    NotifierProvider(QString name, Lifetime lifetime) : NotifierProvider(std::move(name), ProviderOptions{lifetime, {}})
    {
    }

    // Builds another notifier (a subclass of N, a fake) in its place.
    Override overrideWith(Create create) const { return overrideBuilding<ElementType>(this, create); }

    std::unique_ptr<ElementBase> createElement(Scope& scope) const override
    {
        return std::make_unique<ElementType>(scope, *this, m_create);
    }

private:
    Create m_create;
};

template <class N>
using AsyncNotifierProvider = NotifierProvider<N>;

// ---------------------------------------------------------------------------
// Future providers

template <class T>
class FutureElement : public AsyncElement<T> {
public:
    using Factory = std::function<QCoro::Task<T>(Ref&)>;
    FutureElement(Scope& scope, const ProviderBase& provider, Factory factory)
        : AsyncElement<T>(scope, provider), m_factory(std::move(factory))
    {
    }

protected:
    void performBuild(const std::shared_ptr<Ref>& ref) override
    {
        // Must precede the factory call: a task that ends without waiting publishes its data
        // inside follow(), and loading set afterwards would cover it.
        this->startLoading();
        try {
            // A factory coroutine keeps only a reference to the Ref; follow() holds the shared
            // pointer that keeps it valid until the task ends.
            this->follow(m_factory(*ref), ref);
        } catch (...) {
            this->fail(std::current_exception());
        }
    }

private:
    Factory m_factory;
};

template <class T>
class FutureProvider : public FactoryProvider<FutureElement<T>, std::function<QCoro::Task<T>(Ref&)>> {
    using Base = FactoryProvider<FutureElement<T>, std::function<QCoro::Task<T>(Ref&)>>;

public:
    using Value = AsyncValue<T>;
    using Base::overrideWith;
    using typename Base::Factory;

    FutureProvider(QString name, Factory factory, ProviderOptions options = {}, const void* family = nullptr)
        : Base(std::move(name), std::move(factory), std::move(options), family)
    {
    }
    FutureProvider(QString name, Factory factory, Lifetime lifetime)
        : Base(std::move(name), std::move(factory), ProviderOptions{lifetime, {}})
    {
    }

    Override overrideWithValue(T value) const
    {
        // The task is complete as soon as it is made, so its data has replaced the loading state
        // by the time the first read returns.
        return overrideWith([value](Ref&) -> QCoro::Task<T> { co_return value; });
    }
};

// ---------------------------------------------------------------------------
// Stream providers

// The writing end of a stream provider for one build. A copyable handle: values
// added after the build was torn down are dropped.
template <class T>
class StreamSink {
public:
    StreamSink(AsyncElement<T>* element, AliveToken build) : m_element(element), m_build(std::move(build)) {}
    void add(T value) const
    {
        if (m_build.alive())
            m_element->complete(std::move(value));
    }
    // An error does not close the sink: while the build lives, a later add() replaces the error
    // with data.
    void addError(std::exception_ptr error) const
    {
        if (m_build.alive())
            m_element->fail(std::move(error));
    }
    // Lets a producer stop its work early; add() and addError() make this test themselves.
    bool active() const { return m_build.alive(); }

private:
    // Not owned; used only behind the m_build test, as copies of the sink can outlive the element.
    AsyncElement<T>* m_element;
    AliveToken m_build;
};

template <class T>
class StreamElement : public AsyncElement<T> {
public:
    using Factory = std::function<void(Ref&, StreamSink<T>&)>;
    StreamElement(Scope& scope, const ProviderBase& provider, Factory factory)
        : AsyncElement<T>(scope, provider), m_factory(std::move(factory))
    {
    }

protected:
    void performBuild(const std::shared_ptr<Ref>& ref) override
    {
        this->startLoading();
        StreamSink<T> sink(this, ref->aliveToken());
        try {
            // There is no task to follow: the factory sets up its source and returns. `sink` is
            // local to this call, so a factory that adds later must capture a copy of it.
            m_factory(*ref, sink);
        } catch (...) {
            this->fail(std::current_exception());
        }
    }

private:
    Factory m_factory;
};

template <class T>
class StreamProvider : public FactoryProvider<StreamElement<T>, std::function<void(Ref&, StreamSink<T>&)>> {
    using Base = FactoryProvider<StreamElement<T>, std::function<void(Ref&, StreamSink<T>&)>>;

public:
    using Value = AsyncValue<T>;
    using Base::overrideWith;
    using typename Base::Factory;

    StreamProvider(QString name, Factory factory, ProviderOptions options = {}, const void* family = nullptr)
        : Base(std::move(name), std::move(factory), std::move(options), family)
    {
    }
    StreamProvider(QString name, Factory factory, Lifetime lifetime)
        : Base(std::move(name), std::move(factory), ProviderOptions{lifetime, {}})
    {
    }
};

// ---------------------------------------------------------------------------
// Families: one provider per argument value, made on first use and kept.

template <class Arg>
QString describeArgument(const Arg& arg)
{
    // Serves only as a label in the provider's name. 42 gives "42", text gives itself, and other
    // types share "...", so two members may bear one name.
    if constexpr (std::is_arithmetic_v<Arg>)
        return QString::number(arg);
    else if constexpr (std::is_convertible_v<Arg, QString>)
        return QString(arg);
    else
        return QStringLiteral("...");
}

namespace detail {

// Adapts a family factory, which also takes the argument, to the factory its provider kind
// expects. Declared without a body, so a family of a kind with no specialization does not compile.
template <class P, class Arg>
struct FamilyTraits;

template <class T, class Arg>
struct FamilyTraits<Provider<T>, Arg> {
    using Factory = std::function<T(Ref&, const Arg&)>;
    static typename Provider<T>::Factory bind(const Factory& f, const Arg& arg)
    {
        // Both are copied into the closure, so the `arg` of the call that made the member need not
        // outlive it.
        return [f, arg](Ref& ref) { return f(ref, arg); };
    }
    static std::unique_ptr<Provider<T>> make(QString name, const Factory& f, const Arg& arg, const ProviderOptions& o,
                                             const void* family)
    {
        return std::make_unique<Provider<T>>(std::move(name), bind(f, arg), o, family);
    }
};

template <class T, class Arg>
struct FamilyTraits<FutureProvider<T>, Arg> {
    using Factory = std::function<QCoro::Task<T>(Ref&, const Arg&)>;
    static typename FutureProvider<T>::Factory bind(const Factory& f, const Arg& arg)
    {
        // f receives a reference to the closure's copy of arg, which lives as long as the
        // std::function that holds it.
        return [f, arg](Ref& ref) { return f(ref, arg); };
    }
    static std::unique_ptr<FutureProvider<T>> make(QString name, const Factory& f, const Arg& arg,
                                                   const ProviderOptions& o, const void* family)
    {
        return std::make_unique<FutureProvider<T>>(std::move(name), bind(f, arg), o, family);
    }
};

template <class T, class Arg>
struct FamilyTraits<StreamProvider<T>, Arg> {
    using Factory = std::function<void(Ref&, const Arg&, StreamSink<T>&)>;
    static typename StreamProvider<T>::Factory bind(const Factory& f, const Arg& arg)
    {
        // StreamElement calls with (ref, sink); the argument goes between them.
        return [f, arg](Ref& ref, StreamSink<T>& sink) { f(ref, arg, sink); };
    }
    static std::unique_ptr<StreamProvider<T>> make(QString name, const Factory& f, const Arg& arg,
                                                   const ProviderOptions& o, const void* family)
    {
        return std::make_unique<StreamProvider<T>>(std::move(name), bind(f, arg), o, family);
    }
};

template <class N, class Arg>
struct FamilyTraits<NotifierProvider<N>, Arg> {
    using Factory = std::function<std::shared_ptr<N>(const Arg&)>;
    static typename NotifierProvider<N>::Create bind(const Factory& f, const Arg& arg)
    {
        // The argument goes into making the notifier, not into its build(), so the notifier must
        // store it if build() needs it.
        return [f, arg] { return f(arg); };
    }
    static std::unique_ptr<NotifierProvider<N>> make(QString name, const Factory& f, const Arg& arg,
                                                     const ProviderOptions& o, const void* family)
    {
        return std::make_unique<NotifierProvider<N>>(std::move(name), o, bind(f, arg), family);
    }
};

}  // namespace detail

// Maps argument values to provider objects whose addresses are their identity, as a Scope keys its
// elements by them. Members stay until the family is destroyed, even after a Scope auto-disposed
// their elements, so a later call finds the same object. Arg must be copyable and ordered by
// operator<.
template <class P, class Arg>
class ProviderFamily {
    using Traits = detail::FamilyTraits<P, Arg>;

public:
    using Factory = typename Traits::Factory;

    ProviderFamily(QString name, Factory factory, ProviderOptions options = {})
        : m_name(std::move(name)), m_factory(std::move(factory)), m_options(std::move(options))
    {
    }
    ProviderFamily(QString name, Factory factory, Lifetime lifetime)
        : ProviderFamily(std::move(name), std::move(factory), ProviderOptions{lifetime, {}})
    {
    }
    // Members and overrides hold this object's address as the family key, so it can be neither
    // copied nor moved.
    ProviderFamily(const ProviderFamily&) = delete;
    ProviderFamily& operator=(const ProviderFamily&) = delete;

    // The provider for one argument; the same object for equal arguments.
    const P& operator()(const Arg& arg) const
    {
        auto it = m_members.find(arg);
        if (it != m_members.end())
            return *it->second.provider;
        // With m_name "track" and arg 42 the member is named "track(42)". Passing `this` is what
        // lets a family override match it.
        Member member{arg, Traits::make(m_name + u'(' + describeArgument(arg) + u')', m_factory, arg, m_options, this)};
        // Stays valid through the move below: Member owns the provider through a unique_ptr, so
        // its address does not change.
        const P& provider = *member.provider;
        m_byProvider.emplace(&provider, arg);
        m_members.emplace(arg, std::move(member));
        return provider;
    }

    // Builds every member of the family another way inside one scope.
    Override overrideWith(Factory factory) const
    {
        // Scope::elementFor matches this key through provider.family(). The closure uses `this`
        // for the lookup, so the family must outlive the scopes that hold the override.
        return Override{this, [this, factory](Scope& scope, const ProviderBase& p) -> std::unique_ptr<ElementBase> {
                            // The scope passes a bare provider, and the reverse map gives back its
                            // argument. operator() records each member there before returning it.
                            const Arg& arg = m_byProvider.at(&p);
                            auto replacement = Traits::bind(factory, arg);
                            // Bound to p and not to a new provider, so readers still find the
                            // element under the same key.
                            return std::make_unique<typename P::ElementType>(scope, p, replacement);
                        }};
    }

private:
    struct Member {
        Arg arg;
        std::unique_ptr<P> provider;
    };
    QString m_name;
    Factory m_factory;
    ProviderOptions m_options;
    // Mutable because the const call operator fills both maps on first use. Nothing locks them, so
    // lookups belong on one thread.
    mutable std::map<Arg, Member> m_members;
    mutable std::map<const ProviderBase*, Arg> m_byProvider;
};

template <class T, class Arg>
using FutureProviderFamily = ProviderFamily<FutureProvider<T>, Arg>;
template <class T, class Arg>
using StreamProviderFamily = ProviderFamily<StreamProvider<T>, Arg>;
template <class N, class Arg>
using NotifierProviderFamily = ProviderFamily<NotifierProvider<N>, Arg>;

}  // namespace velu
