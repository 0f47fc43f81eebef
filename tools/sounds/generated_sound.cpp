/*
 * Describes each cue as a recipe of layered voices and turns it into a wave file. For each recipe,
 * render adds the voices into a wide integer buffer through addVoice, then scales the sum so that
 * its loudest sample meets the recipe's peak. encodeWave packs the result at the recipe's rate and
 * sample size. Since the scaling comes last, voice levels matter only relative to each other
 * within a cue, and peak alone sets the loudness of the cue.
 */
#include "tools/sounds/generated_sound.h"

#include "tools/sounds/voice.h"
#include "tools/sounds/wave_encoder.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace {

struct SoundRecipe {
    std::string_view resourceName;
    std::string_view fileName;
    uint32_t sampleRate;
    uint16_t bitsPerSample;
    // Fixes the length of the cue, whatever its voices ask for: 699 samples at 22050 a second last
    // about 32 ms.
    int32_t sampleCount;
    // Must stay below 32768, since render narrows the scaled samples to 16 bits.
    int32_t peak; // the loudest sample, of 32768; sets the levels of the cues against each other
    std::vector<Voice> voices;
};

// Weights go to the 1st, 2nd, 3rd harmonic and so on: {32768, 16000} gives ratios 1000 and 2000.
// At most eight fit; the entries left over keep ratio 0, which addVoice skips.
constexpr std::array<Partial, 8> harmonics(std::initializer_list<int32_t> weights) {
    std::array<Partial, 8> partials{};
    int32_t n = 0;
    for (int32_t weight : weights) {
        partials[static_cast<size_t>(n)] = {1000 * (n + 1), weight};
        ++n;
    }
    return partials;
}

// lengthUs stays 0, so a note sounds until the end of the cue and its release falls there, not
// after its own decay. That is how notes started one after another overlap into a chord.
Voice fanfareNote(int32_t startMs, int32_t hertz, int32_t decayMs) {
    return {.startUs = startMs * 1000, .attackUs = 4000, .decayUs = decayMs * 1000, .releaseUs = 60000,
            .fromHz = hertz, .toHz = hertz, .partials = harmonics({32768, 16000, 9000, 4500})};
}

// A partial just below the twelfth makes the notes ring like a bell.
Voice chimeNote(int32_t startMs, int32_t hertz, int32_t decayMs) {
    return {.startUs = startMs * 1000, .attackUs = 2000, .decayUs = decayMs * 1000, .releaseUs = 25000,
            .fromHz = hertz, .toHz = hertz, .partials = {{{1000, 32768}, {2000, 8000}, {2760, 6500}}}};
}

std::vector<int16_t> render(const SoundRecipe& recipe) {
    std::vector<int32_t> mix(static_cast<size_t>(recipe.sampleCount));
    // Starts afresh for each recipe, so that adding or reordering cues leaves the noise in the
    // others unchanged. Within a recipe the voices share it, so their order does matter.
    uint32_t noiseSeed = 0x2545F491;
    for (const Voice& voice : recipe.voices)
        addVoice(mix, recipe.sampleRate, voice, noiseSeed);

    // Starting at 1 keeps the division below valid for a silent mix.
    int64_t loudest = 1;
    for (int32_t sample : mix)
        loudest = std::max<int64_t>(loudest, sample < 0 ? -int64_t{sample} : sample);
    std::vector<int16_t> samples(mix.size());
    // With a loudest sample of 40000 and a peak of 22000, a sample of 20000 becomes 11000. The
    // product needs 64 bits, as it can pass the 32-bit range.
    for (size_t i = 0; i < mix.size(); ++i)
        samples[i] = static_cast<int16_t>(mix[i] * int64_t{recipe.peak} / loudest);
    return samples;
}

} // namespace

std::vector<GeneratedSound> generateSounds() {
    Voice fanfareTop = fanfareNote(180, 1047, 400);
    // A vibrato of 8 thousandths sways the 1047 Hz note by about 8 Hz either way, on this last
    // note only.
    fanfareTop.vibratoHz = 6, fanfareTop.vibratoDepth = 8;
    const SoundRecipe recipes[] = {
        // Rising, with a click of bright noise at its front.
        {"SNDPOP", "pop.wav", 22050, 16, 699, 22000,
         {{.attackUs = 1500, .decayUs = 9000, .releaseUs = 5000, .fromHz = 650, .toHz = 1500,
           .glide = Voice::Glide::EaseOut, .partials = harmonics({32768, 11000, 4000})},
          {.lengthUs = 6000, .attackUs = 300, .decayUs = 1500, .releaseUs = 2000, .level = 0,
           .noiseLevel = 9000, .noiseCutoffHz = 9000}}},
        // A low falling thump with a muffled knock.
        {"SNDDROP", "drop.wav", 22050, 16, 288, 24000,
         {{.attackUs = 500, .decayUs = 5000, .releaseUs = 3000, .fromHz = 300, .toHz = 120,
           .partials = harmonics({32768, 10000})},
          {.attackUs = 200, .decayUs = 2500, .releaseUs = 3000, .level = 0, .noiseLevel = 30000,
           .noiseCutoffHz = 2000}}},
        {"SNDBOUNCE", "bounce.wav", 22050, 16, 26, 14000,
         {{.attackUs = 500, .releaseUs = 650, .fromHz = 2400, .toHz = 3000, .partials = harmonics({32768})}}},
        // Four rising notes of a major chord, one for each row, ringing on together.
        {"SNDZANDROP", "zandrop.wav", 11025, 8, 5128, 26000,
         {fanfareNote(0, 523, 200), fanfareNote(60, 659, 220), fanfareNote(120, 784, 250), fanfareTop}},
        {"SNDLEVEL", "level.wav", 11025, 8, 1689, 22000,
         {chimeNote(0, 880, 50), chimeNote(35, 1109, 60), chimeNote(70, 1319, 70)}},
        {"SNDLOSE", "lose.wav", 8000, 8, 3238, 15000,
         {{.attackUs = 10000, .releaseUs = 120000, .fromHz = 494, .toHz = 123, .vibratoHz = 8,
           .vibratoDepth = 25, .partials = harmonics({32768, 16384, 10923, 8192, 6554})}}},
        // A grinding low buzz that climbs a little, as the rows do, over filtered noise.
        {"SNDJUNK", "junk.wav", 22050, 16, 7029, 28000,
         {{.attackUs = 15000, .decayUs = 400000, .releaseUs = 90000, .fromHz = 60, .toHz = 80, .vibratoHz = 18,
           .vibratoDepth = 60,
           .partials = {{{1000, 20000}, {2000, 20000}, {3000, 16000}, {4000, 11000}, {5000, 10000},
                         {7000, 8000}, {9000, 6500}, {11000, 5500}}}},
          {.attackUs = 10000, .decayUs = 250000, .releaseUs = 90000, .level = 0, .noiseLevel = 14000,
           .noiseCutoffHz = 500}}},
    };
    // The names are views of string literals, so they stay valid after the recipes are gone. The
    // order of the recipes is also the order of the result.
    std::vector<GeneratedSound> sounds;
    for (const SoundRecipe& recipe : recipes)
        sounds.push_back({recipe.resourceName, recipe.fileName,
                          encodeWave(recipe.sampleRate, recipe.bitsPerSample, render(recipe))});
    return sounds;
}
