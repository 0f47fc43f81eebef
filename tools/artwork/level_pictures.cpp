/*
 * Computes the level backgrounds from formulas and draws the game's frames over them. Most
 * pictures are a function from a point to a colour, which Canvas::sampled averages over several
 * points per pixel. The streaks and the branches instead gather light over a whole canvas and
 * tone-map it once everything has been drawn. makeLevelPicture selects the painter by number and
 * takes the frame colours from the same position in styles. Random values come from fixed seeds,
 * so the order in which they are drawn is part of each picture.
 */
#include "tools/artwork/level_pictures.h"

#include "tools/artwork/frames.h"
#include "tools/artwork/random.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>

namespace {

constexpr int screenWidth = 176;
constexpr int screenHeight = 220;

// Dark grey with gold rings spreading from a few centres and crossing one another.
Rgb goldRings(float x, float y) {
    // period is the distance between rings and reach the distance over which they fade, both in
    // pixels.
    struct Source {
        float x, y, period, reach;
    };
    static const Source sources[] = {
        {30.0f, 38.0f, 10.0f, 150.0f}, {156.0f, 122.0f, 11.5f, 130.0f}, {58.0f, 204.0f, 9.0f, 110.0f}};
    Rgb base = mix(rgb255(22, 22, 24), rgb255(38, 35, 31), y / 220.0f);
    base = base + Rgb{1, 1, 1} * (fractalNoise(x / 40.0f, y / 40.0f, 11u, 3) * 0.025f);
    float light = 0.0f;
    for (const Source& s : sources) {
        float r = length(x - s.x, y - s.y);
        float wave = 0.5f + 0.5f * std::cos(2.0f * pi * r / s.period);
        // The seventh power thins the rings, as a wave of 0.5 drops to about 0.008. The constant
        // 0.15 keeps them faintly visible far from their centre.
        light += std::pow(wave, 7.0f) * (0.15f + 0.85f * std::exp(-r / s.reach));
    }
    Rgb gold = rgb255(214, 164, 72);
    // The cubed term stays weak on a single ring and flares at crossings: a light of 1 adds 0.06
    // of the pale colour, a light of 2 adds 0.5.
    return clamped(base + gold * (light * 0.62f) + rgb255(255, 230, 170) * (std::pow(light * 0.5f, 3.0f) * 0.5f));
}

// Red and pink spirals of a Julia set: a glow that follows the set's estimated distance, over
// bands of the escape time.
Rgb redFractal(float x, float y) {
    const std::complex<float> c(-0.738f, 0.0985f);
    const float scale = 1.25f / 220.0f;
    // Screen y drives the real part and screen x the imaginary part, so the set appears with its
    // axes swapped. The 220 rows span 1.25 units.
    std::complex<float> z(-0.22f + (y - 110.0f) * scale, -0.16f + (x - 88.0f) * scale);
    std::complex<float> dz(1.0f, 0.0f);
    constexpr int limit = 160;
    int n = 0;
    float trap = 1.0e9f;
    while (n < limit && std::norm(z) < 1.0e6f) {
        // The derivative needs the value of z from before this step, so it has to be updated
        // first.
        dz = 2.0f * z * dz;
        z = z * z + c;
        trap = std::min(trap, std::abs(z));
        ++n;
    }
    // Points that use up every step are shaded by how close their path came to the origin; from a
    // distance of 0.625 on they take the last, darkest stop.
    if (n == limit)
        return gradient({rgb255(200, 40, 90), rgb255(130, 10, 46), rgb255(60, 0, 20)}, clamp01(trap * 1.6f));
    float size = std::abs(z);
    // The usual distance estimate |z| log|z| / |dz|, divided by the size of a pixel. The lower
    // bound on |dz| prevents a division by zero.
    float distance = size * std::log(size) / std::max(std::abs(dz), 1.0e-20f) / scale; // in pixels
    // Removes the jumps between whole step counts. One more step roughly squares |z|: going from
    // 2^10 to 2^20 raises the double logarithm from 3.32 to 4.32, which cancels the extra 1 in n.
    float smooth = static_cast<float>(n) + 1.0f - std::log2(std::log2(std::norm(z)) * 0.5f);
    float depth = std::pow(clamp01(smooth / 60.0f), 0.8f);
    static const std::vector<Rgb> stops = {rgb255(16, 0, 6), rgb255(80, 2, 22), rgb255(170, 14, 46),
                                           rgb255(236, 60, 100)};
    Rgb base = gradient(stops, depth);
    // The edge is a thin line and the halo a wide glow: 4 pixels from the set the halo is still
    // 0.37 while the edge is down to 0.003.
    float edge = std::exp(-distance / 0.7f);
    float halo = std::exp(-distance / 4.0f);
    return clamped(base + rgb255(255, 110, 150) * (halo * 0.3f) + rgb255(255, 190, 210) * (edge * 0.8f));
}

// A red spiral winding out from the lower left.
Rgb redSpiral(float x, float y) {
    float dx = x - 46.0f, dy = y - 188.0f;
    float r = length(dx, dy) + 0.001f;
    float angle = std::atan2(dy, dx);
    // Arms a nearly even distance apart, opening slowly outwards.
    float phase = 2.0f * angle - 2.0f * pi * std::pow(r / 26.0f, 0.9f);
    float wave = 0.5f + 0.5f * std::cos(phase);
    float echo = 0.5f + 0.5f * std::cos(phase + 0.9f);
    // Three powers of the same kind of wave give a thin bright line, a broad body around it and a
    // fine trail shifted by 0.9 radians.
    float line = std::pow(wave, 14.0f), body = std::pow(wave, 2.0f), trail = std::pow(echo, 30.0f);
    float reach = 0.45f + 0.55f * std::exp(-r / 170.0f);
    float light = (line * 0.85f + body * 0.32f + trail * 0.25f) * reach + 1.3f * std::exp(-r / 11.0f);
    light += 0.12f * std::exp(-r / 90.0f);
    static const std::vector<Rgb> stops = {rgb255(10, 0, 3), rgb255(90, 2, 10), rgb255(196, 20, 18),
                                           rgb255(255, 100, 60), rgb255(255, 226, 190)};
    return gradient(stops, clamp01(light * 0.9f));
}

// Rings of ripples on a pool of molten gold.
float rippleHeight(float x, float y) {
    struct Drop {
        float x, y, wavelength, reach;
    };
    static const Drop drops[] = {
        {130.0f, 182.0f, 13.0f, 100.0f}, {34.0f, 52.0f, 11.0f, 42.0f}, {156.0f, 30.0f, 9.0f, 36.0f}};
    float h = 0.0f;
    for (const Drop& d : drops) {
        float r = length(x - d.x, y - d.y);
        // Height grows with wavelength, so the ripples of all three drops start equally steep: the
        // slope peaks near 2 * pi * 0.16, about 1, whatever the wavelength.
        h += std::cos(2.0f * pi * r / d.wavelength) * std::exp(-r / d.reach) * d.wavelength * 0.16f;
    }
    return h + fractalNoise(x / 55.0f, y / 55.0f, 5u, 2) * 2.0f;
}

Rgb goldRipples(float x, float y) {
    constexpr float e = 0.4f;
    // The slope is taken from heights 0.4 pixels to either side, and the surface normal is then
    // (-slope x, -slope y, 1) brought to length 1.
    float hx = (rippleHeight(x + e, y) - rippleHeight(x - e, y)) / (2.0f * e);
    float hy = (rippleHeight(x, y + e) - rippleHeight(x, y - e)) / (2.0f * e);
    float nx = -hx, ny = -hy, nz = 1.0f;
    float n = length(length(nx, ny), nz);
    nx /= n, ny /= n, nz /= n;
    // The light comes from the upper left, as y grows downwards. The vector is already close to
    // length 1 and is not normalised.
    const float lx = -0.45f, ly = -0.55f, lz = 0.70f;
    float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
    // Blinn highlight, the viewer straight above.
    float hxv = lx, hyv = ly, hzv = lz + 1.0f;
    float hl = length(length(hxv, hyv), hzv);
    float specular = std::pow(std::max(0.0f, (nx * hxv + ny * hyv + nz * hzv) / hl), 40.0f);
    Rgb dark = rgb255(52, 30, 6), gold = rgb255(222, 160, 52), pale = rgb255(255, 236, 170);
    // A flat surface has a diffuse value of 0.7, which the power turns into about 0.57 of the way
    // from dark to gold.
    Rgb c = mix(dark, gold, std::pow(diffuse, 1.6f));
    return clamped(c + pale * (specular * 0.9f));
}

// Cyan streaks of light falling at a slant across deep blue.
Canvas cyanStreaks() {
    Canvas energy(screenWidth, screenHeight);
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            float fy = static_cast<float>(y) / 220.0f;
            float haze = fractalNoise(static_cast<float>(x) / 50.0f, static_cast<float>(y) / 50.0f, 21u, 3);
            energy.at(x, y) = mix(rgb255(2, 14, 30), rgb255(0, 30, 46), fy) * (1.0f + 0.4f * haze);
        }
    // All streaks draw from this one sequence, so adding, removing or moving a draw changes every
    // streak after it.
    Random random(113);
    const Rgb cyan = rgb255(40, 235, 255);
    for (int i = 0; i < 230; ++i) {
        // About 58 to 66 degrees below the horizontal, pointing down to the right.
        float angle = random.range(1.02f, 1.16f);
        float len = random.range(14.0f, 80.0f);
        // Heads may lie outside the screen, so that streaks also cross its borders.
        float hx = random.range(-20.0f, 196.0f), hy = random.range(-10.0f, 240.0f);
        float dx = std::cos(angle), dy = std::sin(angle);
        float tx = hx - dx * len, ty = hy - dy * len; // the tail, up and to the left
        float width = random.range(0.45f, 1.3f);
        float power = random.range(0.25f, 1.0f) * (width > 1.0f ? 0.8f : 1.0f);
        // Only pixels within 5 of the streak's box are visited. The loops cut the box to the
        // screen, which the unchecked at relies on.
        int left = static_cast<int>(std::floor(std::min(hx, tx) - 5.0f));
        int right = static_cast<int>(std::ceil(std::max(hx, tx) + 5.0f));
        int top = static_cast<int>(std::floor(std::min(hy, ty) - 5.0f));
        int bottom = static_cast<int>(std::ceil(std::max(hy, ty) + 5.0f));
        for (int y = std::max(top, 0); y <= std::min(bottom, screenHeight - 1); ++y)
            for (int x = std::max(left, 0); x <= std::min(right, screenWidth - 1); ++x) {
                float px = static_cast<float>(x) + 0.5f - tx, py = static_cast<float>(y) + 0.5f - ty;
                // The pixel is projected onto the streak and held between tail (0) and head (1),
                // so d is the distance to the nearest point of the segment.
                float along = std::clamp((px * dx + py * dy) / len, 0.0f, 1.0f);
                float cx = px - dx * along * len, cy = py - dy * along * len;
                float d = length(cx, cy);
                float core = std::exp(-d * d / (2.0f * width * width));
                float glow = 0.18f * std::exp(-d / (2.5f * width));
                // Brightness rises with the square from the tail, 0.25 at the middle, and falls to
                // half over the last 3 % so that the head does not end abruptly.
                float fade = along * along * (along > 0.97f ? (1.0f - along) / 0.03f * 0.5f + 0.5f : 1.0f);
                energy.at(x, y) = energy.at(x, y) + cyan * ((core + glow) * fade * power * 1.6f);
            }
    }
    // Tone mapping waits until all streaks are added, so that crossings build up energy and
    // brighten smoothly.
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            energy.at(x, y) = toneMapped(energy.at(x, y));
    return energy;
}

