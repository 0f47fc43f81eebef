#pragma once
// The one off-screen picture of the whole screen, 176 x 220 pixels, that every screen composes in
// before copying it to the window, and the two fonts all screens write with. The program makes one at
// window creation and releases it at window destruction; the fonts stay for the rest of the run.
#include "platform/graphics/font.h"
#include "platform/graphics/shared_fonts.h"
#include "presentation/offscreen_surface.h"

#include <cstdint>

class BackBuffer {
public:
    static constexpr int32_t width = 176;
    static constexpr int32_t height = 220;

    // Makes the picture and its context, with normalFont selected. False, making nothing, when the
    // back buffer exists already.
    bool createBackBuffer();
    // Gives up the picture and its context; the fonts live on.
    void releaseBackBuffer();

    // The context the screens draw through; null while there is no back buffer.
    DrawingContext* context() { return m_surface.exists() ? &m_surface.context() : nullptr; }

    // "Tahoma" with a 14-pixel cell, in the face's own weight and in bold (700), shared with the rest
    // of the handheld (the soft-key labels are in the bold one). A routine that selects boldFont
    // selects normalFont again before it ends.
    Font& normalFont = sharedFont({"Tahoma", 14, 0});
    Font& boldFont = sharedFont({"Tahoma", 14, 700});

private:
    OffscreenSurface m_surface;
};
