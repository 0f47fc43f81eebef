// Writes the generated pictures into resources/pictures/ (or the folder given), and with
// --preview FOLDER also enlarged PNG views of them and of game and title screens made from them.
#include "tools/artwork/artwork.h"
#include "tools/artwork/canvas.h"
#include "tools/artwork/lettering.h"
#include "tools/artwork/picture_files.h"
#include "tools/artwork/random.h"
#include "tools/artwork/small_pictures.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

namespace {

// A path that cannot be opened leaves the stream in a failed state, so the write does nothing and
// the result is false. The folder must already exist, since nothing here creates it.
bool writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Enlarges by whole numbers: integer division maps scale by scale output pixels to one canvas
// pixel, so at scale 3 the columns 0 to 2 all read canvas column 0. Scale must be at least 1.
bool writePng(const std::string& path, const Canvas& canvas, int scale) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports a failure by jumping back to this point, so the calls below need no checks of
    // their own; the handle and the file are released here instead.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    int w = canvas.width() * scale, h = canvas.height() * scale;
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Three bytes per pixel in the order red, green, blue, without padding. A channel of 0.5
    // becomes lround(127.5), which is 128.
    std::vector<png_byte> row(static_cast<size_t>(w * 3));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Rgb c = clamped(canvas.at(x / scale, y / scale));
            row[static_cast<size_t>(x * 3)] = static_cast<png_byte>(std::lround(c.r * 255.0f));
            row[static_cast<size_t>(x * 3 + 1)] = static_cast<png_byte>(std::lround(c.g * 255.0f));
            row[static_cast<size_t>(x * 3 + 2)] = static_cast<png_byte>(std::lround(c.b * 255.0f));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}

Canvas canvasOf(const IndexedImage& image) {
    Canvas canvas(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            PaletteColour c = image.colourAt(x, y);
            canvas.at(x, y) = rgb255(c.r, c.g, c.b);
        }
    return canvas;
}

// Reads back the layout encodeBmp24 writes: a 54-byte header without a colour table, then 24-bit
// rows. Just the low 16 bits of width and height are taken, least significant byte first.
Canvas canvasOfBmp(const Bytes& file) {
    int w = static_cast<int>(file[18] | file[19] << 8), h = static_cast<int>(file[22] | file[23] << 8);
    // Rows are padded to a multiple of four bytes: a width of 3 needs 9 bytes and takes up 12.
    int rowBytes = (w * 3 + 3) & ~3;
    Canvas canvas(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The bottom row comes first in the file, so picture row y is stored row h - 1 - y.
            // The bytes of a pixel run blue, green, red, hence the reversed order below.
            size_t at = 54 + static_cast<size_t>((h - 1 - y) * rowBytes + x * 3);
            canvas.at(x, y) = rgb255(file[at + 2], file[at + 1], file[at]);
        }
    return canvas;
}

// The tile sheet has one column per colour and one row per style, in cells of 8 pixels: colour 6
// in style 2 starts at (48, 16). The target position is in pixels, and nothing is clipped here.
void copyTile(Canvas& screen, const Canvas& tiles, int x, int y, int colour, int style) {
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i)
            screen.at(x + i, y + j) = tiles.at(colour * 8 + i, style * 8 + j);
}

// Centres the text between left and right: a mask 60 wide between 96 and 172 starts at 104. The
// baseline falls on row top + 11 whatever letters the text has, so words with and without tall
// letters line up.
void write(Canvas& screen, const Lettering& lettering, Face face, const std::string& text, int left, int right,
           int top, Rgb colour) {
    TextMask t = lettering.render(face, text, 11.5f);
    screen.paint(t.mask, (left + right - t.mask.width()) / 2, top + 11 - t.baseline, colour);
}

// The right and bottom bounds are exclusive. The sides stop two pixels short of the corners and
// one diagonal pixel joins them, which rounds the frame: from 42 to 133 the top edge covers
// columns 44 to 130.
void roundFrame(Canvas& screen, int l, int t, int r, int b) {
    for (int x = l + 2; x < r - 2; ++x)
        screen.at(x, t) = screen.at(x, b - 1) = {1, 1, 1};
    for (int y = t + 2; y < b - 2; ++y)
        screen.at(l, y) = screen.at(r - 1, y) = {1, 1, 1};
    screen.at(l + 1, t + 1) = screen.at(r - 2, t + 1) = screen.at(l + 1, b - 2) = screen.at(r - 2, b - 2) = {1, 1, 1};
}