// Green rays bursting from a white-hot point near the bottom.
Rgb lightBurst(float x, float y) {
    float dx = x - 88.0f, dy = y - 196.0f;
    float r = length(dx, dy);
    float angle = std::atan2(dy, dx);
    float rays = 0.0f;
    static const struct {
        int frequency;
        float phase, weight;
    } waves[] = {{7, 0.3f, 0.5f}, {11, 1.9f, 0.45f}, {17, 4.1f, 0.4f}, {23, 2.2f, 0.35f},
                 {31, 5.3f, 0.3f}, {43, 0.9f, 0.25f}, {59, 3.3f, 0.2f}};
    // Whole frequencies make the rays meet without a seam where atan2 jumps from pi to -pi.
    for (const auto& w : waves)
        rays += w.weight * std::cos(static_cast<float>(w.frequency) * angle + w.phase);
    // Rays stand out only where the waves agree: a sum of 0 gives 0.18, while 1.11 or more gives
    // full brightness.
    rays = std::pow(clamp01(0.5f + 0.45f * rays), 2.5f);
    float reach = std::exp(-r / 150.0f);
    float core = std::exp(-r * r / (2.0f * 14.0f * 14.0f));
    float halo = 28.0f / (r + 28.0f);
    float light = rays * reach * 1.5f + core * 2.6f + halo * 0.35f;
    Rgb green = rgb255(60, 230, 90);
    Rgb base = mix(rgb255(2, 16, 6), rgb255(4, 36, 12), clamp01(1.0f - y / 220.0f * 0.6f));
    // At the centre the core alone brings green to about 3.5, far enough past the limit in
    // toneMapped to wash the colour towards white.
    return toneMapped(base * 1.2f + green * light + Rgb{0.6f, 1.0f, 0.7f} * (core * 1.2f));
}

