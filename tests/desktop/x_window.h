#pragma once
// A look at another program's window on an X display, as a player would see it: found by its
// title, its pixels read back from the server. Xlib's own names stay out of this header, since they
// clash with the platform's (its Font).
#include <cstdint>
#include <string_view>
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
