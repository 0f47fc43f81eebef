// The real program on a virtual display of its own, measured as a player's machine would feel it:
// from exec to the first frame over warm starts, as this user and, when that is root, as an ordinary
// user too, each with a session bus as a desktop session has; the CPU of the program and of the X
// server over 10 s on the idle title and in a running level-1 game, peak memory and threads. A second
// part measures the desktop host itself waiting idle with a game controller plugged in.
//   zandrop_desktop_bench PROGRAM
#include "platform/host/desktop/sdl_host.h"
#include "tests/desktop/x_window.h"

#include <SDL.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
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

// The null-ended argument vector exec and spawn take.
std::vector<char*> argvOf(std::initializer_list<const char*> arguments) {
    std::vector<char*> argv;
    for (const char* a : arguments)
        argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    return argv;
}

pid_t spawn(std::initializer_list<const char*> arguments) {
    std::vector<char*> argv = argvOf(arguments);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// Whom the program is started as, with a home, settings and session bus of their own, as a player's
// desktop session has them.
struct Player {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;
    std::filesystem::path home;
    std::string bus; // the session bus's address, empty without one
    pid_t busDaemon = -1;
};

// Starts `arguments` as the player, in their environment; `keptFd` stays open in the child, and
// `quiet` sends its standard error away.
pid_t spawnAs(const Player& player, std::initializer_list<const char*> arguments, int keptFd = -1,
              bool quiet = false) {
    std::vector<std::string> settings{"HOME=" + player.home.string(),
                                      "XDG_CONFIG_HOME=" + (player.home / "config").string(),
                                      "XDG_CACHE_HOME=" + (player.home / "cache").string(),
                                      "XDG_RUNTIME_DIR=" + (player.home / "runtime").string()};
    if (!player.bus.empty())
        settings.push_back("DBUS_SESSION_BUS_ADDRESS=" + player.bus);
    std::vector<char*> env;
    for (std::string& setting : settings)
        env.push_back(setting.data());
    for (char** e = environ; *e; ++e) {
        const std::string_view name(*e, std::strcspn(*e, "="));
        if (name != "HOME" && name != "USER" && name != "LOGNAME" && name.rfind("XDG_", 0) != 0 &&
            name != "DBUS_SESSION_BUS_ADDRESS")
            env.push_back(*e);
    }
    env.push_back(nullptr);
    std::vector<char*> argv = argvOf(arguments);
    const pid_t pid = fork();
    if (pid == 0) {
        if (player.uid != geteuid() &&
            (setgroups(0, nullptr) != 0 || setgid(player.gid) != 0 || setuid(player.uid) != 0))
            _exit(127);
        if (quiet)
            dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);
        for (int fd = 3; fd < 64; ++fd) {
            if (fd != keptFd)
                close(fd);
        }
        execvpe(argv[0], argv.data(), env.data());
        _exit(127);
    }
    return pid;
}

// Starts a child with `start`, which is given the write end of a pipe, and reads into `line` the line
// the child writes there first; `line` stays empty when nothing comes.
template <typename Start>
pid_t startAndReadLine(Start start, std::string& line) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = start(fds[1]);
    close(fds[1]);
    char text[512] = {};
    const ssize_t got = pid > 0 ? read(fds[0], text, sizeof text - 1) : -1;
    close(fds[0]);
    if (got > 0)
        line.assign(text, std::strcspn(text, "\n"));
    return pid;
}

// A session bus for the player, when dbus-daemon is installed: SDL asks for one at its start, and
// without one libdbus tries to start it, a cost no desktop session has.
void startSessionBus(Player& player) {
    player.busDaemon = startAndReadLine(
        [&](int writeEnd) {
            const std::string fd = "--print-address=" + std::to_string(writeEnd);
            return spawnAs(player, {"dbus-daemon", "--session", "--nofork", fd.c_str()}, writeEnd, true);
        },
        player.bus);
}

Player makePlayer(const std::filesystem::path& folder, const passwd* account) {
    Player player;
    player.name = account ? account->pw_name : "uid " + std::to_string(geteuid());
    player.uid = account ? account->pw_uid : geteuid();
    player.gid = account ? account->pw_gid : getegid();
    player.home = folder;
    std::filesystem::create_directories(folder / "runtime");
    std::filesystem::create_directories(folder / "config");
    std::filesystem::create_directories(folder / "cache");
    std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        (void)chown(entry.path().c_str(), player.uid, player.gid);
    (void)chown(folder.c_str(), player.uid, player.gid);
    startSessionBus(player);
    return player;
}

void stopSessionBus(Player& player) {
    if (player.busDaemon > 0) {
        kill(player.busDaemon, SIGTERM);
        waitpid(player.busDaemon, nullptr, 0);
    }
}

// An Xvfb of our own; its display name goes to DISPLAY.
pid_t startServer() {
    std::string number;
    const pid_t server = startAndReadLine(
        [](int writeEnd) {
            const std::string fd = std::to_string(writeEnd);
            return spawn({"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x900x24", "-nolisten", "tcp"});
        },
        number);
    if (number.empty())
        return -1;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return server;
}

