/*
 * Asks a question in a modal dialog and turns whatever ends it into an answer. messageBox puts a
 * Question from its own stack on a shared list and runs a dialog template that has no items. On
 * WM_INITDIALOG boxProcedure ties the dialog to that Question, sizes it and adds the text, icon
 * and soft keys. A key or command then ends the dialog, and the Question leaves the list before
 * messageBox returns.
 */
#include "platform/phone/dialogs/message_box.h"

#include "platform/base/host.h"
#include "platform/graphics/drawing_context.h"
#include "platform/graphics/font.h"
#include "platform/phone/controls/controls.h"
#include "platform/phone/dialogs/dialog.h"
#include "platform/phone/shell_look.h"
#include "platform/phone/soft_key_bar.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr std::string_view iconClass = "QuestionIcon";
constexpr int32_t iconSide = 24;
constexpr int32_t margin = 7;
constexpr int32_t textId = 100;
constexpr int32_t boxLeft = 6;

struct Question {
    // Borrowed from the caller of messageBox, which waits in that call until the box has closed.
    std::string_view text;
    uint32_t flags = 0;
    WindowHandle box = noWindow; // known from WM_INITDIALOG on
};

// The questions of the boxes open now, innermost last.
std::vector<Question*>& openQuestions() {
    static std::vector<Question*> questions;
    return questions;
}

// Null until WM_INITDIALOG has stored the box's handle, so earlier messages find no question.
Question* questionOf(WindowHandle box) {
    for (Question* question : openQuestions()) {
        if (question->box == box)
            return question;
    }
    return nullptr;
}

bool asksYesOrNo(uint32_t flags) { return (flags & 0x0F) == MB_YESNO; }

// A round blue sign with a white question mark.
int32_t iconProcedure(WindowHandle window, uint32_t message, uint32_t wParam, int32_t lParam) {
    if (message != WM_PAINT)
        return defaultWindowProcedure(window, message, wParam, lParam);
    DrawingContext* context = beginPaint(window);
    if (context) {
        Rect client = clientRect(window);
        int32_t r = std::min(client.width(), client.height()) / 2;
        for (int32_t y = 0; y < 2 * r; ++y) {
            int32_t dy = 2 * y + 1 - 2 * r;
            int32_t half = 0;
            // Widens the row while its outer corners stay inside the circle, in doubled
            // coordinates so that pixel centres are whole numbers. With r 12, row 0 has dy -23: 36
            // + 529 fits in 576 but 64 + 529 does not, so half is 3 and the row is 6 pixels wide.
            while ((2 * half + 2) * (2 * half + 2) + dy * dy <= 4 * r * r)
                ++half;
            context->fillRect({r - half, y, r + half, y + 1}, Brush{shellLook::highlight});
        }
        context->selectFont(shellBoldFont());
        context->setTransparentText(true);
        context->setTextColour(shellLook::highlightText);
        context->drawText("?", {0, 0, 2 * r, 2 * r}, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        context->selectFont(nullptr);
    }
    endPaint(window, context);
    return 0;
}

// The width is fixed and the height follows the wrapped text. On a screen 176 wide the box is 164;
// with the icon the text starts at 38 and gets 119 pixels, without it 7 and 150.
void layOut(WindowHandle box, const Question& question) {
    Font* font = shellFont();
    bool icon = (question.flags & 0xF0) == MB_ICONQUESTION;
    int32_t width = screenWidth - 2 * boxLeft;
    int32_t textLeft = margin + (icon ? iconSide + margin : 0);
    int32_t textWidth = width - textLeft - margin;
    DrawingContext measuring;
    measuring.selectFont(font);
    // Measured with the font, width and prefix rule that the text control is given below, so that
    // it wraps at the same places and fits the height found here.
    TextExtent extent = measuring.textBlockExtent(question.text, textWidth, DT_WORDBREAK | DT_NOPREFIX);
    int32_t bandHeight = titleBandHeight();
    int32_t contentHeight = std::max(extent.height, icon ? iconSide : 0);
    int32_t height = std::min(bandHeight + 2 * margin + contentHeight, mainScreenHeight);
    moveWindow(box, {boxLeft, (mainScreenHeight - height) / 2, boxLeft + width, (mainScreenHeight - height) / 2 + height});
    if (icon) {
        registerClass({iconClass, iconProcedure, 0, Brush{shellLook::background}});
        createWindow(0, iconClass, "", WS_CHILD | WS_VISIBLE, margin, bandHeight + margin, iconSide, iconSide, box);
    }
    WindowHandle text = createWindow(0, WC_STATIC, question.text, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                     textLeft, bandHeight + margin, textWidth, contentHeight, box, textId);
    setWindowFont(text, font);
}

int32_t boxProcedure(WindowHandle box, uint32_t message, uint32_t wParam, int32_t) {
    // The box being made belongs to the question asked last.
    if (message == WM_INITDIALOG && !openQuestions().empty() && openQuestions().back()->box == noWindow)
        openQuestions().back()->box = box;
    const Question* question = questionOf(box);
    if (!question)
        return 0;
    bool yesNo = asksYesOrNo(question->flags);
    switch (message) {
    case WM_INITDIALOG: {
        layOut(box, *question);
        const SoftKeyButton yesNoButtons[] = {{static_cast<uint32_t>(IDYES), "Yes"}, {static_cast<uint32_t>(IDNO), "No"}};
        const SoftKeyButton okButton[] = {{static_cast<uint32_t>(IDOK), "OK"}};
        if (yesNo)
            createSoftKeyBar(box, yesNoButtons);
        else
            createSoftKeyBar(box, okButton);
        return 0;
    }
    // Any other key is also reported as handled and leaves the box open.
    case WM_KEYDOWN:
        if (yesNo && (wParam == 'Y' || wParam == 'N'))
            endDialog(box, wParam == 'Y' ? IDYES : IDNO);
        return 1;
    case WM_COMMAND: {
        auto command = static_cast<int32_t>(lowWord(wParam));
        // IDCANCEL counts as No here and as OK in the other kind of box. IDOK does not end a
        // yes-or-no box.
        if (yesNo && (command == IDYES || command == IDNO || command == IDCANCEL))
            endDialog(box, command == IDYES ? IDYES : IDNO);
        else if (!yesNo && (command == IDOK || command == IDCANCEL))
            endDialog(box, IDOK);
        return 1;
    }
    }
    return 0;
}

} // namespace

int32_t messageBox(WindowHandle owner, std::string_view text, std::string_view caption, uint32_t flags) {
    if (owner != noWindow && !isWindow(owner))
        return 0;
    Question question{text, flags};
    // The 100 by 40 units are provisional: layOut replaces the size before the dialog is shown.
    const DialogTemplate box{0, caption, 100, 40, "", 8, WS_POPUP | WS_CAPTION, 0, {}};
    // Must come before the dialog runs, since WM_INITDIALOG arrives inside that call and takes the
    // last question on the list.
    openQuestions().push_back(&question);
    int32_t answer = dialogBoxIndirectParam(box, owner, boxProcedure, 0);
    std::erase(openQuestions(), &question);
    // No button gives -1; it means that the dialog produced no answer of its own.
    if (answer == -1)
        return asksYesOrNo(flags) ? IDNO : IDOK;
    return answer;
}
