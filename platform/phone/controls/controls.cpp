#include "platform/phone/controls/controls.h"

#include "platform/base/text_encoding.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/drawing_context.h"
#include "platform/graphics/font.h"
#include "platform/graphics/picture.h"
#include "platform/phone/input_panel.h"
#include "platform/phone/shell_look.h"
#include "platform/windows/window.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

// What each kind of control keeps beside its window's text.
struct ControlState {
    uint32_t check = BST_UNCHECKED;
    bool pressed = false;          // a push button held down by a tap
    uint32_t limit = 30000;        // edit: UTF-16 units typing may reach
    size_t caret = 0;              // edit: byte offset of the caret in the text
    int32_t scroll = 0;            // edit: pixels of text scrolled out at the left
    char16_t highSurrogate = 0;    // edit: the first half of a typed pair
    int32_t minimum = 0;           // slider
    int32_t maximum = 100;
    int32_t position = 0;
    Bitmap icon;                   // static icon
};

ControlState* stateOf(WindowHandle window) { return reinterpret_cast<ControlState*>(windowData(window)); }

bool hasFocus(WindowHandle window) { return focusWindow() == window; }

void notify(WindowHandle window, uint32_t code) {
    sendMessage(ownerOf(window), WM_COMMAND, makeWParam(static_cast<uint32_t>(childId(window)), code),
                static_cast<int32_t>(window));
}

// Shared by every control: its record, focus, enabling and the tap that focuses it.
bool commonMessage(WindowHandle window, uint32_t message, uint32_t, int32_t) {
    switch (message) {
    case WM_CREATE:
        setWindowData(window, reinterpret_cast<intptr_t>(new ControlState));
        return true;
    case WM_DESTROY:
        delete stateOf(window);
        setWindowData(window, 0);
        return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        invalidate(window, true);
        return true;
    case WM_LBUTTONDOWN:
        if (windowStyle(window) & WS_TABSTOP)
            setFocus(window);
        return false;
    }
    return false;
}

struct Painting {
    WindowHandle window;
    DrawingContext* context;
    ControlState* state;
    Rect client;
    bool focused;
    explicit Painting(WindowHandle w)
        : window(w), context(beginPaint(w)), state(stateOf(w)), client(clientRect(w)), focused(hasFocus(w)) {
        if (context) {
            context->selectFont(windowFont(w));
            context->setTransparentText(true);
            context->setTextColour(isWindowEnabled(w) ? shellLook::text : shellLook::grayedText);
        }
    }
    // Paints only a control that has its record.
    template <typename Paint> static void control(WindowHandle window, Paint paint) {
        Painting painting(window);
        if (painting.context && painting.state)
            paint(painting, *painting.state);
    }
    ~Painting() {
        if (context)
            context->selectFont(nullptr);
        endPaint(window, context);
    }
    Painting(const Painting&) = delete;
    Painting& operator=(const Painting&) = delete;
    void frame(const Rect& r, Colour colour, int32_t thickness = 1) {
        for (int32_t i = 0; i < thickness; ++i) {
            Rect edge{r.left + i, r.top + i, r.right - i, r.bottom - i};
            context->fillRect({edge.left, edge.top, edge.right, edge.top + 1}, Brush{colour});
            context->fillRect({edge.left, edge.bottom - 1, edge.right, edge.bottom}, Brush{colour});
            context->fillRect({edge.left, edge.top, edge.left + 1, edge.bottom}, Brush{colour});
            context->fillRect({edge.right - 1, edge.top, edge.right, edge.bottom}, Brush{colour});
        }
    }
};

// ---- Static text and icon

constexpr int32_t iconSize = 32;

// An icon static takes the size of its icon, as the handheld's do, keeping its top-left corner.
void loadIcon(WindowHandle window, ControlState& state) {
    std::string_view name = windowText(window);
    int32_t id = 0;
    if (name.starts_with('#'))
        std::from_chars(name.data() + 1, name.data() + name.size(), id);
    state.icon = loadIconResource(id, iconSize);
    if (state.icon.isNull())
        return;
    Rect place = windowRect(window);
    Rect parent = windowRect(ownerOf(window));
    int32_t left = place.left - parent.left;
    int32_t top = place.top - parent.top;
    moveWindow(window, {left, top, left + state.icon.width(), top + state.icon.height()});
}

