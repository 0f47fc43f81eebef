#pragma once
// Software drawing on 32-bit pixels. Every operation takes its rectangles in context coordinates,
// cuts them to the target and to the clip, and touches nothing outside. Rectangles exclude their
// right column and bottom row; all units are pixels.
#include "platform/graphics/brush.h"
#include "platform/graphics/pixel_view.h"

#include <cstdint>
#include <string_view>

class Bitmap;
class Font;
struct TextExtent;

class DrawingContext {
public:
    // Magenta: pictures hold it only where their pixels are to be left out.
    static constexpr Pixel colourKey = 0xFFFF00FF;

    // A fresh context has the black pen, the white brush, black text on an opaque white background,
    // no font and no clip.
    // A memory context: draws into the selected bitmap, and nothing while none is selected.
    DrawingContext() = default;
    // Draws into `area` of `target` (which it does not own): (0, 0) is the area's top-left pixel, and
    // drawing is cut to the area and to the target. Allocates nothing.
    DrawingContext(PixelView target, Rect area) : m_target(target), m_area(area) {}

    // A selected bitmap replaces the context's own target, with (0, 0) at the bitmap's top-left.
    // Each returns what was selected before.
    Bitmap* selectBitmap(Bitmap* bitmap);
    Font* selectFont(Font* font);
    Pen selectPen(const Pen& pen);
    Brush selectBrush(const Brush& brush);

    void setTextColour(Colour colour) { m_textColour = colour; }
    // An opaque background fills each line's extent with the background colour before its glyphs.
    void setTransparentText(bool transparent) { m_transparentText = transparent; }
    void setBackgroundColour(Colour colour) { m_backgroundColour = colour; }

    // Nothing is drawn outside the clip rectangle until it is removed.
    void setClip(const Rect& clip);
    void removeClip();

    // Plain copy of width x height pixels from (sourceX, sourceY) of the source's target. Parts lying
    // outside either target are left out (the source's clip does not count); source and destination
    // may overlap.
    void copyBlock(int32_t x, int32_t y, int32_t width, int32_t height, const DrawingContext& source,
                   int32_t sourceX, int32_t sourceY);
    // The same from another surface, writing only the rows' spans that differ, so that touched() grows by their bounds alone and
    // a copy that changes nothing leaves nothing to show.
    void copyBlockChanges(int32_t x, int32_t y, int32_t width, int32_t height, const DrawingContext& source,
                          int32_t sourceX, int32_t sourceY);
    // As copyBlock, leaving out source pixels of the colour key.
    void copyBlockKeyed(int32_t x, int32_t y, int32_t width, int32_t height, const DrawingContext& source,
                        int32_t sourceX, int32_t sourceY);
    // Scales `from` of the source onto `to`: each destination pixel takes the source pixel nearest to
    // its centre. Destination pixels whose source pixel lies outside the source are left out.
    void stretchBlock(const Rect& to, const DrawingContext& source, const Rect& from);

    void fillRect(const Rect& rect, const Brush& brush);
    // The selected pen outlines the rectangle's edge pixels and the selected brush fills the inside;
    // with a null pen the brush fills the whole rectangle.
    void rectangle(const Rect& rect);
    // As rectangle, with corners rounded by a 5 x 5 ellipse: each corner pixel is left out.
    void roundRect(const Rect& rect);
    // Inverts every other pixel of the rectangle's edge, starting at its top-left pixel, so that a
    // second call restores what was there.
    void focusRect(const Rect& rect);

    // Writes UTF-8 text in the selected font and text colour, cut to `rect`. Lines break at '\n'
    // unless DT_SINGLELINE, and with DT_WORDBREAK also between words where a line would be wider
    // than `rect` (inside a word only when the word alone is wider). Each line is placed left,
    // DT_CENTER or DT_RIGHT. Lines start at the top of `rect`, except that DT_SINGLELINE | DT_VCENTER
    // centres the line. Unless DT_NOPREFIX, "&&" draws one '&' and a single '&' is left out (it marks
    // a mnemonic, which the handheld does not show). Nothing without a font.
    void drawText(std::string_view text, const Rect& rect, uint32_t format);
    // The part of its own target that drawing has reached so far, in the target's pixels; what goes to a
    // selected bitmap does not count. Lets whoever shows the target show only what changed.
    Rect touched() const { return m_touched; }

    // One line in the selected font; zero without one.
    TextExtent textExtent(std::string_view text) const;
    // The width of the widest line and the height of all lines that drawText would draw into a
    // rectangle `width` pixels wide.
    TextExtent textBlockExtent(std::string_view text, int32_t width, uint32_t format) const;

private:
    // Where drawing lands: pixels, the offset of (0, 0) in them, and the part that may be touched,
    // in those pixels.
    struct Target {
        PixelView pixels;
        Point origin;
        Rect limit;
    };
    Target target() const;
    // `rect` in surface pixels, cut to the target's limit and to the clip.
    Rect clipped(const Target& target, const Rect& rect) const;
    // Adds an area, in surface pixels, to touched() when drawing goes to the context's own target.
    void touch(const Rect& surfaceArea);
    // As clipped(), and touches the result.
    Rect visible(const Target& target, const Rect& rect);
    void fill(const Rect& rect, Pixel pixel);
    void outline(const Rect& rect, int32_t corner);
    // Calls `line` with each line drawText would draw, in order.
    template <typename LineFunction>
    void forEachLine(std::string_view text, int32_t width, uint32_t format, LineFunction line) const;
    template <typename RowCopy>
    void transfer(const Rect& to, const DrawingContext& source, Point from, RowCopy copyRow);
    // Where a transfer from `in` to `out` lands, in destination surface pixels, and the offset to its
    // source pixels.
    Rect transferArea(const Target& out, const Target& in, const Rect& to, Point from, Point& offset) const;

    PixelView m_target;
    Rect m_area;
    Bitmap* m_bitmap = nullptr;
    Font* m_font = nullptr;
    Pen m_pen = blackPen;
    Brush m_brush = whiteBrush;
    Colour m_textColour;
    Colour m_backgroundColour{255, 255, 255};
    bool m_transparentText = false;
    bool m_clipped = false;
    Rect m_clip;
    Rect m_touched;
};
