/*
 * Converts pictures to and from file bytes held in memory. The GIF functions hand giflib callbacks
 * that append to or read from a byte vector, while the bitmap and icon writers build their bytes
 * by hand from shared little-endian helpers and one 40-byte header. Failure shows as an empty
 * vector from encodeGif and as an empty optional from decodeGif.
 */
#include "tools/artwork/picture_files.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace {

// giflib passes back the pointer given to EGifOpen in UserData. It takes any count other than
// length as a failed write.
int writeToBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// A read position in bytes owned by someone else, which must outlive the reader. The position does
// not pass the end of the file, so the subtraction in readFromBytes cannot wrap.
struct Reader {
    const Bytes* file;
    size_t at;
};

// Near the end it hands over just what is left: with 10 bytes remaining, a request for 16 returns
// 10, and the next one returns 0. giflib treats a short read as an error.
int readFromBytes(GifFileType* gif, GifByteType* data, int length) {
    auto* reader = static_cast<Reader*>(gif->UserData);
    size_t n = std::min(static_cast<size_t>(length), reader->file->size() - reader->at);
    std::memcpy(data, reader->file->data() + reader->at, n);
    reader->at += n;
    return static_cast<int>(n);
}

// Least significant byte first, as the Windows formats require: 0x1234 is stored as 34 12.
void put16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

void put32(Bytes& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// The fields must add up to the 40 bytes announced in the first one. A positive height means that
// rows are stored from the bottom up, and 0 for coloursUsed stands for the full table of the given
// bit depth.
void putInfoHeader(Bytes& out, int width, int height, int bits, uint32_t imageSize, uint32_t coloursUsed) {
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, static_cast<uint32_t>(bits));
    put32(out, 0); // no compression
    put32(out, imageSize);
    put32(out, 2835); // 72 dots per inch
    put32(out, 2835);
    put32(out, coloursUsed);
    put32(out, 0);
}

} // namespace

Bytes encodeGif(const IndexedImage& image) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, writeToBytes, &error);
    if (gif == nullptr)
        return {};
    std::vector<GifColorType> colours;
    for (const PaletteColour& p : image.palette)
        colours.push_back({p.r, p.g, p.b});
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    // GifMakeMapObject returns null for a palette size that is not a power of two; the chain then
    // stops before anything is written.
    bool ok = map != nullptr && EGifPutScreenDesc(gif, image.width, image.height, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, image.width, image.height, false, nullptr) == GIF_OK;
    // giflib keeps its own copy of the map, so this one is freed whether or not the calls
    // succeeded.
    GifFreeMapObject(map);
    // EGifPutLine wants a writable line, so rows pass through this buffer and the image stays
    // const.
    std::vector<GifPixelType> row(static_cast<size_t>(image.width));
    for (int y = 0; ok && y < image.height; ++y) {
        std::copy_n(image.indices.begin() + static_cast<std::ptrdiff_t>(y * image.width), image.width, row.begin());
        ok = EGifPutLine(gif, row.data(), image.width) == GIF_OK;
    }
    // Closing comes before the test of ok, so the handle is released after a failed row too. It
    // also writes the end of the file, so out is not complete until then.
    if (EGifCloseFile(gif, &error) != GIF_OK || !ok)
        return {};
    return out;
}

std::optional<IndexedImage> decodeGif(const Bytes& file) {
    Reader reader{&file, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, readFromBytes, &error);
    if (gif == nullptr)
        return std::nullopt;
    std::optional<IndexedImage> result;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount >= 1 && gif->SColorMap != nullptr) {
        const SavedImage& saved = gif->SavedImages[0];
        IndexedImage image;
        image.width = gif->SWidth;
        image.height = gif->SHeight;
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType& c = gif->SColorMap->Colors[i];
            image.palette.push_back({c.Red, c.Green, c.Blue});
        }
        // The copy below takes width times height bytes, which is right just for an image that
        // covers the whole screen area. Smaller, shifted or interlaced images give no result.
        if (saved.ImageDesc.Left == 0 && saved.ImageDesc.Top == 0 && saved.ImageDesc.Width == image.width &&
            saved.ImageDesc.Height == image.height && !saved.ImageDesc.Interlace) {
            // The pixels are copied because DGifCloseFile frees giflib's own.
            image.indices.assign(saved.RasterBits, saved.RasterBits + image.width * image.height);
            result = image;
        }
    }
    DGifCloseFile(gif, &error);
    return result;
}

