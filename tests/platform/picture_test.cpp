/*
 * Checks the GIF, BMP and icon decoders against pictures built in memory, and the program's own
 * picture resources against their known sizes. Small encoders turn a plain description into file
 * bytes; the tests decode these and compare pixel by pixel with colours worked out from the same
 * description. Damaged input is made by cutting a good file short or by changing single header
 * fields, and has to give a null bitmap. A change to an encoder therefore has to be matched in the
 * expected pixels and in the byte offsets that the damage cases use.
 */
#include "platform/base/resources.h"
#include "platform/graphics/drawing_context.h"
#include "platform/graphics/picture.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The cases fill this by position, so the order of the fields matters. Indices have to be smaller
// than the size of the map in use, since expectedPixels looks them up without a check. A
// transparent of -1 means none: no index, being unsigned, can equal it.
struct GifImage {
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    Rect place;                    // where the image lies on the screen
    std::vector<uint8_t> indices;  // place.width() x place.height(), row by row
    std::vector<Colour> globalMap; // empty: none
    std::vector<Colour> localMap;  // empty: none
    int32_t background = 0;
    bool interlaced = false;
    int32_t transparent = -1;
};

// giflib's output callback: UserData is the pointer given to EGifOpen, here the byte vector of
// encodeGif. Returning less than count would tell giflib that the write failed.
int appendBytes(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + count);
    return count;
}

// Map sizes are padded with black to the power of two that giflib needs.
ColorMapObject* makeMap(const std::vector<Colour>& colours) {
    if (colours.empty())
        return nullptr;
    // Five colours, for example, give a map of 8 entries of which the last three are black.
    int size = 2;
    while (size < static_cast<int>(colours.size()))
        size *= 2;
    std::vector<GifColorType> entries(static_cast<size_t>(size), GifColorType{0, 0, 0});
    for (size_t i = 0; i < colours.size(); ++i)
        entries[i] = {colours[i].red, colours[i].green, colours[i].blue};
    return GifMakeMapObject(size, entries.data());
}

// Written line by line: EGifSpew would leak the saved images.
Bytes encodeGif(const GifImage& image) {
    // giflib wants its calls in file order: screen, extension, image, then the lines. Each step
    // runs only while ok still holds, so one failure skips the remaining writes, but the file is
    // closed and the maps are freed in either case.
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendBytes, &error);
    EXPECT_NE(gif, nullptr);
    ColorMapObject* global = makeMap(image.globalMap);
    ColorMapObject* local = makeMap(image.localMap);
    // The graphics control extension that carries the transparent index belongs to GIF89a, so the
    // newer version is asked for only when there is one.
    EGifSetGifVersion(gif, image.transparent >= 0);
    bool ok =
        EGifPutScreenDesc(gif, image.screenWidth, image.screenHeight, 8, image.background, global) == GIF_OK;
    if (image.transparent >= 0) {
        GraphicsControlBlock control{};
        control.TransparentColor = image.transparent;
        GifByteType extension[4];
        size_t length = EGifGCBToExtension(&control, extension);
        ok = ok &&
             EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK;
    }
    int32_t width = image.place.width(), height = image.place.height();
    ok = ok && EGifPutImageDesc(gif, image.place.left, image.place.top, width, height, image.interlaced,
                                local) == GIF_OK;
    // An interlaced image is written in four passes: every 8th row from 0, every 8th from 4, every
    // 4th from 2, every 2nd from 1.
    const int32_t starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    // With 19 rows the passes write 3, 2, 5 and 9 rows. A plain image takes a single pass from row
    // 0 in steps of 1.
    for (int pass = 0; pass < (image.interlaced ? 4 : 1); ++pass) {
        int32_t start = image.interlaced ? starts[pass] : 0, step = image.interlaced ? steps[pass] : 1;
        for (int32_t y = start; y < height; y += step) {
            auto* row = const_cast<GifPixelType*>(image.indices.data() + static_cast<size_t>(y * width));
            ok = ok && EGifPutLine(gif, row, width) == GIF_OK;
        }
    }
    EXPECT_TRUE(ok);
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    // giflib keeps its own copies of the maps it was given, so these two are still owned here.
    // Either may be null, which GifFreeMapObject accepts.
    GifFreeMapObject(global);
    GifFreeMapObject(local);
    return out;
}

