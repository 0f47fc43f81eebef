// Looks at the program's window on the X display as a player would, for the desktop tests:
//   window_look wait TITLE SECONDS   waits for the window to show something other than one colour
//   window_look shot TITLE NAME      saves what it shows as NAME.png among the tests' screenshots
//   window_look title TITLE          how much of the title picture it shows, in percent of its pixels
//   window_look layout TITLE         where the device screen lies, and whether it is shown in whole
//                                    pixels with nothing but black around it
// Each prints the window's size and its number of colours first.
//   window_look find TITLE GIF       where the device screen shows that GIF resource (a banner)
//   window_look close TITLE          asks the window manager to close the window
//   window_look ready SECONDS        waits until a window mapped on the display is shown, which a
//                                    window manager still starting up may leave undone
#include "platform/graphics/drawing_context.h"
#include "platform/graphics/picture.h"
#include "tests/desktop/x_window.h"
#include "tests/support/screenshot.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>

namespace {

constexpr int32_t deviceWidth = 176;
constexpr int32_t deviceHeight = 240;
constexpr int32_t titlePicture = 106;

size_t colourCount(const WindowPicture& picture) {
    return std::set<uint32_t>(picture.pixels.begin(), picture.pixels.end()).size();
}

struct Layout {
    int32_t scale;
    int32_t left;
    int32_t top;
};

Layout layoutOf(const WindowPicture& shown) {
    const int32_t scale = std::max(1, std::min(shown.width / deviceWidth, shown.height / deviceHeight));
    return {scale, (shown.width - deviceWidth * scale) / 2, (shown.height - deviceHeight * scale) / 2};
}

// The share of the title picture's pixels that the window shows where the device screen lies.
int32_t titlePercent(const WindowPicture& shown) {
    Bitmap title = loadPicture(titlePicture);
    if (title.isNull())
        return 0;
    const auto [scale, left, top] = layoutOf(shown);
    const PixelView s = title.view();
    int64_t same = 0;
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x)
            same += shown.pixels[static_cast<size_t>(top + y * scale + scale / 2) * shown.width + left +
                                 x * scale + scale / 2] == s.row(y)[x];
    return static_cast<int32_t>(same * 100 / (int64_t{s.width} * s.height));
}

// The device pixel where the picture lies on the screen, its colour-key pixels left out, or none.
bool findPicture(const WindowPicture& shown, int32_t id, Point& at) {
    Bitmap picture = loadPicture(id);
    if (picture.isNull())
        return false;
    const Layout l = layoutOf(shown);
    const PixelView p = picture.view();
    auto shownAt = [&](int32_t x, int32_t y) {
        return shown.pixels[static_cast<size_t>(l.top + y * l.scale + l.scale / 2) * shown.width + l.left +
                            x * l.scale + l.scale / 2];
    };
    const int64_t allowed = int64_t{p.width} * p.height / 20;
    for (int32_t top = 0; top + p.height <= deviceHeight; ++top) {
        for (int32_t left = 0; left + p.width <= deviceWidth; ++left) {
            int64_t wrong = 0;
            for (int32_t y = 0; y < p.height && wrong <= allowed; ++y)
                for (int32_t x = 0; x < p.width && wrong <= allowed; ++x)
                    wrong += p.row(y)[x] != DrawingContext::colourKey && p.row(y)[x] != shownAt(left + x, top + y);
            if (wrong <= allowed) {
                at = {left, top};
                return true;
            }
        }
    }
    return false;
}

void describeLayout(const WindowPicture& shown) {
    const Layout l = layoutOf(shown);
    int64_t lit = 0;
    int64_t blurred = 0;
    for (int32_t y = 0; y < shown.height; ++y) {
        for (int32_t x = 0; x < shown.width; ++x) {
            const uint32_t p = shown.pixels[static_cast<size_t>(y) * shown.width + x];
            const int32_t sx = x - l.left;
            const int32_t sy = y - l.top;
            if (sx < 0 || sy < 0 || sx >= deviceWidth * l.scale || sy >= deviceHeight * l.scale) {
                lit += (p & 0xFFFFFF) != 0;
                continue;
            }
            const int32_t cornerX = l.left + sx / l.scale * l.scale;
            const int32_t cornerY = l.top + sy / l.scale * l.scale;
            blurred += p != shown.pixels[static_cast<size_t>(cornerY) * shown.width + cornerX];
        }
    }
    std::printf("scale %d at %d,%d: %s around, %s\n", l.scale, l.left, l.top, lit ? "not black" : "black",
                blurred ? "blurred" : "whole pixels");
}

} // namespace

int main(int argc, char** argv) {
    const bool twoArguments = argc == 3 && (std::strcmp(argv[1], "title") == 0 || std::strcmp(argv[1], "layout") == 0 ||
                                            std::strcmp(argv[1], "ready") == 0 || std::strcmp(argv[1], "close") == 0);
    if (argc != 4 && !twoArguments) {
        std::fprintf(stderr, "usage: window_look wait|shot|title|layout|find|close TITLE [SECONDS|NAME|GIF], "
                             "window_look ready SECONDS\n");
        return 2;
    }
    XDisplay* display = openDisplay();
    if (!display) {
        std::fprintf(stderr, "window_look: no display\n");
        return 2;
    }
    const std::string command = argv[1];
    if (command == "ready") {
        const bool ready = windowManagerReady(display, std::atof(argv[2]));
        closeDisplay(display);
        return ready ? 0 : 1;
    }
    if (command == "close") {
        const XWindowId window = findWindow(display, argv[2]);
        if (window)
            askToClose(display, window);
        closeDisplay(display);
        return window ? 0 : 1;
    }
    const double seconds = command == "wait" ? std::atof(argv[3]) : 5;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    WindowPicture picture;
    bool seen = false;
    do {
        XWindowId window = findWindow(display, argv[2]);
        seen = window && readWindow(display, window, picture) && colourCount(picture) > 1;
        if (!seen)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (!seen && std::chrono::steady_clock::now() < deadline);
    closeDisplay(display);
    if (!seen) {
        std::printf("no window \"%s\" showing anything\n", argv[2]);
        return 1;
    }
    std::printf("%dx%d, %zu colours\n", picture.width, picture.height, colourCount(picture));
    if (command == "shot") {
        const PixelView view{picture.pixels.data(), picture.width, picture.height, picture.width};
        return saveScreenshot(view, argv[3]) ? 0 : 1;
    }
    if (command == "title")
        std::printf("%d\n", titlePercent(picture));
    if (command == "layout")
        describeLayout(picture);
    if (command == "find") {
        Point at;
        if (!findPicture(picture, std::atoi(argv[3]), at)) {
            std::printf("not shown\n");
            return 1;
        }
        std::printf("at %d,%d\n", at.x, at.y);
    }
    return 0;
}
