#pragma once
// What of a frame differs from the one on the window, as a few rectangles that keep close to it. A
// frame's changed rectangle bounds all it drew, and may be mostly as it was: the blocks of rows
// flying apart at the end of a game leave most rows between them alone, and every pixel sent on is
// scaled up and copied by the server.
#include "platform/base/geometry.h"

#include <array>
#include <cstddef>
#include <span>

struct ChangedBands {
    static constexpr size_t capacity = 16;
    std::array<Rect, capacity> rects{};
    size_t count = 0;

    std::span<const Rect> view() const { return {rects.data(), count}; }
};

// Copies the pixels of `area` that differ from `shown` into it; the bands returned cover every one
// of them, within `area`, top to bottom. Both pictures have rows `pitch` pixels apart; `area` must
// lie inside them.
ChangedBands copyChangedBands(std::span<const Pixel> frame, std::span<Pixel> shown, int32_t pitch, const Rect& area);
