/*
 * Decodes GIF, BMP and icon bytes held in memory into bitmaps, and returns a null bitmap for data
 * it rejects. GIF data goes through giflib, fed by a read callback, and its first image is drawn
 * onto the background. The BMP and icon decoders read the headers themselves and check that the
 * pixel data fits in the bytes before reading it. Transparent GIF and icon pixels become the
 * drawing context's colour key. The resource loaders count the call, find the bytes by id and pass
 * them to the matching decoder.
 */
#include "platform/graphics/picture.h"

#include "platform/base/resources.h"
#include "platform/graphics/drawing_context.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The read position moves only by what was copied, so it never passes the end of the bytes.
struct GifReader {
    std::span<const unsigned char> bytes;
    size_t at = 0;
};

// Called by giflib for its next bytes. Near the end it returns fewer than asked for, which giflib
// takes as a read error; a negative count reads nothing.
int readGifBytes(GifFileType* gif, GifByteType* out, int count) {
    auto* reader = static_cast<GifReader*>(gif->UserData);
    size_t taken = std::min(static_cast<size_t>(std::max(count, 0)), reader->bytes.size() - reader->at);
    if (taken > 0)
        std::memcpy(out, reader->bytes.data() + reader->at, taken);
    reader->at += taken;
    return static_cast<int>(taken);
}

Pixel pixelOf(const GifColorType& colour) {
    return Colour{colour.Red, colour.Green, colour.Blue}.toPixel();
}

// Needs a GIF already read by DGifSlurp with at least one image in it.
Bitmap renderFirstImage(GifFileType& gif) {
    const SavedImage& image = gif.SavedImages[0];
    const GifImageDesc& place = image.ImageDesc;
    // The image's own colour map takes precedence over the one for the whole screen.
    const ColorMapObject* map = place.ColorMap ? place.ColorMap : gif.SColorMap;
    if (!map || !image.RasterBits || place.Width <= 0 || place.Height <= 0)
        return {};
    Bitmap picture(gif.SWidth, gif.SHeight);
    if (picture.isNull())
        return {};

    // Indices beyond the colour map are black.
    std::array<Pixel, 256> palette;
    palette.fill(Colour{}.toPixel());
    for (int i = 0; i < std::min(map->ColorCount, 256); ++i)
        palette[static_cast<size_t>(i)] = pixelOf(map->Colors[i]);
    // This comes after the palette is filled, so that the colour key replaces the transparent
    // index's real colour. Without a control block the call fails and every index stays opaque.
    GraphicsControlBlock control{};
    if (DGifSavedExtensionToGCB(&gif, 0, &control) == GIF_OK && control.TransparentColor >= 0 &&
        control.TransparentColor < 256)
        palette[static_cast<size_t>(control.TransparentColor)] = DrawingContext::colourKey;

    PixelView out = picture.view();
    Pixel background = Colour{}.toPixel();
    if (gif.SColorMap && gif.SBackGroundColor >= 0 && gif.SBackGroundColor < gif.SColorMap->ColorCount)
        background = pixelOf(gif.SColorMap->Colors[gif.SBackGroundColor]);
    // Filled as one run, which needs the bitmap's rows to lie next to each other without gaps.
    std::fill_n(out.pixels, static_cast<size_t>(out.width) * static_cast<size_t>(out.height), background);

    // An image may reach beyond the screen. At left 90 and 20 wide on a screen of 100, only
    // columns 90 to 99 are drawn, while the source rows still step by the full 20.
    Rect area = Rect{place.Left, place.Top, place.Left + place.Width, place.Top + place.Height}.intersected(
        out.bounds());
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const GifByteType* indices =
            image.RasterBits + static_cast<size_t>(y - place.Top) * static_cast<size_t>(place.Width);
        Pixel* row = out.row(y);
        for (int32_t x = area.left; x < area.right; ++x)
            row[x] = palette[indices[x - place.Left]];
    }
    return picture;
}

// Goes from the last byte to the first: 34 12 (hex) gives 12, then 1234. The caller makes sure the
// bytes are there; `size` is at most 4.
uint32_t readLittleEndian(std::span<const unsigned char> bytes, size_t at, size_t size) {
    uint32_t value = 0;
    for (size_t i = size; i-- > 0;)
        value = value << 8 | bytes[at + i];
    return value;
}

} // namespace

Bitmap decodeGif(std::span<const unsigned char> bytes) {
    GifReader reader{bytes};
    int error = 0;
    // giflib keeps the reader's address, so the reader must live until the file is closed.
    GifFileType* gif = DGifOpen(&reader, readGifBytes, &error);
    if (!gif)
        return {};
    Bitmap picture;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0)
        picture = renderFirstImage(*gif);
    DGifCloseFile(gif, &error);
    return picture;
}

