// The real program on a virtual display of its own, measured as a player's machine would feel it and
// printed beside what each figure is held against:
// - exec to first frame over warm starts, taken in turns with a minimal SDL2 program and a bare Xlib
//   window that each show one picture, as this user and, when that is root, as an ordinary user too,
//   each with a session bus as a desktop session has;
// - the CPU of the program (its process clock: threads that ended count) and of the X server, and the
//   program's wakes, over 10 s of the idle title, of level-1 and level-20 games given a move a
//   second (five of each, in turns), and over the game-over animation; peak memory and threads;
// - what a wake costs here, the floors of a tick and of a frame: a bare program's from the game's timer,
//   and a write's that wakes a program asleep on a socket, as a frame's put wakes the X server;
// - the whole-multiple scaler against a memcpy of what it writes;
// - the desktop host waiting idle with a game controller plugged in.
//   zandrop_desktop_bench PROGRAM MINIMAL_SDL2_PROGRAM BARE_XLIB_PROGRAM
#include "bench/desktop/picture_look.h"
#include "platform/host/desktop/sdl_host.h"
#include "platform/host/desktop/whole_scaler.h"
#include "tests/desktop/x_window.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <set>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double measuredSeconds = 10;
constexpr int gameRounds = 5;
constexpr int tickMilliseconds = 33;
constexpr double ticksPerSecond = 1000.0 / tickMilliseconds;
constexpr const char* zandropTitle = "Zandrop";
constexpr const char* referenceTitle = "Reference";

// The goals, each held against the figure measured beside it.
constexpr double startUpGoal = 0.8;        // of the minimal SDL2 program's start
constexpr double idleGoalPercent = 0.003;  // where quadrapassel is not installed to be measured
constexpr double tickGoalMicroseconds = 60;
constexpr double gamePercentGoal = 0.25;
constexpr double level20Goal = 1.2;        // of level 1
constexpr double gameOverPercentGoal = 0.8;
constexpr double scalerGoal = 1.5;         // of a memcpy of the bytes written

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};

