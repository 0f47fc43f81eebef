#pragma once
// One layer of a synthesised sound: a tone of partials, low-passed noise, or both, under one envelope.
// Everything is integer arithmetic, so that the same description gives the same samples on any machine.
#include <array>
#include <cstdint>
#include <span>

struct Partial {
    int32_t ratio = 0;  // frequency as a multiple of the voice's, in thousandths (2000: the octave)
    int32_t weight = 0; // amplitude, 32768 for 1
};

struct Voice {
    enum class Glide { Linear, EaseOut }; // EaseOut moves fast at first and settles towards toHz

    // Times in microseconds from the start of the sound; lengthUs 0 runs to the end of the sound.
    int32_t startUs = 0;
    int32_t lengthUs = 0;
    // A linear rise from silence, an exponential decay with this time constant (0: none) and a linear
    // fall to silence at the end.
    int32_t attackUs = 1000;
    int32_t decayUs = 0;
    int32_t releaseUs = 1000;
    int32_t level = 32768; // 32768 for 1

    // The frequency glides from fromHz to toHz over the voice's length.
    int32_t fromHz = 0;
    int32_t toHz = 0;
    Glide glide = Glide::Linear;
    int32_t vibratoHz = 0;
    int32_t vibratoDepth = 0; // thousandths of the frequency
    // Unused entries have ratio 0. A partial that would reach 45 % of the sample rate is left out.
    std::array<Partial, 8> partials{};

    // White noise through two one-pole low-pass stages at noiseCutoffHz, added to the tone.
    int32_t noiseLevel = 0; // 32768 for 1
    int32_t noiseCutoffHz = 0;
};

// Adds the voice into `mix`, whose samples are at `sampleRate`, with 32768 for full scale. `noiseSeed`
// is the state of the noise generator, carried on from voice to voice.
void addVoice(std::span<int32_t> mix, uint32_t sampleRate, const Voice& voice, uint32_t& noiseSeed);
