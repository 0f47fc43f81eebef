// Writes the program's icon as the PNG files a desktop's icon theme looks for:
//   zandrop_icon_png FOLDER   makes FOLDER/SIDExSIDE/apps/zandrop.png for each side the icon holds
#include "platform/base/resources.h"
#include "platform/graphics/picture.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Exits with 2 for a wrong argument count, 1 when a file cannot be written or no side gave an
// image, and 0 once at least one PNG is written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zandrop_icon_png FOLDER\n");
        return 2;
    }
    const ResourceBytes icon = findResource(programIconResource, "ICON");
    int written = 0;
    for (int32_t side : {16, 24, 32, 48, 64, 128, 256}) {
        const std::vector<uint32_t> pixels = iconPixels(icon, side);
        // A side without pixels is skipped, not an error; only a run that finds none at all fails,
        // through the count kept in written.
        if (pixels.empty())
            continue;
        const std::string size = std::to_string(side) + "x" + std::to_string(side);
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / size / "apps";
        std::filesystem::create_directories(folder);
        // Zeroed first because libpng's simplified API needs its opaque pointer null and the
        // unused fields clear.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(side);
        image.height = static_cast<png_uint_32>(side);
        image.format = PNG_FORMAT_BGRA; // 0xAARRGGBB read as little-endian bytes
        // The row stride of 0 tells libpng that the rows are packed without padding. A failure
        // ends the run, and the sizes already written stay on disk.
        if (!png_image_write_to_file(&image, (folder / "zandrop.png").c_str(), 0, pixels.data(), 0, nullptr)) {
            std::fprintf(stderr, "zandrop_icon_png: cannot write %s\n", (folder / "zandrop.png").c_str());
            return 1;
        }
        ++written;
    }
    if (written == 0) {
        std::fprintf(stderr, "zandrop_icon_png: the program's icon holds no image\n");
        return 1;
    }
    return 0;
}