// The i / 5 term shifts the pattern from one group of five to the next: with 5 colours it starts 0
// 2 4 1 3, then 1 3 0 2 4. Rows of five thus differ from their neighbours, and a row decoded into
// the wrong place shows up.
std::vector<uint8_t> numbered(int32_t count, int32_t colours) {
    std::vector<uint8_t> indices;
    for (int32_t i = 0; i < count; ++i)
        indices.push_back(static_cast<uint8_t>((i * 7 + i / 5) % colours));
    return indices;
}

const std::vector<Colour> fiveColours{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}, {250, 240, 230}};
// Shares no colour with fiveColours, so taking the global map where a local one should win changes
// the pixels.
const std::vector<Colour> otherColours{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {11, 12, 13}, {14, 15, 16}};

// What the image should look like: the screen's background where the image does not reach.
std::vector<Pixel> expectedPixels(const GifImage& image) {
    // A local map replaces the global one for the image's pixels, while the background index
    // always refers to the global map. In the case smaller than its screen, a 3 x 2 image at (2,
    // 1) on a screen 6 wide, index 0 lands at pixel 1 * 6 + 2 = 8 and all around it is colour 4.
    const std::vector<Colour>& map = image.localMap.empty() ? image.globalMap : image.localMap;
    Pixel background = image.globalMap.empty()
                           ? Colour{}.toPixel()
                           : image.globalMap[static_cast<size_t>(image.background)].toPixel();
    std::vector<Pixel> pixels(static_cast<size_t>(image.screenWidth * image.screenHeight), background);
    for (int32_t y = image.place.top; y < image.place.bottom; ++y) {
        for (int32_t x = image.place.left; x < image.place.right; ++x) {
            uint8_t index = image.indices[static_cast<size_t>((y - image.place.top) * image.place.width() +
                                                              (x - image.place.left))];
            pixels[static_cast<size_t>(y * image.screenWidth + x)] =
                index == image.transparent ? DrawingContext::colourKey : map[index].toPixel();
        }
    }
    return pixels;
}

std::vector<Pixel> pixelsOf(const Bitmap& bitmap) {
    // Reads the rows as one run, which holds only while a bitmap's rows follow each other without
    // gaps.
    PixelView s = bitmap.view();
    return {s.pixels, s.pixels + static_cast<size_t>(s.width * s.height)};
}

TEST(Picture, GifsDecodeToTheirScreenInTheirColours) {
    struct Case {
        const char* name;
        GifImage image;
    };
    const Case cases[] = {
        {"GlobalMapOnly", {5, 3, {0, 0, 5, 3}, numbered(15, 5), fiveColours, {}}},
        {"LocalMapOnly", {5, 3, {0, 0, 5, 3}, numbered(15, 5), {}, fiveColours}},
        {"LocalMapOverGlobal", {5, 3, {0, 0, 5, 3}, numbered(15, 5), otherColours, fiveColours}},
        // 19 rows, so that every pass of the interlace holds rows and the last pass the most.
        {"Interlaced", {3, 19, {0, 0, 3, 19}, numbered(57, 5), fiveColours, {}, 0, true}},
        {"SmallerThanItsScreen", {6, 5, {2, 1, 5, 3}, numbered(6, 5), fiveColours, {}, 4}},
        {"Transparent", {4, 2, {0, 0, 4, 2}, numbered(8, 5), fiveColours, {}, 0, false, 2}},
    };
    for (const Case& c : cases) {
        Bitmap picture = decodeGif(encodeGif(c.image));
        ASSERT_FALSE(picture.isNull()) << c.name;
        EXPECT_EQ(picture.width(), c.image.screenWidth) << c.name;
        EXPECT_EQ(picture.height(), c.image.screenHeight) << c.name;
        EXPECT_EQ(pixelsOf(picture), expectedPixels(c.image)) << c.name;
    }
}

