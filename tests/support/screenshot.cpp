/*
 * Enlarges the surface by repeating its pixels into one tightly packed buffer, then lets libpng's
 * simplified interface write it. A folder that can't be created doesn't throw; it shows up as a
 * failed write.
 */
#include "tests/support/screenshot.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

bool saveScreenshot(const PixelView& surface, std::string_view name, int32_t scale) {
    std::filesystem::path folder = ZANDROP_SCREENSHOT_DIR;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::string path = (folder / (std::string(name) + ".png")).string();

    // A scale of 0 or less counts as 1, which also keeps the divisions below from dividing by
    // zero. At scale 3, output columns 0 to 2 read source column 0.
    scale = std::max(scale, 1);
    int32_t width = surface.width * scale;
    std::vector<Pixel> pixels(static_cast<size_t>(width) * static_cast<size_t>(surface.height * scale));
    for (int32_t y = 0; y < surface.height * scale; ++y) {
        for (int32_t x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y * width + x)] = surface.row(y / scale)[x / scale];
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(surface.height * scale);
    image.format = PNG_FORMAT_BGRA; // 0xAARRGGBB read as little-endian bytes
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(),
                                   width * static_cast<png_int_32>(sizeof(Pixel)), nullptr) != 0;
}
