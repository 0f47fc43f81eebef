/*
 * Wakes a sleeping event loop by following each pushed SDL event with a count on a non-blocking
 * eventfd, which stays readable until clearWakeUp reads it back to zero.
 */
#include "platform/host/desktop/sdl_user_event.h"

#include <SDL.h>

#include <sys/eventfd.h>
#include <unistd.h>

int wakeUpFile() {
    static const int file = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return file;
}

void pushUserEvent(uint32_t type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
    const uint64_t one = 1;
    if (wakeUpFile() >= 0)
        (void)!write(wakeUpFile(), &one, sizeof one);
}

void clearWakeUp() {
    uint64_t count = 0;
    if (wakeUpFile() >= 0)
        (void)!read(wakeUpFile(), &count, sizeof count);
}
