#pragma once
// The nine abstract backgrounds of the game screen, one for every four levels.
#include "tools/artwork/canvas.h"

#include <vector>

constexpr int levelPictureCount = 9;

struct FramedPicture {
    Canvas canvas;
    std::vector<Rgb> keyColours; // colours that must come through the palette exactly
};

// number 0 to 8 (resources 109 to 117); number 6 is 15 rows taller than the screen.
FramedPicture makeLevelPicture(int number);

// A colour from evenly spaced stops, t from 0 to 1.
Rgb gradient(const std::vector<Rgb>& stops, float t);
