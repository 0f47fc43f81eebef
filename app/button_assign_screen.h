#pragma once
// The screen on which the player gives each of the five game actions a key. It waits at once for the
// key of the first action, fills the actions in order with the keys pressed and, after the fifth,
// asks whether to save; the keys taken over are stored at once. While it is shown all six
// application buttons come to the window, the left soft key is hidden and the right one reads "Cancel".
#include "engine/screen.h"
#include "platform/base/geometry.h"

#include <array>
#include <cstdint>
#include <string>

class BackBuffer;
class ControlKeys;
class SettingsStore;

// The name shown for a key code: "Left", "F1", "Numpad 1", "App Key 3"; "(assigned)" for a code that
// has no name.
std::string keyName(uint32_t code);

class ButtonAssignScreen : public Screen {
public:
    static constexpr int32_t rowCount = 5;

    struct AssignRow {
        int32_t labelString;
        uint32_t key;
    };

    // Where row i sits in a client area of `client`: its label and its key box.
    static Rect labelRect(const Rect& client, int32_t row);
    static Rect keyBox(const Rect& client, int32_t row);

    ButtonAssignScreen(ControlKeys& controlKeys, const SettingsStore& store, BackBuffer& backBuffer);
    ~ButtonAssignScreen() override;
    ButtonAssignScreen(const ButtonAssignScreen&) = delete;
    ButtonAssignScreen& operator=(const ButtonAssignScreen&) = delete;

    void enter(WindowHandle screenWindow, DrawingContext* backBufferSurface);
    void draw(DrawingContext* target);
    int32_t handleMessage(uint32_t message, uint32_t wParam, int32_t lParam) override;
    // Puts the soft keys back as they were at the last entry.
    void onDeactivate() override;
    // Ends the screen, taking the captured keys over into the key assignment or not.
    void finish(bool takeOver);
    // The row whose key box holds the point, or -1.
    int32_t rowAt(Point point) const;

    int32_t captureRow() const { return m_captureRow; }
    int32_t cursorRow() const { return m_cursorRow; }
    const std::array<AssignRow, rowCount>& assignRows() const { return m_assignRows; }

private:
    void setRowKey(int32_t labelString, uint32_t key);
    uint32_t rowKey(int32_t labelString) const;
    void rebindAppKeys();
    void onKeyDown(uint32_t key);
    void onKeyUp(uint32_t key);

    ControlKeys& m_controlKeys;
    const SettingsStore& m_store;
    BackBuffer& m_backBuffer;
    std::array<AssignRow, rowCount> m_assignRows;
    Rect m_discardZone;
    Rect m_keepZone;
    int32_t m_captureRow = -1;
    int32_t m_cursorRow = -1;
    bool m_awaitReturnRelease = false;
    bool m_gameKeyWasVisible = false;
    std::array<char, 100> m_savedRightKeyText{};
    bool m_rightKeyWasVisible = false;
};
