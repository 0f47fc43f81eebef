#pragma once
// The game-over and paused banners and the program's icon.
#include "tools/artwork/canvas.h"
#include "tools/artwork/picture_files.h"

#include <string_view>
#include <vector>

class Lettering;

// 100 x 46: the word in black on a white band over "tap to continue", in a yellow border.
Canvas makeBanner(const Lettering& lettering, std::string_view word);
// The 16 colours a banner is stored with.
std::vector<PaletteColour> bannerPalette();

// The icon at 32 x 32 and 16 x 16, each in 16 and in 256 colours.
std::vector<IconImage> makeIconImages();