int32_t staticProcedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    if (commonMessage(window, message, wParam, lParam)) {
        if (message == WM_CREATE && (windowStyle(window) & 0x0F) == SS_ICON)
            loadIcon(window, *stateOf(window));
        return 0;
    }
    uint32_t style = windowStyle(window);
    if (message != WM_PAINT)
        return defaultWindowProcedure(window, message, wParam, lParam);
    Painting paint(window);
    if (!paint.context)
        return 0;
    ControlState* state = paint.state;
    if ((style & 0x0F) == SS_ICON) {
        if (state && !state->icon.isNull()) {
            DrawingContext source;
            source.selectBitmap(&state->icon);
            paint.context->copyBlockKeyed(0, 0, state->icon.width(), state->icon.height(), source, 0, 0);
        }
        return 0;
    }
    Rect text = paint.client;
    if (style & WS_BORDER) {
        paint.frame(paint.client, shellLook::frame);
        text = {2, 1, paint.client.right - 2, paint.client.bottom - 1};
    }
    uint32_t format = DT_WORDBREAK | ((style & 0x0F) == SS_CENTER ? DT_CENTER : DT_LEFT);
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    paint.context->drawText(windowText(window), text, format);
    return 0;
}

// ---- Push button and check box

bool isCheckBox(WindowHandle window) { return (windowStyle(window) & 0x0F) == BS_AUTOCHECKBOX; }

void click(WindowHandle window) {
    ControlState* state = stateOf(window);
    if (!state || !isWindowEnabled(window))
        return;
    if (isCheckBox(window)) {
        state->check = state->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        invalidate(window, true);
    }
    notify(window, BN_CLICKED);
}

