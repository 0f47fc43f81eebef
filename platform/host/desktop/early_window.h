#pragma once
// The window on X, made and shown with the first frame before SDL starts and then given to SDL
// together with the connection it was made on. SDL's start (the input method with the locale's compose
// table, the session bus, the screens) takes longer than all the rest before the first frame; this
// way the player sees the game while it runs. Xlib's names stay in the .cpp.
#include <array>
#include <cstdint>
#include <span>
#include <string>

struct _XDisplay;
struct _XImage;

class EarlyWindow {
public:
    EarlyWindow() = default;
    EarlyWindow(const EarlyWindow&) = delete;
    EarlyWindow& operator=(const EarlyWindow&) = delete;
    // Closes the connection (and with it the window) unless SDL took it.
    ~EarlyWindow();

    // Whether SDL would show its window on X: DISPLAY is set and no video driver is asked for.
    static bool wanted();
    // How many property names the window and the screen are read and written through.
    static constexpr size_t propertyNameCount = 11;

    // Opens the display; false, with a one-line reason in `error`, when it cannot be.
    bool open(std::string& error);
    bool isOpen() const { return m_display != nullptr; }
    // Where windows may go, in pixels of the screen: the primary monitor, less what the window manager
    // keeps for its panels.
    struct Area {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };
    Area usableArea() const;
    // Makes the window, unmapped: `width` x `height`, centred in `within` (the usable area), no
    // smaller than `minWidth` x `minHeight` as the window manager lets it be resized, taking the same
    // input and answering the window manager's requests as a window of SDL's own does.
    bool create(const char* title, const Area& within, int32_t width, int32_t height, int32_t minWidth,
                int32_t minHeight);
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    // Maps the window, waits up to `waitMs` for the server to let it be drawn on, and puts `picture`
    // (the whole window, width x height pixels 0xXXRRGGBB, width pixels a row) on it.
    void show(std::span<const uint32_t> picture, uint32_t waitMs);
    // The window's X id, for SDL; the next XOpenDisplay of the program (SDL's, at its start) gets this
    // connection, which is SDL's from then on.
    unsigned long handOver();

private:
    _XDisplay* m_display = nullptr;
    std::array<unsigned long, propertyNameCount> m_atoms{};
    unsigned long m_window = 0;
    // The first frame's picture as the server takes it; null where the screen takes other pixels.
    _XImage* m_image = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
