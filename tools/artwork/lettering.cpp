/*
 * Turns a line of text into a coverage mask with FreeType. The constructor opens the library and
 * both faces, and render returns an empty result for a face that did not open. Rendering runs in
 * two passes: the first places and rasterises the glyphs along a pen, the second finds the box
 * around their ink and adds them into one mask of that size.
 */
#include "tools/artwork/lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// Fixed files, so that every machine letters the pictures identically.
constexpr const char* facePaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

// Position is relative to the start of the line, with y growing downwards from the baseline, so
// ink above it has a negative top.
struct Glyph {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> coverage;
};

} // namespace

Lettering::Lettering() {
    if (FT_Init_FreeType(&m_library) != 0)
        return;
    m_ready = true;
    for (int i = 0; i < faceCount; ++i)
        if (FT_New_Face(m_library, facePaths[i], 0, &m_faces[i]) != 0) {
            m_faces[i] = nullptr;
            m_ready = false;
        }
}

Lettering::~Lettering() {
    // Faces go before the library, since closing the library also destroys the faces it still
    // owns.
    for (FT_Face face : m_faces)
        if (face != nullptr)
            FT_Done_Face(face);
    if (m_library != nullptr)
        FT_Done_FreeType(m_library);
}

TextMask Lettering::render(Face which, std::string_view text, float pixelSize, int scale, float tracking) const {
    TextMask result;
    FT_Face face = m_faces[static_cast<int>(which)];
    if (face == nullptr)
        return result;
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: size 12 at scale 2 becomes 1536.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * static_cast<float>(scale) * 64.0f)), 72, 72);
    FT_Int32 flags = FT_LOAD_NO_BITMAP | (scale == 1 ? FT_LOAD_TARGET_LIGHT : FT_LOAD_NO_HINTING);

    std::vector<Glyph> glyphs;
    long pen = 0; // 26.6 fixed point
    long trackingStep = std::lround(tracking * static_cast<float>(scale) * 64.0f);
    FT_UInt previous = 0;
    for (unsigned char c : text) {
        FT_UInt index = FT_Get_Char_Index(face, c);
        if (previous != 0 && FT_HAS_KERNING(face)) {
            FT_Vector kern;
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &kern) == 0)
                pen += kern.x;
        }
        previous = index;
        if (FT_Load_Glyph(face, index, flags) != 0)
            continue;
        FT_GlyphSlot slot = face->glyph;
        // The outline takes the pen's fraction and the bitmap position its whole pixels: a pen of
        // 200 is 3 pixels and 8/64.
        FT_Outline_Translate(&slot->outline, pen & 63, 0);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            Glyph g;
            g.left = static_cast<int>(pen >> 6) + slot->bitmap_left;
            g.top = -slot->bitmap_top;
            g.width = static_cast<int>(slot->bitmap.width);
            g.height = static_cast<int>(slot->bitmap.rows);
            // The next load reuses the slot's bitmap, so the coverage is copied out row by row,
            // stepping by pitch.
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x)
                    g.coverage.push_back(slot->bitmap.buffer[y * slot->bitmap.pitch + x]);
            glyphs.push_back(std::move(g));
        }
        // Converts the unhinted advance from 16.16 to 26.6: 8.5 pixels is 557056, which becomes
        // 544.
        pen += slot->linearHoriAdvance >> 10;
        pen += trackingStep;
    }

    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const Glyph& g : glyphs) {
        if (g.width == 0 || g.height == 0)
            continue;
        left = std::min(left, g.left);
        top = std::min(top, g.top);
        right = std::max(right, g.left + g.width);
        bottom = std::max(bottom, g.top + g.height);
    }
    // Still true when no glyph had ink, as for a text of spaces.
    if (left > right)
        return result;
    result.mask = Mask(right - left, bottom - top);
    for (const Glyph& g : glyphs)
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                float& v = result.mask.at(g.left - left + x, g.top - top + y);
                // Neighbouring glyphs may share pixels, so their coverage adds up to at most 1.
                v = std::min(1.0f, v + static_cast<float>(g.coverage[static_cast<size_t>(y * g.width + x)]) / 255.0f);
            }
    result.baseline = -top;
    return result;
}
