#include "platform/host/desktop/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <climits>

namespace {

constexpr int32_t preferredRate = 48000;
// The device's thread wakes once a buffer: 21 ms of sound, late enough to be heard with what it
// answers, at half the wakes of a buffer of 512.
constexpr uint16_t preferredBufferFrames = 1024;
constexpr uint64_t waitMarginMs = 1000;
constexpr size_t flushPaddingFrames = 2048;
// A device late with its fill is looked at again this much later, rather than at once.
constexpr int32_t lateFillWaitMs = 4;

} // namespace

// Adds in 32 bits and then clamps, so 30000 + 10000 becomes 32767 instead of wrapping. A clip that
// has ended adds nothing, and with no clips the buffer is filled with silence.
void mixClips(std::span<int16_t> out, std::span<const std::span<const int16_t>> clips) {
    for (size_t i = 0; i < out.size(); ++i) {
        int32_t sum = 0;
        for (std::span<const int16_t> clip : clips) {
            if (i < clip.size())
                sum += clip[i];
        }
        out[i] = static_cast<int16_t>(std::clamp<int32_t>(sum, INT16_MIN, INT16_MAX));
    }
}

bool convertWave(std::span<const unsigned char> wave, int32_t deviceRate, int32_t deviceChannels,
                 std::vector<int16_t>& samples) {
    samples.clear();
    // SDL takes sizes as int.
    if (wave.size() > INT_MAX || deviceRate <= 0 || deviceChannels <= 0)
        return false;
    SDL_RWops* file = SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size()));
    SDL_AudioSpec source;
    Uint8* decoded = nullptr;
    Uint32 decodedBytes = 0;
    // The 1 has SDL close the file itself, whether or not loading works.
    if (!file || !SDL_LoadWAV_RW(file, 1, &source, &decoded, &decodedBytes))
        return false;
    // Stereo 16-bit sound has 2 * 16 / 8 = 4 bytes a frame; the division below drops an incomplete
    // last frame.
    const size_t frameBytes = size_t{source.channels} * SDL_AUDIO_BITSIZE(source.format) / 8u;
    const size_t frames = frameBytes && source.freq > 0 ? decodedBytes / frameBytes : 0;
    // SDL 2.26 loses the last 512 frames put before a flush, and the flush pads with zero bytes, a
    // full-scale step for unsigned 8-bit sound. Real silence after the sound takes both; it is cut off
    // again below.
    std::vector<Uint8> input(decoded, decoded + frames * frameBytes);
    input.resize(input.size() + flushPaddingFrames * frameBytes, source.silence);
    SDL_FreeWAV(decoded);

    SDL_AudioStream* stream = frames ? SDL_NewAudioStream(source.format, source.channels, source.freq, AUDIO_S16SYS,
                                                          static_cast<Uint8>(deviceChannels), deviceRate)
                                     : nullptr;
    bool converted = stream && input.size() <= INT_MAX &&
                     SDL_AudioStreamPut(stream, input.data(), static_cast<int>(input.size())) == 0 &&
                     SDL_AudioStreamFlush(stream) == 0;
    if (converted) {
        // Rounded up to whole frames before multiplying by the channels: 100 frames at 44100 Hz
        // become 109 at 48000, or 218 stereo samples. The padding lies beyond that and is cut.
        const size_t soundSamples = (frames * deviceRate + source.freq - 1) / source.freq * deviceChannels;
        const size_t available = static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(int16_t);
        samples.resize(std::min(soundSamples, available));
        int bytes = static_cast<int>(samples.size() * sizeof(int16_t));
        converted = !samples.empty() && SDL_AudioStreamGet(stream, samples.data(), bytes) == bytes;
    }
    SDL_FreeAudioStream(stream);
    if (!converted)
        samples.clear();
    return converted;
}

