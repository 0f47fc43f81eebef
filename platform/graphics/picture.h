#pragma once
// Pictures decoded from the program's resources. A damaged or missing picture gives a null bitmap,
// which draws nothing.
#include "platform/graphics/bitmap.h"

#include <cstdint>
#include <span>
#include <vector>

// The first image of a GIF, on a bitmap the size of the GIF's screen; pixels the image does not
// cover are the screen's background colour, and transparent pixels are the colour key
// (DrawingContext::colourKey), so that a keyed copy leaves them out.
Bitmap decodeGif(std::span<const unsigned char> bytes);
// A BMP file of 24 bits per pixel, uncompressed, bottom-up or top-down.
Bitmap decodeBmp(std::span<const unsigned char> bytes);

// The image of an icon file nearest to `preferredSize` pixels square: 1, 4, 8, 24 or 32 bits per
// pixel, with the pixels its mask leaves out (or that are mostly transparent) as the colour key.
Bitmap decodeIco(std::span<const unsigned char> bytes, int32_t preferredSize);

// The resource of type "GIF", of type "BITMAP", and of type "ICON", with that id.
Bitmap loadPicture(int32_t id);
Bitmap loadBitmapResource(int32_t id);
Bitmap loadIconResource(int32_t id, int32_t preferredSize);
// The program's own icon, as the desktop shows it.
constexpr int32_t programIconResource = 101;
// The image of an icon file exactly `side` pixels square as 0xAARRGGBB, opaque but for the pixels
// left out, which are see-through; empty when the icon holds no image of that side.
std::vector<uint32_t> iconPixels(std::span<const unsigned char> bytes, int32_t side);
// How many times either of them has been called in this process, for checking that drawing a frame
// decodes nothing.
int64_t picturesLoaded();
