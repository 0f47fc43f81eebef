/*
 * Colour arithmetic on float triples and the pixel grid the generated pictures are built on. The
 * operators and mix leave values unclamped, so light can be summed beyond 1 and brought back later
 * by toneMapped or clamped. A picture starts as a plain fill or from a sampled colour function,
 * then fill and both paint methods send their pixels through blend, which drops those outside the
 * canvas. Direct access through at checks nothing, so the copying methods test contains themselves
 * wherever a position may fall outside.
 */
#include "tools/artwork/canvas.h"

#include "tools/artwork/mask.h"

#include <algorithm>
#include <cmath>

Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
Rgb mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }
Rgb rgb255(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f};
}
// The weights add up to 1, so a grey colour keeps its own value.
float luminance(Rgb c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
Rgb clamped(Rgb c) { return {clamp01(c.r), clamp01(c.g), clamp01(c.b)}; }

// Each channel follows 1 - exp(-v), so an energy of 1 gives about 0.63 and negative energy counts
// as none.
Rgb toneMapped(Rgb energy) {
    auto curve = [](float v) { return 1.0f - std::exp(-std::max(v, 0.0f)); };
    Rgb c{curve(energy.r), curve(energy.g), curve(energy.b)};
    // Light beyond what a channel can show spills into the others, so hot spots go white.
    float excess = std::max({energy.r, energy.g, energy.b}) - 1.6f;
    // A strongest channel of 2.6 leaves an excess of 1.0 and mixes in 35 % white; from about 4.46
    // upwards the result is pure white.
    if (excess > 0.0f)
        c = mix(c, {1.0f, 1.0f, 1.0f}, clamp01(excess * 0.35f));
    return c;
}

Canvas::Canvas(int width, int height, Rgb fill)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width * height), fill) {}

// Coordinates are continuous, with pixel x covering x to x + 1: two samples per side read pixel 0
// at 0.25 and 0.75. The cost is samples squared calls per pixel, and samples must be at least 1.
Canvas Canvas::sampled(int width, int height, int samples,
                       const std::function<Rgb(float x, float y)>& colourAt) {
    Canvas canvas(width, height);
    float step = 1.0f / static_cast<float>(samples);
    float weight = step * step;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb sum;
            for (int j = 0; j < samples; ++j)
                for (int i = 0; i < samples; ++i)
                    sum = sum + colourAt(static_cast<float>(x) + (static_cast<float>(i) + 0.5f) * step,
                                         static_cast<float>(y) + (static_cast<float>(j) + 0.5f) * step);
            canvas.at(x, y) = sum * weight;
        }
    return canvas;
}

void Canvas::blend(int x, int y, Rgb colour, float alpha) {
    if (!contains(x, y) || alpha <= 0.0f)
        return;
    Rgb& p = at(x, y);
    // Full alpha stores the colour itself, because mix could change its last bits by rounding.
    p = alpha >= 1.0f ? colour : mix(p, colour, alpha);
}

void Canvas::fill(int left, int top, int right, int bottom, Rgb colour, float alpha) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            blend(x, y, colour, alpha);
}

void Canvas::paint(const Mask& mask, int x, int y, Rgb colour, float opacity) {
    for (int j = 0; j < mask.height(); ++j)
        for (int i = 0; i < mask.width(); ++i)
            blend(x + i, y + j, colour, mask.at(i, j) * opacity);
}

// colourAt receives canvas coordinates, not mask coordinates, and is asked only for pixels that
// are covered and inside the canvas.
void Canvas::paint(const Mask& mask, int x, int y, const std::function<Rgb(int x, int y)>& colourAt,
                   float opacity) {
    for (int j = 0; j < mask.height(); ++j)
        for (int i = 0; i < mask.width(); ++i) {
            float alpha = mask.at(i, j) * opacity;
            if (alpha > 0.0f && contains(x + i, y + j))
                blend(x + i, y + j, colourAt(x + i, y + j), alpha);
        }
}

void Canvas::place(const Canvas& picture, int x, int y) {
    for (int j = 0; j < picture.height(); ++j)
        for (int i = 0; i < picture.width(); ++i)
            if (contains(x + i, y + j))
                at(x + i, y + j) = picture.at(i, j);
}

// Parts of the rectangle outside this canvas stay black, the default fill.
Canvas Canvas::region(int left, int top, int right, int bottom) const {
    Canvas part(right - left, bottom - top);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (contains(x, y))
                part.at(x - left, y - top) = at(x, y);
    return part;
}

Canvas Canvas::enlarged(int factor) const {
    Canvas big(m_width * factor, m_height * factor);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.at(x, y) = at(x / factor, y / factor);
    return big;
}

// Columns and rows that do not fill a whole block are dropped: a width of 7 reduced by 2 gives 3.
Canvas Canvas::reduced(int factor) const {
    Canvas small(m_width / factor, m_height / factor);
    float weight = 1.0f / static_cast<float>(factor * factor);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            Rgb sum;
            Rgb first = at(x * factor, y * factor);
            bool uniform = true;
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) {
                    Rgb p = at(x * factor + i, y * factor + j);
                    uniform = uniform && p == first;
                    sum = sum + p;
                }
            // An untouched block keeps its exact colour, so key colours survive a round trip.
            small.at(x, y) = uniform ? first : sum * weight;
        }
    return small;
}

float length(float x, float y) { return std::sqrt(x * x + y * y); }
