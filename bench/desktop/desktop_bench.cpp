// The real program on a virtual display of its own, measured as a player's machine would feel it:
// from exec to the first frame, the CPU of the program and of the X server over 10 s on the idle
// title and in a running level-1 game, peak memory and threads. A second part measures the desktop
// host itself waiting idle with a game controller plugged in.
//   zandrop_desktop_bench PROGRAM
#include "platform/host/sdl_host.h"
#include "tests/desktop/x_window.h"

#include <SDL.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double measuredSeconds = 10;

// Nanoseconds on the CPU of every thread of a process.
int64_t cpuNanoseconds(pid_t pid) {
    int64_t total = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        int64_t running = 0;
        if (in >> running)
            total += running;
    }
    return total;
}

int64_t statusField(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0)
            return std::atoll(line.c_str() + std::strlen(field));
    }
    return -1;
}

// Percent of one core used by each process over the next `seconds`.
void measureCpu(const char* what, pid_t program, pid_t server) {
    const int64_t programBefore = cpuNanoseconds(program);
    const int64_t serverBefore = cpuNanoseconds(server);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(measuredSeconds));
    const double wall = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    const double programPercent = 100.0 * static_cast<double>(cpuNanoseconds(program) - programBefore) / wall;
    const double serverPercent = 100.0 * static_cast<double>(cpuNanoseconds(server) - serverBefore) / wall;
    std::printf("%-34s program %5.2f %%  X server %5.2f %%  together %5.2f %% of a core\n", what, programPercent,
                serverPercent, programPercent + serverPercent);
}

pid_t spawn(std::initializer_list<const char*> arguments, const posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<char*> argv;
    for (const char* a : arguments)
        argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// An Xvfb of our own; its display name goes to DISPLAY.
pid_t startServer() {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const std::string fd = std::to_string(fds[1]);
    pid_t server = spawn({"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x900x24", "-nolisten", "tcp"});
    close(fds[1]);
    char number[32] = {};
    ssize_t got = server > 0 ? read(fds[0], number, sizeof number - 1) : -1;
    close(fds[0]);
    if (got <= 0)
        return -1;
    setenv("DISPLAY", (":" + std::string(number, std::strcspn(number, "\n"))).c_str(), 1);
    return server;
}

// Waits for the program's window to be mapped and then for a column of it to show more than one
// colour; reading it whole at every look would slow the X server down that is being timed.
Window awaitFirstFrame(Display* display, Clock::time_point deadline) {
    Window window = 0;
    while (!window && Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && findWindow(display, "Zandrop") == event.xmap.window)
                window = event.xmap.window;
        }
        if (!window)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    XWindowAttributes attributes{};
    while (window && Clock::now() < deadline && XGetWindowAttributes(display, window, &attributes)) {
        XImage* column = XGetImage(display, window, attributes.width / 2, 0, 1,
                                   static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        std::set<unsigned long> colours;
        for (int y = 0; column && y < attributes.height; ++y)
            colours.insert(XGetPixel(column, 0, y) & 0xFFFFFF);
        if (column)
            XDestroyImage(column);
        if (colours.size() > 1)
            return window;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return 0;
}

void measureIdleHostWithGamepad() {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SdlHost host;
    std::string error;
    if (!host.open({}, {}, error)) {
        std::printf("host with a gamepad: not measured (%s)\n", error.c_str());
        return;
    }
    const std::vector<Pixel> frame(screenWidth * screenHeight);
    host.showFramebuffer(frame, {0, 0, screenWidth, screenHeight});
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
    InputEvent event;
    while (host.waitEvent(200, event)) {
    }
    timespec before{};
    timespec after{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::duration<double>(measuredSeconds))
        host.waitEvent(static_cast<int32_t>(measuredSeconds * 1000), event);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
    const double used = static_cast<double>(after.tv_sec - before.tv_sec) * 1e9 +
                        static_cast<double>(after.tv_nsec - before.tv_nsec);
    const double wall = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    std::printf("%-34s host %5.2f %% of a core (a virtual pad %s)\n", "idle host, gamepad plugged in:",
                100.0 * used / wall, device >= 0 ? "attached" : "could not be attached");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zandrop_desktop_bench PROGRAM\n");
        return 2;
    }
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("zandrop-desktop-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(home / "runtime");
    std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    const pid_t server = startServer();
    Display* display = server > 0 ? XOpenDisplay(nullptr) : nullptr;
    if (!display) {
        std::printf("desktop bench: skipped, Xvfb cannot start here\n");
        return 0;
    }
    std::printf("The real program on Xvfb (%s), software drawing through the window surface:\n", argv[1]);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const auto exec = Clock::now();
    const pid_t program = spawn({argv[1]});
    const Window window = awaitFirstFrame(display, exec + std::chrono::seconds(20));
    if (!window) {
        std::printf("no first frame within 20 s\n");
        return 1;
    }
    std::printf("%-34s %5.1f ms\n", "exec to first frame:",
                std::chrono::duration<double, std::milli>(Clock::now() - exec).count());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    measureCpu("idle title, 10 s:", program, server);
    int64_t threads = statusField(program, "Threads:");
    // A game from the title: the default choice and the Action key.
    spawn({"xdotool", "key", "--window", std::to_string(window).c_str(), "space"});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    measureCpu("after Action on the title, 10 s:", program, server);
    threads = std::max(threads, statusField(program, "Threads:"));
    std::printf("%-34s %5.1f MB\n", "peak memory (VmHWM):", static_cast<double>(statusField(program, "VmHWM:")) / 1024);
    std::printf("%-34s %3lld\n", "threads:", static_cast<long long>(threads));
    kill(program, SIGTERM);
    int status = 0;
    waitpid(program, &status, 0);
    XCloseDisplay(display);

    measureIdleHostWithGamepad();
    kill(server, SIGTERM);
    waitpid(server, &status, 0);
    std::filesystem::remove_all(home);
    return 0;
}
