#pragma once

#include <QEventLoop>
#include <QString>
#include <QTest>
#include <QTimer>

#include <qcorotask.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace velu::test {

// How long runTask waits unless told: far beyond any task of a test, and well
// inside the test program's own time-out, so a task that never ends fails its
// test instead of hanging the run.
inline constexpr std::chrono::milliseconds kTaskLimit{120'000};

// Thrown by runTask (and failureOf) when the task has not finished in time.
class TaskTimedOut : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
template <class T>
using Held = std::optional<std::conditional_t<std::is_void_v<T>, bool, T>>;

// One wait's state, shared with the task: an abandoned task that ends later
// touches nothing freed.
template <class T>
struct Wait {
    Held<T> out;
    std::exception_ptr error;
    bool done = false;
    QEventLoop* loop = nullptr;
};

template <class T>
std::shared_ptr<Wait<T>> wait(QCoro::Task<T> task, std::chrono::milliseconds limit, const std::source_location& where)
{
    auto shared = std::make_shared<Wait<T>>();
    auto run = [](QCoro::Task<T> t, std::shared_ptr<Wait<T>> s) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(t);
                s->out = true;
            } else {
                s->out.emplace(co_await std::move(t));
            }
        } catch (...) {
            s->error = std::current_exception();
        }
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
    if (!shared->done) {
        const std::string message = "the task did not finish within " + std::to_string(limit.count()) + " ms";
        QTest::qFail(message.c_str(), where.file_name(), int(where.line()));
        throw TaskTimedOut(message);
    }
    return shared;
}
}  // namespace detail

// Waits for the task in a nested event loop and gives its result, rethrowing
// its error (QCoro::waitFor of 0.8 never returns from a task that throws).
// After `limit` the test fails at the caller's line with TaskTimedOut.
template <class T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds limit = kTaskLimit,
          std::source_location where = std::source_location::current())
{
    const auto done = detail::wait(std::move(task), limit, where);
    if (done->error)
        std::rethrow_exception(done->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*done->out);
}

// Waits as runTask and gives the error the task ended with (nullptr: none).
template <class T>
std::exception_ptr failureOf(QCoro::Task<T> task, std::chrono::milliseconds limit = kTaskLimit,
                             std::source_location where = std::source_location::current())
{
    return detail::wait(std::move(task), limit, where)->error;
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
