#include "platform/host/desktop/display_connection.h"

#include "platform/host/desktop/sdl_user_event.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <unistd.h>

namespace {

// A call into X that was waiting for an answer when the server went may never return, holding the
// run from its end; the process then ends after this long all the same.
constexpr unsigned endAfterSeconds = 5;

bool lost = false;
Display* handedOver = nullptr;
thread_local bool puttingFrame = false;
thread_local Display* flushedForFrame = nullptr;
uint32_t lostEventType = static_cast<uint32_t>(-1);

// Xlib's handlers run in the thread whose call found the connection broken, the program's own.
int onConnectionLost(Display*) {
    if (!lost) {
        lost = true;
        alarm(endAfterSeconds);
        if (lostEventType != static_cast<uint32_t>(-1))
            pushUserEvent(lostEventType);
    }
    return 0;
}

// Returning, rather than ending the process: every later call on the display returns at once.
void keepRunning(Display*, void*) {}

// The window a window manager names as its own on `window`; None for none.
Window supportingWindow(Display* display, Window window, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return named;
}

int ignoreError(Display*, XErrorEvent*) { return 0; }

// The X connection and window behind an SDL window; false when it is not on X (Wayland, SDL's dummy
// driver).
bool onX(SDL_Window* window, Display*& display, Window& xWindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info))
        return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) {
        display = info.info.x11.display;
        xWindow = info.info.x11.window;
        return true;
    }
#endif
    return false;
}

} // namespace

// Xlib ends the process when any one connection breaks, each unless told otherwise for itself, and
// SDL opens more than the one it shows (its second carries the wake-ups of its event wait): every
// display the program opens is told as it opens.
extern "C" Display* XOpenDisplay(const char* name) {
    if (handedOver) {
        Display* display = handedOver;
        handedOver = nullptr;
        return display;
    }
    using Open = Display* (*)(const char*);
    static const auto open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    Display* display = open ? open(name) : nullptr;
    if (display) {
        XSetIOErrorHandler(onConnectionLost);
        XSetIOErrorExitHandler(display, keepRunning, nullptr);
    }
    return display;
}

// SDL ends each frame it puts on the window with XSync, so that its picture may change at once. The
// round trip wakes program and server a second time for every frame, as much as a third of what a small
// frame costs the two of them. The host's picture changes only as the next frame is drawn, and that
// frame's put covers all it changed: a put the server carries out late shows that frame a moment early.
extern "C" int XSync(Display* display, Bool discard) {
    using Sync = int (*)(Display*, Bool);
    static const auto sync = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "XSync"));
    if (puttingFrame) {
        flushedForFrame = display;
        return XFlush(display);
    }
    return sync ? sync(display, discard) : 0;
}

FramePut::FramePut() {
    puttingFrame = true;
    flushedForFrame = nullptr;
}

FramePut::~FramePut() { puttingFrame = false; }

// Xlib's flush ends by taking in all the connection holds, so what it read is in Xlib's queue by now.
bool FramePut::leftEventsQueued() const { return !flushedForFrame || lost || XQLength(flushedForFrame) > 0; }

int displayConnectionFile(SDL_Window* window) {
    Display* display = nullptr;
    Window xWindow = None;
    return onX(window, display, xWindow) ? ConnectionNumber(display) : -1;
}

bool windowManagerRuns(SDL_Window* window) {
    Display* display = nullptr;
    Window xWindow = None;
    if (!onX(window, display, xWindow))
        return true;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    // A window manager that ended leaves the root's note behind, naming a window that is gone
    // (which X answers with an error) or no longer names itself.
    XSync(display, False);
    const auto previous = XSetErrorHandler(ignoreError);
    const Window named = supportingWindow(display, DefaultRootWindow(display), check);
    const bool runs = named != None && supportingWindow(display, named, check) == named;
    XSync(display, False);
    XSetErrorHandler(previous);
    return runs;
}

void handDisplayToSdl(_XDisplay* display) { handedOver = display; }

void letWindowBeResized(SDL_Window* window, int32_t minWidth, int32_t minHeight) {
    Display* display = nullptr;
    Window xWindow = None;
    if (displayConnectionLost() || !onX(window, display, xWindow))
        return;
    XSizeHints hints{};
    long given = 0;
    XGetWMNormalHints(display, xWindow, &hints, &given);
    hints.flags = (hints.flags & ~PMaxSize) | PMinSize;
    hints.min_width = minWidth;
    hints.min_height = minHeight;
    XSetWMNormalHints(display, xWindow, &hints);
    XFlush(display);
}

void wakeOnDisplayConnectionLoss(uint32_t lostEvent) { lostEventType = lostEvent; }

bool displayConnectionLost() { return lost; }
