/*
 * Collects five key codes in rows of its own and copies them to the shared key assignment only in
 * finish(true). enter() fills the rows from the current keys and arms row 0; each key down fills
 * the armed row and arms the next, and the key up after the last row asks whether to save.
 * m_captureRow steers this: a row number while a key is awaited, -1 once none is. finish() rebinds
 * the application buttons whether or not the keys are taken over, then tells the switcher to
 * leave.
 */
#include "app/button_assign_screen.h"

#include "app/commands.h"
#include "app/screen_switcher.h"
#include "platform/base/resources.h"
#include "platform/graphics/drawing_context.h"
#include "platform/phone/dialogs/message_box.h"
#include "presentation/back_buffer.h"
#include "settings/control_keys.h"
#include "settings/settings_store.h"

#include <cstdio>

namespace {

// First of five consecutive string numbers, 40017 to 40021. enter() and finish() add a field's
// index in controlKeyFields to it to find the row, so strings and fields must stay in the same
// order.
constexpr int32_t moveLeftString = 40017;
constexpr int32_t saveQuestionString = 40025;
constexpr std::string_view waitingText = "Press a button";
constexpr std::string_view cancelText = "Cancel";
constexpr uint32_t labelFormat = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
constexpr uint32_t keyFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

struct NamedKey {
    uint32_t code;
    const char* name;
};

constexpr NamedKey namedKeys[] = {
    {1, "Left Button"},  {2, "Right Button"}, {3, "Cancel"},     {4, "Middle Button"}, {8, "Back"},
    {9, "Tab"},          {12, "Clear"},       {13, "Return"},    {16, "Shift"},        {17, "Ctrl"},
    {18, "Menu"},        {27, "Esc"},         {32, "Space"},     {35, "End"},          {36, "Home"},
    {37, "Left"},        {38, "Up"},          {39, "Right"},     {40, "Down"},         {45, "Insert"},
    {46, "Delete"},      {47, "Help"},        {91, "Left Win"},  {92, "Right Win"},    {93, "Apps"},
    {106, "*"},          {107, "+"},          {108, "|"},        {109, "-"},           {110, "."},
    {111, "/"},          {134, "Action Key"}, {160, "Left Shift"}, {161, "Right Shift"}, {162, "Left Ctrl"},
    {163, "Right Ctrl"}, {164, "Left Menu"},  {165, "Right Menu"},
};

std::string formatted(const char* format, uint32_t value) {
    // Holds 15 characters and the terminator; snprintf cuts anything longer. "Numpad 9" takes 8.
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

std::string keyName(uint32_t code) {
    for (const NamedKey& key : namedKeys) {
        if (key.code == code)
            return key.name;
    }
    // For digits and capital letters the key code equals the character code, so 65 reads "A".
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        return std::string(1, static_cast<char>(code));
    if (code >= 96 && code <= 105)
        return formatted("Numpad %u", code - 96);
    // 112 gives "F1" and 135 gives "F24"; 134 is left out because the table names it.
    if ((code >= 112 && code <= 133) || code == 135)
        return formatted("F%u", code - 111);
    // The number is the code less 192, so 195, if it counts as an application button, reads "App
    // Key 3".
    if (isAppButton(code))
        return formatted("App Key %u", code - 192);
    return "(assigned)";
}

// In a client area 240 wide, row 0 gets the label {8, 12, 108, 32} and the key box {113, 13, 230,
// 31}. Rows follow each other every 20 pixels, and the box's inset of 1 at top and bottom leaves a
// gap of 2 between boxes.
Rect ButtonAssignScreen::labelRect(const Rect& client, int32_t row) {
    const int32_t half = client.width() / 2;
    const int32_t top = 12 + 20 * row;
    return {8, top, half - 12, top + 20};
}

Rect ButtonAssignScreen::keyBox(const Rect& client, int32_t row) {
    const Rect label = labelRect(client, row);
    return {client.width() / 2 - 7, label.top + 1, client.width() - 10, label.bottom - 1};
}

ButtonAssignScreen::ButtonAssignScreen(ControlKeys& controlKeys, const SettingsStore& store, BackBuffer& backBuffer)
    : m_controlKeys(controlKeys), m_store(store), m_backBuffer(backBuffer),
      m_assignRows{{{moveLeftString, 0}, {40018, 0}, {40019, 0}, {40020, 0}, {40021, 0}}} {}

ButtonAssignScreen::~ButtonAssignScreen() { onDeactivate(); }

void ButtonAssignScreen::setRowKey(int32_t labelString, uint32_t key) {
    for (AssignRow& row : m_assignRows) {
        if (row.labelString == labelString)
            row.key = key;
    }
}

uint32_t ButtonAssignScreen::rowKey(int32_t labelString) const {
    for (const AssignRow& row : m_assignRows) {
        if (row.labelString == labelString)
            return row.key;
    }
    return 0;
}

void ButtonAssignScreen::enter(WindowHandle screenWindow, DrawingContext* backBufferSurface) {
    window = screenWindow;
    surface = backBufferSurface;
    Rect client;
    getClientRect(client);
    // Two equal zones with 10 pixels at each side and between them: a width of 240 gives w = 105,
    // so one spans 10 to 115 and the other 125 to 230.
    const int32_t w = (client.width() - 30) / 2;
    m_keepZone = {10, client.bottom - 32, 10 + w, client.bottom - 12};
    m_discardZone = {20 + w, client.bottom - 32, 20 + 2 * w, client.bottom - 12};
    // Lets a press of any application button reach onKeyDown() as a key to assign; finish() undoes
    // this through rebindAppKeys().
    associateAllAppButtons(window);
    for (size_t i = 0; i < controlKeyFields.size(); ++i)
        setRowKey(moveLeftString + static_cast<int32_t>(i), m_controlKeys.*controlKeyFields[i]);
    m_captureRow = 0;
    m_cursorRow = 0;
    m_awaitReturnRelease = false;
    m_gameKeyWasVisible = false;
    m_rightKeyWasVisible = false;
    if (isSoftKeyVisible(commandGameMenu)) {
        setSoftKeyVisible(commandGameMenu, false);
        m_gameKeyWasVisible = true;
    }
    // Text and visibility are read before the key is changed below; otherwise onDeactivate() would
    // bring back "Cancel" as the old text.
    getSoftKeyText(commandPause, m_savedRightKeyText.data(), m_savedRightKeyText.size());
    m_rightKeyWasVisible = isSoftKeyVisible(commandPause);
    setSoftKeyText(commandPause, cancelText);
    setSoftKeyVisible(commandPause, true);
}

// The saved values are not cleared, so a repeated call sets the same state again. That happens
// when leaveButtonAssign() goes through enterTitle(), which calls this too.
void ButtonAssignScreen::onDeactivate() {
    surface = nullptr;
    if (m_gameKeyWasVisible)
        setSoftKeyVisible(commandGameMenu, true);
    setSoftKeyVisible(commandPause, m_rightKeyWasVisible);
    setSoftKeyText(commandPause, m_savedRightKeyText.data());
}

void ButtonAssignScreen::draw(DrawingContext* target) {
    composeAndCopy(target, [this](DrawingContext& backBuffer, const Rect& client) {
        backBuffer.selectBrush(whiteBrush);
        backBuffer.selectPen(whitePen);
        backBuffer.setTextColour({0, 0, 0});
        backBuffer.rectangle(client);
        backBuffer.selectFont(&m_backBuffer.normalFont);
        backBuffer.setTransparentText(true);
        for (int32_t i = 0; i < rowCount; ++i) {
            const AssignRow& row = m_assignRows[static_cast<size_t>(i)];
            const Rect box = keyBox(client, i);
            backBuffer.drawText(loadString(row.labelString), labelRect(client, i), labelFormat);
            // The rectangle is filled with the selected brush, so each row selects its own, and
            // the text comes after the box, which would otherwise cover it.
            backBuffer.selectBrush(i == m_captureRow ? lightGreyBrush : whiteBrush);
            backBuffer.rectangle(box);
            backBuffer.drawText(i == m_captureRow ? std::string(waitingText) : keyName(row.key), box, keyFormat);
            if (i == m_cursorRow)
                backBuffer.focusRect({box.left + 1, box.top + 1, box.right - 1, box.bottom - 1});
        }
    });
}

int32_t ButtonAssignScreen::rowAt(Point point) const {
    // Takes the client area afresh and uses keyBox() just as draw() does, so the boxes hit are the
    // boxes shown.
    Rect client = clientRect(window);
    for (int32_t i = 0; i < rowCount; ++i) {
        if (keyBox(client, i).contains(point))
            return i;
    }
    return -1;
}

int32_t ButtonAssignScreen::handleMessage(uint32_t message, uint32_t wParam, int32_t lParam) {
    switch (message) {
    case WM_PAINT:
        paint(&ButtonAssignScreen::draw);
        break;
    case WM_KEYDOWN:
        onKeyDown(wParam);
        break;
    case WM_KEYUP:
        onKeyUp(wParam);
        break;
    case WM_COMMAND:
        if (lowWord(wParam) == commandPause)
            finish(true);
        break;
    case WM_LBUTTONDOWN: {
        const Point point = unpackPoint(lParam);
        // A press on a key box arms that row, and one outside all boxes ends the capture with -1.
        // The two bottom zones leave the capture alone, because they act on release.
        if (!m_discardZone.contains(point) && !m_keepZone.contains(point))
            m_captureRow = rowAt(point);
        draw(nullptr);
        break;
    }
    case WM_LBUTTONUP: {
        const Point point = unpackPoint(lParam);
        draw(nullptr);
        if (m_discardZone.contains(point))
            finish(false);
        else if (m_keepZone.contains(point))
            finish(true);
        break;
    }
    default:
        break;
    }
    return 0;
}

void ButtonAssignScreen::onKeyDown(uint32_t key) {
    if (m_captureRow >= 0 && m_captureRow < rowCount) {
        // A held Return key repeats its key down; without this the repeats would fill the
        // following rows with the same key.
        if (m_awaitReturnRelease)
            return;
        m_assignRows[static_cast<size_t>(m_captureRow)].key = key;
        // Rows 0 to 3 pass the capture on to the next row. After row 4 it becomes -1, so the
        // release of that same key already reaches the question in onKeyUp().
        m_captureRow = m_captureRow + 1 < rowCount ? m_captureRow + 1 : -1;
        if (key == VK_RETURN || key == VK_TACTION)
            m_awaitReturnRelease = true;
    } else if (key == VK_DOWN) {
        m_cursorRow = wrappedRow(m_cursorRow, 1, rowCount);
    } else if (key == VK_UP) {
        m_cursorRow = wrappedRow(m_cursorRow, -1, rowCount);
    }
    draw(nullptr);
}

void ButtonAssignScreen::onKeyUp(uint32_t key) {
    if (m_captureRow != -1) {
        if (key != VK_RETURN)
            return;
        // This release belongs to the Return press that was just captured, so it only lifts the
        // block on further keys.
        if (m_awaitReturnRelease) {
            m_awaitReturnRelease = false;
            return;
        }
        m_captureRow = m_cursorRow;
        draw(nullptr);
        return;
    }
    // With no row armed, the release of any key asks; every answer but Yes drops the captured
    // keys, and both ways leave the screen.
    finish(messageBox(window, loadString(saveQuestionString), programName, MB_YESNO) == IDYES);
}

void ButtonAssignScreen::finish(bool takeOver) {
    if (takeOver) {
        for (size_t i = 0; i < controlKeyFields.size(); ++i)
            m_controlKeys.*controlKeyFields[i] = rowKey(moveLeftString + static_cast<int32_t>(i));
        m_store.saveControlKeys();
    }
    // Comes after the copy so that the bindings follow the new keys, and runs for discarded keys
    // too, because enter() claimed all the application buttons.
    rebindAppKeys();
    if (ScreenSwitcher* switcher = ScreenSwitcher::of(window))
        switcher->leaveButtonAssign();
}

void ButtonAssignScreen::rebindAppKeys() {
    m_controlKeys.releaseAppKeys();
    m_controlKeys.bindAppKeys(window);
}
