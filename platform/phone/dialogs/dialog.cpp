#include "platform/phone/dialogs/dialog.h"

#include "platform/base/host.h"
#include "platform/base/text_encoding.h"
#include "platform/graphics/drawing_context.h"
#include "platform/graphics/font.h"
#include "platform/phone/controls/controls.h"
#include "platform/phone/input_panel.h"
#include "platform/phone/shell_look.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::string_view dialogClass = "Dialog";

struct DialogState {
    DialogProcedure procedure = nullptr;
    int32_t result = -1;
    bool ended = false;
};

// Kept in the dialog window's class slot while the dialog runs; null for any other window.
DialogState* stateOf(WindowHandle dialog) {
    if (windowClassName(dialog) != dialogClass)
        return nullptr;
    return reinterpret_cast<DialogState*>(windowExtra(dialog));
}

struct BaseUnits {
    int32_t width = 5;
    int32_t height = 11;
};

// The template's font at the size its points stand for on the handheld's screen: "MS Sans Serif" 8
// becomes the narrow face at an 11-pixel cell, whose average character width of 5 pixels makes a
// dialog of 137 units fill the 176 pixels across.
Font* dialogFont(const DialogTemplate& dialog) {
    int32_t points = dialog.fontPoints > 0 ? dialog.fontPoints : 8;
    return usableFont({"Tahoma", (points * 11 + 4) / 8, 0});
}

BaseUnits baseUnits(Font* font) {
    if (!font)
        return {};
    // As the platform measures it: the average width of the 52 letters, rounded.
    int32_t letters = font->measure("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").width;
    return {(letters / 26 + 1) / 2, font->cellHeight()};
}

bool hasBand(WindowHandle dialog) { return (windowStyle(dialog) & WS_CAPTION) == WS_CAPTION; }