TEST(Picture, DamagedGifsDecodeToNothing) {
    Bytes good = encodeGif({4, 4, {0, 0, 4, 4}, numbered(16, 5), fiveColours, {}});
    ASSERT_FALSE(decodeGif(good).isNull());
    // Cuts at each length from nothing up to one byte short, so even a file that lacks just its
    // last byte has to be refused.
    for (size_t length = 0; length < good.size(); ++length)
        EXPECT_TRUE(decodeGif({good.data(), length}).isNull()) << "cut to " << length << " bytes";

    Bytes header = good;
    header[0] = 'X';
    // giflib writes no image without a colour map, so take the screen's map out afterwards.
    constexpr size_t screenFlags = 10, screenMap = 13;
    // The top bit of the flags says that a global map follows, and the low three bits n give its
    // size as 2^(n+1) entries of 3 bytes. Five colours were padded to 8, so n is 2 and 3 << 3 = 24
    // bytes are taken out. Clearing the bit alone would leave the map's bytes to be read as the
    // next block.
    ASSERT_TRUE(good[screenFlags] & 0x80);
    Bytes noColours = good;
    noColours[screenFlags] &= 0x7F;
    noColours.erase(noColours.begin() + screenMap,
                    noColours.begin() + screenMap + (3u << ((good[screenFlags] & 7) + 1)));
    Bytes noScreen = good;
    // Bytes 6 to 9 hold the screen's width and height, two bytes each.
    std::fill_n(noScreen.begin() + 6, 4, 0);
    Bytes garbage(200, 0xA5);
    for (const Bytes& bytes : {header, noColours, noScreen, garbage})
        EXPECT_TRUE(decodeGif(bytes).isNull());
}

// bitsPerPixel and compression only change the header: encodeBmp writes 3 bytes per pixel whatever
// they say.
struct Bmp {
    int32_t width = 0;
    int32_t height = 0; // negative: top-down
    uint16_t bitsPerPixel = 24;
    uint32_t compression = 0;
    bool padLastRow = true;
};

