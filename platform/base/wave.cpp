/*
 * Walks the chunks of a RIFF file in memory, fills a WaveFormat from them and derives its length
 * in frames and milliseconds. The samples are a view into the caller's bytes, which must outlive
 * the format.
 */
#include "platform/base/wave.h"

#include <cstring>

namespace {

uint32_t read32(const unsigned char* p) {
    return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint16_t read16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

} // namespace

uint32_t WaveFormat::frameCount() const {
    // Sample bits round up to whole bytes: 12-bit stereo takes 4 bytes a frame. An incomplete last
    // frame is not counted.
    uint32_t frameBytes = channels * ((bitsPerSample + 7u) / 8u);
    return frameBytes ? static_cast<uint32_t>(samples.size() / frameBytes) : 0;
}

uint32_t WaveFormat::durationMs() const {
    if (sampleRate == 0)
        return 0;
    // The product needs 64 bits. One frame at 44100 Hz gives 45099 / 44100 = 1 ms, not 0.
    return static_cast<uint32_t>((static_cast<uint64_t>(frameCount()) * 1000 + sampleRate - 1) / sampleRate);
}

bool parseWave(std::span<const unsigned char> bytes, WaveFormat& format) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    size_t at = 12;
    // The padding of a last chunk may reach past the end.
    while (at <= bytes.size() && bytes.size() - at >= 8) {
        const unsigned char* chunk = bytes.data() + at;
        uint32_t size = read32(chunk + 4);
        // The loop condition guarantees 8 bytes here, so this subtraction cannot wrap, whereas
        // adding a huge size to `at` might.
        if (size > bytes.size() - at - 8)
            return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            format.encoding = read16(chunk + 8);
            format.channels = read16(chunk + 10);
            format.sampleRate = read32(chunk + 12);
            format.bitsPerSample = read16(chunk + 22);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // On this failure and the later ones, `format` may already have been partly filled.
            if (!haveFormat)
                return false;
            format.samples = bytes.subspan(at + 8, size);
            return true;
        }
        at += 8 + size + (size & 1); // chunks are padded to an even size
    }
    return false;
}
