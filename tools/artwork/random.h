#pragma once
// A small seeded generator, so that every run scatters the same streaks, branches and faces.
#include <cstdint>

class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) {}

    uint64_t next() {
        // SplitMix64.
        uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }
    float range(float low, float high) { return low + (high - low) * unit(); }

private:
    uint64_t m_state;
};

// Smooth value noise in roughly -1..1, with features about one unit apart.
float valueNoise(float x, float y, uint32_t seed);
// Several octaves of value noise.
float fractalNoise(float x, float y, uint32_t seed, int octaves);
