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

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    Rgb& at(int x, int y) { return m_pixels[static_cast<std::size_t>(y * m_width + x)]; }
    Rgb at(int x, int y) const { return m_pixels[static_cast<std::size_t>(y * m_width + x)]; }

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
    int m_width;
    int m_height;
    std::vector<Rgb> m_pixels;
};
