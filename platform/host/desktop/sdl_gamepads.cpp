#include "platform/host/desktop/sdl_gamepads.h"

#include "platform/base/messages.h"
#include "platform/base/tick_count.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr uint32_t lookWhileInUseMs = 10;
constexpr uint32_t lookWhileIdleMs = 250;
constexpr uint32_t lookWithoutControllersMs = 1000;
constexpr uint32_t inUseForMs = 2000;
constexpr Sint16 stickThreshold = 16000;
constexpr uint32_t directionBits = 0xF;

struct ButtonKey {
    SDL_GameControllerButton button;
    uint32_t key;
};

// In the order of their held bits, the directions first as directionBits has them.
constexpr std::array<ButtonKey, 11> buttonKeys{{
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, VK_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, VK_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, VK_RIGHT},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, VK_DOWN},
    {SDL_CONTROLLER_BUTTON_A, VK_TACTION},
    {SDL_CONTROLLER_BUTTON_B, VK_ESCAPE},
    {SDL_CONTROLLER_BUTTON_X, VK_RETURN},
    {SDL_CONTROLLER_BUTTON_START, VK_TSOFT2},
    {SDL_CONTROLLER_BUTTON_BACK, VK_TSOFT1},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, VK_APP1},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, VK_APP1 + 1},
}};

InputEvent keyEvent(InputEvent::Kind kind, size_t index, bool repeat) {
    InputEvent event{kind};
    event.key = buttonKeys[index].key;
    event.repeat = repeat;
    return event;
}

} // namespace

SdlGamepads::~SdlGamepads() {
    m_watch.watch({}, {});
    for (SDL_GameController*& controller : m_controllers) {
        if (controller)
            SDL_GameControllerClose(controller);
    }
    if (m_open)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepads::open() {
    // Left to update them itself SDL would wake to poll; look() reads them instead.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    // SDL then learns of new devices from the folder, as the watch does: what wakes the program is
    // already there for SDL to read. (udev's news may come after the folder's, or never in a container.)
    SDL_SetHint("SDL_JOYSTICK_DISABLE_UDEV", "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    SDL_GameControllerEventState(SDL_IGNORE);
    SDL_JoystickEventState(SDL_IGNORE);
    // Only to end the program's wait: nobody reads it.
    m_wakeEvent = SDL_RegisterEvents(1);
    m_open = true;
    // Counted as a change, so that the first search starts the watch however many it finds.
    m_joysticks = -1;
    findControllers();
    return true;
}

int32_t SdlGamepads::count() const {
    int32_t n = 0;
    for (SDL_GameController* controller : m_controllers)
        n += controller ? 1 : 0;
    return n;
}

void SdlGamepads::findControllers() {
    bool lost = false;
    for (SDL_GameController*& controller : m_controllers) {
        if (controller && !SDL_GameControllerGetAttached(controller)) {
            SDL_GameControllerClose(controller);
            controller = nullptr;
            lost = true;
        }
    }
    // Telling a controller from another joystick takes a while; only a change in them is looked at.
    if (!lost && SDL_NumJoysticks() == m_joysticks)
        return;
    m_joysticks = SDL_NumJoysticks();
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (!SDL_IsGameController(index))
            continue;
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        bool known = false;
        for (SDL_GameController* controller : m_controllers)
            known = known || (controller && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) == id);
        for (SDL_GameController*& controller : m_controllers) {
            if (!known && !controller) {
                controller = SDL_GameControllerOpen(index);
                known = true;
            }
        }
    }
    watchControllers();
}

