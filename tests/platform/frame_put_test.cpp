/*
 * Checks, against an X server started for the test, that a FramePut notices events which a round
 * trip moved off the connection into Xlib's own queue. One client listens for property changes on
 * its window and a second makes such a change, so that the event comes in during the first one's
 * flush.
 */
#include "platform/host/desktop/display_connection.h"
#include "tests/desktop/x_window.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace {

TEST(FramePut, SaysWhetherItsFlushTookInEventsThatTheConnectionNoLongerShows) {
    const OwnXServer server("64x64x24");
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
    // The event has to lie unread on the connection before the next FramePut is made.
    ASSERT_EQ(poll(&connection, 1, 5000), 1);
    {
        const FramePut put;
        // While it waits for its reply, XSync also reads the event, so poll stops reporting it.
        XSync(display, False);
        EXPECT_TRUE(put.leftEventsQueued());
    }
    EXPECT_EQ(XQLength(display), 1);
    EXPECT_EQ(poll(&connection, 1, 0), 0) << "a sleep on the connection would miss the event";
    XCloseDisplay(other);
    XCloseDisplay(display);
}

} // namespace
