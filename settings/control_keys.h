#pragma once
// The key assigned to each of the five game actions.
#include "platform/base/messages.h"
#include "platform/windows/window.h"

#include <array>
#include <cstdint>

class ControlKeys {
public:
    virtual ~ControlKeys();

    // Associates with the window each application button (VK_APP1..VK_APP6) assigned to an action.
    void bindAppKeys(WindowHandle window) const;
    // Releases all six application buttons.
    void releaseAppKeys() const;

    uint32_t moveLeft = VK_LEFT;
    uint32_t moveRight = VK_RIGHT;
    uint32_t rotateCW = VK_RETURN;
    uint32_t rotateCCW = VK_UP;
    uint32_t dropPiece = VK_DOWN;
};

// The five actions in their order: the order of the action list and of the stored key codes.
inline constexpr std::array<uint32_t ControlKeys::*, 5> controlKeyFields = {
    &ControlKeys::moveLeft, &ControlKeys::moveRight, &ControlKeys::rotateCW, &ControlKeys::rotateCCW,
    &ControlKeys::dropPiece};
