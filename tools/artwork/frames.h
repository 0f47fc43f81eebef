#pragma once
// Thin light frames drawn into a picture, with the picture darkened inside them so that what the
// game draws there stands out.
#include "tools/artwork/canvas.h"

// A frame whose lines run along the columns left and right and the rows top and bottom.
struct FrameBox {
    int left;
    int top;
    int right;
    int bottom;
};

struct FrameStyle {
    Rgb line;
    float inside = 0.25f; // brightness kept inside the frame
    float desaturate = 0.3f;
    Rgb tint{1.0f, 1.0f, 1.0f}; // multiplies the darkened picture, so pale parts keep the picture's hue
    int corner = 0; // radius of rounded corners, 0 for square ones
};

void drawFrames(Canvas& canvas, const FrameBox* boxes, int count, const FrameStyle& style);

// The frames of the game screen: the well and the two boxes of the side panel.
void drawGameFrames(Canvas& canvas, const FrameStyle& style);
