// The least any X program does to show a picture: a window of the game's size and one image of two
// colours put on it with plain Xlib. The floor of what a start-up costs on this display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    constexpr int width = 528;
    constexpr int height = 720;
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0, 0, 0);
    XStoreName(display, window, "Reference");
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
    for (size_t i = 0; i < pixels.size() / 2; ++i)
        pixels[i] = 0x285AC8;
    XImage* image = XCreateImage(display, DefaultVisual(display, screen),
                                 static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap, 0,
                                 reinterpret_cast<char*>(pixels.data()), width, height, 32, 0);
    const GC gc = DefaultGC(display, screen);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0) {
            XPutImage(display, window, gc, image, 0, 0, 0, 0, width, height);
            XFlush(display);
        }
    }
}
