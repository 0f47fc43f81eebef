#pragma once
// What a screen asks of the window it is shown in. The main window keeps itself in the window's own
// data, so a screen needs nothing but its window to reach it.
#include "platform/windows/window.h"

#include <cstdint>

class ScreenSwitcher {
public:
    // Null for a window that keeps no switcher.
    static ScreenSwitcher* of(WindowHandle window) { return reinterpret_cast<ScreenSwitcher*>(windowData(window)); }

    // Starts a game with that many junk rows at the start level, replacing one in progress.
    virtual void startGame(int32_t junkRowCount, int32_t startLevel) = 0;
    // Back from the button assignment screen: to the paused game it came from, or to the title.
    virtual void leaveButtonAssign() = 0;
    // Draws the title screen at once, if it is the one shown, so that a changed table shows.
    virtual void redrawTitle() = 0;
    // The table entry (0 to 2) the last finished game made, or -1.
    virtual int32_t highlightRank() const = 0;

protected:
    ~ScreenSwitcher() = default;
};