Bitmap decodeBmp(std::span<const unsigned char> bytes) {
    constexpr size_t fileHeaderSize = 14;
    constexpr size_t infoHeaderSize = 40;
    if (bytes.size() < fileHeaderSize + infoHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
        return {};
    auto u16 = [&](size_t at) { return readLittleEndian(bytes, at, 2); };
    auto u32 = [&](size_t at) { return readLittleEndian(bytes, at, 4); };
    // Held in 64 bits, so that the size check below cannot wrap around on large header values.
    uint64_t pixelsAt = u32(10);
    uint32_t headerSize = u32(14);
    auto width = static_cast<int32_t>(u32(18));
    auto height = static_cast<int32_t>(u32(22));
    // Takes one plane of 24 bits without compression. The range check on the height also makes it
    // possible to negate it below.
    if (headerSize < infoHeaderSize || fileHeaderSize + headerSize > bytes.size() || u16(26) != 1 ||
        u16(28) != 24 || u32(30) != 0 || width <= 0 || width > Bitmap::maxSide || height == 0 ||
        height < -Bitmap::maxSide || height > Bitmap::maxSide)
        return {};
    bool bottomUp = height > 0;
    int32_t rows = bottomUp ? height : -height;
    // Rows are padded to a multiple of 4 bytes: 5 pixels are 15 bytes, stored as 16.
    uint64_t rowBytes = (static_cast<uint64_t>(width) * 3 + 3) & ~uint64_t{3};
    // The last row's padding may be missing.
    if (pixelsAt + rowBytes * static_cast<uint64_t>(rows - 1) + static_cast<uint64_t>(width) * 3 >
        bytes.size())
        return {};
    Bitmap picture(width, rows);
    PixelView out = picture.view();
    // If the bitmap could not be made the view is null, the loop is skipped and the null bitmap is
    // returned.
    for (int32_t i = 0; i < rows && !out.isNull(); ++i) {
        const unsigned char* in = bytes.data() + pixelsAt + rowBytes * static_cast<uint64_t>(i);
        // With a positive height the file's first row is the picture's bottom one.
        Pixel* row = out.row(bottomUp ? rows - 1 - i : i);
        for (int32_t x = 0; x < width; ++x, in += 3)
            row[x] = Colour{in[2], in[1], in[0]}.toPixel();
    }
    return picture;
}

namespace {

// Raised by the three loaders before the look-up, so missing and damaged resources count too;
// calling a decoder directly does not.
int64_t loadCount = 0;

// One icon image: a device-independent bitmap of 1, 4, 8, 24 or 32 bits per pixel with its height
// doubled, the colour rows and then the transparency mask, both bottom-up.
Bitmap decodeIconImage(std::span<const unsigned char> bytes) {
    constexpr size_t infoHeaderSize = 40;
    if (bytes.size() < infoHeaderSize)
        return {};
    auto u16 = [&](size_t at) { return readLittleEndian(bytes, at, 2); };
    auto u32 = [&](size_t at) { return readLittleEndian(bytes, at, 4); };
    uint32_t headerSize = u32(0);
    auto width = static_cast<int32_t>(u32(4));
    // The stored height covers colours and mask together: 64 means 32 rows of picture.
    auto rows = static_cast<int32_t>(u32(8)) / 2;
    uint64_t bits = u16(14);
    if (headerSize < infoHeaderSize || headerSize > bytes.size() || width <= 0 || width > 256 || rows <= 0 ||
        rows > 256 || u32(16) != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return {};
    // A count of 0 stands for the full palette, so 16 entries at 4 bits; above 8 bits no palette
    // is read.
    uint64_t colours = bits <= 8 ? (u32(32) != 0 ? u32(32) : uint64_t{1} << bits) : 0;
    uint64_t paletteAt = headerSize;
    uint64_t pixelsAt = paletteAt + colours * 4;
    // Rows are padded to 32 bits: 20 pixels at 4 bits are 80 bits, stored in 12 bytes. The mask
    // below has one bit per pixel, so 4 bytes.
    uint64_t rowBytes = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
    uint64_t maskAt = pixelsAt + rowBytes * static_cast<uint64_t>(rows);
    uint64_t maskRowBytes = ((static_cast<uint64_t>(width) + 31) / 32) * 4;
    // Palette, colours and mask follow one another, so checking the end of the mask covers all
    // three.
    if (colours > 256 || maskAt + maskRowBytes * static_cast<uint64_t>(rows) > bytes.size())
        return {};
    Bitmap picture(width, rows);
    PixelView out = picture.view();
    for (int32_t y = 0; y < rows && !out.isNull(); ++y) {
        const unsigned char* in = bytes.data() + pixelsAt + rowBytes * static_cast<uint64_t>(y);
        const unsigned char* mask = bytes.data() + maskAt + maskRowBytes * static_cast<uint64_t>(y);
        Pixel* row = out.row(rows - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            Colour colour;
            // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
            bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
            if (bits <= 8) {
                uint64_t bit = static_cast<uint64_t>(x) * bits;
                // Pixels are packed from the high bits down. At 4 bits, x = 3 starts at bit 12:
                // byte 1, shifted by 0, the low half. An index beyond the palette keeps the
                // default colour.
                uint64_t index = (in[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (index < colours) {
                    const unsigned char* entry = bytes.data() + paletteAt + index * 4;
                    colour = {entry[2], entry[1], entry[0]};
                }
            } else {
                const unsigned char* p = in + static_cast<uint64_t>(x) * (bits / 8);
                colour = {p[2], p[1], p[0]};
                // At 32 bits, alpha below 128 also hides a pixel that the mask shows.
                transparent = transparent || (bits == 32 && p[3] < 128);
            }
            row[x] = transparent ? DrawingContext::colourKey : colour.toPixel();
        }
    }
    return picture;
}

} // namespace

Bitmap decodeIco(std::span<const unsigned char> bytes, int32_t preferredSize) {
    constexpr size_t directorySize = 6;
    constexpr size_t entrySize = 16;
    if (bytes.size() < directorySize || readLittleEndian(bytes, 0, 2) != 0 || readLittleEndian(bytes, 2, 2) != 1)
        return {};
    uint64_t count = readLittleEndian(bytes, 4, 2);
    // The image nearest the size asked for, the one with more colours among equals.
    int64_t bestScore = -1;
    std::span<const unsigned char> best;
    // A directory cut short is read as far as whole entries go.
    for (uint64_t i = 0; i < count && directorySize + (i + 1) * entrySize <= bytes.size(); ++i) {
        const auto at = static_cast<size_t>(directorySize + i * entrySize);
        // The size is one byte, in which 0 means 256.
        int32_t side = bytes[at] == 0 ? 256 : bytes[at];
        uint64_t size = readLittleEndian(bytes, at + 8, 4);
        uint64_t offset = readLittleEndian(bytes, at + 12, 4);
        if (offset > bytes.size() || size > bytes.size() - offset)
            continue;
        // Being too small counts double: for 32, an image of 24 is as far off as one of 48 (both
        // 16).
        int64_t distance = side >= preferredSize ? side - preferredSize : 2 * (preferredSize - side);
        // The factor 64 keeps depths up to 32 bits a mere tie-break. An exact size at 1 bit scores
        // 64001, one pixel too large at 32 bits only 63968.
        int64_t score = (1000 - std::min<int64_t>(distance, 999)) * 64 + static_cast<int64_t>(readLittleEndian(bytes, at + 6, 2));
        if (score > bestScore) {
            bestScore = score;
            // Both within the bytes, so within size_t.
            best = bytes.subspan(static_cast<size_t>(offset), static_cast<size_t>(size));
        }
    }
    // If no entry was usable this is empty, which decodes to a null bitmap.
    return decodeIconImage(best);
}

Bitmap loadIconResource(int32_t id, int32_t preferredSize) {
    ++loadCount;
    return decodeIco(findResource(id, "ICON"), preferredSize);
}

std::vector<uint32_t> iconPixels(std::span<const unsigned char> bytes, int32_t side) {
    Bitmap icon = decodeIco(bytes, side);
    // The decoder settles for the nearest size, so an exact match has to be checked here.
    if (icon.width() != side || icon.height() != side)
        return {};
    const PixelView s = icon.view();
    std::vector<uint32_t> pixels(s.pixels, s.pixels + static_cast<size_t>(s.width) * s.height);
    // The colour key becomes 0, whose alpha of zero makes the pixel see-through.
    std::replace(pixels.begin(), pixels.end(), DrawingContext::colourKey, 0u);
    return pixels;
}

Bitmap loadPicture(int32_t id) {
    ++loadCount;
    return decodeGif(findResource(id, "GIF"));
}

Bitmap loadBitmapResource(int32_t id) {
    ++loadCount;
    return decodeBmp(findResource(id, "BITMAP"));
}

int64_t picturesLoaded() { return loadCount; }
