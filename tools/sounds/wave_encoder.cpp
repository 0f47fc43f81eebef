/*
 * Builds the file in one byte vector, with sizes computed up front so the 44-byte header can
 * precede the samples; numbers go out low byte first whatever the host's byte order.
 */
#include "tools/sounds/wave_encoder.h"

#include <algorithm>

namespace {

void put16(std::vector<unsigned char>& out, uint32_t value) {
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void put32(std::vector<unsigned char>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Copies four characters, leaving out the literal's terminating zero.
void putTag(std::vector<unsigned char>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

} // namespace

std::vector<unsigned char> encodeWave(uint32_t sampleRate, uint16_t bitsPerSample, std::span<const int16_t> samples) {
    const uint32_t bytesPerSample = bitsPerSample / 8u;
    const uint32_t dataSize = static_cast<uint32_t>(samples.size()) * bytesPerSample;
    const uint32_t padding = dataSize & 1;
    std::vector<unsigned char> out;
    out.reserve(44 + dataSize + padding);
    putTag(out, "RIFF");
    // Counts what follows this field: 36 more header bytes, the data and the padding, which the
    // data chunk's own size leaves out.
    put32(out, 36 + dataSize + padding);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, sampleRate);
    put32(out, sampleRate * bytesPerSample);
    put16(out, bytesPerSample);
    put16(out, bitsPerSample);
    putTag(out, "data");
    put32(out, dataSize);
    for (int16_t sample : samples) {
        // Adding 128 rounds to nearest; 32767 gives 65663 >> 8 = 256, hence the clamp to 255.
        if (bitsPerSample == 8)
            out.push_back(static_cast<unsigned char>(std::clamp((sample + 32768 + 128) >> 8, 0, 255)));
        else
            put16(out, static_cast<uint16_t>(sample));
    }
    if (padding)
        out.push_back(0);
    return out;
}
