#pragma once
// Writing mono PCM sound as a complete RIFF wave file.
#include <cstdint>
#include <span>
#include <vector>

// `samples` are signed 16-bit values at `sampleRate` frames per second. With `bitsPerSample` 8 each is
// rounded to unsigned 8-bit, silence at 128; with 16 it is stored as it is. The file holds a "fmt "
// chunk and a "data" chunk, padded to an even size.
std::vector<unsigned char> encodeWave(uint32_t sampleRate, uint16_t bitsPerSample, std::span<const int16_t> samples);
