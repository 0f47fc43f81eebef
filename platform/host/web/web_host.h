#pragma once
// The browser host: the device screen on a canvas of the page, scaled by whole multiples without
// blurring; the keyboard, taps and the page's own buttons as the handheld's keys and screen;
// WebAudio for the sounds; a browser lock for the one running copy. Its other half is web_host.js,
// in which every wait sleeps until the browser has something for it.
#include "platform/base/desktop_preferences.h"
#include "platform/base/host.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class WebHost : public Host {
public:
    // Of the desktop's preferences the page keeps only the sound switch (Ctrl+M).
    explicit WebHost(const DesktopPreferences& preferences);

    // The files put in place in `folder` (absolute) are kept in the browser's storage as each is put
    // there, and those kept are back in the folder from now on: settings last across reloads and
    // browser restarts.
    static void keepFolder(std::string_view folder);
    // Tells the page that the program has ended, or never started because another copy runs.
    static void ended();

    // The preferences it was given, with the sound switch as the player has left it.
    DesktopPreferences preferences() const;

    uint32_t now() override;
    bool waitEvent(int32_t timeoutMs, InputEvent& event) override;
    void showFramebuffer(std::span<const Pixel> pixels, const Rect& changed) override;
    void raiseWindow() override;
    // The sound plays once the page has had its first key press or tap: browsers refuse sound before.
    void playSound(std::span<const unsigned char> wave, std::string_view name, bool wait) override;
    // A web page opens in a new tab, a mail address as a navigation; the working folder means
    // nothing here.
    void openTarget(std::string_view target, std::string_view workingFolder) override;
    // The page's text field takes the focus, which brings up a phone's keyboard; what is typed
    // there arrives as characters, Backspace and Return as keys.
    void showInputPanel(bool shown) override;
    // One copy per browser profile: the name is a lock of the browser's, held for the page's life by
    // whichever copy asks first. Where the browser has no locks (a page not served from a secure
    // origin) every copy runs.
    bool listenAsPeer(std::string_view name) override;
    bool peerRunning(std::string_view name) override;
    bool raisePeer(std::string_view name) override;

private:
    DesktopPreferences m_preferences;
    // The screen in the canvas's byte order (red, green, blue, opaque), as last shown.
    std::array<uint32_t, screenWidth * screenHeight> m_canvas{};
};
