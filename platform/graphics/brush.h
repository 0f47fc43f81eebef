#pragma once
#include "platform/base/geometry.h"

// Brushes fill, pens outline. A hollow brush fills nothing; a null pen draws no outline.
struct Brush {
    Colour colour;
    bool hollow = false;
};

struct Pen {
    Colour colour;
    bool null = false;
};

// Stock objects
constexpr Brush whiteBrush{{255, 255, 255}};
constexpr Brush lightGreyBrush{{192, 192, 192}};
constexpr Brush hollowBrush{{0, 0, 0}, true};
constexpr Pen whitePen{{255, 255, 255}};
constexpr Pen blackPen{{0, 0, 0}};