Bytes encodeBmp24(const TrueColourImage& image) {
    // Rounds up to a multiple of four: 3 pixels make 9 bytes, stored as 12. A 3 by 2 picture thus
    // has 24 pixel bytes and a file size of 78.
    uint32_t rowBytes = (static_cast<uint32_t>(image.width) * 3 + 3) & ~3u;
    uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(image.height);
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + pixelBytes);
    put32(out, 0);
    // Pixels start after the 14-byte file header and the 40-byte info header.
    put32(out, 54);
    putInfoHeader(out, image.width, image.height, 24, pixelBytes, 0);
    for (int y = image.height - 1; y >= 0; --y) {
        size_t start = out.size();
        for (int x = 0; x < image.width; ++x) {
            PaletteColour c = image.pixels[static_cast<size_t>(y * image.width + x)];
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        out.resize(start + rowBytes, 0);
    }
    return out;
}

// Builds the image bodies first, because the directory at the start of the file needs their sizes
// and offsets.
Bytes encodeIco(const std::vector<IconImage>& images) {
    std::vector<Bytes> bodies;
    for (const IconImage& icon : images) {
        const IndexedImage& image = icon.image;
        int bits = image.palette.size() <= 16 ? 4 : 8;
        // Both kinds of row are padded to 32 bits. An icon of 16 by 16 with 4 bits has colour rows
        // of 8 bytes and mask rows of 4, so dataSize is 192.
        uint32_t colourRow = ((static_cast<uint32_t>(image.width * bits) + 31) / 32) * 4;
        uint32_t maskRow = ((static_cast<uint32_t>(image.width) + 31) / 32) * 4;
        uint32_t dataSize = (colourRow + maskRow) * static_cast<uint32_t>(image.height);
        Bytes body;
        // An icon's bitmap is twice as high: the colour rows, then the transparency mask.
        putInfoHeader(body, image.width, image.height * 2, bits, dataSize, 0);
        // The table is filled up to 16 or 256 entries, since a header with 0 colours used promises
        // a full one. Entries are blue, green, red and a reserved zero.
        size_t paletteSize = size_t{1} << bits;
        for (size_t i = 0; i < paletteSize; ++i) {
            PaletteColour c = i < image.palette.size() ? image.palette[i] : PaletteColour{};
            body.push_back(c.b);
            body.push_back(c.g);
            body.push_back(c.r);
            body.push_back(0);
        }
        for (int y = image.height - 1; y >= 0; --y) {
            Bytes row(colourRow, 0);
            for (int x = 0; x < image.width; ++x) {
                size_t at = static_cast<size_t>(y * image.width + x);
                uint8_t index = image.indices[at]; // black where transparent
                // With 4 bits, two pixels share a byte and the left one takes the high half:
                // indices 3 and 10 give 0x3A.
                if (bits == 8)
                    row[static_cast<size_t>(x)] = index;
                else
                    row[static_cast<size_t>(x / 2)] |= static_cast<uint8_t>(x % 2 == 0 ? index << 4 : index);
            }
            body.insert(body.end(), row.begin(), row.end());
        }
        // A set bit means transparent, with the leftmost pixel in the highest bit: x = 10 sets
        // 0x20 in byte 1.
        for (int y = image.height - 1; y >= 0; --y) {
            Bytes row(maskRow, 0);
            for (int x = 0; x < image.width; ++x)
                if (icon.transparent[static_cast<size_t>(y * image.width + x)])
                    row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
            body.insert(body.end(), row.begin(), row.end());
        }
        bodies.push_back(std::move(body));
    }
    Bytes out;
    put16(out, 0);
    put16(out, 1); // icon
    put16(out, static_cast<uint32_t>(images.size()));
    // The first body follows the 6-byte header and 16 bytes per directory entry, so with two
    // images it starts at 38. The bodies must be appended in directory order for the offsets to
    // hold.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const IndexedImage& image = images[i].image;
        // Sizes have one byte here. A width of 256 wraps to 0, which the icon format reads as 256;
        // a colour count of 0 likewise stands for 256 colours.
        out.push_back(static_cast<uint8_t>(image.width));
        out.push_back(static_cast<uint8_t>(image.height));
        out.push_back(static_cast<uint8_t>(image.palette.size() <= 16 ? 16 : 0));
        out.push_back(0);
        put16(out, 1);
        put16(out, image.palette.size() <= 16 ? 4 : 8);
        put32(out, static_cast<uint32_t>(bodies[i].size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(bodies[i].size());
    }
    for (const Bytes& body : bodies)
        out.insert(out.end(), body.begin(), body.end());
    return out;
}
