// Process start to the first frame of the shell (the moment the host maps its
// window, which it does only after the engine drew its first frame), against a
// bare Qt window program timed in the same run, and the resident memory of each
// at that moment: every later start (onboarded, with a place: the home page)
// and the first run (the welcome pages). Needs an X display (scripts/bench
// provides a virtual one). Both programs find a session bus of their own, as on
// any desktop: without one the shell's first widget text would start a bus
// daemon on the spot (D-Bus autolaunch), which no user's session does.

#include "core/platform/standard_folders.h"
#include "core/prefs/preference_store.h"
#include "features/prayer_times/domain/place.h"
#include "support/notification_server.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <xcb/xcb.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Launch {
    double milliseconds = 0;
    double residentMegabytes = 0;
};

double residentMegabytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0;
}

std::string windowName(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::string name;
    if (reply) {
        name.assign(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
        std::free(reply);
    }
    return name;
}

// One connection for the whole run: while a client stays connected the X server
// does not reset, and a server that resets between two launches refuses the
// next program's connection.
xcb_connection_t* displayConnection()
{
    static xcb_connection_t* connection = [] {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c))
            return static_cast<xcb_connection_t*>(nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        return c;
    }();
    return connection;
}

// Starts the program and waits until it maps a top-level window with the title.
std::optional<Launch> launchUntilMapped(const std::string& program, const std::string& title, const QString& home)
{
    xcb_connection_t* connection = displayConnection();
    if (!connection)
        return std::nullopt;
    // Map events of earlier launches are not this one's (a round trip brings in
    // every event the server sent before it).
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    while (xcb_generic_event_t* stale = xcb_poll_for_event(connection))
        std::free(stale);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            setenv(name, home.toLocal8Bit().constData(), 1);
        setenv("VELU_FOLDERS_ROOT", home.toLocal8Bit().constData(), 1);
        unsetenv("VELU_ASSET_ROOT");
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }

    std::optional<Launch> result;
    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (!result && poll(&descriptor, 1, 30000) > 0) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (!result && windowName(connection, map->window) == title) {
                    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
                    result = Launch{elapsed.count(), residentMegabytes(pid)};
                }
            }
            std::free(event);
        }
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return result;
}

// What a returning user's start finds: the first-run pages passed and a place chosen.
bool seedReturningUser(const QString& home)
{
    const QString folder = velu::StandardFolders::under(home).applicationSupport;
    velu::Place place{QStringLiteral("London"),        std::nullopt, QStringLiteral("GB"), 51.5074, -0.1278,
                      QStringLiteral("Europe/London"), false};
    QFile file(QDir(folder).filePath(QStringLiteral("preferences.json")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    nlohmann::ordered_json prefs;
    prefs["onboarded"] = true;
    prefs["place"] = velu::encodePlace(place).toStdString();
    return file.write(QByteArray::fromStdString(prefs.dump())) > 0;
}

void startup(benchmark::State& state, bool firstRun)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X display");
        return;
    }
    // Stopped by its process id when the run ends.
    static velu::test::TestSessionBus bus;
    static const bool busStarted = bus.start();
    if (!busStarted) {
        state.SkipWithError(qPrintable(bus.error()));
        return;
    }
    std::optional<QTemporaryDir> home;
    double shellTotal = 0, bareTotal = 0, shellMemory = 0, bareMemory = 0;
    int runs = 0;
    for (auto _ : state) {
        // A first run finds an empty home every time; a returning user the same one.
        if (!home || firstRun) {
            home.emplace();
            if (!firstRun && !seedReturningUser(home->path())) {
                state.SkipWithError("cannot write the preferences");
                return;
            }
        }
        const auto bare = launchUntilMapped(VELU_BARE_WINDOW, "Bare window", home->path());
        const auto shell = launchUntilMapped(VELU_BUNDLE_DIR "/zelvaro", "Zelvaro", home->path());
        if (!bare || !shell) {
            state.SkipWithError("a window did not appear");
            return;
        }
        state.SetIterationTime(shell->milliseconds / 1000.0);
        shellTotal += shell->milliseconds;
        bareTotal += bare->milliseconds;
        shellMemory = std::max(shellMemory, shell->residentMegabytes);
        bareMemory = std::max(bareMemory, bare->residentMegabytes);
        ++runs;
    }
    state.counters["shell_ms"] = shellTotal / runs;
    state.counters["bare_ms"] = bareTotal / runs;
    state.counters["ratio"] = shellTotal / bareTotal;
    state.counters["shell_rss_MB"] = shellMemory;
    state.counters["bare_rss_MB"] = bareMemory;
}

void BM_StartupToFirstFrame(benchmark::State& state)
{
    startup(state, false);
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartupFirstRun(benchmark::State& state)
{
    startup(state, true);
}
BENCHMARK(BM_StartupFirstRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
