/*
 * Checks the pictures in two steps: the first test ties the files on disk and the manifest to a
 * run of the generator, and the others measure those files for exact tile centres, frame lines,
 * dark areas and the absence of magenta. The bitmap and the icon are read as raw bytes at fixed
 * offsets, so their layout tests assert the file size before reading; the GIFs go through
 * decodeGif first. Brightness is compared as an integer luminance from 0 to 255.
 */
#include "tests/support/tile_centres.h"
#include "tools/artwork/artwork.h"
#include "tools/artwork/picture_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace {

const std::string picturesDir = std::string(ZANDROP_SOURCE_DIR) + "/resources/pictures/";

struct ManifestLine {
    const char* type;
    int id;
    const char* file;
};

constexpr ManifestLine expectedManifest[] = {
    {"BITMAP", 104, "tiles.bmp"},       {"GIF", 106, "title.gif"},          {"GIF", 109, "level01.gif"},
    {"GIF", 110, "level02.gif"},        {"GIF", 111, "level03.gif"},        {"GIF", 112, "level04.gif"},
    {"GIF", 113, "level05.gif"},        {"GIF", 114, "level06.gif"},        {"GIF", 115, "level07.gif"},
    {"GIF", 116, "level08.gif"},        {"GIF", 117, "level09.gif"},        {"GIF", 118, "banner_game_over.gif"},
    {"GIF", 119, "banner_paused.gif"},  {"ICON", 101, "zandrop.ico"},
};

struct GifShape {
    const char* file;
    int width;
    int height;
    int colours;
};

constexpr GifShape gifShapes[] = {
    {"title.gif", 176, 220, 256},         {"level01.gif", 176, 220, 256}, {"level02.gif", 176, 220, 256},
    {"level03.gif", 176, 220, 256},       {"level04.gif", 176, 220, 256}, {"level05.gif", 176, 220, 256},
    {"level06.gif", 176, 220, 256},       {"level07.gif", 176, 235, 256}, {"level08.gif", 176, 220, 256},
    {"level09.gif", 176, 220, 256},       {"banner_game_over.gif", 100, 46, 16},
    {"banner_paused.gif", 100, 46, 16},
};

// Generating takes seconds: only the test of the generator does it. The other checks read the
// committed files, which that test holds to the generator's output byte for byte.
const Bytes& generatedFile(const std::string& name) {
    // Filled on the first call and shared by later ones, so asking for fourteen files still runs
    // the generator once.
    static const std::vector<ArtworkFile> files = generateArtwork();
    static const Bytes none;
    for (const ArtworkFile& file : files)
        if (file.name == name)
            return file.bytes;
    // An unknown name, or a generator that returned nothing, ends here; the caller has to treat
    // empty bytes as a failure.
    return none;
}

