#pragma once
// A picture in floating-point colour, the working form of every generated picture before it is
// reduced to a palette.
#include <functional>
#include <cstddef>
#include <vector>

struct Rgb {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

Rgb operator+(Rgb a, Rgb b);
Rgb operator-(Rgb a, Rgb b);
Rgb operator*(Rgb a, float k);
Rgb operator*(Rgb a, Rgb b);
bool operator==(Rgb a, Rgb b);
Rgb mix(Rgb a, Rgb b, float t);
Rgb rgb255(int r, int g, int b);
float luminance(Rgb c);
Rgb clamped(Rgb c);
// Maps unbounded light energy to 0..1, turning strong light white.
Rgb toneMapped(Rgb energy);

float clamp01(float v);
float smoothstep(float edge0, float edge1, float v);

constexpr float pi = 3.14159265358979f;
// The distance of (x, y) from the origin.
float length(float x, float y);

class Mask;

class Canvas {
public:
    Canvas(int width, int height, Rgb fill = {});

    // Averages colourAt over a samples x samples grid inside every pixel.
    static Canvas sampled(int width, int height, int samples,
                          const std::function<Rgb(float x, float y)>& colourAt);

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Rgb& at(int x, int y) { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
    Rgb at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }

    void blend(int x, int y, Rgb colour, float alpha);
    // Right and bottom edges excluded.
    void fill(int left, int top, int right, int bottom, Rgb colour, float alpha = 1.0f);
    void paint(const Mask& mask, int x, int y, Rgb colour, float opacity = 1.0f);
    void paint(const Mask& mask, int x, int y, const std::function<Rgb(int x, int y)>& colourAt,
               float opacity = 1.0f);
    void place(const Canvas& picture, int x, int y);
    Canvas region(int left, int top, int right, int bottom) const;
    Canvas enlarged(int factor) const;
    Canvas reduced(int factor) const;

private:
    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};
