#pragma once

// The former names of runTask, until every test calls it by its name.
#include "support/run_task.h"

namespace velu::test {

template <class T>
T awaitTask(QCoro::Task<T> task, std::source_location where = std::source_location::current())
{
    return runTask(std::move(task), kTaskLimit, where);
}

template <class T>
T awaitTaskWithin(QCoro::Task<T> task, std::chrono::milliseconds limit,
                  std::source_location where = std::source_location::current())
{
    return runTask(std::move(task), limit, where);
}

}  // namespace velu::test
