#pragma once
// Reading the header of a RIFF wave file held in memory.
#include <cstdint>
#include <span>

struct WaveFormat {
    uint16_t encoding = 0; // 1 is PCM
    uint16_t channels = 0;
    uint32_t sampleRate = 0; // frames per second
    uint16_t bitsPerSample = 0;
    std::span<const unsigned char> samples; // the "data" chunk

    uint32_t frameCount() const;
    // Rounded up, so that a waiting play lasts at least as long as the sound.
    uint32_t durationMs() const;
};

// False unless the bytes hold a RIFF "WAVE" with a "fmt " chunk before a "data" chunk, both within
// the bytes; other chunks are skipped.
bool parseWave(std::span<const unsigned char> bytes, WaveFormat& format);