Spread spreadOf(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

// Nanoseconds on the CPU of a whole process, threads that have ended included.
int64_t cpuNanoseconds(pid_t pid) {
    clockid_t clock = 0;
    timespec t{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0)
        return 0;
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Times the threads alive now went to sleep or were put aside, the wakes that followed.
int64_t contextSwitches(pid_t pid) {
    int64_t total = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "status");
        std::string line;
        while (std::getline(in, line)) {
            if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
                total += std::atoll(line.c_str() + line.find(':') + 1);
        }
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

struct CpuUse {
    double programPercent = 0;
    double serverPercent = 0;
    double wakesPerSecond = 0;
    double serverWakesPerSecond = 0;
    double seconds = 0;
    double together() const { return programPercent + serverPercent; }
    double microsecondsPerTick() const { return programPercent / 100 * 1e6 / ticksPerSecond; }
};

// The CPU each process used while `during` ran, as percent of one core over `seconds` (the wall time
// when none is given).
CpuUse measureCpu(pid_t program, pid_t server, const std::function<void()>& during, double seconds = 0) {
    const int64_t programBefore = cpuNanoseconds(program);
    const int64_t serverBefore = cpuNanoseconds(server);
    const int64_t switchesBefore = contextSwitches(program);
    const int64_t serverSwitchesBefore = contextSwitches(server);
    const auto start = Clock::now();
    during();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double over = (seconds > 0 ? seconds : wall) * 1e9;
    CpuUse use;
    use.programPercent = 100.0 * static_cast<double>(cpuNanoseconds(program) - programBefore) / over;
    use.serverPercent = 100.0 * static_cast<double>(cpuNanoseconds(server) - serverBefore) / over;
    use.wakesPerSecond = static_cast<double>(contextSwitches(program) - switchesBefore) / wall;
    use.serverWakesPerSecond = static_cast<double>(contextSwitches(server) - serverSwitchesBefore) / wall;
    use.seconds = wall;
    return use;
}

// Each figure the median of the rounds'.
CpuUse medianOf(const std::vector<CpuUse>& uses) {
    const auto median = [&](double CpuUse::*field) {
        std::vector<double> values;
        for (const CpuUse& use : uses)
            values.push_back(use.*field);
        return spreadOf(values).median;
    };
    return {median(&CpuUse::programPercent), median(&CpuUse::serverPercent), median(&CpuUse::wakesPerSecond),
            median(&CpuUse::serverWakesPerSecond), median(&CpuUse::seconds)};
}

std::vector<double> togetherOf(const std::vector<CpuUse>& uses) {
    std::vector<double> values;
    for (const CpuUse& use : uses)
        values.push_back(use.together());
    return values;
}

void printCpu(const char* what, const CpuUse& use) {
    std::printf("%-38s program %6.3f %%  X server %6.3f %%  together %6.3f %% of a core, %5.1f wakes/s "
                "(X server %5.1f)\n",
                what, use.programPercent, use.serverPercent, use.together(), use.wakesPerSecond,
                use.serverWakesPerSecond);
}

// The null-ended argument vector exec and spawn take.
std::vector<char*> argvOf(std::initializer_list<const char*> arguments) {
    std::vector<char*> argv;
    for (const char* a : arguments)
        argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    return argv;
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

void stop(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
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
    std::filesystem::create_directories(folder / "config" / "zandrop");
    std::filesystem::create_directories(folder / "cache");
    std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all);
    // A player who has reached level 20 once, so that a game can start there.
    std::ofstream(folder / "config" / "zandrop" / "registry.reg")
        << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Zandrop]\n\"HighestLevel\"=dword:00000014\n";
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

// Waits for a window titled `title` to be mapped and then for a column of it to show more than one
// colour. The wait for the map sleeps on the X connection: a watcher that kept looking would take
// from the program and the X server the very CPU whose time is being measured.
Window awaitFirstFrame(Display* display, const char* title, Clock::time_point deadline) {
    Window window = 0;
    // A window may be mapped before it is given its title: from the first map on it is looked for by
    // title at short intervals.
    bool mapped = false;
    while (!window && Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            mapped = mapped || event.type == MapNotify;
        }
        if (mapped)
            window = findWindow(display, title);
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (!window)
            poll(&connection, 1, mapped ? 1 : static_cast<int>(std::max<int64_t>(1, left.count())));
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

// Milliseconds from exec to the first frame, or a negative number when none came.
double firstFrameMs(Display* display, const Player& player, const char* program, const char* title) {
    const auto exec = Clock::now();
    const pid_t pid = spawnAs(player, {program});
    const bool shown = awaitFirstFrame(display, title, exec + std::chrono::seconds(20)) != 0;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - exec).count();
    stop(pid);
    // Every window of the last start is gone before the next start is looked for.
    XSync(display, False);
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
    }
    return shown ? ms : -1;
}

// Exec to first frame over warm starts, the program and its references in turns so that a slow minute
// of the machine falls on all of them; the ratio is taken start by start. The first round only fills
// the caches (the files read, libX11's compiled compose table) that every later start finds.
void measureStartUp(Display* display, const Player& player, const char* program, const char* sdl,
                    const char* xlib) {
    constexpr int starts = 9;
    std::vector<double> ours, minimal, bare, ratios;
    for (int i = 0; i <= starts; ++i) {
        const double z = firstFrameMs(display, player, program, zandropTitle);
        const double s = firstFrameMs(display, player, sdl, referenceTitle);
        const double x = firstFrameMs(display, player, xlib, referenceTitle);
        if (z < 0 || s < 0 || x < 0) {
            std::printf("exec to first frame, as %s: a start showed nothing within 20 s\n", player.name.c_str());
            return;
        }
        if (i == 0)
            continue;
        ours.push_back(z);
        minimal.push_back(s);
        bare.push_back(x);
        ratios.push_back(z / s);
    }
    const Spread z = spreadOf(ours), s = spreadOf(minimal), x = spreadOf(bare), r = spreadOf(ratios);
    std::printf("exec to first frame, as %s (%s), median of %d (min to max):\n", player.name.c_str(),
                player.bus.empty() ? "no session bus" : "a session bus", starts);
    std::printf("  Zandrop %.1f ms (%.1f to %.1f)  minimal SDL2 window %.1f ms (%.1f to %.1f)  "
                "bare Xlib window %.1f ms (%.1f to %.1f, the limit)\n",
                z.median, z.low, z.high, s.median, s.low, s.high, x.median, x.low, x.high);
    std::printf("  Zandrop / minimal SDL2: %.2f (%.2f to %.2f)   goal <= %.2f: %s\n", r.median, r.low, r.high,
                startUpGoal, verdict(r.median <= startUpGoal));
}

// Presses and lets go of a key in the window, as the desktop's keyboard would send it.
void pressKey(Display* display, Window window, const char* name) {
    XKeyEvent key{};
    key.display = display;
    key.window = window;
    key.root = DefaultRootWindow(display);
    key.time = CurrentTime;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(display, XStringToKeysym(name));
    key.type = KeyPress;
    XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&key));
    key.type = KeyRelease;
    XSendEvent(display, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&key));
    XFlush(display);
}

