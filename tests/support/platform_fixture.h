#pragma once
// A switched-on handheld for tests: the headless host, a System on a registry file of its own,
// and a window class whose windows record every message they receive.
#include "platform/host/headless/headless_host.h"
#include "platform/system/system.h"
#include "platform/windows/window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class PlatformTest : public ::testing::Test {
public:
    PlatformTest();
    ~PlatformTest() override;

    // A visible full-screen window of the recording class.
    WindowHandle makeWindow(std::string_view title = "test", WindowHandle owner = noWindow, uint32_t exStyle = 0);
    // Runs the message loop until the quit message; returns its code.
    int32_t runLoop();
    std::vector<Message> received(uint32_t messageNumber) const;
    // The device framebuffer's pixel, as the screen shows it.
    Colour screenAt(int32_t x, int32_t y) const { return Colour::fromPixel(framebuffer().row(y)[x]); }
    // As if the key had gone down (or up) without its message reaching anyone.
    void holdKey(uint32_t key, bool held);

    // Called for every message a recording window receives, after it is logged; returns true when
    // it handled the message (the default handling is skipped).
    std::function<bool(const Message&)> onMessage;
    std::vector<Message> log;

    std::filesystem::path folder;
    HeadlessHost host;
    std::optional<System> system;
};
