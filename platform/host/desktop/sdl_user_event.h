#pragma once
// Waking the event loop from another thread: an event of a type the host registered with SDL, and a
// word on the wake-up file, which the host sleeps on beside the display's connection when it waits
// without SDL.
#include <cstdint>

void pushUserEvent(uint32_t type);
// An eventfd, readable once an event has been pushed from another thread since it was last emptied;
// -1 when none could be made. Made at the first use.
int wakeUpFile();
// Empties the wake-up file.
void clearWakeUp();
