#pragma once
// How the desktop's keyboard and mouse stand in for the handheld's keys and screen.
#include "platform/host.h"

#include <SDL.h>

#include <vector>

// The handheld key for a desktop key, or 0 for a key that reaches nobody.
uint32_t handheldKeyFor(SDL_Keycode key);
// The desktop keys that stand for a handheld key (several for some, none for most codes).
std::vector<SDL_Keycode> desktopKeysFor(uint32_t handheldKey);

// Keys the desktop keeps for itself; they never reach the handheld.
enum class DesktopCommand { None, ToggleFullScreen, ToggleMute };
DesktopCommand desktopCommandFor(const SDL_KeyboardEvent& event);

// Appends the handheld events that one SDL event stands for (none for most). Mouse positions must
// already be in logical screen pixels, as SDL gives them with a logical size set; a click outside
// the screen is no tap.
void translateEvent(const SDL_Event& event, std::vector<InputEvent>& out);
