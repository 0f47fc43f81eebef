#include "platform/host/desktop/changed_bands.h"

#include <algorithm>

namespace {

// A band of its own costs a request to the server and a round of SDL's; about what scaling and
// copying this many pixels costs. Below it, rows join the band above them.
constexpr int64_t ownBandPixels = 256;

int64_t areaOf(const Rect& r) { return int64_t{r.width()} * r.height(); }

} // namespace

ChangedBands copyChangedBands(std::span<const Pixel> frame, std::span<Pixel> shown, int32_t pitch, const Rect& area) {
    ChangedBands bands;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const Pixel* in = frame.data() + static_cast<ptrdiff_t>(y) * pitch;
        Pixel* out = shown.data() + static_cast<ptrdiff_t>(y) * pitch;
        int32_t left = area.left;
        while (left < area.right && in[left] == out[left])
            ++left;
        if (left == area.right)
            continue;
        int32_t right = area.right;
        while (in[right - 1] == out[right - 1])
            --right;
        std::copy(in + left, in + right, out + left);

        const Rect row{left, y, right, y + 1};
        if (bands.count > 0) {
            Rect& last = bands.rects[bands.count - 1];
            const Rect joined = last.united(row);
            const bool full = bands.count == ChangedBands::capacity;
            if (full || areaOf(joined) - areaOf(last) - areaOf(row) <= ownBandPixels) {
                last = joined;
                continue;
            }
        }
        bands.rects[bands.count++] = row;
    }
    return bands;
}
