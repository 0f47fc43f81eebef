/*
 * Edits the window's own UTF-8 text through a caret and a scroll offset kept in EditState. For
 * each message handle first pulls the caret back inside the text, which may have been changed from
 * outside. Typing and deleting then build a new string and give it to replaceText, which stores
 * it, scrolls and tells the parent. Three counts must not be mixed: the caret counts characters,
 * string edits use bytes, and the limit is in UTF-16 units.
 */
#include "platform/phone/controls/edit_field.h"

#include "platform/base/text_encoding.h"
#include "platform/graphics/drawing_context.h"
#include "platform/graphics/font.h"
#include "platform/phone/controls/control.h"
#include "platform/phone/controls/control_painter.h"
#include "platform/phone/input_panel.h"
#include "platform/phone/shell_look.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

constexpr int32_t margin = 3;
constexpr uint32_t defaultLimit = 30000;

struct EditState {
    uint32_t limit = defaultLimit;
    // Counted in characters rather than bytes, so that text set from outside cannot leave it
    // inside one.
    size_t caret = 0;
    int32_t scroll = 0;         // pixels of text scrolled out at the left
    char16_t highSurrogate = 0; // the first half of a typed pair
};

size_t characterCount(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size(); ++count)
        nextCodePoint(text, at);
    return count;
}

// Where the character after the first `characters` starts, in bytes.
size_t offsetOf(std::string_view text, size_t characters) {
    // Stops at the end of a text with fewer characters. For "aé", which is three bytes long, 1
    // gives 1, while 2 and 5 both give 3.
    size_t at = 0;
    for (size_t i = 0; i < characters && at < text.size(); ++i)
        nextCodePoint(text, at);
    return at;
}

std::string_view beforeCaret(std::string_view text, const EditState& state) {
    return text.substr(0, offsetOf(text, state.caret));
}

void keepCaretInView(WindowHandle window, EditState& state) {
    Font* font = windowFont(window);
    if (!font || !(windowStyle(window) & ES_AUTOHSCROLL))
        return;
    std::string_view text = windowText(window);
    int32_t caretX = font->measure(beforeCaret(text, state)).width;
    // The last pixel is kept for the caret itself. In a client 100 wide the room is 93, so a caret
    // at 120 with no scroll moves the scroll to 27.
    int32_t room = clientRect(window).width() - 2 * margin - 1;
    if (caretX - state.scroll > room)
        state.scroll = caretX - room;
    if (caretX < state.scroll)
        state.scroll = caretX;
    int32_t total = font->measure(text).width;
    // Pulls the text back after a deletion, so no gap stays at the right: a text 100 wide in a
    // room of 93 may scroll 7 at most.
    state.scroll = std::clamp(state.scroll, 0, std::max(0, total - room));
}

// The caret must already stand where it belongs in the new text, because the scrolling is worked
// out from it. The parent is told last, when text and scroll agree.
void replaceText(WindowHandle window, EditState& state, const std::string& text) {
    setWindowText(window, text);
    keepCaretInView(window, state);
    notifyParent(window, EN_CHANGE);
}

void typeCharacter(WindowHandle window, EditState& state, char16_t unit) {
    std::u16string typed(1, unit);
    // A character beyond 16 bits comes as two WM_CHAR messages. The first half only waits in the
    // state; a second half without one is dropped.
    if (unit >= 0xD800 && unit < 0xDC00) {
        state.highSurrogate = unit;
        return;
    }
    if (unit >= 0xDC00 && unit < 0xE000) {
        if (state.highSurrogate == 0)
            return;
        // D83D followed by DE00 becomes one character here: two units towards the limit, but one
        // step of the caret.
        typed.insert(typed.begin(), state.highSurrogate);
    }
    // Cleared for ordinary characters too, so a first half left without its partner cannot join a
    // later one.
    state.highSurrogate = 0;
    // Control codes never become text; Backspace does its work at WM_KEYDOWN.
    if (unit < 0x20 || unit == 0x7F)
        return;
    std::string text(windowText(window));
    // With a limit of 10 and 9 units present, a single unit still fits but a pair is refused
    // whole.
    if (utf16Length(text) + typed.size() > state.limit)
        return;
    text.insert(offsetOf(text, state.caret), utf8FromUtf16(typed));
    ++state.caret;
    replaceText(window, state, text);
}

