#pragma once
// Puts the window's picture on its X window straight from a buffer of ours and returns without
// waiting: SDL's own way ends every frame in a round trip to the server, a second wake of the
// program and the server for each frame. Xlib's names stay in the .cpp.
#include <cstdint>
#include <vector>

struct SDL_Window;
struct _XDisplay;
struct _XGC;
struct _XImage;

class XPresenter {
public:
    XPresenter() = default;
    XPresenter(const XPresenter&) = delete;
    XPresenter& operator=(const XPresenter&) = delete;
    ~XPresenter();

    // Takes the drawing on `window` over when it is on X in a visual whose pixels are 0xXXRRGGBB words
    // in this machine's byte order; false, with nothing taken, otherwise (Wayland, a 16-bit screen).
    bool attach(SDL_Window* window);
    bool attached() const { return m_display != nullptr; }
    // The picture: width() x height() pixels 0xXXRRGGBB, a row every width() pixels. A new size
    // leaves its content undefined.
    void resize(int32_t width, int32_t height);
    uint32_t* pixels() { return m_pixels.data(); }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    // Sends the part of the picture from (left, top), `width` x `height` pixels and inside it, to the
    // window's same place. The server copies it from the request: the buffer may change at once.
    void put(int32_t left, int32_t top, int32_t width, int32_t height);

private:
    void release();

    _XDisplay* m_display = nullptr;
    unsigned long m_window = 0;
    _XGC* m_context = nullptr;
    _XImage* m_image = nullptr;
    std::vector<uint32_t> m_pixels;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
