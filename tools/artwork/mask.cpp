/*
 * Derives new coverage masks from existing ones by growing, softening, subtracting or adding a
 * border. The operations read through value, which gives 0 beyond the edges, and write into a
 * separate mask, so the source stays unchanged while neighbours are still being read. Growing and
 * blurring keep the size and cut off what passes the edge, so a shape needs padded first to make
 * room.
 */
#include "tools/artwork/mask.h"

#include <algorithm>
#include <cmath>

Mask::Mask(int width, int height) : m_width(width), m_height(height), m_values(static_cast<size_t>(width * height), 0.0f) {}

// Takes the strongest neighbour after weighting by distance: full weight up to radius, falling to
// 0 at radius + 1. With radius 2, a full pixel at distance 2.24 gives about 0.76.
Mask Mask::dilated(float radius) const {
    int reach = static_cast<int>(std::ceil(radius)) + 1;
    Mask out(m_width, m_height);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            float best = 0.0f;
            for (int j = -reach; j <= reach && best < 1.0f; ++j)
                for (int i = -reach; i <= reach; ++i) {
                    float v = value(x + i, y + j);
                    // A weight is at most 1, so a value no greater than best cannot raise it.
                    if (v <= best)
                        continue;
                    float d = std::sqrt(static_cast<float>(i * i + j * j));
                    float weight = std::clamp(radius + 1.0f - d, 0.0f, 1.0f);
                    best = std::max(best, v * weight);
                }
            out.at(x, y) = best;
        }
    return out;
}

Mask Mask::blurred(int radius) const {
    // Three box passes come close to a Gaussian.
    Mask current = *this;
    // Going across and then down gives the same average as a square window with far fewer reads.
    // With radius 1, the first pass turns a lone 1 into 1/9 over 3 by 3 pixels. The divisor stays
    // the same at the edges, so shapes fade there.
    for (int pass = 0; pass < 3; ++pass) {
        Mask across(m_width, m_height);
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) {
                float sum = 0.0f;
                for (int i = -radius; i <= radius; ++i)
                    sum += current.value(x + i, y);
                across.at(x, y) = sum / static_cast<float>(2 * radius + 1);
            }
        Mask down(m_width, m_height);
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) {
                float sum = 0.0f;
                for (int j = -radius; j <= radius; ++j)
                    sum += across.value(x, y + j);
                down.at(x, y) = sum / static_cast<float>(2 * radius + 1);
            }
        current = down;
    }
    return current;
}

// Subtracts coverage pixel by pixel, stopping at 0: 0.8 less 0.3 leaves 0.5.
Mask Mask::without(const Mask& other, int x, int y) const {
    Mask out = *this;
    for (int j = 0; j < m_height; ++j)
        for (int i = 0; i < m_width; ++i)
            out.at(i, j) = std::max(0.0f, value(i, j) - other.value(i - x, j - y));
    return out;
}

// The old pixel (0, 0) moves to (margin, margin), so a caller must shift its placement by the same
// amount.
Mask Mask::padded(int margin) const {
    Mask out(m_width + 2 * margin, m_height + 2 * margin);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            out.at(x + margin, y + margin) = value(x, y);
    return out;
}
