#pragma once
// The desktop's wave playback. Each sound is converted once to the output device's format; the
// device's callback mixes every sound that is playing, so cues started together sound together.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct SDL_semaphore;

// Sums the clips sample by sample into `out` in 32 bits and clamps each sum to signed 16 bits. All of
// `out` is written: a clip shorter than it adds silence past its end.
void mixClips(std::span<int16_t> out, std::span<const std::span<const int16_t>> clips);

// Decodes a complete RIFF wave file into signed 16-bit samples at `deviceRate` frames per second with
// `deviceChannels` channels interleaved. False, with `samples` empty, for a wave that cannot be read.
bool convertWave(std::span<const unsigned char> wave, int32_t deviceRate, int32_t deviceChannels,
                 std::vector<int16_t>& samples);

class SdlAudio {
public:
    SdlAudio() = default;
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the default output device. False when there is none; every play is then silent.
    bool open();
    bool isOpen() const { return m_device != 0; }
    // Lets the device go; the sounds stay converted for a device of the same format.
    void close();
    // Milliseconds until every sound started has been heard out: 0 when none plays.
    int32_t soundingFor() const;
    // `wave` is a complete RIFF wave file that stays valid and unchanged for the whole run: its
    // conversion is kept, found again by its address. Up to 16 different waves are kept; a further
    // one, and one that cannot be read, plays nothing. With `wait`, returns once the device has been
    // handed the last sample and one device buffer more, or at the latest a second after the sound's
    // length; without, returns at once.
    void play(std::span<const unsigned char> wave, bool wait);
    // Muting also silences the sounds that are playing. While muted, a play returns at once.
    void setMuted(bool muted);
    bool muted() const { return m_muted; }

private:
    struct Clip {
        const unsigned char* image = nullptr;
        std::vector<int16_t> samples; // empty when the wave could not be read
    };
    struct Cue {
        const Clip* clip = nullptr; // none for a free slot
        size_t position = 0;        // the next sample to hand out; runs on past the end by a buffer
        uint32_t serial = 0;
        bool waited = false;
    };

    static constexpr size_t cueSlots = 8;

    static void fill(void* self, uint8_t* stream, int bytes);
    const Clip* clipOf(std::span<const unsigned char> wave);
    bool isPlaying(uint32_t serial) const;

    uint32_t m_device = 0; // 0 while closed
    bool m_subsystemStarted = false;
    int32_t m_rate = 0;
    int32_t m_channels = 0;
    size_t m_bufferSamples = 0;
    bool m_muted = false;
    SDL_semaphore* m_cueFinished = nullptr;
    std::array<Clip, 16> m_clips;
    size_t m_clipCount = 0;
    // Written by the callback under the device lock.
    std::array<Cue, cueSlots> m_cues;
    uint64_t m_lastFill = 0; // SDL's milliseconds
    uint32_t m_lastSerial = 0;
};
