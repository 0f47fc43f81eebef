/*
 * Makes or releases the screen's off-screen picture; normalFont is selected once its context
 * exists.
 */
#include "presentation/back_buffer.h"

bool BackBuffer::createBackBuffer() {
    if (m_surface.exists())
        return false;
    m_surface.create(width, height);
    m_surface.context().selectFont(&normalFont);
    return true;
}

void BackBuffer::releaseBackBuffer() {
    m_surface.release();
}