void pressKeys(Display* display, Window window, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        pressKey(display, window, name);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
}

// Ten seconds of play: one move a second, as a player thinking about each piece gives them.
void playForAWhile(Display* display, Window window) {
    const auto start = Clock::now();
    for (int second = 1; second <= static_cast<int>(measuredSeconds); ++second) {
        std::this_thread::sleep_until(start + std::chrono::seconds(second) - std::chrono::milliseconds(500));
        pressKey(display, window, second % 2 ? "Left" : "Right");
    }
    std::this_thread::sleep_until(start + std::chrono::duration<double>(measuredSeconds));
}

// Whether the window shows the game-over banner.
bool showsGameOver(Display* display, Window window) {
    constexpr int32_t bannerPicture = 118;
    WindowPicture shown;
    return readWindow(display, window, shown) && showsPicture(shown, bannerPicture, 38, 58);
}

// From the level-20 game: pieces dropped all the way until the game is lost, then the CPU over the
// game-over animation (50 ticks: a row set off every second tick, each dissolving in ten).
void measureGameOver(Display* display, Window window, pid_t program, pid_t server) {
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    bool over = false;
    while (!over && Clock::now() < deadline) {
        pressKeys(display, window, {"Down", "Down"});
        for (int look = 0; look < 10 && !over; ++look) {
            over = showsGameOver(display, window);
            if (!over)
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
    }
    if (!over) {
        std::printf("game-over animation: the game was not lost within two minutes\n");
        return;
    }
    constexpr double animationSeconds = 50 / ticksPerSecond;
    const CpuUse use = measureCpu(
        program, server, [] { std::this_thread::sleep_for(std::chrono::duration<double>(animationSeconds + 1)); },
        animationSeconds);
    printCpu("game-over animation (level 20):", use);
    std::printf("  goal: together <= %.2f %%: %s\n", gameOverPercentGoal, verdict(use.together() <= gameOverPercentGoal));
}

// What the machine charges for waking, measured on the bench's own thread beside the games: a program
// asleep on the game's timer (the floor of a tick) and a write that wakes a program asleep on a socket,
// to the writer and to the one woken (the floor of a frame, whose put wakes the X server). On this kind
// of machine both move with the load of the hour.
class BareWakes {
public:
    BareWakes() {
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, m_socket) != 0)
            return;
        m_sleeper = fork();
        if (m_sleeper == 0) {
            close(m_socket[0]);
            sleepOnSocket(m_socket[1]);
        }
        close(m_socket[1]);
    }
    ~BareWakes() {
        close(m_socket[0]);
        if (m_sleeper > 0)
            waitpid(m_sleeper, nullptr, 0);
    }
    BareWakes(const BareWakes&) = delete;
    BareWakes& operator=(const BareWakes&) = delete;

    void sleepFor(double seconds) {
        const char byte = 0;
        for (int wake = static_cast<int>(seconds * ticksPerSecond); wake > 0; --wake) {
            const int64_t before = threadNanoseconds();
            poll(nullptr, 0, tickMilliseconds);
            const int64_t woken = threadNanoseconds();
            if (m_sleeper > 0 && write(m_socket[0], &byte, 1) == 1) {
                m_writeNanoseconds += threadNanoseconds() - woken;
                ++m_writes;
            }
            m_timerNanoseconds += woken - before;
            ++m_timerWakes;
        }
    }
    double timerMicroseconds() const { return perWake(m_timerNanoseconds, m_timerWakes); }
    double writerMicroseconds() const { return perWake(m_writeNanoseconds, m_writes); }
    // Ends the sleeper; its last word is its CPU, returned per wake.
    double endSleeper() {
        if (m_sleeper <= 0 || shutdown(m_socket[0], SHUT_WR) != 0)
            return 0;
        int64_t nanoseconds = 0;
        if (read(m_socket[0], &nanoseconds, sizeof nanoseconds) != sizeof nanoseconds)
            return 0;
        return perWake(nanoseconds, m_writes);
    }