// Waits for the program's window to be mapped and then for a column of it to show more than one
// colour. The wait for the map sleeps on the X connection: a watcher that kept looking would take
// from the program and the X server the very CPU whose time is being measured.
Window awaitFirstFrame(Display* display, Clock::time_point deadline) {
    Window window = 0;
    while (!window && Clock::now() < deadline) {
        while (!window && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && findWindow(display, "Zandrop") == event.xmap.window)
                window = event.xmap.window;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (!window)
            poll(&connection, 1, static_cast<int>(std::max<int64_t>(1, left.count())));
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
        std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
    return 0;
}

// Exec to first frame over warm starts: the first start of each player only fills the caches (the
// files read, libX11's compiled compose table) that every later start of theirs finds.
void measureFirstFrame(Display* display, const Player& player, const char* program) {
    constexpr int starts = 9;
    std::vector<double> times;
    for (int i = 0; i <= starts; ++i) {
        const auto exec = Clock::now();
        const pid_t pid = spawnAs(player, {program});
        const bool shown = awaitFirstFrame(display, exec + std::chrono::seconds(20)) != 0;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - exec).count();
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        if (!shown) {
            std::printf("exec to first frame, as %s: no first frame within 20 s\n", player.name.c_str());
            return;
        }
        if (i > 0)
            times.push_back(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::sort(times.begin(), times.end());
    std::printf("%-34s %5.1f ms median (%.1f to %.1f over %d starts, %s)\n",
                ("exec to first frame, as " + player.name + ":").c_str(), times[times.size() / 2], times.front(),
                times.back(), starts, player.bus.empty() ? "no session bus" : "a session bus");
}

// The host's CPU over 10 s of waiting with nothing to do.
void measureIdleHost(SdlHost& host, const char* what, const std::string& note) {
    InputEvent event;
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
    std::printf("%-34s host %5.2f %% of a core (%s)\n", what, 100.0 * used / wall, note.c_str());
}

void measureIdleHostWithGamepads() {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SdlHost host;
    std::string error;
    if (!host.open({}, {}, error)) {
        std::printf("host with a gamepad: not measured (%s)\n", error.c_str());
        return;
    }
    const std::vector<Pixel> frame(screenWidth * screenHeight);
    host.showFramebuffer(frame, {0, 0, screenWidth, screenHeight});
    // Long enough for the controllers to be opened and a search for new ones to come round.
    InputEvent event;
    while (host.waitEvent(1500, event)) {
    }
    // This machine's own controllers, watched through their device files where they have them.
    if (SDL_NumJoysticks() > 0)
        measureIdleHost(host, "idle host, this machine's pads:", std::to_string(SDL_NumJoysticks()) + " plugged in");
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    while (host.waitEvent(1500, event)) {
    }
    measureIdleHost(host, "idle host, gamepad plugged in:",
                    device >= 0 ? "a virtual pad: no device file to sleep on, so looked at"
                                : "a virtual pad could not be attached");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zandrop_desktop_bench PROGRAM\n");
        return 2;
    }
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("zandrop-desktop-bench-" + std::to_string(getpid()));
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
    Player self = makePlayer(home / "self", getpwuid(geteuid()));
    measureFirstFrame(display, self, argv[1]);
    // libX11 keeps no compiled compose table for root; a player is an ordinary user.
    if (geteuid() == 0) {
        if (const passwd* nobody = getpwnam("nobody")) {
            Player player = makePlayer(home / "nobody", nobody);
            measureFirstFrame(display, player, argv[1]);
            stopSessionBus(player);
        }
    }
    const auto exec = Clock::now();
    const pid_t program = spawnAs(self, {argv[1]});
    const Window window = awaitFirstFrame(display, exec + std::chrono::seconds(20));
    if (!window) {
        std::printf("no first frame within 20 s\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    measureCpu("idle title, 10 s:", program, server);
    int64_t threads = statusField(program, "Threads:");
    // A level-1 game from the title: Easy framed, then Return.
    const pid_t keys = spawn({"xdotool", "key", "--window", std::to_string(window).c_str(), "Down", "Return"});
    waitpid(keys, nullptr, 0);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    measureCpu("a level-1 game running, 10 s:", program, server);
    threads = std::max(threads, statusField(program, "Threads:"));
    std::printf("%-34s %5.1f MB\n", "peak memory (VmHWM):", static_cast<double>(statusField(program, "VmHWM:")) / 1024);
    std::printf("%-34s %3lld\n", "threads:", static_cast<long long>(threads));
    kill(program, SIGTERM);
    int status = 0;
    waitpid(program, &status, 0);
    XCloseDisplay(display);

    stopSessionBus(self);
    measureIdleHostWithGamepads();
    kill(server, SIGTERM);
    waitpid(server, &status, 0);
    std::filesystem::remove_all(home);
    return 0;
}
