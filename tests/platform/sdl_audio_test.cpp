#include "platform/base/resources.h"
#include "platform/base/wave.h"
#include "platform/host/desktop/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

std::vector<unsigned char> embeddedWave(const char* name) {
    ResourceBytes bytes = findResource(name, "WAVE");
    return {bytes.begin(), bytes.end()};
}

TEST(MixClips, SumsClipsAndClampsToSixteenBits) {
    struct Case {
        const char* what;
        std::vector<int16_t> a, b, expected;
    };
    // In the clamping case 30000 + 10000 = 40000 becomes 32767, while 32767 - 1 = 32766 fits and
    // must stay exact.
    const Case cases[] = {
        {"two clips, the shorter silent past its end", {1000, -2000, 3000}, {500, 500}, {1500, -1500, 3000, 0}},
        {"clamped at both ends", {30000, -30000, 32767}, {10000, -10000, -1}, {32767, -32768, 32766}},
        {"a clip longer than the buffer is cut", {1, 2, 3, 4, 5, 6}, {}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // Filled with 12345 so that a sample mixClips leaves untouched shows up. In the first case
        // the fourth sample lies past both clips and must become 0.
        std::vector<int16_t> out(c.expected.size(), 12345);
        const std::span<const int16_t> clips[] = {c.a, c.b};
        mixClips(out, clips);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST(MixClips, WithNoClipWritesSilence) {
    std::vector<int16_t> out(8, -7);
    mixClips(out, {});
    EXPECT_EQ(out, std::vector<int16_t>(8, 0));
}

// Both 8-bit and 16-bit cues at three rates, so that the sample format, the rate and the channels change.
TEST(ConvertWave, KeepsTheWholeSoundAndItsSilentEnds) {
    // The length is written as sample count over sample rate, so it does not depend on the output
    // format.
    const struct {
        const char* name;
        double seconds;
    } cases[] = {{"sndPop", 699 / 22050.0}, {"sndLose", 3238 / 8000.0}, {"sndLevel", 1689 / 11025.0}, {"sndJunk", 7029 / 22050.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> samples;
        ASSERT_TRUE(convertWave(embeddedWave(c.name), 48000, 2, samples));
        // Counts values, not left and right pairs: sndPop gives 699 / 22050 * 48000 * 2, about
        // 3043, and the 1% tolerance allows about 30 either way for resampling.
        const double expected = c.seconds * 48000 * 2;
        EXPECT_NEAR(static_cast<double>(samples.size()), expected, expected * 0.01);
        EXPECT_EQ(samples.size() % 2, 0u);
        EXPECT_LE(std::abs(samples.front()), 512);
        EXPECT_LE(std::abs(samples.back()), 512);
        int peak = 0;
        for (size_t i = 0; i + 1 < samples.size(); i += 2) {
            peak = std::max(peak, std::abs(samples[i]));
            ASSERT_EQ(samples[i], samples[i + 1]) << "the mono sound differs between left and right at " << i;
        }
        EXPECT_LT(peak, 30000);
    }
}

TEST(ConvertWave, RefusesDamagedWaves) {
    const std::vector<unsigned char> pop = embeddedWave("sndPop");
    // The cases below write at offsets up to 36, and the canonical wave header takes 44 bytes.
    ASSERT_GT(pop.size(), 44u);
    struct Case {
        const char* what;
        size_t offset; // -1 for none
        unsigned char value;
        size_t keep; // bytes kept
    };
    // The offsets follow the canonical RIFF layout: the form type at 8, the encoding at 20, the
    // channel count at 22 and the data chunk's name at 36. Each case changes one byte or cuts the
    // file, so a refusal has a single cause.
    const Case cases[] = {
        {"empty", size_t(-1), 0, 0},
        {"header only", size_t(-1), 0, 12},
        {"not RIFF", 0, 'X', pop.size()},
        {"not WAVE", 8, 'X', pop.size()},
        {"unknown encoding", 20, 0x77, pop.size()},
        {"no channels", 22, 0, pop.size()},
        {"no data chunk", 36, 'X', pop.size()},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> damaged(pop.begin(), pop.begin() + static_cast<ptrdiff_t>(c.keep));
        if (c.offset != size_t(-1))
            damaged[c.offset] = c.value;
        // Starts with samples in it, because a refused wave must also empty the output.
        std::vector<int16_t> samples{1, 2, 3};
        EXPECT_FALSE(convertWave(damaged, 48000, 2, samples)) << c.what;
        EXPECT_TRUE(samples.empty()) << c.what;
    }
}

class SdlAudioTest : public testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

// The dummy driver may or may not open; either way nothing may hang or fail.
TEST_F(SdlAudioTest, PlaysAndWaitsOnTheDummyDevice) {
    SdlAudio audio;
    bool opened = audio.open();
    // Opening a second time must repeat the first answer, whether or not the driver opened.
    EXPECT_EQ(audio.open(), opened);
    const char* names[] = {"sndPop", "sndDrop", "sndBounce", "sndZandrop", "sndLevel", "sndLose", "sndJunk"};
    for (const char* name : names)
        audio.play(findResource(name, "WAVE"), false);
    for (const char* name : names)
        audio.play(findResource(name, "WAVE"), true);
    // Each cue of the first round sounded again, whole, in the waiting round after it.
    if (opened) {
        EXPECT_EQ(audio.soundingFor(), 0) << "a waiting play returns only when its sound has ended";
    }
    // Far more cues at once than can sound together.
    for (int i = 0; i < 20; ++i)
        audio.play(findResource("sndLose", "WAVE"), false);
    audio.play(findResource("sndDrop", "WAVE"), true);
}

// The host sleeps as long as the sound says it has left, then asks again: the answer has to hold
// between the device's fills, or each sound costs a wake every millisecond until the next one. The
// sounds start at different points of the device's period, since how long a wrong answer lasts
// depends on that.
TEST_F(SdlAudioTest, ASleepAsLongAsTheSoundHasLeftFindsItOverWithinAFewWakes) {
    SdlAudio audio;
    if (!audio.open())
        GTEST_SKIP() << "no dummy sound device";
    constexpr int32_t sounds = 8;
    int32_t wakes = 0;
    for (int32_t sound = 0; sound < sounds; ++sound) {
        SDL_Delay(static_cast<uint32_t>(sound * 3));
        audio.play(findResource("sndBounce", "WAVE"), false);
        for (int32_t left = audio.soundingFor(); left > 0 && wakes < 1000; left = audio.soundingFor()) {
            SDL_Delay(static_cast<uint32_t>(left));
            ++wakes;
        }
        EXPECT_EQ(audio.soundingFor(), 0);
    }
    EXPECT_LE(wakes, sounds * 3);
}

TEST_F(SdlAudioTest, MutedAndDamagedPlaysReturnAtOnce) {
    SdlAudio audio;
    audio.open();
    // 64 bytes are longer than a wave header but do not begin with RIFF, so the contents and not
    // the length decide.
    const std::vector<unsigned char> notAWave(64, 0x55);
    audio.play(notAWave, true);
    audio.play({}, true);

    EXPECT_FALSE(audio.muted());
    // Started without waiting, so that the mute may arrive while this cue is still sounding.
    audio.play(findResource("sndJunk", "WAVE"), false);
    audio.setMuted(true);
    EXPECT_TRUE(audio.muted());
    audio.play(findResource("sndLose", "WAVE"), true);
    audio.setMuted(false);
    EXPECT_FALSE(audio.muted());
    audio.play(findResource("sndBounce", "WAVE"), true);
}

TEST_F(SdlAudioTest, StaysClosedWithoutADevice) {
    // Replaces the dummy driver chosen in SetUp, and has to come before open() for SDL to look for
    // this name.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudio audio;
    EXPECT_FALSE(audio.open());
    audio.play(findResource("sndLose", "WAVE"), true);
    // The muted state is kept even though no device was opened.
    audio.setMuted(true);
    EXPECT_TRUE(audio.muted());
}

} // namespace
