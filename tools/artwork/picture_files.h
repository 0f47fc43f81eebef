#pragma once
// The file formats the game's resources come in: GIF, 24-bit Windows bitmap and Windows icon.
#include "tools/artwork/indexed_image.h"

#include <cstdint>
#include <optional>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The palette is written whole; its size must be a power of two from 2 to 256.
Bytes encodeGif(const IndexedImage& image);
// The first image of a GIF file, with the file's global palette; nothing for a file giflib rejects.
std::optional<IndexedImage> decodeGif(const Bytes& file);

// Bottom-up rows of blue, green, red, each row padded to four bytes.
Bytes encodeBmp24(const TrueColourImage& image);

struct IconImage {
    IndexedImage image; // 16 or 256 palette entries
    std::vector<bool> transparent; // one per pixel
};
Bytes encodeIco(const std::vector<IconImage>& images);
