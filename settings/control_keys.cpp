/*
 * Claims the application buttons among the five assigned keys for a window, and hands all six back
 * on destruction.
 */
#include "settings/control_keys.h"

ControlKeys::~ControlKeys() {
    releaseAppKeys();
}

void ControlKeys::bindAppKeys(WindowHandle window) const {
    for (uint32_t ControlKeys::*field : controlKeyFields) {
        const uint32_t key = this->*field;
        if (isAppButton(key)) {
            associateAppButton(key, window);
        }
    }
}

void ControlKeys::releaseAppKeys() const {
    associateAllAppButtons(noWindow);
}
