/*
 * Generates the cues once and checks them from three sides: against the files on disk, against a
 * table of formats and lengths, and against the resources embedded in the program. Tests that look
 * at the sound itself first parse the wave bytes, and samplesOf brings 8-bit and 16-bit data to
 * one scale so that the same limits fit both.
 */
#include "platform/base/resources.h"
#include "platform/base/wave.h"
#include "tools/sounds/generated_sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct ExpectedSound {
    const char* name; // as the game asks for it
    const char* file;
    uint16_t bitsPerSample;
    uint32_t sampleRate;
    uint32_t frames;
};

constexpr ExpectedSound expectedSounds[] = {
    {"sndPop", "pop.wav", 16, 22050, 699},         {"sndDrop", "drop.wav", 16, 22050, 288},
    {"sndBounce", "bounce.wav", 16, 22050, 26},    {"sndZandrop", "zandrop.wav", 8, 11025, 5128},
    {"sndLevel", "level.wav", 8, 11025, 1689},     {"sndLose", "lose.wav", 8, 8000, 3238},
    {"sndJunk", "junk.wav", 16, 22050, 7029},
};

// The parameter is unsigned char because std::toupper is undefined for negative values other than
// EOF.
std::string upperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Samples as signed values of 32768 for full scale, whatever the bits.
std::vector<int32_t> samplesOf(const WaveFormat& format) {
    std::vector<int32_t> samples;
    const auto& bytes = format.samples;
    if (format.bitsPerSample == 8) {
        // 8-bit wave samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        for (unsigned char b : bytes)
            samples.push_back((b - 128) * 256);
    } else {
        // 16-bit samples come low byte first, and the cast restores the sign: FF FF is 65535, then
        // -1. An odd byte at the end is ignored.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            samples.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
    }
    return samples;
}

// Returns a pointer into the vector, or null when no cue has that file name, so callers assert
// before using it.
const GeneratedSound* generatedFile(const std::vector<GeneratedSound>& sounds, std::string_view file) {
    auto found = std::find_if(sounds.begin(), sounds.end(), [&](const GeneratedSound& s) { return s.fileName == file; });
    return found == sounds.end() ? nullptr : &*found;
}

class SoundsTest : public testing::Test {
protected:
    const std::vector<GeneratedSound>& sounds = generatedOnce();

private:
    static const std::vector<GeneratedSound>& generatedOnce() {
        // The fixture is constructed anew for each test; the static local keeps the generator to
        // one run and the reference valid throughout.
        static const std::vector<GeneratedSound> generated = generateSounds();
        return generated;
    }
};

TEST_F(SoundsTest, GeneratesExactlyTheSevenCuesInCapitals) {
    // The expected file names all differ, so an equal count and a match for each of them leave no
    // room for an unexpected cue.
    ASSERT_EQ(sounds.size(), std::size(expectedSounds));
    for (const ExpectedSound& expected : expectedSounds) {
        const GeneratedSound* sound = generatedFile(sounds, expected.file);
        ASSERT_NE(sound, nullptr) << expected.file;
        EXPECT_EQ(sound->resourceName, upperCase(expected.name));
    }
}

TEST_F(SoundsTest, CommittedFilesAreWhatTheGeneratorWrites) {
    for (const GeneratedSound& sound : sounds) {
        std::string path = std::string(ZANDROP_SOURCE_DIR) + "/resources/sounds/" + std::string(sound.fileName);
        EXPECT_TRUE(readFile(path) == sound.wave) << path << " is out of date: run make_sounds";
    }
}

TEST_F(SoundsTest, EachCueHasItsExactFormatAndLength) {
    for (const ExpectedSound& expected : expectedSounds) {
        SCOPED_TRACE(expected.file);
        const GeneratedSound* sound = generatedFile(sounds, expected.file);
        ASSERT_NE(sound, nullptr);
        WaveFormat format;
        ASSERT_TRUE(parseWave(sound->wave, format));
        EXPECT_EQ(format.encoding, 1);
        EXPECT_EQ(format.channels, 1);
        EXPECT_EQ(format.bitsPerSample, expected.bitsPerSample);
        EXPECT_EQ(format.sampleRate, expected.sampleRate);
        EXPECT_EQ(format.frameCount(), expected.frames);
        // Frames times bytes per sample, as the cues are mono: 699 frames of 16 bits make 1398
        // bytes. The 1689 bytes of level.wav are odd, so that file exercises the padding below.
        EXPECT_EQ(format.samples.size(), expected.frames * expected.bitsPerSample / 8);
        // The RIFF size counts everything after itself, the pad byte of an odd data chunk included.
        uint32_t riffSize = sound->wave[4] | sound->wave[5] << 8 | sound->wave[6] << 16 | sound->wave[7] << 24;
        EXPECT_EQ(riffSize + 8, sound->wave.size());
    }
}

TEST_F(SoundsTest, CuesStayBelowFullScaleAndStartAndEndInSilence) {
    for (const GeneratedSound& sound : sounds) {
        SCOPED_TRACE(std::string(sound.fileName));
        WaveFormat format;
        ASSERT_TRUE(parseWave(sound.wave, format));
        std::vector<int32_t> samples = samplesOf(format);
        ASSERT_FALSE(samples.empty());
        int32_t peak = 0;
        for (int32_t s : samples)
            peak = std::max(peak, std::abs(s));
        // The loudest sample must lie between the two limits, above 8192 and below 29491.
        EXPECT_LT(peak, 32768 * 9 / 10);
        EXPECT_GT(peak, 32768 / 4) << "too quiet to be heard against the others";
        // 256 is one step of an 8-bit sample, so such a cue may begin and end at 127, 128 or 129.
        EXPECT_LE(std::abs(samples.front()), 256);
        EXPECT_LE(std::abs(samples.back()), 256);
    }
}

TEST_F(SoundsTest, EmbeddedCuesAreFoundByNameInAnyCase) {
    for (const ExpectedSound& expected : expectedSounds) {
        SCOPED_TRACE(expected.name);
        const GeneratedSound* sound = generatedFile(sounds, expected.file);
        ASSERT_NE(sound, nullptr);
        ResourceBytes asAsked = findResource(expected.name, "WAVE");
        ASSERT_FALSE(asAsked.empty());
        // With both end iterators given, std::equal also fails on different lengths.
        EXPECT_TRUE(std::equal(asAsked.begin(), asAsked.end(), sound->wave.begin(), sound->wave.end()));
        // Comparing addresses shows that both spellings, of the name and of the type, lead to the
        // same embedded bytes.
        EXPECT_EQ(findResource(upperCase(expected.name), "wave").data(), asAsked.data());
    }
    // The beginning of a name must not match, nor a right name under another type.
    EXPECT_TRUE(findResource("sndPo", "WAVE").empty());
    EXPECT_TRUE(findResource("sndPop", "GIF").empty());
}

} // namespace
