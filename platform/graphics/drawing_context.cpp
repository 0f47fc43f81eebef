/*
 * Draws fills, outlines, block copies and text by writing straight into rows of pixels. An
 * operation first asks target() where it lands, moves its rectangle into that surface's
 * coordinates and cuts it to the surface and the clip; the loops then run without further bounds
 * checks. Drawing that reaches the context's own target is added to m_touched on the way, and
 * drawing into a selected bitmap is not. Copies and text share helpers, so that their variants cut
 * and break lines alike.
 */
#include "platform/graphics/drawing_context.h"

#include "platform/base/messages.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

Bitmap* DrawingContext::selectBitmap(Bitmap* bitmap) {
    // Just the pointer is kept: the bitmap must outlive its selection, and the caller puts the
    // returned one back when done.
    return std::exchange(m_bitmap, bitmap);
}
Font* DrawingContext::selectFont(Font* font) {
    return std::exchange(m_font, font);
}
Pen DrawingContext::selectPen(const Pen& pen) {
    return std::exchange(m_pen, pen);
}
Brush DrawingContext::selectBrush(const Brush& brush) {
    return std::exchange(m_brush, brush);
}

void DrawingContext::setClip(const Rect& clip) {
    m_clip = clip;
    m_clipped = true;
}

void DrawingContext::removeClip() {
    m_clipped = false;
}

DrawingContext::Target DrawingContext::target() const {
    if (m_bitmap) {
        const PixelView pixels = m_bitmap->view();
        return {pixels, {0, 0}, pixels.bounds()};
    }
    // The origin stays at the area's corner even where that lies outside the target. With an area
    // starting at x = -5, the first five context columns are cut and the rest keep their places.
    return {m_target, {m_area.left, m_area.top}, m_area.intersected(m_target.bounds())};
}

Rect DrawingContext::clipped(const Target& target, const Rect& rect) const {
    Rect inside = rect.translated(target.origin.x, target.origin.y).intersected(target.limit);
    // The clip is kept in context coordinates, so it moves with the origin when a bitmap is
    // selected or deselected.
    if (m_clipped)
        inside = inside.intersected(m_clip.translated(target.origin.x, target.origin.y));
    return inside;
}

void DrawingContext::touch(const Rect& surfaceArea) {
    if (!m_bitmap)
        m_touched = m_touched.united(surfaceArea);
}

Rect DrawingContext::visible(const Target& target, const Rect& rect) {
    const Rect inside = clipped(target, rect);
    touch(inside);
    return inside;
}

void DrawingContext::fill(const Rect& rect, Pixel pixel) {
    Target out = target();
    Rect area = visible(out, rect);
    // This also covers a context without pixels to draw on, before a row is addressed.
    if (area.isEmpty())
        return;
    for (int32_t y = area.top; y < area.bottom; ++y)
        std::fill_n(out.pixels.row(y) + area.left, area.width(), pixel);
}

void DrawingContext::fillRect(const Rect& rect, const Brush& brush) {
    if (!brush.hollow)
        fill(rect, brush.colour.toPixel());
}

void DrawingContext::outline(const Rect& rect, int32_t corner) {
    if (rect.isEmpty() || (m_pen.null && m_brush.hollow))
        return;
    auto [left, top, right, bottom] = rect;
    // With a side under 3 pixels, leaving out the corners would leave no edge between them: at
    // width 2, left + 1 equals right - 1.
    if (rect.width() < 3 || rect.height() < 3)
        corner = 0;
    if (!m_brush.hollow)
        fill({left + 1, top + 1, right - 1, bottom - 1}, m_brush.colour.toPixel());
    // With a null pen the edge takes the brush's colour, which completes the fill. The brush
    // cannot be hollow then, as the first check has returned.
    Pixel edge = (m_pen.null ? m_brush.colour : m_pen.colour).toPixel();
    fill({left + corner, top, right - corner, top + 1}, edge);
    fill({left + corner, bottom - 1, right - corner, bottom}, edge);
    // The sides skip the top and bottom rows, so the corner pixels depend on the two fills above
    // alone. A 4 x 4 roundRect thus draws x = 1 and 2 in its top row.
    fill({left, top + 1, left + 1, bottom - 1}, edge);
    fill({right - 1, top + 1, right, bottom - 1}, edge);
}

void DrawingContext::rectangle(const Rect& rect) {
    outline(rect, 0);
}

