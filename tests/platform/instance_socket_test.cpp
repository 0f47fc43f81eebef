#include "platform/host/desktop/instance_socket.h"
#include "tests/support/files.h"
#include "tests/support/scoped_environment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Each test gets a runtime folder of its own and a name no other test uses.
class InstanceSocketTest : public ::testing::Test {
public:
    InstanceSocketTest() {
        folder = freshFolder("zandrop-runtime");
        chmod(folder.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    ~InstanceSocketTest() override {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    // Waits (a long while at most, for a loaded machine) for the listener's thread to have seen
    // `wanted` raises.
    static bool raisedWithin(const std::atomic<int>& raises, int wanted) {
        for (int i = 0; i < 4000 && raises.load() < wanted; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return raises.load() == wanted;
    }

    // Runs `body` in a child process and returns its exit code.
    template <typename Body>
    static int inChild(Body body) {
        pid_t child = fork();
        if (child == 0)
            _exit(body());
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    ScopedEnvironment environment{"XDG_RUNTIME_DIR"};
    std::filesystem::path folder;
    const std::string name = "Test.Zandrop";
};

TEST_F(InstanceSocketTest, ASecondProcessFindsTheFirstAndRaisesIt) {
    std::atomic<int> raises{0};
    InstanceSocket first;
    ASSERT_TRUE(first.listen(name, [&] { ++raises; }));
    struct stat info {};
    ASSERT_EQ(stat(InstanceSocket::socketPath(name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "only the user reaches the socket";

    int code = inChild([&] {
        InstanceSocket second;
        bool refused = !second.listen(name, [] {});
        return refused && InstanceSocket::running(name) && InstanceSocket::raise(name) ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(raisedWithin(raises, 1));
}

TEST_F(InstanceSocketTest, ASocketLeftByAKilledProgramDoesNotStopANewStart) {
    int code = inChild([&] {
        InstanceSocket crashed;
        if (!crashed.listen(name, [] {}))
            return 1;
        raise(SIGKILL); // ends without removing its socket
        return 2;
    });
    EXPECT_EQ(code, -1);
    ASSERT_TRUE(std::filesystem::exists(InstanceSocket::socketPath(name))) << "the stale socket is there";
    EXPECT_FALSE(InstanceSocket::running(name));
    EXPECT_FALSE(InstanceSocket::raise(name));
    std::atomic<int> raises{0};
    InstanceSocket fresh;
    EXPECT_TRUE(fresh.listen(name, [&] { ++raises; }));
    EXPECT_TRUE(InstanceSocket::raise(name));
    EXPECT_TRUE(raisedWithin(raises, 1));
}

TEST_F(InstanceSocketTest, AnythingButTheOneRequestIsClosedUnanswered) {
    std::atomic<int> raises{0};
    InstanceSocket first;
    ASSERT_TRUE(first.listen(name, [&] { ++raises; }));
    for (std::string junk : {std::string("hello\n"), std::string(100, 'x'), std::string("ZANDROP RAISE 2\n"),
                             std::string()}) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string path = InstanceSocket::socketPath(name);
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        send(fd, junk.data(), junk.size(), MSG_NOSIGNAL);
        if (junk.empty())
            shutdown(fd, SHUT_WR);
        char answer[8];
        EXPECT_LE(recv(fd, answer, sizeof answer, 0), 0) << "no answer to " << junk;
        close(fd);
    }
    EXPECT_EQ(raises.load(), 0);
    EXPECT_TRUE(InstanceSocket::raise(name)) << "the real request still works";
    EXPECT_TRUE(raisedWithin(raises, 1));
}

TEST_F(InstanceSocketTest, NamesAndFoldersOthersCouldReachAreRefused) {
    InstanceSocket socket;
    EXPECT_FALSE(socket.listen("../escape", [] {}));
    EXPECT_FALSE(socket.listen("", [] {}));
    EXPECT_EQ(InstanceSocket::socketPath("a/b"), "");

    // A runtime folder open to others is not used; the private fallback is.
    chmod(folder.c_str(), 0755);
    std::string path = InstanceSocket::socketPath(name);
    EXPECT_FALSE(path.starts_with(folder.string())) << path;
    EXPECT_FALSE(path.empty());
}

} // namespace
