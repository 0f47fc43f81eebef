/*
 * Translates SDL keyboard, text, mouse and window events into handheld events on the caller's
 * queue. translateEvent is the way in: for a key it asks desktopCommandFor first, then has
 * handheldKeyFor search the table of runs. Typed text takes a separate path, from SDL's text event
 * straight to character events.
 */
#include "platform/host/desktop/sdl_keys.h"

#include "platform/base/messages.h"
#include "platform/base/text_encoding.h"

namespace {

// A run of consecutive desktop key codes standing for consecutive handheld codes.
struct KeyRun {
    // Both ends belong to the run, so a single key has `first` equal to `last`.
    SDL_Keycode first;
    SDL_Keycode last;
    uint32_t handheld;
};

// Keypad 0 needs a row of its own because SDL numbers it after keypad 9: carried on from '1', the
// run would give ':' instead of '0'.
constexpr KeyRun keyTable[] = {
    {SDLK_LEFT, SDLK_LEFT, VK_LEFT},
    {SDLK_UP, SDLK_UP, VK_UP},
    {SDLK_RIGHT, SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, SDLK_DOWN, VK_DOWN},
    {SDLK_RETURN, SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, SDLK_KP_ENTER, VK_RETURN},
    {SDLK_SPACE, SDLK_SPACE, VK_TACTION},
    {SDLK_F1, SDLK_F1, VK_TSOFT1},
    {SDLK_F2, SDLK_F2, VK_TSOFT2},
    {SDLK_ESCAPE, SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_BACKSPACE, SDLK_BACKSPACE, VK_BACK},
    {SDLK_0, SDLK_9, '0'},
    {SDLK_KP_1, SDLK_KP_9, '1'},
    {SDLK_KP_0, SDLK_KP_0, '0'},
    {SDLK_a, SDLK_z, 'A'},
    {SDLK_F5, SDLK_F10, VK_APP1},
};

bool onScreen(int32_t x, int32_t y) { return x >= 0 && x < screenWidth && y >= 0 && y < screenHeight; }

// A character that needs two UTF-16 units arrives as two Character events, in order.
void appendText(std::string_view utf8, InputQueue& out) {
    forEachUtf16Unit(utf8, [&](char16_t unit) {
        InputEvent event{InputEvent::Kind::Character};
        event.character = unit;
        out.push(event);
    });
}

} // namespace

uint32_t handheldKeyFor(SDL_Keycode key) {
    for (const KeyRun& run : keyTable) {
        // The distance into the run carries over: SDLK_c is 2 past SDLK_a, which gives 'A' + 2 =
        // 'C'. Letters come out as capital codes whether or not Shift is held.
        if (key >= run.first && key <= run.last)
            return run.handheld + static_cast<uint32_t>(key - run.first);
    }
    return 0;
}

DesktopCommand desktopCommandFor(const SDL_KeyboardEvent& event) {
    SDL_Keycode key = event.keysym.sym;
    uint16_t mod = event.keysym.mod;
    if (key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT)))
        return DesktopCommand::ToggleFullScreen;
    if (key == SDLK_m && (mod & KMOD_CTRL))
        return DesktopCommand::ToggleMute;
    return DesktopCommand::None;
}

void translateEvent(const SDL_Event& event, InputQueue& out) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Return and M have handheld codes too, so this test must come before the lookup, or
        // Alt+Return and Ctrl+M would also count as plain keys.
        if (desktopCommandFor(event.key) != DesktopCommand::None)
            return;
        uint32_t key = handheldKeyFor(event.key.keysym.sym);
        if (key == 0)
            return;
        InputEvent e{event.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp};
        e.key = key;
        e.repeat = event.type == SDL_KEYDOWN && event.key.repeat != 0;
        out.push(e);
        return;
    }
    case SDL_TEXTINPUT:
        // Ctrl+M also types an "m" on some systems; the desktop kept that key for itself.
        if (SDL_GetModState() & KMOD_CTRL)
            return;
        appendText(event.text.text, out);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.button != SDL_BUTTON_LEFT || !onScreen(event.button.x, event.button.y))
            return;
        InputEvent e{event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::TapDown : InputEvent::Kind::TapUp};
        e.position = {event.button.x, event.button.y};
        out.push(e);
        return;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            out.push({InputEvent::Kind::FocusLost});
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            out.push({InputEvent::Kind::FocusGained});
        return;
    case SDL_QUIT:
        out.push({InputEvent::Kind::Close});
        return;
    default:
        return;
    }
}
