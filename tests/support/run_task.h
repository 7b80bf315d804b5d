#pragma once

#include <qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>

namespace velu::test {

// QCoro::waitFor, except that an exception of the task is thrown here instead of
// being lost (QCoro 0.8 then never ends its wait).
template <class T>
T runTask(QCoro::Task<T> task)
{
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor([](QCoro::Task<T> t, std::exception_ptr& e) -> QCoro::Task<void> {
            try {
                co_await std::move(t);
            } catch (...) {
                e = std::current_exception();
            }
        }(std::move(task), error));
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> result;
        QCoro::waitFor([](QCoro::Task<T> t, std::optional<T>& r, std::exception_ptr& e) -> QCoro::Task<void> {
            try {
                r.emplace(co_await std::move(t));
            } catch (...) {
                e = std::current_exception();
            }
        }(std::move(task), result, error));
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}

}  // namespace velu::test
