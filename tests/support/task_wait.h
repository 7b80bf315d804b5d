#pragma once

// The one wait for a coroutine, shared by the tests (run_task.h) and the
// benchmarks (bench_support.h): a nested event loop until the task ends, or
// until its limit, so a task that never ends cannot hang the program.

#include <QEventLoop>
#include <QTimer>

#include <qcorotask.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace velu::test {

// How long a wait lasts unless told: far beyond any task of a test, and well
// inside the test program's own time-out, so a task that never ends fails its
// test instead of hanging the run.
inline constexpr std::chrono::milliseconds kTaskLimit{120'000};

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

// Turns a nested event loop until the task has ended (`done`, with its result
// or error) or `limit` has passed.
template <class T>
std::shared_ptr<Wait<T>> turnUntilDone(QCoro::Task<T> task, std::chrono::milliseconds limit)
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
    return shared;
}
}  // namespace detail

}  // namespace velu::test
