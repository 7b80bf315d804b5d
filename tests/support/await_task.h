#pragma once

#include <qcorotask.h>

#include <exception>
#include <optional>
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
