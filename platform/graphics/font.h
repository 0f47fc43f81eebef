#pragma once
// Fonts found by face, height and weight, rasterized with antialiasing and cached per font.
#include "platform/graphics/pixel_view.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct FontRequest {
    std::string_view face;
    // Pixels: the height of the character cell, internal leading included. Must be positive.
    int32_t height = 0;
    // 0 is the face's default weight; 700 is bold (100 to 900 as in OpenType).
    int32_t weight = 0;
};

struct TextExtent {
    int32_t width = 0;  // pixels: the sum of the advances
    int32_t height = 0; // pixels: the cell height
    constexpr bool operator==(const TextExtent&) const = default;
};

// Text is UTF-8; bytes that do not decode draw as U+FFFD. Glyphs are rasterized on first use and kept
// (up to a fixed number and size), so that measuring and drawing cached text allocates nothing.
// Neither copyable nor movable: contexts select fonts by address.
class Font {
public:
    // Faces tried after the requested one, in order. The first is narrow like the handheld's face
    // and installed everywhere the game is set up, so that every machine draws the same text.
    static constexpr std::array<const char*, 2> fallbackFaces{"DejaVu Sans Condensed", "sans-serif"};

    Font() = default; // null: measures nothing and draws nothing
    explicit Font(const FontRequest& request) { open(request); }
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Finds the face (font_files.h): the requested face if installed, else the first installed
    // fallback. False, with the font unchanged, when no face could be loaded or the height is not
    // positive.
    bool open(const FontRequest& request);
    bool isNull() const { return m_face == nullptr; }

    // The font file in use, empty for a null font.
    std::string_view filePath() const { return m_filePath; }
    int32_t cellHeight() const { return m_cellHeight; }
    // Pixels from the top of the cell to the baseline.
    int32_t ascent() const { return m_ascent; }
    TextExtent measure(std::string_view text);

    // Blends one line of text in `colour` onto `target`. `origin` is the left end of the baseline in
    // surface pixels; nothing outside `clip` (surface pixels, right and bottom excluded) is touched.
    void drawLine(const PixelView& target, const Rect& clip, Point origin, Colour colour,
                  std::string_view text);

    // How many glyphs have been rasterized since the font was opened; a cached glyph adds nothing.
    int64_t rasterizations() const { return m_rasterizations; }

private:
    struct Glyph {
        int32_t codePoint = -1; // -1: free slot
        int32_t left = 0;       // pixels from the pen position to the bitmap's left column
        int32_t top = 0;        // pixels from the baseline up to the bitmap's top row
        int32_t width = 0;
        int32_t rows = 0;
        int32_t advance = 0;
        int32_t pitch = 0;                 // bytes from one row of coverage to the next
        const uint8_t* coverage = nullptr; // rows of width bytes, 0 to 255
    };
    static constexpr size_t slotCount = 512;
    static constexpr size_t maxCachedGlyphs = slotCount * 3 / 4;
    static constexpr size_t coverageCapacity = 64 * 1024;

    // The cached glyph or, when the cache is full, one that is valid until the next call.
    const Glyph& glyph(int32_t codePoint);
    // Renders into FreeType's glyph slot; `glyph` points into it.
    void rasterize(int32_t codePoint, Glyph& glyph);

    struct FT_FaceRec_* m_face = nullptr;
    std::string m_filePath;
    int32_t m_cellHeight = 0;
    int32_t m_ascent = 0;
    int64_t m_rasterizations = 0;
    std::array<Glyph, slotCount> m_slots{};
    size_t m_cachedGlyphs = 0;
    std::unique_ptr<uint8_t[]> m_coverage;
    size_t m_coverageUsed = 0;
    Glyph m_uncached;
};

// fontconfig reads its configuration and its caches of the installed fonts the first time a font is
// looked for, which takes milliseconds; this has it done now, and FreeType started. It may run on a
// thread of its own while the program starts (one that does not change the environment meanwhile):
// whoever opens a font meanwhile waits until it is done.
void prepareFontLookup();
