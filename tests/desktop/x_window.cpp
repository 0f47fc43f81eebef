/*
 * Looks at and acts on other programs' windows over an X connection that the caller opens, passes
 * to each call and closes. A window is found by walking the window tree from the root, and the id
 * found is then used to copy its pixels or to ask for its closing. findWindow also installs the
 * process-wide error handler, so it belongs before readWindow: a window may vanish between the
 * two. OwnXServer stands apart, running a server as a child process for the object's lifetime.
 */
#include "tests/desktop/x_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Xlib's default handler ends the process on a protocol error; with this one the failed call just
// reports failure.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// Depth first, each child before its own children. The descent is needed because a window manager
// may put a program's window inside a frame.
Window search(Display* display, Window under, std::string_view title) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes{};
        if (XFetchName(display, children[i], &name) && name) {
            if (title == name && XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
        if (!found)
            found = search(display, children[i], title);
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

XDisplay* openDisplay() { return XOpenDisplay(nullptr); }

void closeDisplay(XDisplay* display) { XCloseDisplay(display); }

XWindowId findWindow(XDisplay* display, std::string_view title) {
    // Windows come and go while they are looked through.
    XSetErrorHandler(ignoreErrors);
    return search(display, DefaultRootWindow(display), title);
}

bool readWindow(XDisplay* display, XWindowId window, WindowPicture& picture) {
    XWindowAttributes attributes{};
    // XGetImage fails on a window that is not viewable. It can still go away after this check,
    // hence the null test below.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    // XGetPixel hides the image's byte order and padding; 0x123456 is stored as 0xFF123456.
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x)
            picture.pixels[static_cast<size_t>(y) * picture.width + x] =
                0xFF000000u | static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return true;
}

void askToClose(XDisplay* display, XWindowId window) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = CurrentTime;
    // From a pager, which is what a click on the title bar stands for.
    close.xclient.data.l[1] = 2;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &close);
    XSync(display, False);
}

bool windowManagerReady(XDisplay* display, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Before the manager has taken over, a map goes straight through and proves nothing; a window
    // mapped while it is still taking over can be left unmapped for good.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    for (;;) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* value = nullptr;
        // A missing property also returns Success, so only the count tells whether it is there.
        const bool announced = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                                                  &type, &format, &count, &after, &value) == Success &&
                               count > 0;
        if (value)
            XFree(value);
        if (announced)
            break;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    while (std::chrono::steady_clock::now() < deadline) {
        // A fresh probe each round, since one left unmapped may stay so. The deadline is checked
        // only between probes, so the last may overrun it by about a second.
        Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
        XSelectInput(display, probe, StructureNotifyMask);
        XMapWindow(display, probe);
        XFlush(display);
        const auto tryUntil = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        bool mapped = false;
        while (!mapped && std::chrono::steady_clock::now() < tryUntil) {
            XEvent event;
            if (XCheckTypedWindowEvent(display, probe, MapNotify, &event))
                mapped = true;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        XDestroyWindow(display, probe);
        XSync(display, False);
        if (mapped)
            return true;
    }
    return false;
}

OwnXServer::OwnXServer(const char* screen) {
    int ends[2];
    if (pipe(ends) != 0)
        return;
    m_server = fork();
    if (m_server == 0) {
        close(ends[0]);
        const std::string fd = std::to_string(ends[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // _exit keeps the forked copy from running the parent's exit handlers or flushing its
        // buffered output.
        _exit(127);
    }
    // With the parent's write end closed, a child that dies ends the read at once instead of using
    // up the 10 s.
    close(ends[1]);
    pollfd said{ends[0], POLLIN, 0};
    char c = 0;
    while (m_server > 0 && poll(&said, 1, 10000) == 1 && read(ends[0], &c, 1) == 1 && c != '\n')
        m_number += c;
    close(ends[0]);
    // Without the newline the number may be cut short; "99" and a newline gives 99.
    if (c != '\n')
        m_number.clear();
}

OwnXServer::~OwnXServer() {
    // After a failed pipe or fork this is -1, and kill with -1 would signal every process it may
    // reach.
    if (m_server <= 0)
        return;
    kill(m_server, SIGTERM);
    waitpid(m_server, nullptr, 0);
}
