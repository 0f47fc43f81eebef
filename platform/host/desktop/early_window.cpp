#include "platform/host/desktop/early_window.h"

#include "platform/host/desktop/display_connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

// What SDL asks of a window of its own; SDL asks nothing of a window it is given.
constexpr long inputMask = FocusChangeMask | EnterWindowMask | LeaveWindowMask | ExposureMask | ButtonPressMask |
                           ButtonReleaseMask | PointerMotionMask | KeyPressMask | KeyReleaseMask |
                           PropertyChangeMask | StructureNotifyMask | KeymapStateMask;

// As the desktop entry names the program.
char programClass[] = "zandrop";

// The names of the properties the window and the screen are read and written through, asked for in
// one round trip (Xlib keeps them for SDL). The three protocols stand together, as the property lists
// them.
enum AtomName {
    netWorkArea,
    netWmName,
    utf8String,
    netWmPid,
    netWmWindowType,
    netWmWindowTypeNormal,
    netWmBypassCompositor,
    wmProtocols,
    wmDeleteWindow,
    wmTakeFocus,
    netWmPing,
    atomCount
};
static_assert(atomCount == EarlyWindow::propertyNameCount);
const char* atomNames[atomCount] = {"_NET_WORKAREA",
                                    "_NET_WM_NAME",
                                    "UTF8_STRING",
                                    "_NET_WM_PID",
                                    "_NET_WM_WINDOW_TYPE",
                                    "_NET_WM_WINDOW_TYPE_NORMAL",
                                    "_NET_WM_BYPASS_COMPOSITOR",
                                    "WM_PROTOCOLS",
                                    "WM_DELETE_WINDOW",
                                    "WM_TAKE_FOCUS",
                                    "_NET_WM_PING"};

void setCardinal(Display* display, Window window, Atom name, long value) {
    XChangeProperty(display, window, name, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&value),
                    1);
}

} // namespace

EarlyWindow::~EarlyWindow() {
    // Its pixels are lent to it only for the one put.
    if (m_image)
        XDestroyImage(m_image);
    if (m_display && !displayConnectionLost())
        XCloseDisplay(m_display);
}

bool EarlyWindow::wanted() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    return (!driver || !*driver || std::strcmp(driver, "x11") == 0) && display && *display;
}

bool EarlyWindow::open(std::string& error) {
    m_display = XOpenDisplay(nullptr);
    if (!m_display) {
        const char* name = std::getenv("DISPLAY");
        error = std::string("cannot open the display ") + (name ? name : "");
        return false;
    }
    if (!XInternAtoms(m_display, const_cast<char**>(atomNames), atomCount, False, m_atoms.data())) {
        error = "the display names no properties";
        return false;
    }
    return true;
}

EarlyWindow::Area EarlyWindow::usableArea() const {
    Display* display = m_display;
    const Window root = DefaultRootWindow(display);
    Area area{0, 0, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
    // Monitors came with RandR 1.5; an older server would answer the request with an error, which
    // ends the program while SDL's handler is not yet there.
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    const bool monitorsKnown = XRRQueryExtension(display, &eventBase, &errorBase) &&
                               XRRQueryVersion(display, &major, &minor) && (major > 1 || minor >= 5);
    int count = 0;
    if (XRRMonitorInfo* monitors = monitorsKnown ? XRRGetMonitors(display, root, True, &count) : nullptr) {
        const XRRMonitorInfo* chosen = count > 0 ? &monitors[0] : nullptr;
        for (int i = 0; i < count; ++i) {
            if (monitors[i].primary)
                chosen = &monitors[i];
        }
        if (chosen && chosen->width > 0 && chosen->height > 0)
            area = {chosen->x, chosen->y, chosen->width, chosen->height};
        XRRFreeMonitors(monitors);
    }
    // The window manager's work area, where it names one, spans the monitors less its panels.
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, root, m_atoms[netWorkArea], 0, 4, False, XA_CARDINAL, &type, &format, &items,
                           &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && items == 4) {
        const auto* values = reinterpret_cast<const long*>(data);
        const int32_t left = std::max(area.x, static_cast<int32_t>(values[0]));
        const int32_t top = std::max(area.y, static_cast<int32_t>(values[1]));
        const int32_t right = std::min(area.x + area.width, static_cast<int32_t>(values[0] + values[2]));
        const int32_t bottom = std::min(area.y + area.height, static_cast<int32_t>(values[1] + values[3]));
        if (right > left && bottom > top)
            area = {left, top, right - left, bottom - top};
    }
    if (data)
        XFree(data);
    return area;
}

