#pragma once
// A look at another program's window on an X display, as a player would see it: found by its
// title, its pixels read back from the server. Xlib's own names stay out of this header, since they
// clash with the platform's (its Font).
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

struct _XDisplay;
using XDisplay = _XDisplay;
using XWindowId = unsigned long;

struct WindowPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels; // 0xFFRRGGBB, row by row
};

// The display DISPLAY names, or null.
XDisplay* openDisplay();
void closeDisplay(XDisplay* display);
// The viewable top-level window with this title, or 0.
XWindowId findWindow(XDisplay* display, std::string_view title);
// False when the window is gone or not viewable.
bool readWindow(XDisplay* display, XWindowId window, WindowPicture& picture);
// Asks the window manager to close the window, as its close button does.
void askToClose(XDisplay* display, XWindowId window);
// Waits until a window manager has announced itself on the root window, then maps a small window
// again and again until a map comes through within a second: a manager still starting up may leave
// it undone. False when none came through in `seconds`.
bool windowManagerReady(XDisplay* display, double seconds);

// An Xvfb of the caller's own, its display number chosen by the server itself, so that runs side by
// side never take the same one; stopped with the object.
class OwnXServer {
public:
    // `screen` as Xvfb takes it: WIDTHxHEIGHTxDEPTH.
    explicit OwnXServer(const char* screen);
    ~OwnXServer();
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // False where Xvfb is missing or did not name its display within 10 s.
    bool started() const { return !m_number.empty(); }
    // The display's name, as DISPLAY takes it.
    std::string name() const { return ":" + m_number; }
    pid_t pid() const { return m_server; }

private:
    pid_t m_server = -1;
    std::string m_number;
};