// Blue wedges and rings radiating from the lower right.
Rgb blueRadial(float x, float y) {
    float dx = x - 132.0f, dy = y - 186.0f;
    float r = length(dx, dy) + 0.001f;
    float angle = std::atan2(dy, dx);
    // Bends the wedges back and forth by up to 0.35 radians as the distance grows.
    float twist = angle + 0.35f * std::sin(r / 30.0f);
    float wedges = 0.5f + 0.5f * std::cos(16.0f * twist);
    float rings = 0.5f + 0.5f * std::cos(2.0f * pi * r / 18.0f);
    // The lag of 0.6 radians puts a thin bright line about 1.7 pixels outside each ring's crest.
    float edge = std::pow(0.5f + 0.5f * std::cos(2.0f * pi * r / 18.0f - 0.6f), 16.0f);
    float light = 0.18f + 0.45f * std::pow(wedges, 1.4f) + 0.2f * rings * wedges + 0.25f * edge;
    light *= 0.6f + 0.4f * std::exp(-r / 110.0f);
    light += 0.7f * std::exp(-r / 9.0f);
    static const std::vector<Rgb> stops = {rgb255(2, 6, 30), rgb255(10, 40, 120), rgb255(30, 110, 220),
                                           rgb255(140, 200, 255), rgb255(235, 246, 255)};
    return gradient(stops, clamp01(light));
}