void deleteBeforeCaret(WindowHandle window, EditState& state) {
    if (state.caret == 0)
        return;
    std::string text(windowText(window));
    // Erases all bytes of one character: in "aé" with the caret at 2, bytes 1 and 2 go. Both
    // offsets are needed before the caret moves.
    size_t start = offsetOf(text, state.caret - 1);
    text.erase(start, offsetOf(text, state.caret) - start);
    --state.caret;
    replaceText(window, state, text);
}

void paint(WindowHandle window, const EditState& state) {
    ControlPainter painter(window);
    DrawingContext* context = painter.context();
    if (!context)
        return;
    const Rect& client = painter.client();
    Font* font = windowFont(window);
    context->fillRect(client, Brush{shellLook::background});
    if (painter.focused())
        painter.frame(client, shellLook::highlight, 2);
    else if (windowExStyle(window) & WS_EX_STATICEDGE)
        painter.frame(client, shellLook::sunken);
    else
        painter.frame(client, shellLook::frame);
    std::string_view text = windowText(window);
    Rect inside{margin, 1, client.right - margin, client.bottom - 1};
    int32_t width = font ? font->measure(text).width : 0;
    int32_t left = inside.left - state.scroll;
    // Centring ignores the scroll and ends once the text is too wide. In a client 100 wide the
    // inside is 94, so a text 40 wide starts at 3 + 27 = 30.
    if ((windowStyle(window) & 0x03) == ES_CENTER && width <= inside.width())
        left = inside.left + (inside.width() - width) / 2;
    // Keeps scrolled text off the frame, which is already drawn.
    context->setClip(inside);
    context->drawText(text, {left, inside.top, left + std::max(width, 1) + 1, inside.bottom},
                      DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (painter.focused() && font) {
        int32_t x = left + font->measure(beforeCaret(text, state)).width;
        int32_t height = font->cellHeight();
        int32_t top = inside.top + (inside.height() - height) / 2;
        context->fillRect({x, top, x + 1, top + height}, Brush{shellLook::text});
    }
    context->removeClip();
}

// Back takes a character back while there is one; in an empty field it is the dialog's.
uint32_t dialogCode(WindowHandle window, uint32_t key) {
    uint32_t code = DLGC_WANTCHARS;
    // Only Left and Right are claimed, which leaves Up and Down to the dialog.
    if (key == VK_LEFT || key == VK_RIGHT)
        code |= DLGC_WANTARROWS;
    if (key == VK_ESCAPE && !windowText(window).empty())
        code |= DLGC_WANTALLKEYS;
    return code;
}

int32_t handle(WindowHandle window, EditState& state, uint32_t message, uint32_t wParam, int32_t lParam) {
    state.caret = std::min(state.caret, characterCount(windowText(window)));
    switch (message) {
    case WM_PAINT:
        paint(window, state);
        return 0;
    case WM_GETDLGCODE:
        return static_cast<int32_t>(dialogCode(window, wParam));
    case WM_CHAR:
        if (isWindowEnabled(window))
            typeCharacter(window, state, static_cast<char16_t>(wParam));
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_BACK || wParam == VK_ESCAPE)
            deleteBeforeCaret(window, state);
        else if (wParam == VK_LEFT && state.caret > 0)
            --state.caret;
        else if (wParam == VK_RIGHT && state.caret < characterCount(windowText(window)))
            ++state.caret;
        // Left and Right change only the caret, so the scroll has to follow here.
        keepCaretInView(window, state);
        invalidate(window, erasing);
        return 0;
    case EM_LIMITTEXT:
        // Zero restores the default. Text already longer than the limit stays; only further typing
        // is refused.
        state.limit = wParam == 0 ? defaultLimit : wParam;
        return 0;
    }
    return defaultWindowProcedure(window, message, wParam, lParam);
}

} // namespace

// Shows or hides the input panel before the shared control code runs. A field destroyed while
// focused takes the panel down; one destroyed without the focus leaves it alone, as another field
// may be using it.
int32_t editFieldProcedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    // The phone's keyboard is up while the field has the focus.
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS || (message == WM_DESTROY && focusWindow() == window))
        showInputPanel(message == WM_SETFOCUS);
    return controlProcedure<EditState, handle>(window, message, wParam, lParam);
}