// A game screen as the game would compose it: a stack, a falling piece with its drop preview,
// the panel with its texts, and optionally a banner.
Canvas gameScreen(const Canvas& level, const Canvas& tiles, const Lettering& lettering, int seed,
                  const Canvas* banner) {
    // The crop to 176 by 220 drops the extra rows of a taller level picture.
    Canvas screen = level.region(0, 0, 176, 220);
    Random random(static_cast<uint64_t>(seed));
    // The stack fills rows 11 to 19 of a grid that starts at pixel (7, 7). The chance of a filled
    // cell rises from 0.25 in row 11 to 0.81 in row 19, and colour 7 can turn up just in rows 18
    // and 19.
    for (int r = 11; r < 20; ++r)
        for (int c = 0; c < 10; ++c)
            if (random.unit() < 0.25f + 0.07f * static_cast<float>(r - 11))
                copyTile(screen, tiles, 8 * c + 7, 8 * r + 7, r > 17 && random.unit() < 0.4f ? 7 : static_cast<int>(random.next() % 7), 0);
    // A T piece falling, and its preview at the bottom of its drop.
    const int t[4][2] = {{4, 3}, {5, 3}, {6, 3}, {5, 4}};
    // The preview lies five rows below the piece, in rows 8 and 9, which keeps it clear of the
    // stack. The cell {4, 3} is drawn at (39, 31) and its preview at (39, 71).
    for (const auto& cell : t) {
        copyTile(screen, tiles, 8 * cell[0] + 7, 8 * (cell[1] + 5) + 7, 6, 2);
        copyTile(screen, tiles, 8 * cell[0] + 7, 8 * cell[1] + 7, 6, 0);
    }
    // Replaces whatever the random stack put in the bottom left cell, so it has to come after the
    // stack.
    copyTile(screen, tiles, 7, 8 * 19 + 7, 3, 1);
    write(screen, lettering, Face::Sans, "Next Piece:", 96, 172, 7, {1, 1, 1});
    const int s[4][2] = {{1, 0}, {2, 0}, {0, 1}, {1, 1}};
    // These cells count from pixel (112, 19), to the right of the ten columns, which end at x =
    // 86.
    for (const auto& cell : s)
        copyTile(screen, tiles, 105 + 8 * cell[0] + 7, 12 + 8 * cell[1] + 7, 2, 0);
    write(screen, lettering, Face::Sans, "Score", 96, 172, 75, {1, 1, 1});
    write(screen, lettering, Face::SansBold, "12345", 96, 172, 89, {1, 1, 0});
    write(screen, lettering, Face::Sans, "Level 3", 96, 172, 107, {1, 1, 1});
    write(screen, lettering, Face::Sans, "27 Lines", 96, 172, 125, {1, 1, 1});
    // Placed last so that it covers the tiles beneath it.
    if (banner != nullptr)
        screen.place(*banner, 38, 58);
    return screen;
}

// Works on a copy of the title picture and adds a frame and three sample score rows. The rows are
// 14 pixels apart with baselines at 126, 140 and 154, and the middle one stands out in bold and
// yellow.
Canvas titleScreen(const Canvas& title, const Lettering& lettering) {
    Canvas screen = title;
    roundFrame(screen, 42, 60, 133, 74);
    const char* names[] = {"Yolane", "Brin", "Tobrick"};
    const char* scores[] = {"15000", "10000", "5000"};
    for (int i = 0; i < 3; ++i) {
        Rgb colour = i == 1 ? rgb255(255, 255, 128) : Rgb{1, 1, 1};
        Face face = i == 1 ? Face::SansBold : Face::Sans;
        TextMask n = lettering.render(face, names[i], 11.5f);
        screen.paint(n.mask, 32, 115 + 14 * i + 11 - n.baseline, colour);
        TextMask s = lettering.render(face, scores[i], 11.5f);
        screen.paint(s.mask, 105, 115 + 14 * i + 11 - s.baseline, colour);
    }
    return screen;
}

