/*
 * Synthesises a voice sample by sample in fixed-point integers and adds it to the mix. Times
 * become sample counts and frequencies become phase steps first; the loop then glides the step,
 * sums the partials, adds filtered noise and applies the envelope. A phase is a 32-bit number
 * whose full range is one turn, so its overflow is the wrap to the next turn. The noise state
 * belongs to the caller and advances only for voices with noise.
 */
#include "tools/sounds/voice.h"

#include <algorithm>

namespace {

constexpr int64_t one = 32768;

// sin(pi/2 x) for x in [0, 1] as 2^30, by its Taylor series to the ninth power: within 4e-6.
int64_t quarterSine(int64_t x) {
    // The coefficients are scaled by 2^30, c1 being pi/2, and are summed from the highest power
    // down. Products of two such values need 64 bits before the shift.
    constexpr int64_t c1 = 1686629713, c3 = -693598668, c5 = 85569306, c7 = -5026995, c9 = 172272;
    int64_t x2 = x * x >> 30;
    int64_t p = c9;
    p = c7 + (p * x2 >> 30);
    p = c5 + (p * x2 >> 30);
    p = c3 + (p * x2 >> 30);
    p = c1 + (p * x2 >> 30);
    return p * x >> 30;
}

// 32767 at the peak of a turn of 2^32 steps.
int32_t sineOf(uint32_t phase) {
    // The top two bits choose the quarter: odd quarters run backwards and the upper two are
    // negated. Phase 0x60000000 is quarter 1, mirrored to x = 2^29, and gives 23170, the sine of
    // 45 degrees. At the peak the series reaches 32768, hence the clamp.
    uint32_t quarter = phase >> 30;
    int64_t x = phase & 0x3FFFFFFF;
    if (quarter & 1)
        x = (int64_t{1} << 30) - x;
    int64_t value = std::min<int64_t>(quarterSine(x) >> 15, one - 1);
    return static_cast<int32_t>(quarter & 2 ? -value : value);
}

int32_t samplesOf(int32_t microseconds, uint32_t sampleRate) {
    return static_cast<int32_t>(int64_t{microseconds} * sampleRate / 1000000);
}

uint32_t phaseStepOf(int64_t hertz, uint32_t sampleRate) {
    return static_cast<uint32_t>((hertz << 32) / sampleRate);
}

// An xorshift step. The state must not be 0, which would yield 0 for ever.
int32_t nextNoise(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<int32_t>(state >> 16) - 32768;
}

} // namespace

void addVoice(std::span<int32_t> mix, uint32_t sampleRate, const Voice& voice, uint32_t& noiseSeed) {
    const int32_t mixLength = static_cast<int32_t>(mix.size());
    const int32_t start = std::min(samplesOf(voice.startUs, sampleRate), mixLength);
    // Clamping start and length keeps every write inside the mix; a voice that starts past the end
    // gets length 0 and adds nothing.
    const int32_t length = voice.lengthUs ? std::min(samplesOf(voice.lengthUs, sampleRate), mixLength - start)
                                          : mixLength - start;
    const int32_t attack = std::max(1, samplesOf(voice.attackUs, sampleRate));
    const int32_t release = std::max(1, samplesOf(voice.releaseUs, sampleRate));
    const int64_t decayStep = voice.decayUs ? (int64_t{1} << 30) / std::max(1, samplesOf(voice.decayUs, sampleRate)) : 0;
    const int64_t fromStep = phaseStepOf(voice.fromHz, sampleRate);
    const int64_t toStep = phaseStepOf(voice.toHz, sampleRate);
    const int64_t highestHz = std::max(voice.fromHz, voice.toHz);
    // 65536 is a weight of 1, at which a stage simply passes its input on. A cutoff of 9000 Hz at
    // 22050 samples a second hits this cap, while 2000 Hz gives 37349, about 0.57.
    const int64_t noiseCoefficient = std::min<int64_t>(65536, 411775 * int64_t{voice.noiseCutoffHz} / sampleRate);

    std::array<uint32_t, 8> phases{};
    uint32_t vibratoPhase = 0;
    const uint32_t vibratoStep = phaseStepOf(voice.vibratoHz, sampleRate);
    int64_t decay = int64_t{1} << 30;
    int64_t lowPass1 = 0, lowPass2 = 0;
    for (int32_t i = 0; i < length; ++i) {
        int64_t progress = int64_t{i} * 65536 / length;
        // Halfway through, progress 32768 becomes 65536 - 16384 = 49152, three quarters of the
        // glide.
        if (voice.glide == Voice::Glide::EaseOut)
            progress = 65536 - ((65536 - progress) * (65536 - progress) >> 16);
        int64_t step = fromStep + ((toStep - fromStep) * progress >> 16);
        step += step * voice.vibratoDepth * sineOf(vibratoPhase) / (1000 * one);
        vibratoPhase += vibratoStep;

        int64_t tone = 0;
        for (size_t k = 0; k < phases.size(); ++k) {
            const Partial& partial = voice.partials[k];
            // Tested against the higher end of the glide, so that a partial is in or out for the
            // whole voice instead of dropping out midway.
            if (partial.ratio == 0 || highestHz * partial.ratio / 1000 * 100 >= int64_t{sampleRate} * 45)
                continue;
            tone += partial.weight * int64_t{sineOf(phases[k])} / one;
            phases[k] += static_cast<uint32_t>(step * partial.ratio / 1000);
        }
        int64_t sample = tone * voice.level / one;
        if (voice.noiseLevel) {
            lowPass1 += (nextNoise(noiseSeed) - lowPass1) * noiseCoefficient >> 16;
            lowPass2 += (lowPass1 - lowPass2) * noiseCoefficient >> 16;
            sample += lowPass2 * voice.noiseLevel / one;
        }

        // The envelope is 0 at the first sample and again at the last, so a voice begins and ends
        // without a click. Where attack and release overlap in a short voice, the two ramps
        // multiply.
        int64_t envelope = (decay >> 15) * std::min<int64_t>(one, one * i / attack) / one;
        envelope = envelope * std::min<int64_t>(one, one * (length - 1 - i) / release) / one;
        // Each sample loses the same fraction of what is left, which takes decay to about 37 %
        // after decayUs. With decayUs 0 the step is 0 and the level holds.
        decay -= decay * decayStep >> 30;
        mix[static_cast<size_t>(start + i)] += static_cast<int32_t>(sample * envelope / one);
    }
}
