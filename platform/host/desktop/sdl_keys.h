#pragma once
// How the desktop's keyboard and mouse stand in for the handheld's keys and screen.
#include "platform/base/host.h"
#include "platform/host/desktop/input_queue.h"

#include <SDL.h>

// The handheld key for a desktop key, or 0 for a key that reaches nobody.
uint32_t handheldKeyFor(SDL_Keycode key);

// Keys the desktop keeps for itself; they never reach the handheld.
enum class DesktopCommand { None, ToggleFullScreen, ToggleMute };
DesktopCommand desktopCommandFor(const SDL_KeyboardEvent& event);

// Queues the handheld events that one SDL event stands for (none for most). Mouse positions must
// already be in screen pixels; a click outside the screen is no tap.
void translateEvent(const SDL_Event& event, InputQueue& out);