// Overwrites bytes that are already there, so at + size must not pass the end of out. A size over
// 4 would shift a 32-bit value too far.
void putLittleEndian(Bytes& out, size_t at, uint32_t value, size_t size) {
    for (size_t i = 0; i < size; ++i)
        out[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// Pixel (x, y) of the picture, top row first, is red 10x, green 10y, blue 7.
Bytes encodeBmp(const Bmp& bmp) {
    int32_t rows = bmp.height < 0 ? -bmp.height : bmp.height;
    // Rows are padded to a multiple of 4 bytes: a width of 3 needs 9 bytes and takes 12.
    size_t rowBytes = (static_cast<size_t>(bmp.width) * 3 + 3) & ~size_t{3};
    size_t pixelBytes = rowBytes * static_cast<size_t>(rows);
    if (!bmp.padLastRow && rows > 0)
        pixelBytes -= rowBytes - static_cast<size_t>(bmp.width) * 3;
    Bytes out(54 + pixelBytes, 0);
    out[0] = 'B';
    out[1] = 'M';
    putLittleEndian(out, 2, static_cast<uint32_t>(out.size()), 4);
    putLittleEndian(out, 10, 54, 4);
    putLittleEndian(out, 14, 40, 4);
    putLittleEndian(out, 18, static_cast<uint32_t>(bmp.width), 4);
    putLittleEndian(out, 22, static_cast<uint32_t>(bmp.height), 4);
    putLittleEndian(out, 26, 1, 2);
    putLittleEndian(out, 28, bmp.bitsPerPixel, 2);
    putLittleEndian(out, 30, bmp.compression, 4);
    for (int32_t i = 0; i < rows; ++i) {
        // A positive height stores the bottom row first, so stored row 0 of a 2-row picture is y =
        // 1; a negative height stores the rows from the top.
        int32_t y = bmp.height > 0 ? rows - 1 - i : i;
        for (int32_t x = 0; x < bmp.width; ++x) {
            size_t at = 54 + static_cast<size_t>(i) * rowBytes + static_cast<size_t>(x) * 3;
            out[at] = 7;
            out[at + 1] = static_cast<unsigned char>(10 * y);
            out[at + 2] = static_cast<unsigned char>(10 * x);
        }
    }
    return out;
}

TEST(Picture, BmpsOfTwentyFourBitsDecodeRowsInPictureOrder) {
    // The widths cover each amount of padding: 3, 2, 1 and 0 bytes for widths 3, 2, 5 and 4. The
    // third picture also ends without its final padding byte and still has to decode.
    for (Bmp bmp : {Bmp{3, 2}, Bmp{2, -3}, Bmp{5, 4, 24, 0, false}, Bmp{4, 1}}) {
        Bitmap picture = decodeBmp(encodeBmp(bmp));
        ASSERT_FALSE(picture.isNull()) << bmp.width << "x" << bmp.height;
        int32_t rows = bmp.height < 0 ? -bmp.height : bmp.height;
        ASSERT_EQ(picture.width(), bmp.width);
        ASSERT_EQ(picture.height(), rows);
        for (int32_t y = 0; y < rows; ++y) {
            for (int32_t x = 0; x < bmp.width; ++x) {
                Colour expected{static_cast<uint8_t>(10 * x), static_cast<uint8_t>(10 * y), 7};
                EXPECT_EQ(picture.view().row(y)[x], expected.toPixel()) << x << "," << y;
            }
        }
    }
}

TEST(Picture, MalformedBmpsDecodeToNothing) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes good = encodeBmp({3, 2});
    auto changed = [&](size_t at, uint32_t value, size_t size) {
        Bytes bytes = good;
        putLittleEndian(bytes, at, value, size);
        return bytes;
    };
    // The good file has 54 + 2 * 12 = 78 bytes. Its last row ends in 3 bytes of padding, so
    // cutting 4 removes one byte of a real pixel. The huge values aim at 32-bit arithmetic: a
    // pixel offset of 0xFFFFFFF0 plus 24 wraps to 8, a width of 0x40000000 times 3 is too big for
    // a signed number, and the height 0x80000000 has no positive counterpart.
    const Case cases[] = {
        {"Empty", {}},
        {"HeaderOnly", Bytes(good.begin(), good.begin() + 54)},
        {"PixelsCut", Bytes(good.begin(), good.end() - 4)},
        {"NotBM", changed(0, 'B' | 'A' << 8, 2)},
        {"CoreHeader", changed(14, 12, 4)},
        {"InfoHeaderBeyondTheEnd", changed(14, 4000, 4)},
        {"PixelsBeyondTheEnd", changed(10, 0xFFFFFFF0u, 4)},
        {"ThirtyTwoBits", encodeBmp({3, 2, 32})},
        {"EightBits", encodeBmp({3, 2, 8})},
        {"Compressed", encodeBmp({3, 2, 24, 1})},
        {"TwoPlanes", changed(26, 2, 2)},
        {"NoWidth", encodeBmp({0, 2})},
        {"NegativeWidth", changed(18, static_cast<uint32_t>(-3), 4)},
        {"NoHeight", encodeBmp({3, 0})},
        {"HugeWidth", changed(18, 0x40000000u, 4)},
        {"HugeTopDown", changed(22, 0x80000000u, 4)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(decodeBmp(c.bytes).isNull()) << c.name;
}

TEST(Picture, TheProgramsPicturesDecodeAtTheirSizes) {
    struct Case {
        const char* type;
        int32_t id;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        {"BITMAP", 104, 72, 32}, {"GIF", 106, 176, 220}, {"GIF", 109, 176, 220}, {"GIF", 113, 176, 220},
        {"GIF", 115, 176, 235},  {"GIF", 117, 176, 220}, {"GIF", 118, 100, 46},  {"GIF", 119, 100, 46},
    };
    for (const Case& c : cases) {
        // Checked apart from the decoding, so that a missing resource can be told from one that
        // does not decode.
        EXPECT_FALSE(findResource(c.id, c.type).empty()) << c.type << ' ' << c.id << " is missing from the resources";
        Bitmap picture = std::string_view(c.type) == "GIF" ? loadPicture(c.id) : loadBitmapResource(c.id);
        EXPECT_EQ(picture.width(), c.width) << c.id;
        EXPECT_EQ(picture.height(), c.height) << c.id;
    }
    EXPECT_TRUE(loadPicture(-5).isNull());
    EXPECT_TRUE(loadBitmapResource(-5).isNull());
}

} // namespace

namespace {

// An icon file with one 2 x 2 image of 4 bits per pixel: palette entries 0 red and 1 green, the
// top-right pixel left out by the mask.
std::vector<unsigned char> tinyIcon() {
    // A 6-byte file header and one 16-byte directory entry make 22 bytes, which is also the image
    // offset in the entry's last field. The image size before it stays 0 until the rest has been
    // appended.
    std::vector<unsigned char> file = {0, 0, 1, 0, 1, 0,
                                       2, 2, 16, 0, 1, 0, 4, 0, 0, 0, 0, 0, 22, 0, 0, 0};
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto put16 = [&](uint32_t v) {
        file.push_back(static_cast<unsigned char>(v));
        file.push_back(static_cast<unsigned char>(v >> 8));
    };
    // The bitmap header gives a height of 4 for a picture of 2 rows, because an icon counts its
    // colour rows and its mask rows together.
    put32(40), put32(2), put32(4), put16(1), put16(4), put32(0), put32(0), put32(0), put32(0), put32(16), put32(0);
    for (int i = 0; i < 16; ++i)
        put32(i == 0 ? 0x00FF0000u : i == 1 ? 0x0000FF00u : 0);
    // Colour rows, bottom first, each padded to 4 bytes: bottom green green, top red green.
    for (int b : {0x11, 0, 0, 0, 0x01, 0, 0, 0})
        file.push_back(static_cast<unsigned char>(b));
    // Mask rows, bottom first: nothing left out below, the right pixel above.
    for (int b : {0x00, 0, 0, 0, 0x40, 0, 0, 0})
        file.push_back(static_cast<unsigned char>(b));
    // 40 bytes of header, 64 of palette, 8 of colour rows and 8 of mask make 120, stored at offset
    // 14 of the file.
    uint32_t size = static_cast<uint32_t>(file.size() - 22);
    for (int i = 0; i < 4; ++i)
        file[14 + i] = static_cast<unsigned char>(size >> (8 * i));
    return file;
}

} // namespace

TEST(Picture, IconsDecodeWithTheirMaskAsTheColourKey) {
    std::vector<unsigned char> icon = tinyIcon();
    Bitmap picture = decodeIco(icon, 16);
    ASSERT_FALSE(picture.isNull());
    ASSERT_EQ(picture.width(), 2);
    ASSERT_EQ(picture.height(), 2);
    EXPECT_EQ(picture.view().row(0)[0], (Colour{255, 0, 0}.toPixel()));
    // The colour rows say green here; the mask bit overrides it.
    EXPECT_EQ(picture.view().row(0)[1], DrawingContext::colourKey);
    EXPECT_EQ(picture.view().row(1)[0], (Colour{0, 255, 0}.toPixel()));
    EXPECT_EQ(picture.view().row(1)[1], (Colour{0, 255, 0}.toPixel()));

    // Leaves only 2 of the mask's 8 bytes.
    std::vector<unsigned char> cut(icon.begin(), icon.end() - 6);
    EXPECT_TRUE(decodeIco(cut, 16).isNull());
    EXPECT_TRUE(decodeIco({}, 16).isNull());

    // The program's icon holds 16 and 32 pixel images; the nearer one is taken.
    EXPECT_EQ(loadIconResource(101, 32).width(), 32);
    EXPECT_EQ(loadIconResource(101, 16).width(), 16);
    // 26 is 6 away from 32 and 10 from 16; 20 is 4 away from 16 and 12 from 32.
    EXPECT_EQ(loadIconResource(101, 26).width(), 32);
    EXPECT_EQ(loadIconResource(101, 20).width(), 16);
}