// Rows of yellow smiling faces on warm orange.
Rgb smilingFaces(float x, float y) {
    constexpr float spacing = 32.0f;
    constexpr float rowHeight = 28.0f;
    Rgb background = mix(rgb255(140, 60, 6), rgb255(96, 30, 4), clamp01(y / 220.0f));
    float stripe = 0.5f + 0.5f * std::cos((x + y) * 2.0f * pi / 16.0f);
    background = background * (0.9f + 0.1f * stripe);
    int row = static_cast<int>(std::floor(y / rowHeight));
    // A face with its shadow can reach 15 pixels from its centre, more than half a row, so the
    // neighbouring rows and columns are searched as well. The first face that covers the point
    // decides the colour.
    for (int rr = row - 1; rr <= row + 1; ++rr) {
        float cy = (static_cast<float>(rr) + 0.5f) * rowHeight;
        // Every other row is shifted by half a spacing. The test also holds for row -1, whose
        // remainder is -1.
        float offset = (rr % 2 == 0) ? 0.0f : spacing * 0.5f;
        int column = static_cast<int>(std::floor((x - offset) / spacing));
        for (int cc = column - 1; cc <= column + 1; ++cc) {
            float cx = (static_cast<float>(cc) + 0.5f) * spacing + offset;
            // Seeding from row and column gives every sample of a face the same radius and tilt.
            // The added 50s keep the seed positive for the cells just off the screen: row -1,
            // column -2 gives 49048.
            Random random(static_cast<uint64_t>((rr + 50) * 1000 + cc + 50));
            float radius = random.range(10.5f, 13.0f);
            float tilt = random.range(-0.45f, 0.45f);
            float px = x - cx, py = y - cy;
            float d = length(px, py);
            if (d > radius + 2.0f)
                continue;
            // The shadow under a face.
            if (d > radius) {
                float shadow = length(px - 1.5f, py - 2.0f);
                if (shadow < radius + 0.5f)
                    return background * 0.6f;
                continue;
            }
            if (d > radius - 1.0f)
                return rgb255(70, 30, 0);
            // Into the face's own turned frame.
            float u = (px * std::cos(tilt) + py * std::sin(tilt)) / radius;
            // Dividing by the radius makes u and v run from -1 to 1, so eyes and mouth scale with
            // the face.
            float v = (-px * std::sin(tilt) + py * std::cos(tilt)) / radius;
            // The height of a unit sphere over this point. Shading uses the unturned px and py, so
            // every face is lit from the upper left however it is tilted.
            float nz = std::sqrt(std::max(0.0f, 1.0f - (px * px + py * py) / (radius * radius)));
            float lightness = 0.55f + 0.45f * clamp01((-0.4f * px - 0.5f * py) / radius + 0.77f * nz);
            Rgb face = mix(rgb255(230, 120, 0), rgb255(255, 222, 40), lightness);
            float shine = length(px / radius + 0.38f, py / radius + 0.42f);
            face = mix(face, rgb255(255, 252, 210), clamp01(1.0f - shine / 0.22f) * 0.85f);
            Rgb ink = rgb255(60, 24, 0);
            for (float side : {-1.0f, 1.0f}) {
                // The eyes are ellipses 0.33 to either side and 0.28 above the centre; a value
                // below 1 lies inside.
                float ex = (u - side * 0.33f) / 0.12f, ey = (v + 0.28f) / 0.2f;
                if (ex * ex + ey * ey < 1.0f)
                    return ink;
            }
            // The mouth is the lower part of a ring of radius 0.58, cut off above v = 0.12.
            float smile = length(u, v + 0.05f);
            if (v > 0.12f && std::abs(smile - 0.58f) < 0.085f)
                return ink;
            return face;
        }
    }
    return background;
}

