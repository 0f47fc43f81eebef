/*
 * Builds the whole set of pictures as named byte buffers and leaves writing them to the caller.
 * The tile sheet is rounded to 24-bit colour, the title and level pictures are quantised with
 * their key colours passed as fixed, and the banners are mapped to a given palette.
 */
#include "tools/artwork/artwork.h"

#include "tools/artwork/lettering.h"
#include "tools/artwork/level_pictures.h"
#include "tools/artwork/picture_files.h"
#include "tools/artwork/quantiser.h"
#include "tools/artwork/small_pictures.h"
#include "tools/artwork/tile_sheet.h"
#include "tools/artwork/title_picture.h"

#include <cmath>
#include <cstdio>

namespace {

TrueColourImage trueColour(const Canvas& canvas) {
    TrueColourImage image{canvas.width(), canvas.height(), {}};
    // Clamping first keeps the rounded value within a byte; 0.5 gives 127.5, which rounds to 128.
    auto channel = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); };
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            Rgb c = canvas.at(x, y);
            image.pixels.push_back({channel(c.r), channel(c.g), channel(c.b)});
        }
    return image;
}

Bytes gifOf(const FramedPicture& picture) {
    QuantiserOptions options;
    options.fixed = picture.keyColours;
    return encodeGif(quantise(picture.canvas, options));
}

} // namespace

std::vector<ArtworkFile> generateArtwork() {
    Lettering lettering;
    // Without lettering the list is empty, even of pictures that need no text, so callers never
    // get a partial set.
    if (!lettering.ready())
        return {};
    std::vector<ArtworkFile> files;
    files.push_back({"tiles.bmp", encodeBmp24(trueColour(makeTileSheet()))});
    files.push_back({"title.gif", gifOf(makeTitlePicture(lettering))});
    for (int i = 0; i < levelPictureCount; ++i) {
        char name[16];
        // Pictures are counted from 0 but files from 1: index 0 becomes level01.gif.
        std::snprintf(name, sizeof name, "level%02d.gif", i + 1);
        files.push_back({name, gifOf(makeLevelPicture(i))});
    }
    files.push_back({"banner_game_over.gif", encodeGif(mapToPalette(makeBanner(lettering, "Game Over"), bannerPalette()))});
    files.push_back({"banner_paused.gif", encodeGif(mapToPalette(makeBanner(lettering, "Paused"), bannerPalette()))});
    files.push_back({"zandrop.ico", encodeIco(makeIconImages())});
    return files;
}
