// Any bytes as a wave file: either refused, or a format whose samples lie within the bytes.
#include "platform/base/wave.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WaveFormat format;
    if (!parseWave({data, size}, format))
        return 0;
    if (format.samples.data() < data || format.samples.data() + format.samples.size() > data + size) {
        std::fprintf(stderr, "wave_fuzz: the samples lie outside the file\n");
        std::abort();
    }
    volatile uint32_t length = format.durationMs() + format.frameCount();
    (void)length;
    return 0;
}