// Glowing orange branches forking up out of the dark.
Canvas orangeBranches() {
    constexpr int scale = 2;
    int w = screenWidth * scale, h = screenHeight * scale;
    std::vector<float> core(static_cast<size_t>(w * h), 0.0f), glow(static_cast<size_t>(w * h), 0.0f);
    Random random(117);
    struct Segment {
        float x0, y0, x1, y1, width;
    };
    std::vector<Segment> segments;
    std::function<void(float, float, float, float, float, int)> grow = [&](float x, float y, float angle, float len,
                                                                          float width, int depth) {
        float bend = random.range(-0.25f, 0.25f);
        float px = x, py = y;
        // Three pieces, each turned by a further bend, make a curved branch; the children set out
        // from the direction of the last piece.
        for (int part = 0; part < 3; ++part) {
            float a = angle + bend * static_cast<float>(part);
            float nx = px + std::cos(a) * len / 3.0f, ny = py + std::sin(a) * len / 3.0f;
            segments.push_back({px, py, nx, ny, width});
            px = nx, py = ny;
        }
        if (depth == 0)
            return;
        float end = angle + bend * 2.0f;
        float spread = random.range(0.32f, 0.62f);
        float lean = random.range(-0.15f, 0.15f);
        // The whole first subtree is grown before the second call draws its length, so a change in
        // depth also alters the branches that follow.
        grow(px, py, end - spread + lean, len * random.range(0.68f, 0.82f), width * 0.72f, depth - 1);
        grow(px, py, end + spread + lean, len * random.range(0.68f, 0.82f), width * 0.72f, depth - 1);
    };
    // The roots lie 4 pixels outside the screen so that branches seem to enter from its edges. A
    // depth of 8 makes 511 branches, or 1533 segments.
    grow(24.0f, 224.0f, -pi / 2.0f - 0.2f, 30.0f, 2.4f, 8);
    grow(92.0f, 224.0f, -pi / 2.0f + 0.12f, 24.0f, 2.1f, 8);
    grow(152.0f, 224.0f, -pi / 2.0f - 0.25f, 30.0f, 2.4f, 8);
    grow(-4.0f, 118.0f, -0.4f, 28.0f, 2.0f, 7);
    grow(180.0f, 150.0f, pi + 0.35f, 26.0f, 2.0f, 7);
    grow(104.0f, -4.0f, pi / 2.0f + 0.3f, 24.0f, 1.9f, 7);
    for (const Segment& s : segments) {
        float x0 = s.x0 * scale, y0 = s.y0 * scale, x1 = s.x1 * scale, y1 = s.y1 * scale;
        // Twigs are drawn at least 0.35 wide, while their true width dims them below: a last twig
        // of 0.17 gets about half the core brightness.
        float width = std::max(s.width, 0.35f) * scale;
        float reach = width * 4.0f + 2.0f;
        int left = std::max(0, static_cast<int>(std::min(x0, x1) - reach));
        int right = std::min(w - 1, static_cast<int>(std::max(x0, x1) + reach));
        int top = std::max(0, static_cast<int>(std::min(y0, y1) - reach));
        int bottom = std::min(h - 1, static_cast<int>(std::max(y0, y1) + reach));
        float dx = x1 - x0, dy = y1 - y0;
        // The lower bound avoids a division by zero for a segment without length.
        float len2 = std::max(dx * dx + dy * dy, 0.0001f);
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                float px = static_cast<float>(x) + 0.5f - x0, py = static_cast<float>(y) + 0.5f - y0;
                float t = std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f);
                float d = length(px - dx * t, py - dy * t);
                size_t at = static_cast<size_t>(y * w + x);
                float half = width * 0.5f;
                // The strongest value wins instead of a sum, so joints and overlapping branches do
                // not turn into brighter beads.
                core[at] = std::max(core[at], clamp01(half + 0.5f - d) * std::min(1.0f, s.width / 1.2f + 0.35f));
                glow[at] = std::max(glow[at], std::exp(-d / (width * 1.6f + 1.5f)) * std::min(1.0f, s.width * 0.5f));
            }
    }
    Canvas big(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t at = static_cast<size_t>(y * w + x);
            float vignette = 0.5f * std::exp(-length(static_cast<float>(x) / scale - 88.0f, static_cast<float>(y) / scale - 150.0f) / 120.0f);
            Rgb energy = rgb255(16, 5, 0) * vignette + rgb255(200, 60, 4) * (glow[at] * 0.7f) +
                         rgb255(255, 128, 20) * (core[at] * 1.4f) + rgb255(255, 200, 120) * (core[at] * core[at] * 0.15f);
            big.at(x, y) = toneMapped(energy);
        }
    return big.reduced(scale);
}

