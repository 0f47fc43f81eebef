/*
 * Plays a script of input events against a virtual clock, with no real waiting. The input methods
 * all go through schedule, which keeps the script in time order; waitEvent takes events from its
 * front and moves the clock to meet them. Frames, sounds and peer requests are only recorded.
 */
#include "platform/host/headless/headless_host.h"

#include "platform/base/wave.h"

#include <algorithm>

HeadlessHost::HeadlessHost(uint64_t startTime) : m_time(startTime) {}

void HeadlessHost::schedule(uint64_t at, const InputEvent& event) {
    // Finds the first entry later than `at`, so equal times keep their order: with entries at 10,
    // 20 and 30, another 20 goes in just before the 30.
    auto after = std::upper_bound(m_script.begin(), m_script.end(), at,
                                  [](uint64_t time, const Scheduled& s) { return time < s.at; });
    m_script.insert(after, {at, event});
}

void HeadlessHost::keyDown(uint64_t at, uint32_t key, bool repeat) {
    InputEvent event{InputEvent::Kind::KeyDown};
    event.key = key;
    event.repeat = repeat;
    schedule(at, event);
}

void HeadlessHost::keyUp(uint64_t at, uint32_t key) {
    InputEvent event{InputEvent::Kind::KeyUp};
    event.key = key;
    schedule(at, event);
}

void HeadlessHost::press(uint64_t at, uint32_t key, uint64_t holdMs) {
    keyDown(at, key);
    keyUp(at + holdMs, key);
}

void HeadlessHost::typeText(uint64_t at, std::u16string_view text) {
    for (char16_t unit : text) {
        InputEvent event{InputEvent::Kind::Character};
        event.character = unit;
        schedule(at, event);
    }
}

void HeadlessHost::tap(uint64_t at, Point position) {
    InputEvent event{InputEvent::Kind::TapDown};
    event.position = position;
    schedule(at, event);
    event.kind = InputEvent::Kind::TapUp;
    schedule(at, event);
}

void HeadlessHost::requestClose(uint64_t at) { schedule(at, {InputEvent::Kind::Close}); }

bool HeadlessHost::waitEvent(int32_t timeoutMs, InputEvent& event) {
    if (m_script.empty()) {
        if (timeoutMs < 0) {
            event = {InputEvent::Kind::Close};
            return true;
        }
        m_time += static_cast<uint64_t>(timeoutMs);
        return false;
    }
    const Scheduled& next = m_script.front();
    // The limit itself still counts: at 1000 with a timeout of 50, an event at 1050 is delivered,
    // while one at 1051 gives false and leaves the clock at 1050.
    if (timeoutMs >= 0 && next.at > m_time + static_cast<uint64_t>(timeoutMs)) {
        m_time += static_cast<uint64_t>(timeoutMs);
        return false;
    }
    // An event whose time has already passed is delivered without turning the clock back.
    m_time = std::max(m_time, next.at);
    event = next.event;
    m_script.pop_front();
    return true;
}

void HeadlessHost::showFramebuffer(std::span<const Pixel> pixels, const Rect& changed) {
    m_frame.assign(pixels.begin(), pixels.end());
    m_lastChange = changed;
    ++m_framesShown;
}

void HeadlessHost::playSound(std::span<const unsigned char> wave, std::string_view name, bool wait) {
    // Recorded before the clock moves, so the time is that of the start.
    m_sounds.push_back({std::string(name), wait, m_time});
    WaveFormat format;
    if (wait && parseWave(wave, format))
        m_time += format.durationMs();
}

bool HeadlessHost::listenAsPeer(std::string_view name) {
    if (peerRunning(name))
        return false;
    m_listened.emplace_back(name);
    return true;
}

bool HeadlessHost::peerRunning(std::string_view name) {
    // Searches the simulated peers alone; a name this host listens on doesn't count as running.
    return std::find(m_peers.begin(), m_peers.end(), name) != m_peers.end();
}

bool HeadlessHost::raisePeer(std::string_view name) {
    if (!peerRunning(name))
        return false;
    ++m_peerRaises;
    return true;
}
