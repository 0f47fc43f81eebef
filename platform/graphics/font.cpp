/*
 * Opens a scalable font through FreeType, sizes it so that the character cell has the requested
 * height, and measures and blends UTF-8 text with it. Measuring and drawing walk the text the same
 * way and take each glyph from one lookup, which rasterizes on a miss and keeps a copy while the
 * fixed table and coverage buffer have room. Opening again replaces the face and empties that
 * cache, so glyph references do not outlive it. The fonts share one FreeType library object.
 */
#include "platform/graphics/font.h"

#include "platform/base/text_encoding.h"
#include "platform/graphics/font_files.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cstring>
#include <new>

namespace {

// The first call starts FreeType; a failed start is remembered as null, and every later open()
// then fails.
FT_Library freeType() {
    // Never released: fonts may be program-wide objects that are destroyed after any other static.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

// The handheld sized a font by its cell, usWinAscent + usWinDescent, not by the em.
bool sizeByCell(FT_Face face, int32_t cellHeight, int32_t& ascent) {
    if (!FT_IS_SCALABLE(face))
        return false;
    int64_t above = face->ascender;
    // FreeType gives the descender as a negative number for what lies below the baseline.
    int64_t below = -face->descender;
    auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        above = os2->usWinAscent;
        below = os2->usWinDescent;
    }
    int64_t cell = above + below;
    if (cell <= 0)
        return false;
    // FreeType wants the em size in 1/64 pixel (at 72 dpi a point is a pixel), so the cell height
    // is scaled by em over cell. Height 20, em 2048 and cell 2400 give 20 * 64 * 2048 / 2400 =
    // 1092, about 17 pixels.
    auto size = static_cast<FT_F26Dot6>(int64_t{cellHeight} * 64 * face->units_per_EM / cell);
    if (FT_Set_Char_Size(face, 0, size, 72, 72) != 0)
        return false;
    // The share of the cell above the baseline, rounded to nearest: 1900 of 2400 units at height
    // 20 is 15.83, so 16.
    ascent = static_cast<int32_t>((2 * above * cellHeight + cell) / (2 * cell));
    return true;
}

// Alpha runs from 0 (all `under`) to 255 (all `over`); 200 over 100 at alpha 128 gives 38427 / 255
// = 150.
uint8_t mix(uint32_t over, uint32_t under, uint32_t alpha) {
    return static_cast<uint8_t>((over * alpha + under * (255 - alpha) + 127) / 255);
}

} // namespace

void prepareFontLookup() {
    freeType();
    prepareFontFiles();
}

Font::~Font() {
    if (m_face)
        FT_Done_Face(m_face);
}

// All that can fail works on locals; members change only once the face and the coverage buffer are
// both there.
bool Font::open(const FontRequest& request) {
    FT_Library library = freeType();
    if (request.height <= 0 || !library)
        return false;
    std::string requested(request.face);
    FT_Face face = nullptr;
    std::string path;
    int32_t ascent = 0;
    // Round 0 tries the requested face, the later ones the fallbacks. Only the last round accepts
    // a near match instead of the family itself.
    for (size_t i = 0; i <= fallbackFaces.size() && !face; ++i) {
        const char* family = i == 0 ? requested.c_str() : fallbackFaces[i - 1];
        int32_t index = 0;
        bool last = i == fallbackFaces.size();
        if (!findFontFile(family, request.weight, !last, path, index) ||
            FT_New_Face(library, path.c_str(), index, &face) != 0) {
            face = nullptr;
            continue;
        }
        if (!sizeByCell(face, request.height, ascent)) {
            FT_Done_Face(face);
            face = nullptr;
        }
    }
    if (!face)
        return false;
    auto coverage = std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[coverageCapacity]);
    if (!coverage) {
        FT_Done_Face(face);
        return false;
    }
    if (m_face)
        FT_Done_Face(m_face);
    m_face = face;
    m_filePath = std::move(path);
    m_cellHeight = request.height;
    m_ascent = ascent;
    m_rasterizations = 0;
    // The old slots point into the coverage buffer replaced below, so they must be emptied with
    // it.
    m_slots.fill(Glyph{});
    m_cachedGlyphs = 0;
    m_coverage = std::move(coverage);
    m_coverageUsed = 0;
    return true;
}