void DrawingContext::roundRect(const Rect& rect) {
    outline(rect, 1);
}

void DrawingContext::focusRect(const Rect& rect) {
    if (rect.isEmpty())
        return;
    Target out = target();
    // The corner before any cutting, in surface pixels; the dots are counted from it.
    Point corner{rect.left + out.origin.x, rect.top + out.origin.y};
    auto invertDots = [&](const Rect& edge) {
        Rect area = visible(out, edge);
        for (int32_t y = area.top; y < area.bottom; ++y) {
            Pixel* row = out.pixels.row(y);
            // A dot falls where the distances from the corner add up to an even number, so a clip
            // does not shift the pattern. With the corner at x = 10 and the top row cut to start
            // at 13, the first dot is at 14. The XOR leaves the top byte of the pixel alone.
            for (int32_t x = area.left + ((area.left - corner.x + y - corner.y) & 1); x < area.right; x += 2)
                row[x] ^= 0x00FFFFFFu;
        }
    };
    auto [left, top, right, bottom] = rect;
    invertDots({left, top, right, top + 1});
    // In a rectangle one row high, a second pass over the same row would undo the first. The check
    // for the right column serves the same end, and the side columns leave out the corner rows.
    if (bottom - 1 > top)
        invertDots({left, bottom - 1, right, bottom});
    invertDots({left, top + 1, left + 1, bottom - 1});
    if (right - 1 > left)
        invertDots({right - 1, top + 1, right, bottom - 1});
}

// Adding the offset to a destination pixel gives its source pixel. If `to` starts at surface x =
// 110 and `from` at 5, offset.x is -105, and destination 112 reads source 7.
Rect DrawingContext::transferArea(const Target& out, const Target& in, const Rect& to, Point from,
                                  Point& offset) const {
    // From destination surface pixels to source surface pixels.
    offset = {from.x + in.origin.x - (to.left + out.origin.x), from.y + in.origin.y - (to.top + out.origin.y)};
    // Shifting the source's limit back by the offset puts it in destination pixels, so one
    // intersection cuts both ends and the rows stay matched.
    return clipped(out, to).intersected(in.limit.translated(-offset.x, -offset.y));
}

template <typename RowCopy>
void DrawingContext::transfer(const Rect& to, const DrawingContext& source, Point from, RowCopy copyRow) {
    const Target out = target();
    const Target in = source.target();
    Point offset;
    const Rect area = transferArea(out, in, to, from, offset);
    if (area.isEmpty())
        return;
    touch(area);
    const int32_t dx = offset.x;
    const int32_t dy = offset.y;
    // When a block moves down within one surface, the rows go from the bottom up. With dy = -1,
    // row 5 reads row 4 before row 4 is itself overwritten.
    bool upward = out.pixels.pixels == in.pixels.pixels && dy < 0;
    for (int32_t i = 0; i < area.height(); ++i) {
        int32_t y = upward ? area.bottom - 1 - i : area.top + i;
        copyRow(out.pixels.row(y) + area.left, in.pixels.row(y + dy) + area.left + dx, area.width());
    }
}

void DrawingContext::copyBlock(int32_t x, int32_t y, int32_t width, int32_t height,
                               const DrawingContext& source, int32_t sourceX, int32_t sourceY) {
    transfer({x, y, x + width, y + height}, source, {sourceX, sourceY},
             [](Pixel* to, const Pixel* from, int32_t count) {
                 // A move within the same rows can overlap, which memmove allows and memcpy does
                 // not.
                 std::memmove(to, from, static_cast<size_t>(count) * sizeof(Pixel));
             });
}

void DrawingContext::copyBlockChanges(int32_t x, int32_t y, int32_t width, int32_t height,
                                      const DrawingContext& source, int32_t sourceX, int32_t sourceY) {
    const Target out = target();
    const Target in = source.target();
    Point offset;
    const Rect area = transferArea(out, in, {x, y, x + width, y + height}, {sourceX, sourceY}, offset);
    if (area.isEmpty())
        return;
    // Unlike transfer(), this touches just the part that copyDifferences reports, not the whole
    // area.
    touch(copyDifferences(out.pixels, in.pixels, area, offset));
}

