/*
 * Shows no box and returns 0 at once, whatever it is given.
 */
#include "platform/message_box.h"

int32_t messageBox(WindowHandle, std::string_view, std::string_view, uint32_t) { return 0; }
