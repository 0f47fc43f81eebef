/*
 * Reduces a canvas to an indexed image, either with a palette made for it or with a given one. For
 * its own palette, quantise counts the picture's colours, lets medianCut divide them into groups,
 * improves the group means with refine, and then dithers against the rounded result. Colours
 * listed as fixed bypass all of this and get palette entries of their own. Colour calculations run
 * on channels from 0 to 255, and both routes choose entries through nearest.
 */
#include "tools/artwork/quantiser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>

namespace {

// Channel weights of the colour distance: the eye tells greens apart best, blues worst.
constexpr float weights[3] = {0.30f, 0.59f, 0.11f};

// One distinct colour and the number of pixels that have it. The count is at least 1, which keeps
// the divisions by total weight valid.
struct Sample {
    std::array<float, 3> c;
    float count;
};

// A half-open range of the shared sample vector. Splitting a box reorders samples inside its own
// range, so the ranges of the other boxes stay valid.
struct Box {
    size_t begin;
    size_t end;
    double error; // weighted squared distance of the samples from their mean
};

std::array<float, 3> toArray(Rgb c) { return {c.r * 255.0f, c.g * 255.0f, c.b * 255.0f}; }

// The result is squared, which is enough for comparing. A difference of 10 costs 59 in green but
// 11 in blue.
float distance(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    float d = 0.0f;
    for (int k = 0; k < 3; ++k)
        d += weights[k] * (a[static_cast<size_t>(k)] - b[static_cast<size_t>(k)]) * (a[static_cast<size_t>(k)] - b[static_cast<size_t>(k)]);
    return d;
}

// The range must not be empty, or the total weight would be 0. split keeps this rule by leaving at
// least one sample on both sides.
std::array<double, 3> meanOf(const std::vector<Sample>& samples, size_t begin, size_t end) {
    std::array<double, 3> sum{};
    double weight = 0.0;
    for (size_t i = begin; i < end; ++i) {
        for (size_t k = 0; k < 3; ++k)
            sum[k] += static_cast<double>(samples[i].c[k]) * samples[i].count;
        weight += samples[i].count;
    }
    for (double& s : sum)
        s /= weight;
    return sum;
}

// Pixel counts enter the sum, so a slightly varied large area can outweigh a few stray pixels. A
// range with one sample has error 0.
double errorOf(const std::vector<Sample>& samples, size_t begin, size_t end) {
    std::array<double, 3> mean = meanOf(samples, begin, end);
    double error = 0.0;
    for (size_t i = begin; i < end; ++i)
        for (size_t k = 0; k < 3; ++k) {
            double d = samples[i].c[k] - mean[k];
            error += weights[k] * d * d * samples[i].count;
        }
    return error;
}

// Splits the box along its widest channel where the two halves' errors add up least.
size_t split(std::vector<Sample>& samples, const Box& box) {
    std::array<double, 3> mean = meanOf(samples, box.begin, box.end);
    std::array<double, 3> spread{};
    for (size_t i = box.begin; i < box.end; ++i)
        for (size_t k = 0; k < 3; ++k) {
            double d = samples[i].c[k] - mean[k];
            spread[k] += weights[k] * d * d * samples[i].count;
        }
    // Widest means the largest weighted variation about the mean, not the largest distance between
    // extremes.
    size_t axis = static_cast<size_t>(std::max_element(spread.begin(), spread.end()) - spread.begin());
    auto first = samples.begin() + static_cast<std::ptrdiff_t>(box.begin);
    auto last = samples.begin() + static_cast<std::ptrdiff_t>(box.end);
    // Ties on the axis are settled by the whole colour. As the samples are distinct, the order is
    // fully determined and the palette can be repeated.
    std::sort(first, last, [axis](const Sample& a, const Sample& b) {
        if (a.c[axis] != b.c[axis])
            return a.c[axis] < b.c[axis];
        return a.c < b.c;
    });
    // Prefix sums along the axis give each cut's error in one pass.
    double totalWeight = 0.0, totalSum = 0.0, totalSquares = 0.0;
    for (size_t i = box.begin; i < box.end; ++i) {
        double v = samples[i].c[axis];
        totalWeight += samples[i].count;
        totalSum += v * samples[i].count;
        totalSquares += v * v * samples[i].count;
    }
    double weight = 0.0, sum = 0.0, squares = 0.0;
    double best = -1.0;
    size_t cut = box.begin + 1;
    // The error of a side is its sum of squares less the squared sum divided by the weight. For
    // values 0, 10 and 100 counted once, cutting after 0 costs 4050 and cutting after 10 costs 50,
    // so the cut goes before 100. Stopping one sample early keeps the right side from being empty.
    for (size_t i = box.begin; i + 1 < box.end; ++i) {
        double v = samples[i].c[axis];
        weight += samples[i].count;
        sum += v * samples[i].count;
        squares += v * v * samples[i].count;
        // Samples with equal values on the axis stay together, so a cut falls between two
        // different values.
        if (samples[i + 1].c[axis] == samples[i].c[axis])
            continue;
        double rightWeight = totalWeight - weight;
        double leftError = squares - sum * sum / weight;
        double rightError = (totalSquares - squares) - (totalSum - sum) * (totalSum - sum) / rightWeight;
        double error = leftError + rightError;
        if (best < 0.0 || error < best) {
            best = error;
            cut = i + 1;
        }
    }
    return cut;
}

// Keeps splitting the box with the largest error until there are wanted boxes, then returns their
// means. The samples come by value because split reorders them. A picture with few colours gives
// fewer centres than asked for.
std::vector<std::array<float, 3>> medianCut(std::vector<Sample> samples, int wanted) {
    std::vector<std::array<float, 3>> centres;
    if (samples.empty() || wanted <= 0)
        return centres;
    std::vector<Box> boxes{{0, samples.size(), errorOf(samples, 0, samples.size())}};
    while (static_cast<int>(boxes.size()) < wanted) {
        size_t worst = 0;
        for (size_t i = 1; i < boxes.size(); ++i)
            if (boxes[i].error > boxes[worst].error)
                worst = i;
        // This must be a copy: the entry is overwritten next, and push_back may move the vector's
        // contents.
        Box box = boxes[worst];
        // If even the worst box has no error, further splits would gain nothing.
        if (box.end - box.begin < 2 || box.error <= 0.0)
            break;
        size_t cut = split(samples, box);
        boxes[worst] = {box.begin, cut, errorOf(samples, box.begin, cut)};
        boxes.push_back({cut, box.end, errorOf(samples, cut, box.end)});
    }
    for (const Box& box : boxes) {
        std::array<double, 3> mean = meanOf(samples, box.begin, box.end);
        centres.push_back({static_cast<float>(mean[0]), static_cast<float>(mean[1]), static_cast<float>(mean[2])});
    }
    return centres;
}

// Reads the first centre without a check, so the list must not be empty. On a tie the lower index
// wins.
size_t nearest(const std::vector<std::array<float, 3>>& centres, const std::array<float, 3>& c) {
    size_t best = 0;
    float bestDistance = distance(centres[0], c);
    for (size_t i = 1; i < centres.size(); ++i) {
        float d = distance(centres[i], c);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Rounds of k-means: samples go to their nearest centre, then the first movable centres move to
// the weighted mean of what they received. Centres past that number attract samples but stay put,
// and one that received nothing keeps its place.
void refine(std::vector<std::array<float, 3>>& centres, const std::vector<Sample>& samples, size_t movable, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::array<double, 4>> sums(centres.size(), {0.0, 0.0, 0.0, 0.0});
        for (const Sample& s : samples) {
            size_t i = nearest(centres, s.c);
            for (size_t k = 0; k < 3; ++k)
                sums[i][k] += static_cast<double>(s.c[k]) * s.count;
            sums[i][3] += s.count;
        }
        for (size_t i = 0; i < movable; ++i)
            if (sums[i][3] > 0.0)
                for (size_t k = 0; k < 3; ++k)
                    centres[i][k] = static_cast<float>(sums[i][k] / sums[i][3]);
    }
}

// Rounding can produce the key even when the input was not exactly it: 254.6, 0.3, 254.7 rounds to
// 255, 0, 255 and is stored as 255, 1, 255. Clamping first keeps the values within a byte.
PaletteColour toPaletteColour(const std::array<float, 3>& c) {
    auto channel = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); };
    PaletteColour p{channel(c[0]), channel(c[1]), channel(c[2])};
    // The copy colour key must never appear in a picture.
    if (p.r == 255 && p.g == 0 && p.b == 255)
        p.g = 1;
    return p;
}

} // namespace

