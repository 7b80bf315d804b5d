#pragma once

#include <QEventLoop>
#include <QTimer>

#include <qcorotask.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace velu::test {

namespace detail {
// QCoro's task cannot carry an exception_ptr as its value; this wraps it.
struct Outcome {
    std::exception_ptr error;
};
template <class T>
QCoro::Task<Outcome> settle(QCoro::Task<T> task, std::optional<std::conditional_t<std::is_void_v<T>, bool, T>>& out)
{
    std::exception_ptr error;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            out = true;
        } else {
            out = co_await std::move(task);
        }
    } catch (...) {
        error = std::current_exception();
    }
    co_return Outcome{error};
}
}  // namespace detail

// Waits for the task in a nested event loop and gives its result, rethrowing
// its error. (QCoro::waitFor of 0.8 never returns from a task that throws.)
template <class T>
T awaitTask(QCoro::Task<T> task)
{
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> out;
    if (auto error = QCoro::waitFor(detail::settle(std::move(task), out)).error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*out);
}

// Waits for the task and gives the error it ended with (nullptr: none).
template <class T>
std::exception_ptr failureOf(QCoro::Task<T> task)
{
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> out;
    return QCoro::waitFor(detail::settle(std::move(task), out)).error;
}

// Thrown by awaitTaskWithin when the task has not finished in time.
class TaskTimedOut : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// As awaitTask, but gives up after `limit` with TaskTimedOut, so a task that
// never ends shows as a failure, not as a hung run. The abandoned task keeps
// its state in shared storage, so finishing later touches nothing freed.
template <class T>
T awaitTaskWithin(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    using Out = std::optional<std::conditional_t<std::is_void_v<T>, bool, T>>;
    struct Shared {
        Out out;
        std::exception_ptr error;
        bool done = false;
        QEventLoop* loop = nullptr;
    };
    auto shared = std::make_shared<Shared>();
    auto run = [](QCoro::Task<T> t, std::shared_ptr<Shared> s) -> QCoro::Task<void> {
        detail::Outcome outcome = co_await detail::settle(std::move(t), s->out);
        s->error = outcome.error;
        s->done = true;
        if (s->loop)
            s->loop->quit();
    };
    QCoro::Task<void> runner = run(std::move(task), shared);
    if (!shared->done) {
        QEventLoop loop;
        shared->loop = &loop;
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
        shared->loop = nullptr;
    }
    if (!shared->done)
        throw TaskTimedOut("the task did not finish within " + std::to_string(limit.count()) + " ms");
    if (shared->error)
        std::rethrow_exception(shared->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*shared->out);
}

// The error as E, or nullptr when it is of another type; `what` gets its text.
template <class E>
std::optional<E> errorAs(const std::exception_ptr& error, QString* what = nullptr)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const E& e) {
        if (what)
            *what = QString::fromUtf8(e.what());
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

}  // namespace velu::test
