#pragma once
// A picture in memory with the drawing context that draws into it, made and given up as one.
#include "platform/graphics/bitmap.h"
#include "platform/graphics/drawing_context.h"

#include <cstdint>

class OffscreenSurface {
public:
    OffscreenSurface() = default;
    // The context holds the bitmap by address.
    OffscreenSurface(const OffscreenSurface&) = delete;
    OffscreenSurface& operator=(const OffscreenSurface&) = delete;

    // A fresh opaque black picture of width x height pixels in a fresh context, replacing any before.
    void create(int32_t width, int32_t height);
    void release();
    bool exists() const { return m_made; }
    // Draws nothing while the surface does not exist (or its picture could not be had).
    DrawingContext& context() { return m_drawing; }
    const DrawingContext& context() const { return m_drawing; }

private:
    Bitmap m_picture;
    DrawingContext m_drawing;
    bool m_made = false;
};
