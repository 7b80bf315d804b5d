#pragma once

// What the benchmark programs share: their temporary folder, waiting for a
// task, turning the event loop until a condition holds, painting a widget into
// an image, the resident memory, a Quran repository over a copy of its own and
// its longest page, and the end of main.

#include "core/platform/standard_folders.h"
#include "data/quran_db/quran_database.h"
#include "data/quran_db/quran_install.h"
#include "features/quran/data/quran_repository.h"
#include "support/task_wait.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <type_traits>

namespace velu::bench {

// The program's temporary folder, the standard folders under it from its
// first use on.
inline QTemporaryDir& root()
{
    static QTemporaryDir dir;
    static const bool once = [] {
        setStandardFolders(StandardFolders::under(dir.path()));
        return true;
    }();
    Q_UNUSED(once);
    return dir;
}

// Ends the program at once with `why` at the caller's line. A task still
// running would touch what the destructors of an ordinary exit free.
[[noreturn]] inline void stopRun(const std::source_location& where, const std::string& why)
{
    std::fprintf(stderr, "%s:%u: %s\n", where.file_name(), unsigned(where.line()), why.c_str());
    std::fflush(stderr);
    root().remove();
    std::_Exit(1);
}

// Waits for the task as the tests do (support/task_wait.h, at most
// test::kTaskLimit) and gives its result. A task that fails or does not end
// stops the program with the reason (scripts/bench lists it as one that did
// not finish) instead of hanging the run or aborting it.
template <class T>
T runTask(QCoro::Task<T> task, std::source_location where = std::source_location::current())
{
    const auto done = test::detail::turnUntilDone(std::move(task), test::kTaskLimit);
    if (!done->done)
        stopRun(where, "the task did not finish within " + std::to_string(test::kTaskLimit.count()) + " ms");
    if (done->error) {
        try {
            std::rethrow_exception(done->error);
        } catch (const std::exception& e) {
            stopRun(where, std::string("the task failed: ") + e.what());
        } catch (...) {
            stopRun(where, "the task failed");
        }
    }
    if constexpr (!std::is_void_v<T>)
        return std::move(*done->out);
}

// Turns the event loop until `done` holds.
inline void waitUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Delivers posted events and turns the event loop until `done` holds, for at
// most 30 s (a count of turns would give up before a slow load ends, and what
// came after would time the rest of it); whether it holds.
template <class F>
bool settle(F done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.hasExpired(30000))
            return false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Renders `widget` into `image`, as a frame of the screen.
inline void paint(QWidget& widget, QImage& image)
{
    QPainter painter(&image);
    widget.render(&painter);
}

// This process's resident memory in MB (0 where /proc cannot tell).
inline double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A repository over the bundled Quran, installed into `folder` at its first query.
inline std::shared_ptr<QuranRepository> quranRepositoryIn(const QString& folder)
{
    Database::Options options = openBundledQuran();
    options.resolvePath = [folder]() -> QCoro::Task<QString> { co_return ensureQuranCopy(folder); };
    return std::make_shared<QuranRepository>(std::make_shared<QuranDatabase>(std::move(options)));
}

// The mushaf page whose verses hold the most characters (the first of equals).
inline int longestMushafPage(QuranRepository& repository)
{
    int best = 1;
    qsizetype most = 0;
    for (int p = 1; p <= QuranRepository::kPages; ++p) {
        qsizetype size = 0;
        for (const Ayah& a : runTask(repository.page(p)))
            size += a.text.size();
        if (size > most) {
            most = size;
            best = p;
        }
    }
    return best;
}

// Runs the benchmarks the command line asks for; what main returns.
inline int runBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Qt's offscreen platform, unless the caller chose another.
inline void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace velu::bench