IndexedImage quantise(const Canvas& picture, const QuantiserOptions& options) {
    int w = picture.width(), h = picture.height();
    std::vector<std::array<float, 3>> fixed;
    for (Rgb c : options.fixed)
        fixed.push_back(toArray(c));
    // The match is exact, so a pixel that is even slightly blended counts as free. The result is
    // the position in options.fixed, or -1.
    auto isFixed = [&](Rgb c) -> int {
        for (size_t i = 0; i < options.fixed.size(); ++i)
            if (options.fixed[i] == c)
                return static_cast<int>(i);
        return -1;
    };

    // Histogram of the free pixels on an 8-bit grid.
    std::map<uint32_t, float> histogram;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb c = clamped(picture.at(x, y));
            if (isFixed(c) >= 0)
                continue;
            PaletteColour p = toPaletteColour(toArray(c));
            histogram[(uint32_t{p.r} << 16) | (uint32_t{p.g} << 8) | p.b] += 1.0f;
        }
    std::vector<Sample> samples;
    for (const auto& [key, count] : histogram)
        samples.push_back({{static_cast<float>(key >> 16), static_cast<float>((key >> 8) & 255), static_cast<float>(key & 255)}, count});

    // Fixed colours use up part of the budget: 256 colours with 2 fixed leave 254 for the picture.
    int free = options.colours - static_cast<int>(fixed.size());
    std::vector<std::array<float, 3>> centres = medianCut(samples, free);
    size_t movable = centres.size();
    refine(centres, samples, movable, 4);
    // Round the palette first, so that dithering works against the colours actually stored.
    for (auto& c : centres) {
        PaletteColour p = toPaletteColour(c);
        c = {static_cast<float>(p.r), static_cast<float>(p.g), static_cast<float>(p.b)};
    }
    // Free colours come first, then the fixed ones from fixedStart, then black filler. An index
    // found among the free centres is therefore valid in the full palette as well. Indices are
    // bytes, so there can be at most 256 entries.
    std::vector<std::array<float, 3>> palette = centres;
    size_t fixedStart = palette.size();
    for (const auto& c : fixed)
        palette.push_back(c);

    IndexedImage image;
    image.width = w;
    image.height = h;
    for (const auto& c : palette)
        image.palette.push_back(toPaletteColour(c));
    // Fills up to the requested count, so the palette size does not depend on how many colours the
    // picture had; encodeGif relies on a power of two.
    while (static_cast<int>(image.palette.size()) < options.colours)
        image.palette.push_back({0, 0, 0});
    image.indices.assign(static_cast<size_t>(w * h), 0);

    // Serpentine Floyd-Steinberg; fixed-colour pixels neither take nor pass on error.
    std::vector<std::array<float, 3>> errorRow(static_cast<size_t>(w + 2)), nextRow(static_cast<size_t>(w + 2));
    // The free centres only: dithered pixels must not borrow a fixed frame colour.
    const std::vector<std::array<float, 3>>& ditherPalette = centres.empty() ? palette : centres;
    float strength = options.ditherStrength;
    for (int y = 0; y < h; ++y) {
        // errorRow holds what the row above passed down, and nextRow collects for the row below.
        // Column x is stored at x + 1.
        std::fill(nextRow.begin(), nextRow.end(), std::array<float, 3>{0.0f, 0.0f, 0.0f});
        // Even rows run left to right and odd rows right to left, which keeps the error from
        // drifting to one side.
        bool forward = y % 2 == 0;
        for (int step = 0; step < w; ++step) {
            int x = forward ? step : w - 1 - step;
            Rgb source = clamped(picture.at(x, y));
            size_t at = static_cast<size_t>(y * w + x);
            int fixedIndex = isFixed(source);
            if (fixedIndex >= 0) {
                image.indices[at] = static_cast<uint8_t>(fixedStart + static_cast<size_t>(fixedIndex));
                continue;
            }
            std::array<float, 3> wanted = toArray(source);
            std::array<float, 3>& carried = errorRow[static_cast<size_t>(x + 1)];
            // The carried error is limited to 24 either way so that a badly matched area cannot
            // smear far. A channel of 250 with 40 carried becomes 274 and is then cut to 255.
            for (size_t k = 0; k < 3; ++k)
                wanted[k] = std::clamp(wanted[k] + std::clamp(carried[k], -24.0f, 24.0f), 0.0f, 255.0f);
            size_t index = nearest(ditherPalette, wanted);
            image.indices[at] = static_cast<uint8_t>(index);
            std::array<float, 3> error;
            // A strength of 0 turns dithering off and leaves the plain nearest colour.
            for (size_t k = 0; k < 3; ++k)
                error[k] = (wanted[k] - ditherPalette[index][k]) * strength;
            int ahead = forward ? 1 : -1;
            // Shares that would land outside the picture are dropped, not moved to another pixel.
            auto spread = [&](std::vector<std::array<float, 3>>& row, int dx, float share) {
                int target = x + dx;
                if (target < 0 || target >= w)
                    return;
                for (size_t k = 0; k < 3; ++k)
                    row[static_cast<size_t>(target + 1)][k] += error[k] * share;
            };
            // The four shares add up to 1. An error of 8 passes 3.5 to the next pixel, and 1.5,
            // 2.5 and 0.5 to the row below, from behind to ahead in the current direction.
            spread(errorRow, ahead, 7.0f / 16.0f);
            spread(nextRow, -ahead, 3.0f / 16.0f);
            spread(nextRow, 0, 5.0f / 16.0f);
            spread(nextRow, ahead, 1.0f / 16.0f);
        }
        // The collected errors become the current row, and the used row is cleared at the start of
        // the next pass.
        std::swap(errorRow, nextRow);
    }
    return image;
}

// Gives pixels their nearest entry without dithering and keeps the palette's order, so an index
// means the same in all pictures mapped to it. The palette needs 1 to 256 entries; of two equal
// ones the first is used.
IndexedImage mapToPalette(const Canvas& picture, const std::vector<PaletteColour>& palette) {
    std::vector<std::array<float, 3>> centres;
    for (const PaletteColour& p : palette)
        centres.push_back({static_cast<float>(p.r), static_cast<float>(p.g), static_cast<float>(p.b)});
    IndexedImage image;
    image.width = picture.width();
    image.height = picture.height();
    image.palette = palette;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.indices.push_back(static_cast<uint8_t>(nearest(centres, toArray(clamped(picture.at(x, y))))));
    return image;
}