// On failure the glyph stays blank with its code point set, so it can be cached like any other and
// is not tried again.
void Font::rasterize(int32_t codePoint, Glyph& glyph) {
    ++m_rasterizations;
    glyph = Glyph{};
    glyph.codePoint = codePoint;
    // Outlines only: embedded bitmaps of some faces are not antialiased.
    if (FT_Load_Char(m_face, static_cast<FT_ULong>(codePoint), FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) != 0)
        return;
    FT_GlyphSlot slot = m_face->glyph;
    // From 1/64 pixel to the nearest whole pixel: 600 becomes 632 >> 6 = 9.
    glyph.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.pitch < 0)
        return;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int32_t>(bitmap.width);
    glyph.rows = static_cast<int32_t>(bitmap.rows);
    glyph.pitch = bitmap.pitch;
    glyph.coverage = bitmap.buffer;
}

const Font::Glyph& Font::glyph(int32_t codePoint) {
    // Linear probing from a multiplicative hash. The search ends because at most 384 of the 512
    // slots are ever filled.
    size_t at = (static_cast<uint32_t>(codePoint) * 2654435761u) % slotCount;
    while (m_slots[at].codePoint != -1) {
        if (m_slots[at].codePoint == codePoint)
            return m_slots[at];
        at = (at + 1) % slotCount;
    }
    rasterize(codePoint, m_uncached);
    size_t bytes = static_cast<size_t>(m_uncached.width) * static_cast<size_t>(m_uncached.rows);
    // An uncached glyph still points into FreeType's glyph slot, which the next rasterization
    // overwrites. A blank glyph needs no bytes but does take a slot.
    if (m_cachedGlyphs == maxCachedGlyphs || bytes > coverageCapacity - m_coverageUsed)
        return m_uncached;
    Glyph& kept = m_slots[at];
    kept = m_uncached;
    uint8_t* store = m_coverage.get() + m_coverageUsed;
    for (int32_t row = 0; row < kept.rows; ++row)
        std::memcpy(store + row * kept.width, kept.coverage + row * kept.pitch,
                    static_cast<size_t>(kept.width));
    // Rows are now packed without padding, and the glyph no longer depends on FreeType's slot.
    kept.coverage = store;
    kept.pitch = kept.width;
    m_coverageUsed += bytes;
    ++m_cachedGlyphs;
    return kept;
}

TextExtent Font::measure(std::string_view text) {
    if (isNull())
        return {};
    int32_t width = 0;
    for (size_t at = 0; at < text.size();)
        width += glyph(nextCodePoint(text, at)).advance;
    return {width, m_cellHeight};
}

void Font::drawLine(const PixelView& target, const Rect& clip, Point origin, Colour colour,
                    std::string_view text) {
    Rect area = clip.intersected(target.bounds());
    if (isNull() || area.isEmpty())
        return;
    Pixel solid = colour.toPixel();
    int32_t penX = origin.x;
    for (size_t at = 0; at < text.size();) {
        // Used only within this round, as the next lookup may overwrite an uncached glyph.
        const Glyph& g = glyph(nextCodePoint(text, at));
        Rect box{penX + g.left, origin.y - g.top, penX + g.left + g.width, origin.y - g.top + g.rows};
        // The pen moves before the visibility test, so clipped glyphs still take up their width.
        penX += g.advance;
        Rect visible = box.intersected(area);
        if (visible.isEmpty())
            continue;
        for (int32_t y = visible.top; y < visible.bottom; ++y) {
            const uint8_t* cover = g.coverage + (y - box.top) * g.pitch + (visible.left - box.left);
            Pixel* out = target.row(y) + visible.left;
            for (int32_t x = visible.left; x < visible.right; ++x, ++cover, ++out) {
                uint32_t alpha = *cover;
                if (alpha == 255) {
                    *out = solid;
                } else if (alpha != 0) {
                    Colour under = Colour::fromPixel(*out);
                    *out = Colour{mix(colour.red, under.red, alpha), mix(colour.green, under.green, alpha),
                                  mix(colour.blue, under.blue, alpha)}
                               .toPixel();
                }
            }
        }
    }
}
