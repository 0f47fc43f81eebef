#pragma once
// The file of the X server connection behind an SDL window, which can be slept on directly; -1 when
// the window is not on X (Wayland, SDL's dummy driver). Xlib's names stay in the .cpp.
struct SDL_Window;

int displayConnectionFile(SDL_Window* window);
