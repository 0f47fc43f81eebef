#pragma once
// What the desktop host remembers between runs. The host changes it as the player works the window;
// the program loads it before the host opens and keeps it after the run.
#include <cstdint>

struct DesktopPreferences {
    bool muted = false;
    // The window's size in desktop pixels while not full screen; 0 for the host's default.
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    bool fullScreen = false;

    bool operator==(const DesktopPreferences&) const = default;
};