// A file that can't be opened gives empty bytes and no error, so callers check the size or the
// decoding result.
Bytes committedFile(const std::string& name) {
    std::ifstream in(picturesDir + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Little-endian, with no bounds check: at + 3 must lie inside b. The top byte is widened to
// unsigned before its shift, because 128 or more shifted by 24 doesn't fit a signed int.
uint32_t read32(const Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t read16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// The weights add up to 1000, so the result stays within 0 to 255: white gives 255, pure yellow
// (299 + 587) * 255 / 1000 = 225.
int luminance(PaletteColour c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; }

// A failed decoding is recorded with EXPECT, since ASSERT can't be used in a function that returns
// a value. The test then goes on with an empty image, which its size checks must catch before any
// pixel is read.
IndexedImage decoded(const std::string& name) {
    std::optional<IndexedImage> image = decodeGif(committedFile(name));
    EXPECT_TRUE(image.has_value()) << name;
    return image.value_or(IndexedImage{});
}

// A line of a frame: from (x0, y0) to (x1, y1) inclusive, horizontal or vertical.
struct Line {
    int x0, y0, x1, y1;
};

// Three boxes of four lines each: the well on the left, from (5, 5) to (88, 168), and two panels
// on the right that share columns 94 and 170. Neighbouring lines both contain their common corner.
std::vector<Line> gameFrameLines() {
    std::vector<Line> lines = {{5, 5, 5, 168}, {88, 5, 88, 168}, {5, 5, 88, 5}, {5, 168, 88, 168}};
    for (auto [top, bottom] : {std::pair{5, 62}, std::pair{69, 143}}) {
        lines.push_back({94, top, 94, bottom});
        lines.push_back({170, top, 170, bottom});
        lines.push_back({94, top, 170, top});
        lines.push_back({94, bottom, 170, bottom});
    }
    return lines;
}

// right and bottom are exclusive, unlike the ends of a Line. An empty area gives 0 and would pass
// as dark, so the bounds have to enclose something.
int brightest(const IndexedImage& image, int left, int top, int right, int bottom) {
    int most = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            most = std::max(most, luminance(image.colourAt(x, y)));
    return most;
}

} // namespace

TEST(Artwork, GeneratorReproducesTheCommittedFilesListedInTheManifest) {
    std::set<std::string> expected;
    for (const ManifestLine& line : expectedManifest) {
        expected.insert(std::string(line.type) + " " + std::to_string(line.id) + " " + line.file);
        // Without this check a picture missing both from the generator and from the disk would
        // compare as equal, empty to empty.
        ASSERT_FALSE(generatedFile(line.file).empty()) << line.file << " was not generated (DejaVu fonts missing?)";
        // Compared inside EXPECT_TRUE so that a mismatch prints the message below and not the
        // bytes of both files.
        EXPECT_TRUE(generatedFile(line.file) == committedFile(line.file))
            << line.file << " differs from the generator's output; run make_artwork";
    }
    std::ifstream manifest(picturesDir + "manifest.txt");
    std::set<std::string> listed;
    for (std::string text; std::getline(manifest, text);) {
        if (text.empty() || text[0] == '#')
            continue;
        // Reading the fields by whitespace and joining them with single spaces makes the
        // manifest's column alignment irrelevant.
        std::istringstream fields(text);
        std::string type, id, file;
        fields >> type >> id >> file;
        listed.insert(type + " " + id + " " + file);
    }
    // As sets, the two agree whatever the order of the lines, but a missing or an additional entry
    // on either side fails.
    EXPECT_EQ(listed, expected);
}

TEST(Artwork, TileSheetIsA24BitBitmapWithExactCentreColours) {
    const Bytes bmp = committedFile("tiles.bmp");
    // 54 bytes of headers, then 32 rows of 72 * 3 = 216 bytes, 6966 in all. 216 is a multiple of
    // four, so the rows need no padding.
    ASSERT_EQ(bmp.size(), 54u + 72 * 3 * 32);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(read32(bmp, 2), bmp.size());
    EXPECT_EQ(read32(bmp, 10), 54u);
    EXPECT_EQ(read32(bmp, 14), 40u);
    EXPECT_EQ(read32(bmp, 18), 72u);
    EXPECT_EQ(read32(bmp, 22), 32u); // positive: bottom-up rows
    EXPECT_EQ(read16(bmp, 26), 1);
    EXPECT_EQ(read16(bmp, 28), 24);
    EXPECT_EQ(read32(bmp, 30), 0u);
    auto pixel = [&](int x, int y) {
        // Rows are stored from the bottom up and pixels as blue, green, red. The top-left pixel
        // (0, 0) therefore starts at 54 + 31 * 216 = 6750.
        size_t at = 54 + static_cast<size_t>((31 - y) * 72 * 3 + x * 3);
        return PaletteColour{bmp[at + 2], bmp[at + 1], bmp[at]};
    };
    for (int style = 0; style < 3; ++style)
        for (int colour = 0; colour < 9; ++colour) {
            const Colour c = tileCentres[style][colour];
            const PaletteColour want{c.red, c.green, c.blue};
            // The middle of an 8 x 8 tile is the four pixels at 3 and 4 both ways; for colour 2 in
            // style 1 they are columns 19 and 20 of rows 11 and 12.
            for (int dy = 3; dy <= 4; ++dy)
                for (int dx = 3; dx <= 4; ++dx)
                    EXPECT_EQ(pixel(8 * colour + dx, 8 * style + dy), want)
                        << "colour " << colour << " style " << style << " at " << dx << "," << dy;
        }
    // The bevel: the top-left edge of a normal tile is lighter than its centre, the bottom-right darker.
    for (int colour = 0; colour < 8; ++colour) {
        // Sampled in the tile's column 3 at rows 0, 3 and 7, so it is the top and bottom edges
        // that are measured. The ninth colour is left out of the loop.
        EXPECT_GT(luminance(pixel(8 * colour + 3, 0)), luminance(pixel(8 * colour + 3, 3))) << colour;
        EXPECT_LT(luminance(pixel(8 * colour + 3, 7)), luminance(pixel(8 * colour + 3, 3))) << colour;
    }
}

TEST(Artwork, GifPicturesHaveTheirSizesAndPalettes) {
    for (const GifShape& shape : gifShapes) {
        IndexedImage image = decoded(shape.file);
        EXPECT_EQ(image.width, shape.width) << shape.file;
        EXPECT_EQ(image.height, shape.height) << shape.file;
        EXPECT_EQ(static_cast<int>(image.palette.size()), shape.colours) << shape.file;
        // Counts the palette entries that pixels really use: at least 128 of 256 for the large
        // pictures, 8 of 16 for the banners.
        std::set<uint8_t> used(image.indices.begin(), image.indices.end());
        // A real picture, not a palette collapsed onto a few entries.
        EXPECT_GE(static_cast<int>(used.size()), shape.colours / 2) << shape.file;
    }
}

TEST(Artwork, LevelPicturesCarryLightFramesOnExactlyTheirLinesAndAreDarkInside) {
    for (int level = 1; level <= 9; ++level) {
        std::string name = "level0" + std::to_string(level) + ".gif";
        IndexedImage image = decoded(name);
        // At least 220, not exactly, because level07.gif has 235 rows. It also stops the test on
        // an image that failed to decode, before colourAt is called.
        ASSERT_GE(image.height, 220) << name;
        for (const Line& line : gameFrameLines()) {
            bool vertical = line.x0 == line.x1;
            // One loop serves both directions: only the coordinate along the line advances, and
            // the other already equals its end value, so its half of the condition stays true.
            for (int x = line.x0, y = line.y0; x <= line.x1 && y <= line.y1; vertical ? ++y : ++x) {
                int light = luminance(image.colourAt(x, y));
                ASSERT_GE(light, 180) << name << " frame pixel " << x << "," << y;
                bool corner = (x == line.x0 && y == line.y0) || (x == line.x1 && y == line.y1);
                // At a corner one of the two neighbours lies on the adjoining line and is light
                // itself, so the contrast check would fail there.
                if (corner)
                    continue;
                for (int side : {-1, 1}) {
                    int nx = vertical ? x + side : x, ny = vertical ? y : y + side;
                    // The contrast is relative to the frame pixel itself: one of luminance 200
                    // needs both neighbours below 140.
                    ASSERT_LT(luminance(image.colourAt(nx, ny)), light - 60)
                        << name << " beside the frame at " << nx << "," << ny;
                }
            }
        }
        // The bounds start just inside the frame and end on its far lines, which are exclusive:
        // columns 6 to 87 and rows 6 to 167 for the well.
        EXPECT_LT(brightest(image, 6, 6, 88, 168), 110) << name << " well";
        EXPECT_LT(brightest(image, 95, 6, 170, 62), 110) << name << " upper panel";
        EXPECT_LT(brightest(image, 95, 70, 170, 143), 110) << name << " lower panel";
    }
}

TEST(Artwork, TitlePictureLeavesRoomForTheSelectionFrameAndTheScores) {
    IndexedImage title = decoded("title.gif");
    ASSERT_EQ(title.width, 176);
    // Left, top, right and bottom, the last two exclusive. The rows are 14 pixels high and touch:
    // the first ends at row 59, the second begins at 60.
    const int items[3][4] = {{42, 46, 133, 60}, {42, 60, 133, 74}, {42, 74, 133, 88}};
    for (const auto& item : items) {
        int left = item[0], top = item[1], right = item[2] - 1, bottom = item[3] - 1;
        // Where the white selection frame goes, the picture is dark...
        EXPECT_LT(brightest(title, left, top, right + 1, top + 1), 90) << top;
        EXPECT_LT(brightest(title, left, bottom, right + 1, bottom + 1), 90) << top;
        EXPECT_LT(brightest(title, left, top, left + 1, bottom + 1), 90) << top;
        EXPECT_LT(brightest(title, right, top, right + 1, bottom + 1), 90) << top;
        // ...and inside it stands the word.
        EXPECT_GT(brightest(title, left + 1, top + 1, right, bottom), 200) << top;
    }
    // The high-score rows are written into an empty dark box.
    EXPECT_LT(brightest(title, 28, 113, 150, 159), 90);
}

TEST(Artwork, BannersHaveAYellowBorderAroundWhiteAndBlackBands) {
    for (const char* name : {"banner_game_over.gif", "banner_paused.gif"}) {
        IndexedImage banner = decoded(name);
        ASSERT_EQ(banner.width, 100);
        int white = 0, black = 0;
        for (int y = 0; y < 46; ++y)
            for (int x = 0; x < 100; ++x) {
                PaletteColour c = banner.colourAt(x, y);
                // Rows 23 to 30, where the white band gives way to the black one, are checked only
                // at their border pixels.
                if (x == 0 || y == 0 || x == 99 || y == 45)
                    EXPECT_EQ(c, (PaletteColour{255, 255, 0})) << name << " border at " << x << "," << y;
                else if (y < 23)
                    white += c == PaletteColour{255, 255, 255};
                else if (y > 30)
                    black += c == PaletteColour{0, 0, 0};
            }
        // Inside the border the white band is 98 pixels by rows 1 to 22 and the black one 98 by
        // rows 31 to 44. More than half of each must be the pure colour, which leaves the rest to
        // other colours.
        EXPECT_GT(white, 98 * 22 / 2) << name;
        EXPECT_GT(black, 98 * 14 / 2) << name;
    }
}

TEST(Artwork, IconHoldsTwoSizesInSixteenAndIn256Colours) {
    const Bytes ico = committedFile("zandrop.ico");
    // A 6-byte header and four directory entries of 16 bytes each, 70 bytes, must be there before
    // the loop reads them.
    ASSERT_GE(ico.size(), 6u + 4 * 16);
    EXPECT_EQ(read16(ico, 0), 0);
    EXPECT_EQ(read16(ico, 2), 1);
    ASSERT_EQ(read16(ico, 4), 4);
    std::set<std::pair<int, int>> kinds;
    for (size_t i = 0; i < 4; ++i) {
        size_t entry = 6 + 16 * i;
        int size = ico[entry];
        int bits = read16(ico, entry + 6);
        uint32_t length = read32(ico, entry + 8), offset = read32(ico, entry + 12);
        EXPECT_EQ(ico[entry + 1], size);
        // The colour count is a single byte, so 256 can't be stored and is written as 0.
        EXPECT_EQ(ico[entry + 2], bits == 4 ? 16 : 0);
        ASSERT_LE(offset + length, ico.size());
        EXPECT_EQ(read32(ico, offset), 40u);
        EXPECT_EQ(static_cast<int>(read32(ico, offset + 4)), size);
        // An icon's bitmap header counts the colour rows and the mask rows together, hence twice
        // the visible height.
        EXPECT_EQ(static_cast<int>(read32(ico, offset + 8)), 2 * size);
        EXPECT_EQ(read16(ico, offset + 14), bits);
        uint32_t rowBits = static_cast<uint32_t>(size * bits);
        // Header, four bytes per palette entry, then for each row the colour bits padded to 32 and
        // a 4-byte mask row. For 16 x 16 in 4 bits: 40 + 64 + 16 * (8 + 4) = 296.
        uint32_t expectedLength = 40 + (4u << bits) + static_cast<uint32_t>(size) * ((rowBits + 31) / 32 * 4 + 4);
        EXPECT_EQ(length, expectedLength) << size << "x" << size << " in " << bits << " bits";
        for (uint32_t p = 0; p < (1u << bits); ++p) {
            size_t at = offset + 40 + 4 * p;
            EXPECT_FALSE(ico[at] == 255 && ico[at + 1] == 0 && ico[at + 2] == 255) << "icon palette entry " << p;
        }
        kinds.insert({size, bits});
    }
    // With exactly four entries read, four different kinds also mean that no combination occurs
    // twice.
    EXPECT_EQ(kinds, (std::set<std::pair<int, int>>{{32, 4}, {16, 4}, {32, 8}, {16, 8}}));
}

TEST(Artwork, NoPictureHoldsTheCopyColourKey) {
    const PaletteColour key{255, 0, 255};
    for (const GifShape& shape : gifShapes)
        for (const PaletteColour& c : decoded(shape.file).palette)
            EXPECT_NE(c, key) << shape.file;
    const Bytes bmp = committedFile("tiles.bmp");
    // Stepping by three from the end of the headers stays on pixel boundaries because the rows
    // have no padding. Magenta reads the same in blue-green-red order.
    for (size_t at = 54; at + 2 < bmp.size(); at += 3)
        EXPECT_FALSE(bmp[at] == 255 && bmp[at + 1] == 0 && bmp[at + 2] == 255) << "tiles.bmp byte " << at;
}
