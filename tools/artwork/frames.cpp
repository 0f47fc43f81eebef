#include "tools/artwork/frames.h"

#include <algorithm>
#include <cmath>

namespace {

// Distance of (x, y) from the box's outline, measured inwards (positive) or outwards (negative),
// with rounded corners of the given radius; 0 on the line itself.
float signedInset(const FrameBox& box, float x, float y, int corner) {
    float r = static_cast<float>(corner);
    float cx = std::clamp(x, static_cast<float>(box.left) + r, static_cast<float>(box.right) - r);
    float cy = std::clamp(y, static_cast<float>(box.top) + r, static_cast<float>(box.bottom) - r);
    float dx = x - cx, dy = y - cy;
    bool inCorner = corner > 0 && dx != 0.0f && dy != 0.0f;
    if (inCorner)
        return r - std::sqrt(dx * dx + dy * dy);
    float inset = std::min({x - static_cast<float>(box.left), static_cast<float>(box.right) - x,
                            y - static_cast<float>(box.top), static_cast<float>(box.bottom) - y});
    if (inset >= 0.0f)
        return inset;
    float ox = std::max({static_cast<float>(box.left) - x, x - static_cast<float>(box.right), 0.0f});
    float oy = std::max({static_cast<float>(box.top) - y, y - static_cast<float>(box.bottom), 0.0f});
    return -std::max(ox, oy);
}

} // namespace

void drawFrames(Canvas& canvas, const FrameBox* boxes, int count, const FrameStyle& style) {
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            float fx = static_cast<float>(x), fy = static_cast<float>(y);
            // The box this pixel is most inside of, or nearest to.
            float inset = -1000.0f;
            for (int i = 0; i < count; ++i)
                inset = std::max(inset, signedInset(boxes[i], fx, fy, style.corner));
            Rgb& p = canvas.at(x, y);
            if (inset == 0.0f) {
                p = style.line;
                continue;
            }
            if (std::abs(inset) < 1.0f) {
                // Only rounded corners fall between pixels; they are antialiased.
                Rgb under = inset > 0.0f ? p * style.inside * style.tint : p * 0.5f;
                p = mix(under, style.line, 1.0f - std::abs(inset));
                continue;
            }
            if (inset > 0.0f) {
                Rgb grey{luminance(p), luminance(p), luminance(p)};
                Rgb dim = mix(p, grey, style.desaturate) * style.inside * style.tint;
                // A soft inner shadow along the lines gives the boxes some depth.
                float shadow = 1.0f - 0.45f * std::exp(-(inset - 1.0f) / 1.6f);
                p = dim * shadow;
            } else if (inset > -3.0f) {
                // A dark seam just outside keeps the line crisp on a busy picture.
                p = p * (inset > -1.5f ? 0.45f : 0.75f);
            }
        }
}

void drawGameFrames(Canvas& canvas, const FrameStyle& style) {
    const FrameBox boxes[] = {{5, 5, 88, 168}, {94, 5, 170, 62}, {94, 69, 170, 143}};
    drawFrames(canvas, boxes, 3, style);
}
