#include "platform/host/desktop/display_connection.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <csignal>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An X server of the test's own, its display number chosen by the server.
class OwnXServer {
public:
    OwnXServer() {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        m_server = fork();
        if (m_server == 0) {
            close(ends[0]);
            const std::string fd = std::to_string(ends[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "64x64x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        pollfd said{ends[0], POLLIN, 0};
        char c = 0;
        while (m_server > 0 && poll(&said, 1, 10000) == 1 && read(ends[0], &c, 1) == 1 && c != '\n')
            m_number += c;
        close(ends[0]);
    }
    ~OwnXServer() {
        if (m_server <= 0)
            return;
        kill(m_server, SIGTERM);
        waitpid(m_server, nullptr, 0);
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    bool started() const { return !m_number.empty(); }
    std::string name() const { return ":" + m_number; }

private:
    pid_t m_server = -1;
    std::string m_number;
};

TEST(FramePut, SaysWhetherItsFlushTookInEventsThatTheConnectionNoLongerShows) {
    const OwnXServer server;
    if (!server.started())
        GTEST_SKIP() << "Xvfb cannot start here";
    Display* display = XOpenDisplay(server.name().c_str());
    Display* other = XOpenDisplay(server.name().c_str());
    ASSERT_TRUE(display && other);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    XSync(display, False);
    {
        const FramePut put;
        EXPECT_TRUE(put.leftEventsQueued()) << "nothing sent yet: nothing known";
        XSync(display, False);
        EXPECT_FALSE(put.leftEventsQueued()) << "the server had sent nothing";
    }

    // Another client's change, told to `display` while it sends a frame.
    const Atom property = XInternAtom(other, "ZANDROP_TEST", False);
    const unsigned char value = 1;
    XChangeProperty(other, window, property, XA_INTEGER, 8, PropModeReplace, &value, 1);
    XSync(other, False);
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    ASSERT_EQ(poll(&connection, 1, 5000), 1);
    {
        const FramePut put;
        XSync(display, False);
        EXPECT_TRUE(put.leftEventsQueued());
    }
    EXPECT_EQ(XQLength(display), 1);
    EXPECT_EQ(poll(&connection, 1, 0), 0) << "a sleep on the connection would miss the event";
    XCloseDisplay(other);
    XCloseDisplay(display);
}

} // namespace