// inside and tint multiply the picture within the frames, so a smaller inside makes the boxes
// darker.
struct LevelStyle {
    Rgb frame;
    float inside;
    Rgb tint;
};

// Entries follow the case numbers in makeLevelPicture, so a picture and its style have to be moved
// together.
const LevelStyle styles[levelPictureCount] = {
    {rgb255(236, 222, 190), 0.32f, {1.0f, 0.92f, 0.78f}}, {rgb255(255, 222, 230), 0.3f, {1.0f, 0.5f, 0.62f}},
    {rgb255(255, 214, 200), 0.3f, {1.0f, 0.55f, 0.5f}},   {rgb255(255, 238, 190), 0.22f, {1.0f, 0.82f, 0.55f}},
    {rgb255(200, 250, 255), 0.34f, {0.7f, 0.95f, 1.0f}},  {rgb255(220, 255, 226), 0.24f, {0.7f, 1.0f, 0.75f}},
    {rgb255(214, 232, 255), 0.28f, {0.6f, 0.8f, 1.0f}},   {rgb255(255, 244, 196), 0.24f, {1.0f, 0.85f, 0.6f}},
    {rgb255(255, 226, 190), 0.36f, {1.0f, 0.75f, 0.55f}},
};

} // namespace

// Needs at least two stops. With four, t = 0.5 is position 1.5, halfway between stops 1 and 2; t =
// 1 is held to the last pair and gives exactly its end.
Rgb gradient(const std::vector<Rgb>& stops, float t) {
    float position = clamp01(t) * static_cast<float>(stops.size() - 1);
    size_t i = std::min(static_cast<size_t>(position), stops.size() - 2);
    return mix(stops[i], stops[i + 1], position - static_cast<float>(i));
}

// number also indexes styles, so it must lie within that table.
FramedPicture makeLevelPicture(int number) {
    Canvas canvas(1, 1);
    switch (number) {
    case 0: canvas = Canvas::sampled(screenWidth, screenHeight, 4, goldRings); break;
    case 1: canvas = Canvas::sampled(screenWidth, screenHeight, 3, redFractal); break;
    case 2: canvas = Canvas::sampled(screenWidth, screenHeight, 4, redSpiral); break;
    case 3: canvas = Canvas::sampled(screenWidth, screenHeight, 2, goldRipples); break;
    case 4: canvas = cyanStreaks(); break;
    case 5: canvas = Canvas::sampled(screenWidth, screenHeight, 3, lightBurst); break;
    case 6: canvas = Canvas::sampled(screenWidth, screenHeight + 15, 3, blueRadial); break;
    case 7: canvas = Canvas::sampled(screenWidth, screenHeight, 4, smilingFaces); break;
    default: canvas = orangeBranches(); break;
    }
    const LevelStyle& style = styles[number];
    // Desaturation 0 keeps the picture's hue inside the frames, and corner 0 makes them square.
    drawGameFrames(canvas, {style.frame, style.inside, 0.0f, style.tint, 0});
    return {canvas, {style.frame}};
}