void DrawingContext::copyBlockKeyed(int32_t x, int32_t y, int32_t width, int32_t height,
                                    const DrawingContext& source, int32_t sourceX, int32_t sourceY) {
    transfer({x, y, x + width, y + height}, source, {sourceX, sourceY},
             [](Pixel* to, const Pixel* from, int32_t count) {
                 for (int32_t i = 0; i < count; ++i) {
                     if (from[i] != colourKey)
                         to[i] = from[i];
                 }
             });
}

namespace {

// The source pixel nearest to the centre of destination pixel i of n, when m source pixels map onto n:
// floor((2i + 1) m / 2n), stepped without division.
struct NearestStep {
    // Between steps, quotient * denominator + remainder equals (2i + 1) m, with the remainder
    // below the denominator.
    int64_t quotient;
    int64_t remainder;
    int64_t stepQuotient;
    int64_t stepRemainder;
    int64_t denominator;

    // Stretching 2 source pixels onto 4 gives a denominator of 8 and a step of 0 remainder 4. The
    // remainders run 2, 6, 2, 6 and the quotients 0, 0, 1, 1.
    NearestStep(int64_t i, int64_t n, int64_t m)
        : quotient((2 * i + 1) * m / (2 * n)), remainder((2 * i + 1) * m % (2 * n)),
          stepQuotient(2 * m / (2 * n)), stepRemainder(2 * m % (2 * n)), denominator(2 * n) {}
    void next() {
        quotient += stepQuotient;
        remainder += stepRemainder;
        // Both remainders are below the denominator, so their sum holds it at most once and a
        // single subtraction is enough.
        if (remainder >= denominator) {
            remainder -= denominator;
            ++quotient;
        }
    }
};

int32_t nearest(int32_t i, int32_t n, int32_t m) {
    return static_cast<int32_t>(NearestStep(i, n, m).quotient);
}

} // namespace

void DrawingContext::stretchBlock(const Rect& to, const DrawingContext& source, const Rect& from) {
    if (to.isEmpty() || from.isEmpty())
        return;
    Target out = target();
    Target in = source.target();
    // The rectangle counts as touched before the trimming below, so touched() may include pixels
    // that have no source.
    Rect area = visible(out, to);
    // The mapping is taken from the whole destination, not from the cut area, so a picture drawn
    // in clipped pieces joins up without shifts.
    Rect dest = to.translated(out.origin.x, out.origin.y);
    Rect src = from.translated(in.origin.x, in.origin.y);
    int32_t w = dest.width(), h = dest.height(), sw = src.width(), sh = src.height();
    auto sourceX = [&](int32_t x) { return src.left + nearest(x - dest.left, w, sw); };
    auto sourceY = [&](int32_t y) { return src.top + nearest(y - dest.top, h, sh); };
    // The mapping only grows, so the pixels with a source inside the source's limit form one run.
    while (area.left < area.right && sourceX(area.left) < in.limit.left)
        ++area.left;
    while (area.right > area.left && sourceX(area.right - 1) >= in.limit.right)
        --area.right;
    while (area.top < area.bottom && sourceY(area.top) < in.limit.top)
        ++area.top;
    while (area.bottom > area.top && sourceY(area.bottom - 1) >= in.limit.bottom)
        --area.bottom;
    if (area.isEmpty())
        return;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const Pixel* sourceRow = in.pixels.row(sourceY(y)) + src.left;
        Pixel* row = out.pixels.row(y);
        // Starts at the first visible column, not at the rectangle's edge. Its quotients count
        // from src.left, which sourceRow already includes.
        NearestStep column(area.left - dest.left, w, sw);
        for (int32_t x = area.left; x < area.right; ++x, column.next())
            row[x] = sourceRow[column.quotient];
    }
}

namespace {

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The text as drawn without prefix processing: "&&" is one '&', a single '&' is dropped. Text without
// any '&' is passed through untouched, so that drawing it allocates nothing.
std::string_view withoutPrefixes(std::string_view text, uint32_t format, std::string& storage) {
    // The result views either `text` or `storage`, so both must outlive it.
    if ((format & DT_NOPREFIX) || text.find('&') == std::string_view::npos)
        return text;
    storage.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        // The index moves past the '&' and whatever follows is copied: "&File" gives "File",
        // "A&&B" gives "A&B", and an '&' at the very end is dropped.
        if (text[i] == '&' && ++i == text.size())
            break;
        storage += text[i];
    }
    return storage;
}

} // namespace

