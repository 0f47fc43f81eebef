#pragma once
// The desktop host: one SDL window titled "Zandrop" showing the device screen at an integer scale,
// the keyboard and mouse as the handheld's keys and screen, and SDL audio for the sounds.
#include "platform/host.h"
#include "platform/host/instance_socket.h"
#include "platform/host/sdl_audio.h"

#include <SDL.h>

#include <deque>
#include <string>
#include <vector>

class SdlHost : public Host {
public:
    SdlHost() = default;
    ~SdlHost() override;

    // False, with a one-line reason in `error`, when no display can be opened.
    bool open(int32_t scale, std::string& error);

    uint32_t now() override { return SDL_GetTicks(); }
    bool waitEvent(int32_t timeoutMs, InputEvent& event) override;
    void showFramebuffer(std::span<const Pixel> pixels) override;
    bool isKeyHeld(uint32_t key) override;
    void raiseWindow() override;
    void playSound(std::span<const unsigned char> wave, std::string_view name, bool wait) override;
    void openTarget(std::string_view target, std::string_view workingFolder) override;
    bool listenAsPeer(std::string_view name) override;
    bool peerRunning(std::string_view name) override { return InstanceSocket::running(name); }
    bool raisePeer(std::string_view name) override { return InstanceSocket::raise(name); }

private:
    void handleDesktopEvent(const SDL_Event& event);
    void present();
    void toggleMute();
    void loadPreferences();

    // Declared first so that SDL shuts down after everything below has let go of it.
    struct SdlSession {
        ~SdlSession() { SDL_Quit(); }
    } m_session;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    SdlAudio m_audio;
    std::vector<Pixel> m_frame;
    std::deque<InputEvent> m_pending;
    std::vector<InputEvent> m_translated;
    bool m_preferencesLoaded = false;
    // Raise requests of later starts arrive from the socket's thread as this SDL event.
    uint32_t m_raiseEvent = static_cast<uint32_t>(-1);
    InstanceSocket m_instance;
};
