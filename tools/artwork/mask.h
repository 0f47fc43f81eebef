#pragma once
// Coverage from 0 to 1 per pixel: the shape of lettering, outlines and shadows.
#include <cstddef>
#include <vector>

class Mask {
public:
    Mask(int width = 0, int height = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    // Outside the mask the coverage is 0.
    float value(int x, int y) const {
        return x < 0 || y < 0 || x >= width_ || y >= height_ ? 0.0f : values_[static_cast<std::size_t>(y * width_ + x)];
    }
    float at(int x, int y) const { return value(x, y); }
    float& at(int x, int y) { return values_[static_cast<std::size_t>(y * width_ + x)]; }

    // Grows the shape by radius pixels, with a soft edge one pixel wide.
    Mask dilated(float radius) const;
    Mask blurred(int radius) const;
    // This shape with other (placed at x, y) taken away.
    Mask without(const Mask& other, int x, int y) const;
    // A copy with margin empty pixels on every side.
    Mask padded(int margin) const;

private:
    int width_;
    int height_;
    std::vector<float> values_;
};
