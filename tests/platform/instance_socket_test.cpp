/*
 * Drives InstanceSocket, through which one program holds a name and a later start finds it held
 * and asks the holder to raise itself. Rivals and later starts run in forked children, so that
 * claims meet across processes; their findings come back as exit codes, as bytes in pipes, or in a
 * counter that the listener's callback raises. The fixture points the variables that choose the
 * socket's place at a fresh folder. Several tests end with a later start, to show that the holder
 * still answers after what was done to it.
 */
#include "platform/host/desktop/instance_socket.h"
#include "tests/support/files.h"
#include "tests/support/scoped_environment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Claim = InstanceSocket::Claim;

// Each test gets the three private places of its own (the runtime folder, the temporary folder and
// the cache) and a name no other test uses.
class InstanceSocketTest : public ::testing::Test {
public:
    InstanceSocketTest() {
        folder = freshFolder("zandrop-instance");
        for (const char* place : {"runtime", "tmp", "cache"})
            fs::create_directories(folder / place);
        // The mode matters: a runtime folder open to others is passed over for the next place, as
        // one of the cases further down checks.
        chmod((folder / "runtime").c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
        setenv("TMPDIR", (folder / "tmp").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    }
    ~InstanceSocketTest() override {
        // With an error code, a removal that fails does not throw, which in a destructor would end
        // the program.
        std::error_code error;
        fs::remove_all(folder, error);
    }

    // Waits (a long while at most, for a loaded machine) for the listener's thread to have seen
    // `wanted` raises.
    static bool raisedWithin(const std::atomic<int>& raises, int wanted) {
        // 4000 looks 5 ms apart give the listener at least 20 seconds. The last comparison is for
        // equality, so a raise too many that has come by then fails as well.
        for (int i = 0; i < 4000 && raises.load() < wanted; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return raises.load() == wanted;
    }

    // Runs `body` in a child process and returns its exit code.
    static int inChild(const std::function<int()>& body) {
        // _exit leaves out the exit handlers and the buffered output that the child copied from
        // the test program. A child ended by a signal has no exit code and gives -1.
        pid_t child = fork();
        if (child == 0)
            _exit(body());
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // What a later start in another process finds: 0 when the name is held by another program that
    // takes its raise request.
    int laterStart() const {
        // The && stops at the first answer that is wrong, so the raise is sent only by a child
        // that found the name held and was refused as a listener.
        return inChild([this] {
            InstanceSocket second;
            return second.claim(name) == Claim::HeldByAnother && !second.listen(name, [] {}) &&
                           InstanceSocket::raise(name)
                       ? 0
                       : 1;
        });
    }

    // The path has to fit sun_path together with its closing null, which the copy includes. The
    // caller closes the descriptor, also after a failed connect, which is recorded without ending
    // the test.
    static int connectTo(const std::string& path) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
        return fd;
    }

    // As the first of these members it is built before the constructor's body changes the
    // variables, and destroyed after the destructor's body has removed the folder.
    ScopedEnvironment environment{"XDG_RUNTIME_DIR", "TMPDIR", "XDG_CACHE_HOME", "HOME"};
    fs::path folder;
    const std::string name = "Test.Zandrop";
};

TEST_F(InstanceSocketTest, ASecondProcessFindsTheFirstAndRaisesIt) {
    std::atomic<int> raises{0};
    InstanceSocket first;
    ASSERT_EQ(first.claim(name), Claim::Taken);
    EXPECT_EQ(first.claim(name), Claim::Taken) << "asked again, the same answer";
    // Listening keeps the name claimed before. Other tests listen without a claim and hold the
    // name just as well.
    ASSERT_TRUE(first.listen(name, [&] { ++raises; }));
    struct stat info {};
    ASSERT_EQ(stat(InstanceSocket::socketPath(name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "only the user reaches the socket";
    EXPECT_EQ(laterStart(), 0);
    EXPECT_TRUE(raisedWithin(raises, 1));
}

// Starts at the same moment, each holding on to what it got until all have tried: one claims the
// name, the others find it held.
TEST_F(InstanceSocketTest, OfStartsAtTheSameMomentExactlyOneClaimsTheName) {
    // Three pipes steer a round. No byte goes through `go` or `done`: a pipe whose last writing
    // end is closed gives end of file to all its readers at once, and that is the signal to start
    // or to end. `results` brings back one byte from each child.
    constexpr int starts = 6;
    for (int round = 0; round < 20 && !HasFailure(); ++round) {
        int go[2], results[2], done[2];
        ASSERT_EQ(pipe(go), 0);
        ASSERT_EQ(pipe(results), 0);
        ASSERT_EQ(pipe(done), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < starts; ++i) {
            const pid_t child = fork();
            if (child == 0) {
                char byte = 0;
                // The child inherited a writing end too. While any copy of it is open, the read
                // below cannot see end of file.
                close(go[1]);
                (void)!read(go[0], &byte, 1);
                InstanceSocket socket;
                byte = static_cast<char>(socket.claim(name));
                (void)!write(results[1], &byte, 1);
                // Again the child's own copy has to go. The read after it keeps the process, and
                // with it the claim, alive until the parent has all the answers; a winner that
                // ended earlier could leave the name free for a slower child.
                close(done[1]);
                (void)!read(done[0], &byte, 1);
                _exit(0);
            }
            children.push_back(child);
        }
        close(go[0]);
        // The parent's own writing end held the children back: with it closed, those already
        // waiting start together.
        close(go[1]);
        int taken = 0, held = 0;
        for (int i = 0; i < starts; ++i) {
            char byte = -1;
            ASSERT_EQ(read(results[0], &byte, 1), 1);
            // An answer that is neither of the two, such as Unavailable, is counted in neither sum
            // and so fails the checks: six starts have to give 1 and 5.
            taken += byte == static_cast<char>(Claim::Taken);
            held += byte == static_cast<char>(Claim::HeldByAnother);
        }
        close(done[1]);
        for (pid_t child : children)
            waitpid(child, nullptr, 0);
        for (int fd : {results[0], results[1], done[0]})
            close(fd);
        EXPECT_EQ(taken, 1) << "round " << round;
        EXPECT_EQ(held, starts - 1) << "round " << round;
    }
}

TEST_F(InstanceSocketTest, ASocketLeftByAKilledProgramDoesNotStopANewStart) {
    // The signal ends the child before the destructor of `crashed` can run, so the socket file
    // stays behind. An exit code of 1 would mean that it never listened.
    int code = inChild([&] {
        InstanceSocket crashed;
        if (!crashed.listen(name, [] {}))
            return 1;
        raise(SIGKILL); // ends without removing its socket
        return 2;
    });
    EXPECT_EQ(code, -1);
    ASSERT_TRUE(fs::exists(InstanceSocket::socketPath(name))) << "the stale socket is there";
    EXPECT_FALSE(InstanceSocket::raise(name)) << "nobody holds the name";
    std::atomic<int> raises{0};
    InstanceSocket fresh;
    EXPECT_EQ(fresh.claim(name), Claim::Taken);
    EXPECT_TRUE(fresh.listen(name, [&] { ++raises; }));
    EXPECT_EQ(laterStart(), 0);
    EXPECT_TRUE(raisedWithin(raises, 1));
}

TEST_F(InstanceSocketTest, AnythingButTheOneRequestIsClosedUnanswered) {
    std::atomic<int> raises{0};
    InstanceSocket first;
    ASSERT_TRUE(first.listen(name, [&] { ++raises; }));
    for (std::string junk : {std::string("hello\n"), std::string(100, 'x'), std::string("ZANDROP RAISE 2\n"),
                             std::string()}) {
        int fd = connectTo(InstanceSocket::socketPath(name));
        // Without MSG_NOSIGNAL, a listener that has already closed the connection would end the
        // test program by SIGPIPE.
        send(fd, junk.data(), junk.size(), MSG_NOSIGNAL);
        // Sending no bytes tells a stream's peer nothing, so the empty request is made by ending
        // the input.
        if (junk.empty())
            shutdown(fd, SHUT_WR);
        char answer[8];
        // 0 is an orderly close and -1 an error such as a reset, which a peer causes by closing
        // with bytes still unread. Either way nothing was answered.
        EXPECT_LE(recv(fd, answer, sizeof answer, 0), 0) << "no answer to " << junk;
        close(fd);
    }
    EXPECT_EQ(raises.load(), 0);
    EXPECT_EQ(laterStart(), 0) << "the real request still works";
    EXPECT_TRUE(raisedWithin(raises, 1));
}

// Peers that keep their connection open without asking, or ask one byte at a time, hold up nobody:
// a later start is answered within its second all the same.
TEST_F(InstanceSocketTest, IdleAndSlowPeersDoNotHoldUpALaterStart) {
    std::atomic<int> raises{0};
    InstanceSocket first;
    ASSERT_TRUE(first.listen(name, [&] { ++raises; }));
    const std::string path = InstanceSocket::socketPath(name);
    std::vector<int> peers;
    // A thousand silent connections and three that stop after one byte stay open while the later
    // start asks. Listener and peers share this process, so both ends count against its limit of
    // open descriptors.
    for (int i = 0; i < 1000; ++i)
        peers.push_back(connectTo(path));
    for (int i = 0; i < 3; ++i) {
        peers.push_back(connectTo(path));
        send(peers.back(), "Z", 1, MSG_NOSIGNAL);
    }
    EXPECT_EQ(laterStart(), 0);
    EXPECT_TRUE(raisedWithin(raises, 1));
    for (int fd : peers)
        close(fd);
}

// A first program that holds the name but cannot answer (stopped, or hung): later starts give up
// after their second, naming it, and neither they nor any other start takes its place.
TEST_F(InstanceSocketTest, AFirstProgramThatDoesNotAnswerIsNamedAndNotJoined) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t first = fork();
    if (first == 0) {
        InstanceSocket socket;
        // The byte tells the parent that the name is held, so that the stop cannot come before the
        // listening.
        char byte = socket.listen(name, [] {}) ? 1 : 0;
        (void)!write(ready[1], &byte, 1);
        pause();
        _exit(0);
    }
    char listening = 0;
    ASSERT_EQ(read(ready[0], &listening, 1), 1);
    ASSERT_EQ(listening, 1);
    kill(first, SIGSTOP);
    // The stop takes hold as the child's threads next run: until then its listener may still answer.
    int status = 0;
    // WUNTRACED makes waitpid return for a child that has stopped, not only for one that has
    // ended.
    ASSERT_EQ(waitpid(first, &status, WUNTRACED), first);
    ASSERT_TRUE(WIFSTOPPED(status));
    // Three starts in turn, as a raise that failed must not leave the name free for the next one.
    for (int start = 0; start < 3; ++start) {
        InstanceSocket later;
        EXPECT_EQ(later.claim(name), Claim::HeldByAnother);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(InstanceSocket::raise(name));
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("(process " + std::to_string(first) + ") did not answer"), std::string::npos) << said;
    }
    // SIGKILL ends even a stopped process, where a signal such as SIGTERM would stay pending until
    // it was continued.
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
}

// Where a private place cannot be had, the rule holds through the next one; where none can be,
// the program says why.
TEST_F(InstanceSocketTest, APlaceOthersCouldReachOrThatCannotHoldTheSocketGivesWayToTheNext) {
    const fs::path runtime = folder / "runtime";
    // The second place is a folder of the user's own inside the temporary one, the third a folder
    // in the cache. The cases spoil the earlier places to push the socket into the later ones.
    const fs::path ownTemporary = folder / "tmp" / ("zandrop-" + std::to_string(getuid()));
    const fs::path cache = folder / "cache" / "zandrop" / "instance";
    const bool root = getuid() == 0;
    struct Case {
        const char* what;
        std::function<void()> make;
        fs::path expected; // empty: no place at all
    };
    const std::vector<Case> cases = {
        {"the runtime folder open to others", [&] { chmod(runtime.c_str(), 0755); }, ownTemporary},
        {"something else than a socket in the socket's place",
         [&] { writeText(runtime / (name + ".instance"), "a file of the user's"); }, ownTemporary},
        {"a runtime folder too long for a socket's address",
         [&] {
             // A socket's address holds 108 bytes on Linux, which this name of 100 and the
             // socket's own of 21 already exceed. The folder can still be made, as a file name may
             // have 255. Its mode is 0700 so that the length alone rules it out.
             const fs::path deep = runtime / std::string(100, 'd');
             fs::create_directories(deep);
             chmod(deep.c_str(), 0700);
             setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
         },
         ownTemporary},
        {"no runtime folder, and another user's folder in the temporary one",
         [&, root] {
             unsetenv("XDG_RUNTIME_DIR");
             fs::create_directories(ownTemporary);
             chmod(ownTemporary.c_str(), 0700);
             // Only root can give a folder away. For other users, opening it to everybody has to
             // bring about the same refusal.
             if (root)
                 ASSERT_EQ(chown(ownTemporary.c_str(), 12345, 12345), 0);
             else
                 chmod(ownTemporary.c_str(), 0777);
         },
         cache},
        {"none of the three",
         [&] {
             chmod(runtime.c_str(), 0755);
             writeText(ownTemporary, "not a folder");
             // HOME goes too, being the usual way to a cache folder where XDG_CACHE_HOME is not
             // set.
             unsetenv("XDG_CACHE_HOME");
             unsetenv("HOME");
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code error;
        // Starts each case from empty places, as the one before may have changed modes, left files
        // or unset variables. HOME is not set again, so a case added after the last one would run
        // without it.
        for (const char* place : {"runtime", "tmp", "cache"}) {
            fs::remove_all(folder / place, error);
            fs::create_directories(folder / place);
        }
        chmod(runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
        c.make();
        const std::string path = InstanceSocket::socketPath(name);
        InstanceSocket first;
        ::testing::internal::CaptureStderr();
        const Claim claimed = first.claim(name);
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (c.expected.empty()) {
            EXPECT_EQ(path, "");
            EXPECT_EQ(claimed, Claim::Unavailable);
            // The third place is not looked for in the message, since without its variables it has
            // no path to name.
            for (const fs::path& place : {runtime, ownTemporary})
                EXPECT_NE(said.find(place.string()), std::string::npos) << said;
        } else {
            EXPECT_EQ(path, (c.expected / (name + ".instance")).string());
            EXPECT_EQ(claimed, Claim::Taken);
            EXPECT_EQ(said, "");
            EXPECT_TRUE(first.listen(name, [] {}));
            EXPECT_EQ(laterStart(), 0);
        }
        if (!root)
            chmod(ownTemporary.c_str(), 0700);
    }
}

TEST_F(InstanceSocketTest, NamesOfOtherCharactersAreRefused) {
    // The name becomes part of a file name, so claim, listen and socketPath all have to turn away
    // one that climbs out of the folder, is empty, begins with a dot or holds a slash.
    for (const char* bad : {"../escape", "", ".hidden", "a/b"}) {
        InstanceSocket socket;
        EXPECT_EQ(socket.claim(bad), Claim::Unavailable) << bad;
        EXPECT_FALSE(socket.listen(bad, [] {})) << bad;
        EXPECT_EQ(InstanceSocket::socketPath(bad), "") << bad;
    }
}

} // namespace