private:
    [[noreturn]] static void sleepOnSocket(int socket) {
        const int64_t before = cpuNanoseconds(getpid());
        char byte = 0;
        pollfd readable{socket, POLLIN, 0};
        while (poll(&readable, 1, -1) == 1 && read(socket, &byte, 1) == 1) {
        }
        const int64_t used = cpuNanoseconds(getpid()) - before;
        _exit(write(socket, &used, sizeof used) == sizeof used ? 0 : 1);
    }
    static double perWake(int64_t nanoseconds, int64_t wakes) {
        return wakes ? static_cast<double>(nanoseconds) / static_cast<double>(wakes) / 1000 : 0;
    }
    static int64_t threadNanoseconds() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
    }
    int m_socket[2] = {-1, -1};
    pid_t m_sleeper = -1;
    int64_t m_timerNanoseconds = 0;
    int64_t m_timerWakes = 0;
    int64_t m_writeNanoseconds = 0;
    int64_t m_writes = 0;
};

// The running program from its title through a level-1 and a level-20 game to the game-over animation.
void measureRunningProgram(Display* display, Player& self, const char* program, pid_t server) {
    const auto exec = Clock::now();
    const pid_t pid = spawnAs(self, {program});
    const Window window = awaitFirstFrame(display, zandropTitle, exec + std::chrono::seconds(20));
    if (!window) {
        std::printf("no first frame within 20 s\n");
        return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto idle = [] { std::this_thread::sleep_for(std::chrono::duration<double>(measuredSeconds)); };
    const CpuUse title = measureCpu(pid, server, idle);
    printCpu("idle title, 10 s:", title);
    // quadrapassel is only measured where it is installed; it is never installed for the bench.
    const bool referenceInstalled = std::system("command -v quadrapassel >/dev/null 2>&1") == 0;
    std::printf("  goal: no wake, together <= %.3f %% (%s): %s\n", idleGoalPercent,
                referenceInstalled ? "quadrapassel is installed: compare it by hand" : "quadrapassel not installed",
                verdict(title.wakesPerSecond < 0.05 && title.together() <= idleGoalPercent));
    int64_t threads = statusField(pid, "Threads:");

    // Level 1 and level 20 in turns, each a new game, so that the machine's swings over the minute fall
    // on both alike; the ratio is taken round by round. The first level-1 game is the title's Easy.
    std::vector<CpuUse> level1;
    std::vector<CpuUse> level20;
    std::vector<double> ratios;
    // Taken while each game settles, so that its figure shares the games' minutes.
    BareWakes bare;
    for (int round = 0; round < gameRounds; ++round) {
        if (round == 0)
            pressKeys(display, window, {"Down", "Return"});
        else
            pressKeys(display, window, {"F1", "Right", "Down", "Down", "Down", "Right", "Return"});
        bare.sleepFor(1);
        level1.push_back(measureCpu(pid, server, [&] { playForAWhile(display, window); }));
        // Game, New Game, Level, 20.
        pressKeys(display, window,
                  {"F1", "Right", "Down", "Down", "Down", "Right", "Down", "Down", "Down", "Down", "Return"});
        bare.sleepFor(1);
        level20.push_back(measureCpu(pid, server, [&] { playForAWhile(display, window); }));
        ratios.push_back(level20.back().together() / level1.back().together());
        threads = std::max(threads, statusField(pid, "Threads:"));
    }
    const CpuUse one = medianOf(level1);
    const Spread oneTogether = spreadOf(togetherOf(level1));
    printCpu("a level-1 game, a move a second:", one);
    std::printf("  %.1f us of CPU per tick, goal <= %.0f: %s; together %.3f to %.3f %% over the rounds, "
                "goal <= %.2f %%: %s\n",
                one.microsecondsPerTick(), tickGoalMicroseconds,
                verdict(one.microsecondsPerTick() <= tickGoalMicroseconds), oneTogether.low, oneTogether.high,
                gamePercentGoal, verdict(one.together() <= gamePercentGoal));
    std::printf("  a bare program asleep on the same timer: %.1f us of CPU a wake (the floor of a tick)\n",
                bare.timerMicroseconds());
    const CpuUse twenty = medianOf(level20);
    const Spread ratio = spreadOf(ratios);
    printCpu("a level-20 game, a move a second:", twenty);
    std::printf("  %.1f us of CPU per tick; %.2f times level 1 together (%.2f to %.2f round by round), "
                "goal <= %.2f: %s\n",
                twenty.microsecondsPerTick(), ratio.median, ratio.low, ratio.high, level20Goal,
                verdict(ratio.median <= level20Goal));
    // Each frame the game shows more wakes the X server once more, and no program can show one for less.
    const double writer = bare.writerMicroseconds();
    const double woken = bare.endSleeper();
    const double moreServerWakes = twenty.serverWakesPerSecond - one.serverWakesPerSecond;
    const double levelOneMicroseconds = one.together() / 100 * 1e6;
    std::printf("  the X server woken %.1f times a second more; a write that wakes a sleeping program costs "
                "%.1f us to the writer and %.1f to the one woken, so level 20 costs at least %.2f times level 1\n",
                moreServerWakes, writer, woken,
                levelOneMicroseconds > 0 ? 1 + moreServerWakes * (writer + woken) / levelOneMicroseconds : 0);

    measureGameOver(display, window, pid, server);
    std::printf("%-38s %5.1f MB\n", "peak memory (VmHWM):", static_cast<double>(statusField(pid, "VmHWM:")) / 1024);
    std::printf("%-38s %3lld\n", "threads:", static_cast<long long>(threads));
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// Microseconds for one run of `work`, the median of many.
double medianMicroseconds(const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < 301; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return spreadOf(times).median;
}

// The whole screen at the default scale, as a resize or the first frame shows it, against a plain copy
// of as many bytes.
void measureScaler() {
    constexpr int32_t scale = 3;
    std::vector<uint32_t> screen(static_cast<size_t>(screenWidth) * screenHeight);
    for (size_t i = 0; i < screen.size(); ++i)
        screen[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    std::vector<uint32_t> window(screen.size() * scale * scale);
    std::vector<uint32_t> copy(window.size());
    const double scaled = medianMicroseconds(
        [&] { scaleUp(screen.data(), screenWidth, screenWidth, screenHeight, scale, window.data(), screenWidth * scale); });
    const double copied = medianMicroseconds([&] { std::memcpy(copy.data(), window.data(), window.size() * 4); });
    std::printf("scaling the screen up 3 times:         %.1f us; a memcpy of the %.2f MB it writes %.1f us: %.2f times,"
                " goal <= %.1f: %s\n",
                scaled, static_cast<double>(window.size()) * 4 / 1e6, copied, scaled / copied, scalerGoal,
                verdict(scaled / copied <= scalerGoal));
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
    std::printf("%-38s host %6.3f %% of a core (%s)\n", what, 100.0 * used / wall, note.c_str());
}

void measureIdleHostWithGamepads() {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // A virtual pad has no device file to announce it: it is there before the host first looks.
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    SdlHost host;
    std::string error;
    if (!host.open({}, {}, error)) {
        std::printf("host with a gamepad: not measured (%s)\n", error.c_str());
        return;
    }
    const std::vector<Pixel> frame(screenWidth * screenHeight);
    host.showFramebuffer(frame, {0, 0, screenWidth, screenHeight});
    // Long enough for the controllers to be opened and to fall idle.
    InputEvent event;
    const auto settle = Clock::now();
    while (Clock::now() - settle < std::chrono::seconds(3))
        host.waitEvent(500, event);
    measureIdleHost(host, "idle host, gamepads plugged in:",
                    std::to_string(SDL_NumJoysticks()) + " plugged in, " +
                        (device >= 0 ? "one of them a virtual pad, which has no device file to sleep on, so looked at"
                                     : "a virtual pad could not be attached"));
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: zandrop_desktop_bench PROGRAM MINIMAL_SDL2_PROGRAM BARE_XLIB_PROGRAM\n");
        return 2;
    }
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("zandrop-desktop-bench-" + std::to_string(getpid()));
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    const OwnXServer server("800x900x24");
    if (server.started())
        setenv("DISPLAY", server.name().c_str(), 1);
    Display* display = server.started() ? XOpenDisplay(nullptr) : nullptr;
    if (!display) {
        std::printf("desktop bench: skipped, Xvfb cannot start here\n");
        return 0;
    }
    std::printf("The real program on Xvfb (%s), software drawing through the window surface:\n", argv[1]);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    Player self = makePlayer(home / "self", getpwuid(geteuid()));
    measureStartUp(display, self, argv[1], argv[2], argv[3]);
    // libX11 keeps no compiled compose table for root; a player is an ordinary user.
    if (geteuid() == 0) {
        if (const passwd* nobody = getpwnam("nobody")) {
            Player player = makePlayer(home / "nobody", nobody);
            measureStartUp(display, player, argv[1], argv[2], argv[3]);
            stopSessionBus(player);
        }
    }
    measureRunningProgram(display, self, argv[1], server.pid());
    XCloseDisplay(display);
    stopSessionBus(self);

    measureScaler();
    measureIdleHostWithGamepads();
    std::filesystem::remove_all(home);
    return 0;
}
