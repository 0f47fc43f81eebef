/*
 * Draws a client-side picture onto an SDL window's X window through Xlib. attach() checks the
 * window's pixel layout and makes the image and the graphics context; resize() then gives the
 * picture its real size, and put() sends parts of it. The image header borrows the storage of
 * m_pixels, so the two must change together. Without an image, resize() and put() do nothing.
 */
#include "platform/host/desktop/x_presenter.h"

#include "platform/host/desktop/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>

XPresenter::~XPresenter() { release(); }

void XPresenter::release() {
    if (m_image) {
        // The pixels are the vector's.
        m_image->data = nullptr;
        // XDestroyImage frees the data pointer along with the header, hence the null above.
        XDestroyImage(m_image);
        m_image = nullptr;
    }
    // Freeing the context is a request to the server, so it is skipped once the connection is
    // gone.
    if (m_context && !displayConnectionLost())
        XFreeGC(m_display, m_context);
    m_context = nullptr;
    m_display = nullptr;
}

bool XPresenter::attach(SDL_Window* window) {
    release();
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the caller's SDL version filled in first.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes) || !attributes.visual)
        return false;
    const Visual* visual = attributes.visual;
    const int nativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    if (visual->c_class != TrueColor || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
        visual->blue_mask != 0xFF || ImageByteOrder(display) != nativeOrder)
        return false;
    // Made for one pixel, which tells how the server lays out a pixel of the window's depth; resize()
    // points it at the whole picture.
    m_pixels.assign(1, 0);
    m_image = XCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0,
                           reinterpret_cast<char*>(m_pixels.data()), 1, 1, 32, 0);
    if (!m_image || m_image->bits_per_pixel != 32 || m_image->byte_order != nativeOrder) {
        release();
        return false;
    }
    m_context = XCreateGC(display, info.info.x11.window, 0, nullptr);
    if (!m_context) {
        release();
        return false;
    }
    // Set only after every step has succeeded, as attached() goes by this pointer.
    m_display = display;
    m_window = info.info.x11.window;
    m_width = 1;
    m_height = 1;
    return true;
}

void XPresenter::resize(int32_t width, int32_t height) {
    if (!m_image || width < 1 || height < 1 || (width == m_width && height == m_height))
        return;
    // Growing may move the storage, so the image's data pointer is set anew below. A row has no
    // padding: 320 pixels make 1280 bytes.
    m_pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    m_width = width;
    m_height = height;
    m_image->width = width;
    m_image->height = height;
    m_image->bytes_per_line = width * static_cast<int>(sizeof(uint32_t));
    m_image->data = reinterpret_cast<char*>(m_pixels.data());
    // Xlib picks its pixel routines from the header's fields, so they are set up again after the
    // change.
    XInitImage(m_image);
}

void XPresenter::put(int32_t left, int32_t top, int32_t width, int32_t height) {
    if (!m_image || displayConnectionLost() || width <= 0 || height <= 0)
        return;
    XPutImage(m_display, m_window, m_context, m_image, left, top, left, top, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    // XPutImage may only queue the request; the flush sends it without waiting for a reply.
    XFlush(m_display);
}
