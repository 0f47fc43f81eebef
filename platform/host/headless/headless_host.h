#pragma once
// A host without a screen, for tests: a virtual clock that only the test (and waiting sounds) moves,
// a script of input events, the last shown frame, and a record of every sound and external open.
#include "platform/base/host.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class HeadlessHost : public Host {
public:
    struct PlayedSound {
        std::string name;
        bool wait = false;
        uint64_t time = 0; // virtual milliseconds when the play started
    };

    explicit HeadlessHost(uint64_t startTime = 1000);

    // The virtual clock, in milliseconds. now() is its low 32 bits.
    uint64_t time() const { return m_time; }
    void advance(uint64_t milliseconds) { m_time += milliseconds; }
    void setTime(uint64_t time) { m_time = time; }

    // The script: each event is delivered once the clock reaches its time. Events at the same time
    // arrive in the order they were added.
    void schedule(uint64_t at, const InputEvent& event);
    void keyDown(uint64_t at, uint32_t key, bool repeat = false);
    void keyUp(uint64_t at, uint32_t key);
    void press(uint64_t at, uint32_t key, uint64_t holdMs = 50); // down, then up after holdMs
    void typeText(uint64_t at, std::u16string_view text);
    void tap(uint64_t at, Point position);
    void requestClose(uint64_t at);
    bool scriptDone() const { return m_script.empty(); }

    // The frame last passed to showFramebuffer, the part of it said to have changed, and how many
    // frames have been shown.
    const std::vector<Pixel>& shownFrame() const { return m_frame; }
    Rect lastChange() const { return m_lastChange; }
    int32_t framesShown() const { return m_framesShown; }
    const std::vector<PlayedSound>& sounds() const { return m_sounds; }
    void clearSounds() { m_sounds.clear(); }
    const std::vector<std::string>& openedTargets() const { return m_opened; }
    // The working folder handed with each of them, in the same order.
    const std::vector<std::string>& openedFolders() const { return m_openedFolders; }
    int32_t raiseCount() const { return m_raises; }
    // Whether the on-screen keyboard is wanted now.
    bool inputPanelShown() const { return m_inputPanel; }

    // Host
    uint32_t now() override { return static_cast<uint32_t>(m_time); }
    // With the script empty and no time limit the program would wait forever: the host asks it to
    // close instead, so that a whole-program run always ends.
    bool waitEvent(int32_t timeoutMs, InputEvent& event) override;
    void showFramebuffer(std::span<const Pixel> pixels, const Rect& changed) override;
    void raiseWindow() override { ++m_raises; }
    // A waiting play moves the virtual clock on by the sound's length.
    void playSound(std::span<const unsigned char> wave, std::string_view name, bool wait) override;
    void openTarget(std::string_view target, std::string_view workingFolder) override {
        m_opened.emplace_back(target);
        m_openedFolders.emplace_back(workingFolder);
    }
    void showInputPanel(bool shown) override { m_inputPanel = shown; }
    // Another program answers for the name from now on, as if it had started first.
    void simulatePeer(std::string_view name) { m_peers.emplace_back(name); }
    int32_t peerRaiseRequests() const { return m_peerRaises; }
    const std::vector<std::string>& listenedNames() const { return m_listened; }
    // The program answering here gets a raise request from another start at that time.
    void peerAsksRaise(uint64_t at) { schedule(at, {InputEvent::Kind::PeerRaise}); }
    bool listenAsPeer(std::string_view name) override;
    bool peerRunning(std::string_view name) override;
    bool raisePeer(std::string_view name) override;

private:
    struct Scheduled {
        uint64_t at;
        InputEvent event;
    };

    uint64_t m_time;
    std::deque<Scheduled> m_script; // kept sorted by time, stable
    std::vector<Pixel> m_frame;
    Rect m_lastChange;
    int32_t m_framesShown = 0;
    std::vector<PlayedSound> m_sounds;
    std::vector<std::string> m_opened;
    std::vector<std::string> m_openedFolders;
    int32_t m_raises = 0;
    bool m_inputPanel = false;
    std::vector<std::string> m_peers;
    std::vector<std::string> m_listened;
    int32_t m_peerRaises = 0;
};
