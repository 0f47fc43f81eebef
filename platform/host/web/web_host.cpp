#include "platform/host/web/web_host.h"

#include "platform/base/wave.h"

#include <emscripten.h>

#include <iterator>
#include <string>

// web_host.js
extern "C" {
// Fills `out` with kind, key, repeat, character, x and y of the next event and returns 1, or returns
// 0 once `timeoutMs` have passed (-1: no limit) with none.
int zandropNextEvent(int32_t timeoutMs, int32_t* out);
void zandropShow(const uint32_t* canvas, int32_t left, int32_t top, int32_t right, int32_t bottom);
void zandropRaise();
void zandropPlaySound(const unsigned char* samples, uint32_t bytes, int32_t channels, int32_t rate,
                      int32_t bitsPerSample, int32_t wait);
void zandropOpen(const char* target);
void zandropShowInputPanel(int32_t shown);
// 1: this page holds the name now; 0: another page does; -1: the browser has no locks.
int zandropClaimName(const char* name);
void zandropRaisePeer(const char* name);
void zandropKeepFolder(const char* folder);
void zandropEnded();
void zandropSetMuted(int32_t muted);
int zandropMuted();
}

namespace {

constexpr InputEvent::Kind kinds[] = {
    InputEvent::Kind::KeyDown,   InputEvent::Kind::KeyUp,     InputEvent::Kind::Character,
    InputEvent::Kind::TapDown,   InputEvent::Kind::TapUp,     InputEvent::Kind::Close,
    InputEvent::Kind::FocusLost, InputEvent::Kind::FocusGained, InputEvent::Kind::PeerRaise,
};

// From the screen's 0xAARRGGBB to the canvas's bytes red, green, blue, alpha in memory.
uint32_t canvasPixel(Pixel pixel) {
    return 0xFF000000u | (pixel & 0x0000FF00u) | (pixel >> 16 & 0xFFu) | (pixel & 0xFFu) << 16;
}

} // namespace

WebHost::WebHost(const DesktopPreferences& preferences) : m_preferences(preferences) {
    zandropSetMuted(preferences.muted ? 1 : 0);
}

void WebHost::keepFolder(std::string_view folder) { zandropKeepFolder(std::string(folder).c_str()); }

void WebHost::ended() { zandropEnded(); }

DesktopPreferences WebHost::preferences() const {
    DesktopPreferences preferences = m_preferences;
    preferences.muted = zandropMuted() != 0;
    return preferences;
}

uint32_t WebHost::now() {
    // performance.now() counts from the page's start, so it stays far from the end of a double's
    // whole milliseconds: the cast only wraps, as the handheld's clock does.
    return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
}

bool WebHost::waitEvent(int32_t timeoutMs, InputEvent& event) {
    int32_t raw[6] = {};
    if (!zandropNextEvent(timeoutMs, raw))
        return false;
    const auto kind = static_cast<size_t>(raw[0]);
    event = InputEvent{kind < std::size(kinds) ? kinds[kind] : InputEvent::Kind::Close};
    event.key = static_cast<uint32_t>(raw[1]);
    event.repeat = raw[2] != 0;
    event.character = static_cast<uint16_t>(raw[3]);
    event.position = {raw[4], raw[5]};
    return true;
}

void WebHost::showFramebuffer(std::span<const Pixel> pixels, const Rect& changed) {
    if (pixels.size() != m_canvas.size())
        return;
    const Rect area = changed.intersected({0, 0, screenWidth, screenHeight});
    if (area.isEmpty())
        return;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const size_t row = static_cast<size_t>(y) * screenWidth;
        for (size_t at = row + static_cast<size_t>(area.left); at < row + static_cast<size_t>(area.right); ++at)
            m_canvas[at] = canvasPixel(pixels[at]);
    }
    zandropShow(m_canvas.data(), area.left, area.top, area.right, area.bottom);
}

void WebHost::raiseWindow() { zandropRaise(); }

void WebHost::playSound(std::span<const unsigned char> wave, std::string_view, bool wait) {
    WaveFormat format;
    if (!parseWave(wave, format) || format.encoding != 1 || format.channels == 0 ||
        (format.bitsPerSample != 8 && format.bitsPerSample != 16))
        return;
    zandropPlaySound(format.samples.data(), static_cast<uint32_t>(format.samples.size()), format.channels,
                     static_cast<int32_t>(format.sampleRate), format.bitsPerSample, wait ? 1 : 0);
}

void WebHost::openTarget(std::string_view target, std::string_view) { zandropOpen(std::string(target).c_str()); }

void WebHost::showInputPanel(bool shown) { zandropShowInputPanel(shown ? 1 : 0); }

bool WebHost::listenAsPeer(std::string_view name) { return zandropClaimName(std::string(name).c_str()) != 0; }

bool WebHost::peerRunning(std::string_view name) { return zandropClaimName(std::string(name).c_str()) == 0; }

bool WebHost::raisePeer(std::string_view name) {
    if (!peerRunning(name))
        return false;
    zandropRaisePeer(std::string(name).c_str());
    return true;
}
