#pragma once
// Waking the event loop from another thread: an event of a type the host registered with SDL.
#include <SDL.h>

#include <cstdint>

inline void pushUserEvent(uint32_t type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}