bool EarlyWindow::create(const char* title, const Area& within, int32_t width, int32_t height, int32_t minWidth,
                         int32_t minHeight) {
    Display* display = m_display;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    // A true-colour visual of 24 bits, where the screen's own is another (a direct-colour one, as Xvfb's).
    XVisualInfo chosen{};
    Visual* visual = DefaultVisual(display, screen);
    int depth = DefaultDepth(display, screen);
    XSetWindowAttributes attributes{};
    unsigned long valueMask = CWBackPixel | CWBorderPixel | CWEventMask;
    if (visual->c_class != TrueColor && XMatchVisualInfo(display, screen, 24, TrueColor, &chosen)) {
        visual = chosen.visual;
        depth = chosen.depth;
        attributes.colormap = XCreateColormap(display, root, visual, AllocNone);
        valueMask |= CWColormap;
    }
    attributes.background_pixel = 0;
    attributes.border_pixel = 0;
    attributes.event_mask = inputMask;
    const int x = within.x + (within.width - width) / 2;
    const int y = within.y + (within.height - height) / 2;
    m_window = XCreateWindow(display, root, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                             depth, InputOutput, visual, valueMask, &attributes);
    if (!m_window)
        return false;
    m_width = width;
    m_height = height;

    XSizeHints* size = XAllocSizeHints();
    XWMHints* hints = XAllocWMHints();
    XClassHint* names = XAllocClassHint();
    if (size) {
        size->flags = USPosition | PMinSize;
        size->x = x;
        size->y = y;
        size->min_width = minWidth;
        size->min_height = minHeight;
    }
    if (hints) {
        hints->flags = InputHint | StateHint;
        hints->input = True;
        hints->initial_state = NormalState;
    }
    if (names) {
        names->res_name = programClass;
        names->res_class = programClass;
    }
    XSetWMProperties(display, m_window, nullptr, nullptr, nullptr, 0, size, hints, names);
    XFree(size);
    XFree(hints);
    XFree(names);
    const auto& atoms = m_atoms;
    XStoreName(display, m_window, title);
    XChangeProperty(display, m_window, atoms[netWmName], atoms[utf8String], 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
    setCardinal(display, m_window, atoms[netWmPid], static_cast<long>(getpid()));
    // A normal window, which compositors are asked to leave alone, as SDL asks for its own.
    XChangeProperty(display, m_window, atoms[netWmWindowType], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atoms[netWmWindowTypeNormal]), 1);
    setCardinal(display, m_window, atoms[netWmBypassCompositor], 1);
    XChangeProperty(display, m_window, atoms[wmProtocols], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atoms[wmDeleteWindow]), 3);
    // The first frame is put in words of 0xXXRRGGBB in this machine's order; on a screen that takes
    // others, SDL draws it once it runs.
    const int ownOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    if (ImageByteOrder(display) == ownOrder && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
        visual->blue_mask == 0xFF) {
        m_image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
        if (m_image && m_image->bits_per_pixel != 32) {
            XDestroyImage(m_image);
            m_image = nullptr;
        }
    }
    return true;
}

void EarlyWindow::show(std::span<const uint32_t> picture, uint32_t waitMs) {
    Display* display = m_display;
    XMapWindow(display, m_window);
    XFlush(display);
    // Drawing counts only once the server shows the window; a window manager maps it when it has
    // framed it. The events stay queued for SDL.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    XEvent exposed;
    bool shown = false;
    while (!(shown = XCheckTypedWindowEvent(display, m_window, Expose, &exposed))) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()));
    }
    // SDL is told of the exposure too, and draws the window again once it is in charge.
    if (shown)
        XPutBackEvent(display, &exposed);
    if (m_image && picture.size() == static_cast<size_t>(m_width) * static_cast<size_t>(m_height)) {
        m_image->data = reinterpret_cast<char*>(const_cast<uint32_t*>(picture.data()));
        GC context = XCreateGC(display, m_window, 0, nullptr);
        XPutImage(display, m_window, context, m_image, 0, 0, 0, 0, static_cast<unsigned>(m_width),
                  static_cast<unsigned>(m_height));
        XFreeGC(display, context);
        m_image->data = nullptr;
    }
    XFlush(display);
}

unsigned long EarlyWindow::handOver() {
    handDisplayToSdl(m_display);
    m_display = nullptr;
    return m_window;
}
