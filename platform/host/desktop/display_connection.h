#pragma once
// The program's connections to the X server. Xlib's names stay in the .cpp.
//
// When the server goes (a logout, a desktop that crashed), Xlib would end the process at once, with
// nothing stored. Here the loss is noted instead and an SDL event of the host's type wakes its wait,
// so that the run can end as closing the window ends it.
#include <cstdint>

struct SDL_Window;
struct _XDisplay;

// The file of the connection behind an SDL window, which can be slept on directly; -1 when the window
// is not on X (Wayland, SDL's dummy driver).
int displayConnectionFile(SDL_Window* window);
// Whether a window manager that carries out full-screen requests looks after the window: true off X,
// where SDL's own way holds.
bool windowManagerRuns(SDL_Window* window);
// The next display the program opens (SDL's, as it starts) is this connection, already open.
void handDisplayToSdl(_XDisplay* display);
// Lets the window manager resize the window down to `minWidth` x `minHeight` and up to any size: SDL
// pins a window it did not make to its size whenever it leaves full screen or is resized.
void letWindowBeResized(SDL_Window* window, int32_t minWidth, int32_t minHeight);
// While one lives, the frame SDL puts on the window is sent without waiting for the server to take it.
class FramePut {
public:
    FramePut();
    ~FramePut();
    FramePut(const FramePut&) = delete;
    FramePut& operator=(const FramePut&) = delete;
    // Whether sending read events into Xlib's queue, where sleeping on the connection does not see
    // them; true too when nothing was sent, since then nothing is known.
    bool leftEventsQueued() const;
};
// The SDL event type that a lost connection sends.
void wakeOnDisplayConnectionLoss(uint32_t lostEvent);
// Once true, nothing may reach X any more: SDL would wait for ever for answers that cannot come.
bool displayConnectionLost();
