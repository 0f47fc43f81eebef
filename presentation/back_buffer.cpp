#include "presentation/back_buffer.h"

namespace {

constexpr int32_t fontHeight = 14;
constexpr int32_t boldWeight = 700;

} // namespace

bool BackBuffer::createBackBuffer() {
    if (m_surface.exists())
        return false;
    m_surface.create(width, height);
    FontRequest request{"Tahoma", fontHeight, 0};
    if (normalFont.isNull())
        normalFont.open(request);
    request.weight = boldWeight;
    if (boldFont.isNull())
        boldFont.open(request);
    m_surface.context().selectFont(&normalFont);
    return true;
}

void BackBuffer::releaseBackBuffer() {
    m_surface.release();
}