void SdlGamepads::watchControllers() {
    // A HID device may report many times a second unchanged, a virtual one has no file: those are
    // looked at, and so, since a look reads every controller, all the others too.
    std::vector<std::string> paths;
    const bool canWake = m_wakeEvent != static_cast<uint32_t>(-1);
    bool watchable = canWake;
    for (SDL_GameController* controller : m_controllers) {
        if (!controller)
            continue;
        const char* path = SDL_JoystickPath(SDL_GameControllerGetJoystick(controller));
        watchable = watchable && path && std::string_view(path).starts_with("/dev/input/event");
        if (watchable)
            paths.emplace_back(path);
    }
    if (!watchable)
        paths.clear();
    m_watched = m_watch.watch(canWake ? m_deviceFolder : std::string(), paths) && !paths.empty();
    m_folderWatched = m_watch.watchingFolder();
}

uint32_t SdlGamepads::heldKeys() const {
    uint32_t held = 0;
    for (SDL_GameController* controller : m_controllers) {
        if (!controller)
            continue;
        for (size_t i = 0; i < buttonKeys.size(); ++i) {
            if (SDL_GameControllerGetButton(controller, buttonKeys[i].button))
                held |= 1u << i;
        }
        Sint16 x = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
        Sint16 y = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
        held |= (x <= -stickThreshold ? 1u << 0 : 0) | (y <= -stickThreshold ? 1u << 1 : 0) |
                (x >= stickThreshold ? 1u << 2 : 0) | (y >= stickThreshold ? 1u << 3 : 0);
    }
    return held;
}

void SdlGamepads::look(uint32_t now, InputQueue& out) {
    if (!m_open)
        return;
    m_lastLook = now;
    m_woken = false;
    SDL_GameControllerUpdate();
    findControllers();
    uint32_t held = heldKeys();
    m_ignored &= held;
    held &= ~m_ignored;
    uint32_t changed = held ^ m_held;
    if (changed || held) {
        m_lastUse = now;
        m_used = true;
    }
    bool repeatDue = (m_held & held & directionBits) && hasCome(m_nextRepeat, now);
    for (size_t i = 0; i < buttonKeys.size(); ++i) {
        uint32_t bit = 1u << i;
        if (changed & bit)
            out.push(keyEvent(held & bit ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, i, false));
        else if (repeatDue && (held & bit & directionBits))
            out.push(keyEvent(InputEvent::Kind::KeyDown, i, true));
    }
    if (changed & held & directionBits)
        m_nextRepeat = now + repeatDelayMs;
    else if (repeatDue)
        m_nextRepeat = now + repeatIntervalMs;
    m_held = held;
    if ((m_watched || m_folderWatched) && !inUse(now))
        m_watch.arm();
}

bool SdlGamepads::inUse(uint32_t now) const {
    return m_held || (m_used && now - m_lastUse < inUseForMs);
}

bool SdlGamepads::worthALook(uint32_t now) const {
    if (!m_open)
        return false;
    // Without a controller a look is only a search for new ones, which costs a running game as much as
    // its own ticks do: that search keeps to its own pace.
    if (m_woken)
        return true;
    return count() > 0 ? now - m_lastLook >= lookWhileInUseMs : nextLookIn(now) == 0;
}

int32_t SdlGamepads::nextLookIn(uint32_t now) const {
    if (!m_open)
        return -1;
    if (m_woken)
        return 0;
    uint32_t period = lookWhileIdleMs;
    if (count() == 0 && m_folderWatched)
        return -1;
    if (count() == 0)
        period = lookWithoutControllersMs;
    else if (inUse(now))
        period = lookWhileInUseMs;
    else if (m_watched && m_watch.armed() && m_folderWatched)
        return -1;
    else if (m_watched)
        // Watched idle controllers are only searched for new ones, as when there are none, until the
        // watch wakes the program.
        period = m_watch.armed() ? lookWithoutControllersMs : lookWhileInUseMs;
    uint32_t due = m_lastLook + period;
    if (m_held & directionBits && static_cast<int32_t>(m_nextRepeat - due) < 0)
        due = m_nextRepeat;
    return hasCome(due, now) ? 0 : static_cast<int32_t>(due - now);
}

void SdlGamepads::forgetHeld() {
    m_ignored |= m_held;
    m_held = 0;
}