// Decodes the finished file bytes instead of taking the drawn canvases, so the views show the
// colours as stored, after palette reduction. The list must hold the tiles, the title, both
// banners and level01 to level09, because pictures.at throws for a missing name.
bool preview(const std::vector<ArtworkFile>& files, const std::string& folder) {
    std::map<std::string, Canvas> pictures;
    for (const ArtworkFile& file : files) {
        // The key is the name up to its first dot, so level01.gif is found as level01. Files with
        // other endings than the two below are skipped.
        std::string stem = file.name.substr(0, file.name.find('.'));
        if (file.name.ends_with(".gif")) {
            auto image = decodeGif(file.bytes);
            if (!image)
                return false;
            pictures.emplace(stem, canvasOf(*image));
        } else if (file.name.ends_with(".bmp")) {
            pictures.emplace(stem, canvasOfBmp(file.bytes));
        }
    }
    bool ok = true;
    // The write stands before && ok, so one failure does not keep the remaining views from being
    // written, yet the result stays false.
    for (const auto& [stem, canvas] : pictures)
        ok = writePng(folder + "/" + stem + ".png", canvas, stem == "tiles" ? 8 : 3) && ok;
    Lettering lettering;
    const Canvas& tiles = pictures.at("tiles");
    for (int i = 1; i <= 9; ++i) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "level%02d", i);
        // Level 1 shows the pause banner and level 2 the game over banner, in an additional view
        // with the same seed as the plain one.
        const Canvas* banner = i == 1 ? &pictures.at("banner_paused") : i == 2 ? &pictures.at("banner_game_over") : nullptr;
        ok = writePng(folder + "/game_" + stem + ".png", gameScreen(pictures.at(stem), tiles, lettering, i, nullptr), 3) && ok;
        if (banner != nullptr)
            ok = writePng(folder + "/banner_on_" + stem + ".png", gameScreen(pictures.at(stem), tiles, lettering, i, banner), 3) && ok;
    }
    ok = writePng(folder + "/title_screen.png", titleScreen(pictures.at("title"), lettering), 3) && ok;
    // Room for two icons 32 wide and two 16 wide with three gaps of 4 pixels: 64 + 32 + 12 = 108.
    // Transparent pixels are left out, so the background shows through them.
    Canvas icons(32 * 2 + 16 * 2 + 12, 32, rgb255(120, 120, 130));
    int x = 0;
    for (const IconImage& icon : makeIconImages()) {
        Canvas image = canvasOf(icon.image);
        for (int j = 0; j < image.height(); ++j)
            for (int i = 0; i < image.width(); ++i)
                if (!icon.transparent[static_cast<size_t>(j * image.width() + i)])
                    icons.at(x + i, j) = image.at(i, j);
        x += image.width() + 4;
    }
    ok = writePng(folder + "/icons.png", icons, 8) && ok;
    ok = writePng(folder + "/title_top.png", pictures.at("title").region(0, 0, 176, 100), 5) && ok;
    for (int i = 1; i <= 9; ++i) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "level%02d", i);
        ok = writePng(folder + "/zoom_" + stem + ".png", pictures.at(stem).region(60, 150, 176, 220), 6) && ok;
    }
    return ok;
}

} // namespace

// Writes all the resource files before any preview. The first file that fails ends the run with
// exit code 1 and leaves the earlier ones in place. A later folder argument replaces an earlier
// one.
int main(int argc, char** argv) {
    std::string folder = ZANDROP_PICTURES_DIR;
    std::string previewFolder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--preview") == 0 && i + 1 < argc)
            previewFolder = argv[++i];
        else
            folder = argv[i];
    }
    std::vector<ArtworkFile> files = generateArtwork();
    // An empty list is how generateArtwork reports that it could not load its fonts.
    if (files.empty()) {
        std::cerr << "make_artwork: the DejaVu fonts are missing\n";
        return 1;
    }
    for (const ArtworkFile& file : files) {
        if (!writeFile(folder + "/" + file.name, file.bytes)) {
            std::cerr << "make_artwork: cannot write " << folder << "/" << file.name << "\n";
            return 1;
        }
        std::cout << file.name << " " << file.bytes.size() << " bytes\n";
    }
    if (!previewFolder.empty() && !preview(files, previewFolder)) {
        std::cerr << "make_artwork: cannot write the previews\n";
        return 1;
    }
    return 0;
}
