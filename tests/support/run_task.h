#pragma once

#include "support/task_wait.h"

#include <QString>
#include <QTest>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace velu::test {

// Thrown by runTask (and failureOf) when the task has not finished in time.
class TaskTimedOut : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
// The wait of task_wait.h; after `limit` the test fails at `where`.
template <class T>
std::shared_ptr<Wait<T>> wait(QCoro::Task<T> task, std::chrono::milliseconds limit, const std::source_location& where)
{
    auto shared = turnUntilDone(std::move(task), limit);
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
