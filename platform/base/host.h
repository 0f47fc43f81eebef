#pragma once
// The simulated handheld's only door to the outside world. A host supplies exactly this list; the
// platform turns what it reports into window messages and never knows which host runs it.
#include "platform/base/geometry.h"

#include <cstdint>
#include <span>
#include <string_view>

// The device screen: rows 0 to 219 are the main screen, rows 220 to 239 the soft-key strip.
constexpr int32_t screenWidth = 176;
constexpr int32_t screenHeight = 240;
constexpr int32_t mainScreenHeight = 220;

struct InputEvent {
    enum class Kind {
        KeyDown,   // key: a virtual-key code; repeat: sent by the keyboard's own auto-repeat
        KeyUp,     // key
        Character, // character: one UTF-16 code unit of typed text
        TapDown,   // position: a screen pixel
        TapUp,     // position
        Close,     // the user asks the program to end (window close button, a signal)
        FocusLost, // the desktop window lost the desktop's focus
        FocusGained,
        PeerRaise, // another start of the program asks this one to come to the front
    };
    constexpr InputEvent(Kind k = Kind::KeyDown) : kind(k) {}

    Kind kind;
    uint32_t key = 0;
    bool repeat = false;
    uint16_t character = 0;
    Point position;
};

class Host {
public:
    virtual ~Host() = default;

    // Milliseconds on a clock that only moves forward; wraps as unsigned 32-bit.
    virtual uint32_t now() = 0;
    // Waits until an input event arrives or `timeoutMs` have passed (-1: no limit). Returns false on
    // a timeout. Returns at once with an event that is already waiting.
    virtual bool waitEvent(int32_t timeoutMs, InputEvent& event) = 0;
    // The whole device screen, screenWidth x screenHeight pixels, row-major, no padding, of which
    // only `changed` differs from the frame shown before.
    virtual void showFramebuffer(std::span<const Pixel> pixels, const Rect& changed) = 0;
    virtual void raiseWindow() = 0;
    // `wave` is a complete RIFF wave file; `name` the resource's name, empty when unknown. With
    // `wait`, returns only when the sound has been heard to its end.
    virtual void playSound(std::span<const unsigned char> wave, std::string_view name, bool wait) = 0;
    // Opens a mail address or web page outside the program, without waiting for it; the program that
    // opens it starts in `workingFolder` (empty: where this program runs).
    virtual void openTarget(std::string_view target, std::string_view workingFolder) = 0;
    // The on-screen keyboard, wanted while a field that takes typed text has the focus. A host
    // whose keyboard is always at hand ignores it.
    virtual void showInputPanel(bool shown) { (void)shown; }

    // One program per user and name. `listenAsPeer` makes this program the one that answers for
    // `name`: another start's raise request then arrives as a PeerRaise event. False when another
    // running program answers already. A name is letters, digits, '.', '-' and '_'.
    virtual bool listenAsPeer(std::string_view name) = 0;
    // True when another running program of this user holds `name`; otherwise this program holds it
    // from now on, so that of two starts at the same moment only one finds none.
    virtual bool peerRunning(std::string_view name) = 0;
    // Asks that program to come to the front; true when it took the request. Waits about a second
    // at most.
    virtual bool raisePeer(std::string_view name) = 0;
};