void paintButton(Painting& paint, const ControlState& state) {
    WindowHandle window = paint.window;
    const Rect& client = paint.client;
    bool focused = paint.focused;
    if (isCheckBox(window)) {
        if (focused)
            paint.context->fillRect(client, Brush{shellLook::highlight});
        int32_t side = std::min(11, client.height());
        Rect box{1, (client.height() - side) / 2, 1 + side, (client.height() - side) / 2 + side};
        paint.context->fillRect(box, Brush{shellLook::background});
        paint.frame(box, focused ? shellLook::band : shellLook::frame);
        if (state.check == BST_CHECKED) {
            // A tick: down from the left, then up to the right.
            Colour tick = isWindowEnabled(window) ? shellLook::text : shellLook::grayedText;
            constexpr int32_t rows[] = {5, 6, 7, 6, 5, 4, 3};
            for (int32_t i = 0; i < 7; ++i) {
                int32_t x = box.left + 2 + i;
                int32_t y = box.top + rows[i];
                paint.context->fillRect({x, y - 1, x + 1, y + 1}, Brush{tick});
            }
        }
        if (focused)
            paint.context->setTextColour(shellLook::highlightText);
        paint.context->drawText(windowText(window), {box.right + 4, 0, client.right, client.bottom},
                                DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        return;
    }
    bool isDefault = (windowStyle(window) & 0x0F) == BS_DEFPUSHBUTTON;
    Colour fill = state.pressed ? shellLook::frame : focused ? shellLook::highlight : shellLook::face;
    paint.context->fillRect(client, Brush{fill});
    paint.frame(client, focused || state.pressed ? shellLook::band : shellLook::frame, isDefault ? 2 : 1);
    if (focused || state.pressed)
        paint.context->setTextColour(shellLook::highlightText);
    paint.context->drawText(windowText(window), client, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
}

int32_t buttonProcedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    if (commonMessage(window, message, wParam, lParam))
        return 0;
    ControlState* state = stateOf(window);
    switch (message) {
    case WM_PAINT:
        Painting::control(window, paintButton);
        return 0;
    case WM_KEYDOWN:
        if ((wParam == VK_TACTION || wParam == VK_RETURN) && !(static_cast<uint32_t>(lParam) & KEY_PREVIOUSLY_DOWN))
            click(window);
        return 0;
    case WM_LBUTTONDOWN:
        if (state) {
            state->pressed = true;
            invalidate(window, true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (state && state->pressed) {
            state->pressed = false;
            invalidate(window, true);
            if (clientRect(window).contains(unpackPoint(lParam)))
                click(window);
        }
        return 0;
    case BM_CLICK:
        click(window);
        return 0;
    case BM_GETCHECK:
        return state ? static_cast<int32_t>(state->check) : 0;
    case BM_SETCHECK:
        if (state) {
            state->check = wParam == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
            invalidate(window, true);
        }
        return 0;
    }
    return defaultWindowProcedure(window, message, wParam, lParam);
}

// ---- Edit field

constexpr int32_t editMargin = 3;

size_t nextCharacter(std::string_view text, size_t at) {
    if (at < text.size())
        nextCodePoint(text, at);
    return at;
}

size_t previousCharacter(std::string_view text, size_t at) {
    size_t previous = 0;
    for (size_t i = 0; i < at && i < text.size(); i = nextCharacter(text, i))
        previous = i;
    return previous;
}

void keepCaretInView(WindowHandle window, ControlState& state) {
    Font* font = windowFont(window);
    if (!font || !(windowStyle(window) & ES_AUTOHSCROLL))
        return;
    std::string_view text = windowText(window);
    int32_t caretX = font->measure(text.substr(0, state.caret)).width;
    int32_t room = clientRect(window).width() - 2 * editMargin - 1;
    if (caretX - state.scroll > room)
        state.scroll = caretX - room;
    if (caretX < state.scroll)
        state.scroll = caretX;
    int32_t total = font->measure(text).width;
    state.scroll = std::clamp(state.scroll, 0, std::max(0, total - room));
}

void typeCharacter(WindowHandle window, ControlState& state, char16_t unit) {
    std::u16string typed(1, unit);
    if (unit >= 0xD800 && unit < 0xDC00) {
        state.highSurrogate = unit;
        return;
    }
    if (unit >= 0xDC00 && unit < 0xE000) {
        if (state.highSurrogate == 0)
            return;
        typed.insert(typed.begin(), state.highSurrogate);
    }
    state.highSurrogate = 0;
    if (unit < 0x20 || unit == 0x7F)
        return;
    std::string text(windowText(window));
    if (utf16Length(text) + typed.size() > state.limit)
        return;
    std::string encoded = utf8FromUtf16(typed);
    text.insert(state.caret, encoded);
    state.caret += encoded.size();
    setWindowText(window, text);
    keepCaretInView(window, state);
    notify(window, EN_CHANGE);
}

bool deleteBeforeCaret(WindowHandle window, ControlState& state) {
    if (state.caret == 0)
        return false;
    std::string text(windowText(window));
    size_t start = previousCharacter(text, state.caret);
    text.erase(start, state.caret - start);
    state.caret = start;
    setWindowText(window, text);
    keepCaretInView(window, state);
    notify(window, EN_CHANGE);
    return true;
}

void paintEdit(Painting& paint, const ControlState& state) {
    WindowHandle window = paint.window;
    const Rect& client = paint.client;
    bool focused = paint.focused;
    Font* font = windowFont(window);
    paint.context->fillRect(client, Brush{shellLook::background});
    if (focused)
        paint.frame(client, shellLook::highlight, 2);
    else if (windowExStyle(window) & WS_EX_STATICEDGE)
        paint.frame(client, shellLook::sunken);
    else
        paint.frame(client, shellLook::frame);
    std::string_view text = windowText(window);
    Rect inside{editMargin, 1, client.right - editMargin, client.bottom - 1};
    int32_t width = font ? font->measure(text).width : 0;
    int32_t left = inside.left - state.scroll;
    if ((windowStyle(window) & 0x03) == ES_CENTER && width <= inside.width())
        left = inside.left + (inside.width() - width) / 2;
    paint.context->setClip(inside);
    paint.context->drawText(text, {left, inside.top, left + std::max(width, 1) + 1, inside.bottom},
                            DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (focused && font) {
        int32_t x = left + font->measure(text.substr(0, state.caret)).width;
        int32_t height = font->cellHeight();
        int32_t top = inside.top + (inside.height() - height) / 2;
        paint.context->fillRect({x, top, x + 1, top + height}, Brush{shellLook::text});
    }
    paint.context->removeClip();
}

int32_t editProcedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS || (message == WM_DESTROY && focusWindow() == window))
        showInputPanel(message == WM_SETFOCUS);
    if (commonMessage(window, message, wParam, lParam))
        return 0;
    ControlState* state = stateOf(window);
    std::string_view text = windowText(window);
    // Text set from outside may be shorter than where the caret was.
    if (state && state->caret > text.size())
        state->caret = text.size();
    switch (message) {
    case WM_PAINT:
        Painting::control(window, paintEdit);
        return 0;
    case WM_CHAR:
        if (state && isWindowEnabled(window))
            typeCharacter(window, *state, static_cast<char16_t>(wParam));
        return 0;
    case WM_KEYDOWN:
        if (!state)
            return 0;
        if (wParam == VK_BACK || wParam == VK_ESCAPE)
            deleteBeforeCaret(window, *state);
        else if (wParam == VK_LEFT && state->caret > 0)
            state->caret = previousCharacter(text, state->caret);
        else if (wParam == VK_RIGHT && state->caret < text.size())
            state->caret = nextCharacter(text, state->caret);
        keepCaretInView(window, *state);
        invalidate(window, true);
        return 0;
    case EM_LIMITTEXT:
        if (state)
            state->limit = wParam == 0 ? 30000 : wParam;
        return 0;
    }
    return defaultWindowProcedure(window, message, wParam, lParam);
}

// ---- Slider

constexpr int32_t thumbWidth = 7;
constexpr int32_t sliderMargin = 6;

int32_t sliderSpan(const Rect& client) { return client.width() - 2 * sliderMargin; }
int32_t sliderRange(const ControlState& state) { return state.maximum - state.minimum; }

int32_t positionAt(const ControlState& state, const Rect& client, int32_t x) {
    int32_t span = sliderSpan(client);
    int32_t range = sliderRange(state);
    if (span <= 0 || range <= 0)
        return state.minimum;
    int32_t offset = std::clamp(x - sliderMargin, 0, span);
    return state.minimum + (offset * range + span / 2) / span;
}

int32_t xOf(const ControlState& state, const Rect& client, int32_t position) {
    int32_t range = sliderRange(state);
    return sliderMargin + (range > 0 ? (position - state.minimum) * sliderSpan(client) / range : 0);
}

void paintSlider(Painting& paint, const ControlState& state) {
    WindowHandle window = paint.window;
    const Rect& client = paint.client;
    bool focused = paint.focused;
    paint.context->fillRect(client, Brush{shellLook::background});
    int32_t channelTop = client.height() / 2 - 5;
    Rect channel{sliderMargin - 2, channelTop, client.right - sliderMargin + 2, channelTop + 4};
    paint.context->fillRect(channel, Brush{shellLook::face});
    paint.frame(channel, shellLook::frame);
    if (windowStyle(window) & TBS_AUTOTICKS) {
        int32_t range = sliderRange(state);
        int32_t span = sliderSpan(client);
        int32_t step = 1;
        while (range > 0 && span * step / range < 3)
            ++step;
        for (int32_t p = state.minimum; range > 0 && p <= state.maximum; p += step) {
            int32_t x = xOf(state, client, p);
            bool end = p == state.minimum || p + step > state.maximum;
            paint.context->fillRect({x, channel.bottom + 6, x + 1, channel.bottom + (end ? 11 : 9)},
                                    Brush{shellLook::frame});
        }
    }
    int32_t x = xOf(state, client, state.position);
    Rect thumb{x - thumbWidth / 2, channelTop - 5, x - thumbWidth / 2 + thumbWidth, channel.bottom + 5};
    paint.context->fillRect(thumb, Brush{focused ? shellLook::highlight : shellLook::face});
    paint.frame(thumb, focused ? shellLook::band : shellLook::frame);
}

void setPosition(WindowHandle window, ControlState& state, int32_t position) {
    state.position = std::clamp(position, state.minimum, std::max(state.minimum, state.maximum));
    invalidate(window, true);
}

void moveThumb(WindowHandle window, ControlState& state, int32_t position, uint32_t code) {
    int32_t was = state.position;
    setPosition(window, state, position);
    if (state.position == was && code != TB_THUMBPOSITION)
        return;
    WindowHandle parent = ownerOf(window);
    auto self = static_cast<int32_t>(window);
    sendMessage(parent, WM_HSCROLL, makeWParam(code, static_cast<uint32_t>(state.position)), self);
    sendMessage(parent, WM_HSCROLL, makeWParam(TB_ENDTRACK, static_cast<uint32_t>(state.position)), self);
}

int32_t sliderProcedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    if (commonMessage(window, message, wParam, lParam))
        return 0;
    ControlState* state = stateOf(window);
    if (!state)
        return defaultWindowProcedure(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Painting::control(window, paintSlider);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_LEFT)
            moveThumb(window, *state, state->position - 1, TB_LINEUP);
        else if (wParam == VK_RIGHT)
            moveThumb(window, *state, state->position + 1, TB_LINEDOWN);
        return 0;
    case WM_LBUTTONDOWN:
        moveThumb(window, *state, positionAt(*state, clientRect(window), unpackPoint(lParam).x), TB_THUMBPOSITION);
        return 0;
    case TBM_GETPOS:
        return state->position;
    case TBM_GETRANGEMIN:
        return state->minimum;
    case TBM_GETRANGEMAX:
        return state->maximum;
    case TBM_SETPOS:
        setPosition(window, *state, lParam);
        return 0;
    case TBM_SETRANGE:
        state->minimum = static_cast<int16_t>(lowWord(static_cast<uint32_t>(lParam)));
        state->maximum = static_cast<int16_t>(highWord(static_cast<uint32_t>(lParam)));
        setPosition(window, *state, state->position);
        return 0;
    case TBM_SETRANGEMIN:
        state->minimum = lParam;
        setPosition(window, *state, state->position);
        return 0;
    case TBM_SETRANGEMAX:
        state->maximum = lParam;
        setPosition(window, *state, state->position);
        return 0;
    }
    return defaultWindowProcedure(window, message, wParam, lParam);
}

} // namespace

void registerControlClasses() {
    // Each class is registered once per run of the handheld; a second registration is refused.
    registerClass({WC_STATIC, staticProcedure, 0, Brush{shellLook::background}});
    registerClass({WC_BUTTON, buttonProcedure, 0, Brush{shellLook::background}});
    registerClass({WC_EDIT, editProcedure, 0, Brush{shellLook::background}});
    registerClass({TRACKBAR_CLASS, sliderProcedure, 0, Brush{shellLook::background}});
}