SdlAudio::~SdlAudio() {
    // The device goes first, since its callback posts to the semaphore destroyed next.
    close();
    SDL_DestroySemaphore(m_cueFinished);
    if (m_subsystemStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::close() {
    if (!m_device)
        return;
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    // No lock is needed once the device is closed, as the callback no longer runs. The converted
    // clips stay for the next open().
    m_cues.fill({});
}

int32_t SdlAudio::soundingFor() const {
    if (!m_device)
        return 0;
    SDL_LockAudioDevice(m_device);
    // A cue's position moves a buffer at each fill, so it ends at a fill: the one that takes it past
    // its end and a buffer more.
    size_t fills = 0;
    for (const Cue& cue : m_cues) {
        if (!cue.clip)
            continue;
        const size_t end = cue.clip->samples.size() + m_bufferSamples;
        fills = std::max(fills, (end - std::min(cue.position, end) + m_bufferSamples - 1) / m_bufferSamples);
    }
    const uint64_t lastFill = m_lastFill;
    SDL_UnlockAudioDevice(m_device);
    if (fills == 0)
        return 0;
    // Rounded up, so that a wait this long finds the sound over unless the device is late.
    const size_t samplesPerSecond = size_t(m_rate) * m_channels;
    const uint64_t due = lastFill + (fills * m_bufferSamples * 1000 + samplesPerSecond - 1) / samplesPerSecond;
    const uint64_t now = SDL_GetTicks64();
    return due > now ? static_cast<int32_t>(due - now) : lateFillWaitMs;
}

bool SdlAudio::open() {
    if (m_device)
        return true;
    if (!m_subsystemStarted && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    m_subsystemStarted = true;
    if (!m_cueFinished)
        m_cueFinished = SDL_CreateSemaphore(0);
    SDL_AudioSpec wanted{};
    wanted.freq = preferredRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = preferredBufferFrames;
    wanted.callback = fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    if (m_cueFinished)
        m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                       SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE |
                                           SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (!m_device)
        return false;
    if (obtained.freq != m_rate || obtained.channels != m_channels) {
        for (size_t i = 0; i < m_clipCount; ++i)
            m_clips[i] = {};
        m_clipCount = 0;
    }
    m_rate = obtained.freq;
    m_channels = obtained.channels;
    m_bufferSamples = size_t{obtained.samples} * obtained.channels;
    m_lastFill = SDL_GetTicks64();
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlAudio::play(std::span<const unsigned char> wave, bool wait) {
    if (!m_device || m_muted)
        return;
    // Converted before the lock is taken, so that a first use does not hold up the audio thread.
    const Clip* clip = clipOf(wave);
    if (!clip || clip->samples.empty())
        return;

    SDL_LockAudioDevice(m_device);
    // With every slot taken, the cue that has played longest gives way.
    Cue* slot = std::min_element(m_cues.begin(), m_cues.end(), [](const Cue& a, const Cue& b) {
        // Free slots sort first, then the cue with the greatest position.
        return !a.clip != !b.clip ? !a.clip : a.position > b.position;
    });
    // Tells this cue from a later one that takes over its slot, so isPlaying() does not go on
    // waiting for the wrong sound.
    uint32_t serial = ++m_lastSerial;
    *slot = {clip, 0, serial, wait};
    SDL_UnlockAudioDevice(m_device);
    if (!wait)
        return;

    // 9600 samples and a buffer of 1024 at 48000 Hz stereo give 110 ms, so the wait ends after
    // 1110 ms at the latest.
    const uint64_t lengthMs = (clip->samples.size() + m_bufferSamples) * 1000 / (size_t(m_rate) * m_channels);
    const uint64_t deadline = SDL_GetTicks64() + lengthMs + waitMarginMs;
    while (isPlaying(serial)) {
        uint64_t now = SDL_GetTicks64();
        if (now >= deadline)
            break;
        // A post left over from an earlier cue only costs another look.
        SDL_SemWaitTimeout(m_cueFinished, static_cast<Uint32>(deadline - now));
    }
}

void SdlAudio::setMuted(bool muted) {
    m_muted = muted;
    if (!muted || !m_device)
        return;
    SDL_LockAudioDevice(m_device);
    // Cues cut off here do not resume when the sound is turned on again.
    m_cues.fill({});
    SDL_UnlockAudioDevice(m_device);
}

const SdlAudio::Clip* SdlAudio::clipOf(std::span<const unsigned char> wave) {
    // Waves are known by address alone, so their bytes must stay in place unchanged while this
    // object is used.
    const Clip* known = std::find_if(m_clips.begin(), m_clips.begin() + m_clipCount,
                                     [&](const Clip& clip) { return clip.image == wave.data(); });
    if (known != m_clips.begin() + m_clipCount)
        return known;
    if (m_clipCount == m_clips.size())
        return nullptr;
    Clip& clip = m_clips[m_clipCount++];
    clip.image = wave.data();
    // A wave that cannot be converted keeps its place with no samples: play() passes over it, and
    // it is not tried again.
    convertWave(wave, m_rate, m_channels, clip.samples);
    return &clip;
}

bool SdlAudio::isPlaying(uint32_t serial) const {
    SDL_LockAudioDevice(m_device);
    bool playing = std::any_of(m_cues.begin(), m_cues.end(), [&](const Cue& cue) { return cue.clip && cue.serial == serial; });
    SDL_UnlockAudioDevice(m_device);
    return playing;
}

void SdlAudio::fill(void* self, uint8_t* stream, int bytes) {
    SdlAudio& audio = *static_cast<SdlAudio*>(self);
    audio.m_lastFill = SDL_GetTicks64();
    std::span<int16_t> out(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / sizeof(int16_t));
    std::array<std::span<const int16_t>, cueSlots> clips;
    size_t clipCount = 0;
    for (const Cue& cue : audio.m_cues) {
        if (cue.clip && cue.position < cue.clip->samples.size())
            clips[clipCount++] = std::span<const int16_t>(cue.clip->samples).subspan(cue.position);
    }
    mixClips(out, std::span(clips.data(), clipCount));

    bool waitedCueFinished = false;
    for (Cue& cue : audio.m_cues) {
        if (!cue.clip)
            continue;
        cue.position += out.size();
        // Heard out once the buffer holding its last sample has itself been played.
        if (cue.position >= cue.clip->samples.size() + audio.m_bufferSamples) {
            waitedCueFinished = waitedCueFinished || cue.waited;
            cue = {};
        }
    }
    if (waitedCueFinished)
        SDL_SemPost(audio.m_cueFinished);
}
