#include "tests/support/screenshot.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

bool saveScreenshot(const Surface& surface, std::string_view name) {
    std::filesystem::path folder = ZANDROP_SCREENSHOT_DIR;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::string path = (folder / (std::string(name) + ".png")).string();

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface.width);
    image.height = static_cast<png_uint_32>(surface.height);
    image.format = PNG_FORMAT_BGRA; // 0xAARRGGBB read as little-endian bytes
    return png_image_write_to_file(&image, path.c_str(), 0, surface.pixels,
                                   surface.stride * static_cast<png_int_32>(sizeof(Pixel)), nullptr) != 0;
}
