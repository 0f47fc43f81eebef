#pragma once
// The program's connections to the X server. When the server goes (a logout, a desktop that
// crashed), Xlib would end the process at once, with nothing stored; here the loss is noted instead,
// and an SDL event of the host's type wakes its wait, so that the run can end as closing the window
// ends it.
#include <cstdint>

// The SDL event type that a lost connection sends.
void wakeOnXConnectionLoss(uint32_t lostEvent);
// Once true, nothing may reach X any more: SDL would wait for ever for answers that cannot come.
bool xConnectionLost();
