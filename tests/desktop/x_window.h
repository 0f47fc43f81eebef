#pragma once
// A look at another program's window on an X display, as a player would see it: found by its
// title, its pixels read back from the server.
#include <X11/Xlib.h>

#include <cstdint>
#include <string_view>
#include <vector>

struct WindowPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels; // 0xFFRRGGBB, row by row
};

// The viewable top-level window with this title, or 0.
Window findWindow(Display* display, std::string_view title);
// False when the window is gone or not viewable.
bool readWindow(Display* display, Window window, WindowPicture& picture);