void paintDialog(WindowHandle dialog) {
    DrawingContext* context = beginPaint(dialog);
    if (context) {
        Rect client = clientRect(dialog);
        context->fillRect(client, Brush{shellLook::background});
        if (hasBand(dialog)) {
            context->fillRect({0, 0, client.right, titleBandHeight()}, Brush{shellLook::band});
            context->selectFont(shellBoldFont());
            context->setTransparentText(true);
            context->setTextColour(shellLook::bandText);
            context->drawText(windowText(dialog), {5, 0, client.right - 5, titleBandHeight()},
                              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            context->selectFont(nullptr);
        }
        // A dialog that does not fill the screen stands out from what lies under it.
        if (client.width() < screenWidth || client.height() < mainScreenHeight) {
            context->selectPen(Pen{shellLook::band});
            context->selectBrush(hollowBrush);
            context->rectangle(client);
        }
    }
    endPaint(dialog, context);
}

int32_t dialogProcedure(WindowHandle dialog, uint32_t message, uint32_t wParam, int32_t lParam) {
    DialogState* state = stateOf(dialog);
    if (state && state->procedure && state->procedure(dialog, message, wParam, lParam))
        return 1;
    switch (message) {
    case WM_PAINT:
        paintDialog(dialog);
        return 0;
    case WM_CLOSE:
        // Closing a dialog is its procedure's decision; the default only cancels.
        postMessage(dialog, WM_COMMAND, static_cast<uint32_t>(IDCANCEL), 0);
        return 0;
    }
    return defaultWindowProcedure(dialog, message, wParam, lParam);
}

bool isTabStop(WindowHandle control) {
    uint32_t style = windowStyle(control);
    return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The tab stop before or after `from`, wrapping around; from no tab stop, the first or the last.
WindowHandle nextTabStop(WindowHandle dialog, WindowHandle from, bool forward) {
    std::vector<WindowHandle> stops;
    for (WindowHandle c = nextChild(dialog, noWindow); c != noWindow; c = nextChild(dialog, c)) {
        if (isTabStop(c))
            stops.push_back(c);
    }
    if (stops.empty())
        return noWindow;
    auto at = std::find(stops.begin(), stops.end(), from);
    if (at == stops.end())
        return forward ? stops.front() : stops.back();
    auto index = static_cast<size_t>(at - stops.begin());
    return stops[(index + (forward ? 1 : stops.size() - 1)) % stops.size()];
}

// A one-line static text that our face draws wider than its box gets the room it needs, kept on its
// centre (or its left edge) and inside the dialog: the box was measured for a narrower face.
Rect fitStaticText(const DialogItemTemplate& item, Rect rect, Font* font, int32_t dialogWidth) {
    uint32_t kind = item.style & 0x0F;
    if (item.className != WC_STATIC || kind == SS_ICON || !font || rect.height() >= 2 * font->cellHeight())
        return rect;
    DrawingContext measuring;
    measuring.selectFont(font);
    uint32_t format = DT_SINGLELINE | ((item.style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
    int32_t needed = measuring.textBlockExtent(item.text, 0, format).width + ((item.style & WS_BORDER) ? 4 : 0);
    if (needed <= rect.width())
        return rect;
    int32_t width = std::min(needed, dialogWidth - 4);
    int32_t left = kind == SS_CENTER ? (rect.left + rect.right - width) / 2 : rect.left;
    left = std::clamp(left, 2, std::max(2, dialogWidth - 2 - width));
    return {left, rect.top, left + width, rect.bottom};
}

bool isOwnWindow(WindowHandle dialog, WindowHandle window) {
    return window == dialog || ((windowStyle(window) & WS_CHILD) && ownerOf(window) == dialog);
}

// Whether the control, asked with WM_GETDLGCODE, keeps the key from the dialog.
bool controlWants(WindowHandle control, uint32_t key) {
    auto code = static_cast<uint32_t>(sendMessage(control, WM_GETDLGCODE, key, 0));
    bool arrow = key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
    return (code & DLGC_WANTALLKEYS) || (arrow && (code & DLGC_WANTARROWS)) ||
           (key == VK_RETURN && (code & DLGC_BUTTON));
}

// The dialog's own keys, taken before the control they are addressed to sees them; false leaves a
// key to it. Keys addressed to any other window, its owner's among them, are not the dialog's.
bool dialogKey(WindowHandle dialog, const Message& message) {
    if (message.message != WM_KEYDOWN || !isOwnWindow(dialog, message.window))
        return false;
    uint32_t key = message.wParam;
    if (key != VK_UP && key != VK_DOWN && key != VK_ESCAPE && key != VK_RETURN)
        return false;
    if (controlWants(message.window, key))
        return false;
    switch (key) {
    case VK_UP:
    case VK_DOWN:
        if (WindowHandle next = nextTabStop(dialog, message.window, key == VK_DOWN); next != noWindow)
            setFocus(next);
        return true;
    case VK_ESCAPE:
        postMessage(dialog, WM_COMMAND, static_cast<uint32_t>(IDCANCEL), 0);
        return true;
    default:
        postMessage(dialog, WM_COMMAND, static_cast<uint32_t>(IDOK), 0);
        return true;
    }
}

} // namespace

int32_t dialogBoxParam(int32_t templateId, WindowHandle owner, DialogProcedure procedure, intptr_t parameter) {
    const DialogTemplate* found = findDialogTemplate(templateId);
    return found ? dialogBoxIndirectParam(*found, owner, procedure, parameter) : -1;
}

int32_t dialogBoxIndirectParam(const DialogTemplate& dialogTemplate, WindowHandle owner, DialogProcedure procedure,
                               intptr_t parameter) {
    if (owner != noWindow && !isWindow(owner))
        return -1;
    registerControlClasses();
    registerClass({dialogClass, dialogProcedure, 0, Brush{shellLook::background}});
    Font* font = dialogFont(dialogTemplate);
    BaseUnits units = baseUnits(font);
    auto toX = [&](int32_t du) { return du * units.width / 4; };
    auto toY = [&](int32_t du) { return du * units.height / 8; };
    bool band = (dialogTemplate.style & WS_CAPTION) == WS_CAPTION;
    int32_t top = band ? titleBandHeight() : 0;
    int32_t width = std::min(toX(dialogTemplate.width), screenWidth);
    int32_t height = std::min(toY(dialogTemplate.height) + top, mainScreenHeight);

    DialogState state;
    state.procedure = procedure;
    WindowHandle dialog = createWindow(dialogTemplate.exStyle & ~WS_EX_CAPTIONOKBTN, dialogClass, dialogTemplate.title,
                                       (dialogTemplate.style | WS_POPUP) & ~(WS_VISIBLE | WS_CHILD),
                                       (screenWidth - width) / 2, (mainScreenHeight - height) / 2, width, height, owner);
    if (dialog == noWindow)
        return -1;
    setWindowExtra(dialog, reinterpret_cast<intptr_t>(&state));
    setWindowFont(dialog, font);
    setWindowData(dialog, parameter);
    for (const DialogItemTemplate& item : dialogTemplate.items) {
        Rect rect{toX(item.x), top + toY(item.y), toX(item.x + item.width), top + toY(item.y + item.height)};
        rect = fitStaticText(item, rect, font, width);
        createWindow(item.exStyle, item.className, item.text, (item.style | WS_CHILD) & ~WS_POPUP, rect.left, rect.top,
                     rect.width(), rect.height(), dialog, item.id);
    }

    WindowHandle first = nextTabStop(dialog, noWindow, true);
    if (sendMessage(dialog, WM_INITDIALOG, first, static_cast<int32_t>(parameter)) && first != noWindow)
        setFocus(first);
    bool ownerWasEnabled = owner != noWindow && enableWindow(owner, false);
    if (isWindow(dialog) && !state.ended)
        showWindow(dialog, SW_SHOW);

    runModalLoop([&] { return state.ended || !isWindow(dialog); },
                 [&](const Message& message) { return dialogKey(dialog, message); });
    // The owner takes the activation back before the dialog goes.
    if (ownerWasEnabled)
        enableWindow(owner, true);
    destroyWindow(dialog);
    return state.ended ? state.result : -1;
}

bool endDialog(WindowHandle dialog, int32_t result) {
    DialogState* state = stateOf(dialog);
    if (!state)
        return false;
    state->result = result;
    state->ended = true;
    return true;
}

bool initDialog(WindowHandle dialog, uint32_t flags) {
    if (!stateOf(dialog))
        return false;
    if (flags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN))
        moveWindow(dialog, {0, 0, screenWidth, mainScreenHeight});
    // The done button belongs to a caption bar the phone does not show.
    if (flags & SHIDIF_SIPDOWN)
        showInputPanel(false);
    return true;
}

WindowHandle dialogItem(WindowHandle dialog, int32_t id) { return childById(dialog, id); }

bool setDialogItemText(WindowHandle dialog, int32_t id, std::string_view text) {
    return setWindowText(dialogItem(dialog, id), text);
}

uint32_t dialogItemText(WindowHandle dialog, int32_t id, std::string& text, uint32_t capacity) {
    WindowHandle item = dialogItem(dialog, id);
    text = capacity > 0 && item != noWindow ? std::string(firstUtf16Units(windowText(item), capacity - 1)) : "";
    return static_cast<uint32_t>(utf16Length(text));
}

uint32_t dialogItemText(WindowHandle dialog, int32_t id, char16_t* buffer, uint32_t capacity) {
    if (capacity == 0)
        return 0;
    WindowHandle item = dialogItem(dialog, id);
    std::u16string units = utf16FromUtf8(firstUtf16Units(item != noWindow ? windowText(item) : "", capacity - 1));
    std::copy(units.begin(), units.end(), buffer);
    buffer[units.size()] = 0;
    return static_cast<uint32_t>(units.size());
}

int32_t sendDialogItemMessage(WindowHandle dialog, int32_t id, uint32_t message, uint32_t wParam, int32_t lParam) {
    WindowHandle item = dialogItem(dialog, id);
    return item != noWindow ? sendMessage(item, message, wParam, lParam) : 0;
}
