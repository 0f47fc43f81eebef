#pragma once
// The handheld's pseudo-random generator: one sequence for the whole program, seeded with an
// integer. Take its values modulo n; nothing else about them is promised.
#include <cstdint>

void seedRandom(uint32_t seed);
uint32_t randomValue();