template <typename LineFunction>
void DrawingContext::forEachLine(std::string_view text, int32_t width, uint32_t format, LineFunction line) const {
    if (format & DT_SINGLELINE) {
        line(text);
        return;
    }
    // With <=, an empty text still gives one empty line, and "a\n" gives "a" and then an empty
    // line.
    for (size_t start = 0; start <= text.size();) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string_view hard = text.substr(start, end - start);
        start = end + 1;
        if (hard.ends_with('\r'))
            hard.remove_suffix(1);
        if (!(format & DT_WORDBREAK) || m_font->measure(hard).width <= width) {
            line(hard);
            continue;
        }
        while (!hard.empty()) {
            // The longest run of whole words that fits; else as much of the first word as fits.
            size_t fit = 0;
            // Tries the text up to each space and then the whole of it: for "one two three" the
            // lengths 3, 7 and 13. The last one that fits wins.
            for (size_t space = hard.find(' '); ; space = hard.find(' ', space + 1)) {
                size_t candidate = space == std::string_view::npos ? hard.size() : space;
                if (m_font->measure(hard.substr(0, candidate)).width > width)
                    break;
                fit = candidate;
                if (space == std::string_view::npos)
                    break;
            }
            if (fit == 0) {
                // Starting at 1 makes progress certain even when not one character fits.
                // Continuation bytes are taken without measuring, so a UTF-8 character is not
                // split.
                fit = 1;
                while (fit < hard.size() && (isContinuation(hard[fit]) ||
                                             m_font->measure(hard.substr(0, fit + 1)).width <= width))
                    ++fit;
            }
            line(hard.substr(0, fit));
            hard.remove_prefix(fit);
            // The spaces at a break belong to neither line, so the next one starts with a word.
            while (hard.starts_with(' '))
                hard.remove_prefix(1);
        }
    }
}

void DrawingContext::drawText(std::string_view text, const Rect& rect, uint32_t format) {
    if (!m_font || m_font->isNull())
        return;
    Target out = target();
    Rect area = visible(out, rect);
    if (area.isEmpty())
        return;
    // Declared out here because `text` may view it until the last line is drawn.
    std::string storage;
    text = withoutPrefixes(text, format, storage);
    int32_t lineHeight = m_font->cellHeight();
    bool singleLine = (format & DT_SINGLELINE) != 0;
    int32_t top = rect.top;
    // A 16-pixel line in a 30-pixel rectangle moves down by 7. A line taller than the rectangle
    // gets a negative shift and is cut at both ends.
    if (singleLine && (format & DT_VCENTER))
        top += (rect.height() - lineHeight) / 2;
    forEachLine(text, rect.width(), format, [&](std::string_view line) {
        // `top` is in context coordinates and `area` in surface pixels, hence the origin.
        // Returning leaves just this call: later lines still arrive and are skipped likewise,
        // since `top` no longer advances.
        if (top + out.origin.y >= area.bottom)
            return;
        int32_t width = m_font->measure(line).width;
        int32_t left = rect.left;
        if (format & DT_CENTER)
            left += (rect.width() - width) / 2;
        else if (format & DT_RIGHT)
            left = rect.right - width;
        // fill() knows the clip and the target but not `rect`, so the background of a line too
        // wide or too tall is cut here.
        if (!m_transparentText)
            fill(Rect{left, top, left + width, top + lineHeight}.intersected(rect), m_backgroundColour.toPixel());
        // The point passed lies the font's ascent below the line's top, in surface pixels, and
        // `area` keeps the glyphs inside the visible part.
        m_font->drawLine(out.pixels, area, {left + out.origin.x, top + m_font->ascent() + out.origin.y},
                        m_textColour, line);
        top += lineHeight;
    });
}

TextExtent DrawingContext::textBlockExtent(std::string_view text, int32_t width, uint32_t format) const {
    if (!m_font || m_font->isNull())
        return {};
    std::string storage;
    // Prefixes are removed and lines broken by the same helpers as in drawText, so both must be
    // given the same format and width for the size to match.
    text = withoutPrefixes(text, format, storage);
    TextExtent extent;
    forEachLine(text, width, format, [&](std::string_view line) {
        extent.width = std::max(extent.width, m_font->measure(line).width);
        extent.height += m_font->cellHeight();
    });
    return extent;
}

TextExtent DrawingContext::textExtent(std::string_view text) const {
    // Measures the text as it stands: an '&' counts towards the width here, unlike in
    // textBlockExtent without DT_NOPREFIX.
    return m_font ? m_font->measure(text) : TextExtent{};
}
