#include "platform/base/random.h"

namespace {

uint64_t state = 1;

} // namespace

void seedRandom(uint32_t seed) { state = seed * 0x9E3779B97F4A7C15ull + 1; }

uint32_t randomValue() {
    // A 64-bit linear congruential step; its high bits are well mixed, the low ones are not.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
}
