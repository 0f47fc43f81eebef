#pragma once
// Blows a block of 32-bit pixels up by a whole factor: each pixel becomes scale x scale pixels of its
// colour. Each source row is widened once; the other rows of its scale are copies of that one.
// Pitches are in pixels; `from` and `to` point at the block's top-left pixel in each.
#include <cstdint>

void scaleUp(const uint32_t* from, int32_t fromPitch, int32_t width, int32_t height, int32_t scale, uint32_t* to,
             int32_t toPitch);
