#include "platform/graphics/picture.h"

#include "platform/graphics/drawing_context.h"
#include "platform/resources.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

struct GifReader {
    std::span<const unsigned char> bytes;
    size_t at = 0;
};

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

Bitmap renderFirstImage(GifFileType& gif) {
    const SavedImage& image = gif.SavedImages[0];
    const GifImageDesc& place = image.ImageDesc;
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
    GraphicsControlBlock control{};
    if (DGifSavedExtensionToGCB(&gif, 0, &control) == GIF_OK && control.TransparentColor >= 0 &&
        control.TransparentColor < 256)
        palette[static_cast<size_t>(control.TransparentColor)] = DrawingContext::colourKey;

    Surface out = picture.surface();
    Pixel background = Colour{}.toPixel();
    if (gif.SColorMap && gif.SBackGroundColor >= 0 && gif.SBackGroundColor < gif.SColorMap->ColorCount)
        background = pixelOf(gif.SColorMap->Colors[gif.SBackGroundColor]);
    std::fill_n(out.pixels, static_cast<size_t>(out.width) * static_cast<size_t>(out.height), background);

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
    uint64_t pixelsAt = u32(10);
    uint32_t headerSize = u32(14);
    auto width = static_cast<int32_t>(u32(18));
    auto height = static_cast<int32_t>(u32(22));
    if (headerSize < infoHeaderSize || fileHeaderSize + headerSize > bytes.size() || u16(26) != 1 ||
        u16(28) != 24 || u32(30) != 0 || width <= 0 || width > Bitmap::maxSide || height == 0 ||
        height < -Bitmap::maxSide || height > Bitmap::maxSide)
        return {};
    bool bottomUp = height > 0;
    int32_t rows = bottomUp ? height : -height;
    uint64_t rowBytes = (static_cast<uint64_t>(width) * 3 + 3) & ~uint64_t{3};
    // The last row's padding may be missing.
    if (pixelsAt + rowBytes * static_cast<uint64_t>(rows - 1) + static_cast<uint64_t>(width) * 3 >
        bytes.size())
        return {};
    Bitmap picture(width, rows);
    Surface out = picture.surface();
    for (int32_t i = 0; i < rows && !out.isNull(); ++i) {
        const unsigned char* in = bytes.data() + pixelsAt + rowBytes * static_cast<uint64_t>(i);
        Pixel* row = out.row(bottomUp ? rows - 1 - i : i);
        for (int32_t x = 0; x < width; ++x, in += 3)
            row[x] = Colour{in[2], in[1], in[0]}.toPixel();
    }
    return picture;
}

namespace {

// One image of an icon: a BMP without its file header, twice as tall as the picture, the colours
// above a 1-bit transparency mask, both bottom-up.
Bitmap decodeIconImage(std::span<const unsigned char> image, int32_t side) {
    constexpr size_t infoHeaderSize = 40;
    if (image.size() < infoHeaderSize)
        return {};
    auto u32 = [&](size_t at) { return readLittleEndian(image, at, 4); };
    const uint32_t bits = readLittleEndian(image, 14, 2);
    const uint32_t headerSize = u32(0);
    if (headerSize < infoHeaderSize || headerSize > image.size() || static_cast<int32_t>(u32(4)) != side ||
        static_cast<int32_t>(u32(8)) != 2 * side || u32(16) != 0 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return {};
    const uint64_t colours = bits <= 8 ? (u32(32) && u32(32) < (1u << bits) ? u32(32) : 1u << bits) : 0;
    const uint64_t paletteAt = headerSize;
    const uint64_t pixelsAt = paletteAt + colours * 4;
    const uint64_t rowBytes = (static_cast<uint64_t>(side) * bits + 31) / 32 * 4;
    const uint64_t maskAt = pixelsAt + rowBytes * static_cast<uint64_t>(side);
    const uint64_t maskRowBytes = (static_cast<uint64_t>(side) + 31) / 32 * 4;
    if (maskAt + maskRowBytes * static_cast<uint64_t>(side) > image.size())
        return {};
    Bitmap picture(side, side);
    Surface out = picture.surface();
    for (int32_t y = 0; y < side && !out.isNull(); ++y) {
        const unsigned char* in = image.data() + pixelsAt + rowBytes * static_cast<uint64_t>(side - 1 - y);
        const unsigned char* mask = image.data() + maskAt + maskRowBytes * static_cast<uint64_t>(side - 1 - y);
        Pixel* row = out.row(y);
        for (int32_t x = 0; x < side; ++x) {
            const unsigned char* bgr = nullptr;
            bool opaque = !(mask[x / 8] & (0x80 >> (x % 8)));
            if (bits <= 8) {
                const uint64_t bit = static_cast<uint64_t>(x) * bits;
                const uint32_t index = (in[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                bgr = image.data() + paletteAt + 4 * std::min<uint64_t>(index, colours - 1);
            } else {
                bgr = in + static_cast<size_t>(x) * bits / 8;
                opaque = opaque && (bits == 24 || bgr[3] >= 128);
            }
            row[x] = opaque ? Colour{bgr[2], bgr[1], bgr[0]}.toPixel() : DrawingContext::colourKey;
        }
    }
    return picture;
}

} // namespace

Bitmap decodeIco(std::span<const unsigned char> bytes, int32_t side) {
    constexpr size_t directoryEntrySize = 16;
    if (bytes.size() < 6 || readLittleEndian(bytes, 0, 2) != 0 || readLittleEndian(bytes, 2, 2) != 1 ||
        side <= 0 || side > 256)
        return {};
    const size_t count = readLittleEndian(bytes, 4, 2);
    Bitmap best;
    uint32_t bestBits = 0;
    for (size_t i = 0; i < count && 6 + (i + 1) * directoryEntrySize <= bytes.size(); ++i) {
        const size_t entry = 6 + i * directoryEntrySize;
        const uint64_t size = readLittleEndian(bytes, entry + 8, 4);
        const uint64_t at = readLittleEndian(bytes, entry + 12, 4);
        if ((bytes[entry] == 0 ? 256 : bytes[entry]) != side || at + size > bytes.size() || size < 16)
            continue;
        std::span<const unsigned char> image = bytes.subspan(at, size);
        const uint32_t bits = readLittleEndian(image, 14, 2);
        if (bits <= bestBits)
            continue;
        Bitmap picture = decodeIconImage(image, side);
        if (!picture.isNull()) {
            best = std::move(picture);
            bestBits = bits;
        }
    }
    return best;
}

namespace {

int64_t loadCount = 0;

} // namespace

Bitmap loadPicture(int32_t id) {
    ++loadCount;
    return decodeGif(findResource(id, "GIF"));
}

Bitmap loadBitmapResource(int32_t id) {
    ++loadCount;
    return decodeBmp(findResource(id, "BITMAP"));
}

int64_t picturesLoaded() { return loadCount; }
