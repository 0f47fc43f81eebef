#pragma once
// Coverage from 0 to 1 per pixel: the shape of lettering, outlines and shadows.
#include <cstddef>
#include <vector>

class Mask {
public:
    Mask(int width = 0, int height = 0);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Outside the mask the coverage is 0.
    float value(int x, int y) const {
        return x < 0 || y < 0 || x >= m_width || y >= m_height ? 0.0f : m_values[static_cast<std::size_t>(y * m_width + x)];
    }
    float at(int x, int y) const { return value(x, y); }
    float& at(int x, int y) { return m_values[static_cast<std::size_t>(y * m_width + x)]; }

    // Grows the shape by radius pixels, with a soft edge one pixel wide.
    Mask dilated(float radius) const;
    Mask blurred(int radius) const;
    // This shape with other (placed at x, y) taken away.
    Mask without(const Mask& other, int x, int y) const;
    // A copy with margin empty pixels on every side.
    Mask padded(int margin) const;

private:
    int m_width;
    int m_height;
    std::vector<float> m_values;
};
