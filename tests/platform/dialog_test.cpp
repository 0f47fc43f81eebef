/*
 * Runs modal dialogs and message boxes in the message loop, fed with keys, taps and typed text
 * through the host. A modal call does not return until its window closes, so a test puts its
 * actions into steps beforehand, and the main window's timer runs them one by one in whichever
 * loop is active. The first step posts MSG_OPEN, which opens the dialog or box, and the last asks
 * the host to close, which ends runLoop. What happened is collected in results, record and locals
 * of the test, and mostly checked after the loop.
 */
#include "tests/support/platform_fixture.h"

#include "platform/graphics/drawing_context.h"
#include "platform/graphics/font.h"
#include "platform/phone/controls/controls.h"
#include "platform/phone/dialogs/dialog.h"
#include "platform/phone/dialogs/message_box.h"
#include "platform/phone/soft_key_bar.h"
#include "tests/support/screenshot.h"

#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Posted by a step so that the step can return before the dialog opens; a direct call would keep
// it inside the timer's handler until the dialog closed.
constexpr uint32_t MSG_OPEN = WM_USER + 1;
constexpr uint32_t doneCommand = 40058;
constexpr uint32_t cancelCommand = 40059;

// Positions and sizes are in dialog units, not pixels. The order of the items is also the order in
// which Down moves the focus, passing over those without WS_TABSTOP: 1014, 1015, 1013, 1001, 1020.
constexpr DialogItemTemplate optionItems[] = {
    {1014, WC_BUTTON, "Insert junk rows", 12, 14, 68, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE},
    {1015, WC_BUTTON, "Change level backgrounds", 12, 24, 100, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE},
    {IDC_STATIC, WC_STATIC, "Slow", 11, 44, 16, 8, SS_LEFT | WS_VISIBLE},
    {1013, TRACKBAR_CLASS, "Slider1", 27, 37, 80, 22, TBS_AUTOTICKS | WS_TABSTOP | WS_VISIBLE},
    {IDC_STATIC, WC_STATIC, "Fast", 108, 44, 15, 8, SS_LEFT | WS_VISIBLE},
    {1001, WC_EDIT, "", 43, 64, 52, 12, ES_CENTER | ES_AUTOHSCROLL | WS_TABSTOP | WS_VISIBLE, WS_EX_STATICEDGE},
    {1020, WC_BUTTON, "Reset High Scores", 31, 82, 75, 13, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE},
    {IDC_STATIC, WC_STATIC, "Game Options", 3, 3, 46, 8, SS_LEFT | WS_VISIBLE},
    {IDC_STATIC, WC_STATIC, "#101", 110, 2, 20, 20, SS_ICON | WS_VISIBLE},
};
constexpr DialogTemplate optionsDialog{120, "Zandrop - Options", 137, 114, "MS Sans Serif", 8,
                                       WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, 0, optionItems};

// What the dialog procedure saw, read by the test afterwards.
struct Seen {
    intptr_t parameter = 0;
    std::vector<int32_t> answers;
    // The focus as it was straight after each message box returned, read inside the handler that
    // opened it.
    std::vector<WindowHandle> focusAfterBox;
    uint32_t junk = 0;
    uint32_t backgrounds = 0;
    int32_t speed = 0;
    std::string name;
    std::vector<int32_t> scrolls;
};
// A dialog procedure is a plain function and cannot capture the fixture, so it reaches the running
// test's record through this pointer. It has to be set before the options dialog opens.
Seen* seen = nullptr;

int32_t optionsProcedure(WindowHandle dialog, uint32_t message, uint32_t wParam, int32_t lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        seen->parameter = lParam;
        sendDialogItemMessage(dialog, 1014, BM_SETCHECK, BST_CHECKED, 0);
        // lParam packs both ends, the lower one in the low word, which gives 1 to 10. From the 5
        // set next, Right, Right and Left lead to 6.
        sendDialogItemMessage(dialog, 1013, TBM_SETRANGE, 0, makeLParam(1, 10));
        sendDialogItemMessage(dialog, 1013, TBM_SETPOS, 1, 5);
        // This limit is what cuts the typed Zandrops to Zandr.
        sendDialogItemMessage(dialog, 1001, EM_LIMITTEXT, 5, 0);
        const SoftKeyButton buttons[] = {{doneCommand, "Done"}, {cancelCommand, "Cancel"}};
        createSoftKeyBar(dialog, buttons);
        initDialog(dialog, SHIDIF_SIZEDLGFULLSCREEN);
        return 1;
    }
    case WM_HSCROLL:
        seen->scrolls.push_back(static_cast<int32_t>(lowWord(wParam)));
        return 1;
    case WM_COMMAND:
        switch (lowWord(wParam)) {
        case 1020: {
            // Runs a loop of its own until the box is answered, so steps go on running in the
            // meantime, and the focus read below is the one restored after the box.
            seen->answers.push_back(messageBox(dialog, "Do you want to clear the high scores?", "Zandrop",
                                               MB_YESNO | MB_ICONQUESTION));
            seen->focusAfterBox.push_back(focusWindow());
            return 0;
        }
        case doneCommand:
            seen->junk = static_cast<uint32_t>(sendDialogItemMessage(dialog, 1014, BM_GETCHECK, 0, 0));
            seen->backgrounds = static_cast<uint32_t>(sendDialogItemMessage(dialog, 1015, BM_GETCHECK, 0, 0));
            seen->speed = sendDialogItemMessage(dialog, 1013, TBM_GETPOS, 0, 0);
            // The room of 16 exceeds the field's limit of 5, so the name is not cut here.
            dialogItemText(dialog, 1001, seen->name, 16);
            endDialog(dialog, doneCommand);
            return 1;
        // The Cancel soft key and the IDCANCEL that Back produces end the dialog with the same
        // result.
        case cancelCommand:
        case IDCANCEL:
            endDialog(dialog, static_cast<int32_t>(cancelCommand));
            return 1;
        }
        return 0;
    }
    return 0;
}

// Gives each test a main window that opens the dialog on MSG_OPEN and works through steps on its
// timer. The global pointer seen refers to this object's record, so only one such fixture can be
// in use at a time.
class DialogTest : public PlatformTest {
public:
    DialogTest() {
        seen = &record;
        main = makeWindow("main");
        // Tests that open something else put their own handler in front and pass the remaining
        // messages to this one; without that, neither the steps nor the quit at WM_DESTROY would
        // work.
        onMessage = [this](const Message& m) {
            if (m.window != main)
                return false;
            // Blocks until the dialog ends. Timer messages dispatched by the dialog's loop enter
            // this same handler again, which is how steps run while the dialog is open.
            if (m.message == MSG_OPEN)
                results.push_back(dialogBoxIndirectParam(optionsDialog, main, optionsProcedure, 42));
            if (m.message == WM_TIMER) {
                ++ticks;
                // At 33 ms a tick, a step comes about every 132 ms, which leaves time for the
                // input queued by one step to be handled before the next looks at the outcome. The
                // index is raised before the call, so a step is not run twice even if messages are
                // handled during it.
                if (ticks % 4 == 0 && next < steps.size())
                    steps[next++]();
            }
            if (m.message == WM_DESTROY)
                postQuitMessage(0);
            return false;
        };
        setTimer(main, 247, 33);
    }
    ~DialogTest() override { seen = nullptr; }

    // Finds the dialog by its owner. A message box opened over the dialog is owned by the dialog,
    // not by main, so it is not mistaken for it.
    WindowHandle dialog() const { return findOwnedWindow(main, "Dialog"); }
    Point centreOf(WindowHandle window) const {
        Rect r = windowRect(window);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Queues the key for just after the present time, so it arrives through the loop once the
    // calling step has returned.
    void press(uint32_t key) { host.press(host.time() + 1, key, 10); }

    Seen record;
    WindowHandle main = noWindow;
    int32_t ticks = 0;
    std::vector<int32_t> results;
    std::vector<std::function<void()>> steps;
    size_t next = 0;
};

TEST_F(DialogTest, EveryControlAnswersKeysAndTapsAndTheResultComesBack) {
    std::vector<Pixel> beforeBox;
    std::vector<Pixel> afterBox;
    int32_t ticksWhenOpen = 0;
    // Copies the whole framebuffer, since the view itself would show later drawing too and the
    // comparison would prove nothing.
    auto screen = [] {
        PixelView s = framebuffer();
        return std::vector<Pixel>(s.pixels, s.pixels + s.stride * s.height);
    };
    WindowHandle button = noWindow;
    // The order follows the focus. Action first turns 1014 off, then Down leads through 1015, the
    // slider and the edit field to the button. Action there opens the first box, which N closes.
    // The button's handle is kept so that a later step can tap it to open the second box, answered
    // with Yes. Taps then turn 1014 on again and send the slider to its end before Done.
    steps = {
        [&] { postMessage(main, MSG_OPEN, 0, 0); },
        [&] { ticksWhenOpen = ticks; EXPECT_EQ(focusWindow(), dialogItem(dialog(), 1014)); press(VK_TACTION); },
        [&] { press(VK_DOWN); },
        [&] { press(VK_RETURN); },                    // 1015 on
        [&] { press(VK_DOWN); },                      // the slider
        [&] { press(VK_RIGHT); },
        [&] { press(VK_RIGHT); },                     // 7
        [&] { press(VK_LEFT); },                      // 6
        [&] { press(VK_DOWN); },                      // the edit field
        [&] { host.typeText(host.time() + 1, u"Zandrops"); },
        [&] { press(VK_TACTION); },                   // types nothing
        [&] { press(VK_BACK); },
        [&] { saveScreenshot(framebuffer(), "shell_dialog", 3); press(VK_DOWN); },
        [&] { button = focusWindow(); beforeBox = screen(); press(VK_TACTION); },
        [&] { saveScreenshot(framebuffer(), "shell_message_box", 3); press('N'); },
        [&] { afterBox = screen(); host.tap(host.time() + 1, centreOf(button)); },
        [&] { press(VK_TSOFT1); },                    // Yes
        [&] { host.tap(host.time() + 1, centreOf(dialogItem(dialog(), 1014))); },
        [&] { Rect s = windowRect(dialogItem(dialog(), 1013)); host.tap(host.time() + 1, {s.right - 3, s.top + 8}); },
        [&] { press(VK_TSOFT1); },                    // Done
        [&] { host.requestClose(host.time() + 1); },
    };
    runLoop();

    ASSERT_EQ(results, (std::vector<int32_t>{static_cast<int32_t>(doneCommand)}));
    EXPECT_EQ(record.parameter, 42);
    EXPECT_EQ(record.answers, (std::vector<int32_t>{IDNO, IDYES}));
    EXPECT_EQ(record.focusAfterBox, (std::vector<WindowHandle>{button, button}))
        << "the focused control keeps the focus across the message box";
    EXPECT_EQ(beforeBox, afterBox) << "the dialog's pixels come back when the box closes";
    EXPECT_EQ(record.junk, BST_CHECKED) << "off by Action, on again by a tap";
    EXPECT_EQ(record.backgrounds, BST_CHECKED);
    EXPECT_EQ(record.speed, 10) << "a tap at the right end";
    EXPECT_EQ(record.name, "Zand") << "five typed within the limit, one taken back";
    // Each key sends its step and then TB_ENDTRACK: down, down and up for Right, Right and Left.
    // The tap sends TB_THUMBPOSITION in place of a step.
    EXPECT_EQ(record.scrolls, (std::vector<int32_t>{TB_LINEDOWN, TB_ENDTRACK, TB_LINEDOWN, TB_ENDTRACK, TB_LINEUP,
                                                    TB_ENDTRACK, TB_THUMBPOSITION, TB_ENDTRACK}));
    // Eighteen steps of four ticks lie between the first look at the dialog and Done, which makes
    // 72; the bound of 60 leaves some slack.
    EXPECT_GT(ticks - ticksWhenOpen, 60) << "the owner's timer ticks while the dialog is open";
}

TEST_F(DialogTest, ACloseRequestDuringAMessageBoxOverADialogUnwindsBothAndEndsTheLoop) {
    steps = {
        [&] { postMessage(main, MSG_OPEN, 0, 0); },
        [&] { host.tap(host.time() + 1, centreOf(dialogItem(dialog(), 1020))); },
        [&] { EXPECT_NE(findOwnedWindow(dialog(), "Dialog"), noWindow) << "the box is open"; host.requestClose(host.time() + 1); },
    };
    // The close arrives while the loops of the box and the dialog are both nested in this one. The
    // box returns IDNO to the dialog procedure, the dialog returns -1 to onMessage, and runLoop
    // then returns the 0 given to postQuitMessage.
    EXPECT_EQ(runLoop(), 0);
    EXPECT_EQ(results, (std::vector<int32_t>{-1}));
    EXPECT_EQ(record.answers, (std::vector<int32_t>{IDNO})) << "a box that went answers the harmless way";
    EXPECT_FALSE(isWindow(main));
    EXPECT_EQ(received(WM_DESTROY).size(), 1u);
}

TEST_F(DialogTest, ItemTextIsCutInUtf16UnitsAndNeverSplitsAPair) {
    steps = {
        [&] { postMessage(main, MSG_OPEN, 0, 0); },
        [&] {
            WindowHandle d = dialog();
            // The literal is split because b is a hex digit and would otherwise be read as part of
            // \x80.
            EXPECT_TRUE(setDialogItemText(d, 1001, "a\xF0\x9F\x98\x80" "b")); // a, an emoji (two units), b
            std::string text;
            // The room counts the terminator. Five units hold a, the pair, b and the terminator,
            // so four are reported. Three leave space for a and half of the pair, so only a is
            // copied.
            EXPECT_EQ(dialogItemText(d, 1001, text, 5), 4u);
            EXPECT_EQ(text, "a\xF0\x9F\x98\x80" "b");
            EXPECT_EQ(dialogItemText(d, 1001, text, 3), 1u) << "room for two units holds no half of the pair";
            EXPECT_EQ(text, "a");
            char16_t units[4];
            EXPECT_EQ(dialogItemText(d, 1001, units, 4), 3u);
            EXPECT_EQ(std::u16string(units), u"a\U0001F600");
            // No item has this id: the text length and the message's answer are both 0.
            EXPECT_EQ(dialogItemText(d, 4242, text, 10), 0u);
            EXPECT_EQ(sendDialogItemMessage(d, 4242, BM_GETCHECK, 0, 0), 0);
            press(VK_ESCAPE);
        },
        [&] { host.requestClose(host.time() + 1); },
    };
    runLoop();
    EXPECT_EQ(results, (std::vector<int32_t>{static_cast<int32_t>(cancelCommand)})) << "Back cancels";
}

TEST_F(DialogTest, AKeyPostedToTheOwnerReachesItAndLeavesTheDialogAsItWas) {
    const uint32_t keys[] = {VK_ESCAPE, VK_RETURN, VK_DOWN, VK_UP};
    WindowHandle focusBefore = noWindow;
    WindowHandle focusAfter = noWindow;
    bool openAfter = false;
    steps = {
        [&] { postMessage(main, MSG_OPEN, 0, 0); },
        [&] {
            focusBefore = focusWindow();
            // Posted to main, these keys still pass through the dialog's loop, which must not take
            // them for its own: Escape would cancel the dialog and Down would move its focus.
            for (uint32_t key : keys)
                postMessage(main, WM_KEYDOWN, key, 0);
        },
        [&] {
            openAfter = dialog() != noWindow;
            focusAfter = focusWindow();
            press(VK_ESCAPE);
        },
        [&] { host.requestClose(host.time() + 1); },
    };
    runLoop();
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(focusAfter, focusBefore);
    std::vector<uint32_t> ownerKeys;
    for (const Message& m : received(WM_KEYDOWN)) {
        // Leaves out the Escape pressed at the end, which went to the dialog's side and not to the
        // owner.
        if (m.window == main)
            ownerKeys.push_back(m.wParam);
    }
    EXPECT_EQ(ownerKeys, std::vector<uint32_t>(std::begin(keys), std::end(keys)));
    EXPECT_EQ(results, (std::vector<int32_t>{static_cast<int32_t>(cancelCommand)})) << "Back to the dialog cancels";
}

// Records the commands a dialog receives and ends only when the test ends it.
std::vector<uint32_t>* commandsSeen = nullptr;
int32_t commandRecorder(WindowHandle, uint32_t message, uint32_t wParam, int32_t) {
    if (message == WM_COMMAND)
        commandsSeen->push_back(lowWord(wParam));
    // Claims nothing but WM_INITDIALOG, so even IDOK and IDCANCEL are merely recorded and the
    // dialog stays open for the next step to inspect.
    return message == WM_INITDIALOG;
}

TEST_F(DialogTest, AKeyTheFocusedControlWantsIsItsOwnAndTheDialogTakesTheRest) {
    struct Case {
        int32_t focus;
        std::u16string_view name; // typed into the edit field before the key
        uint32_t key;
        int32_t focusAfter;
        std::string_view nameAfter;
        std::vector<uint32_t> commands;
    };
    // Back deletes a character while the edit field holds text, and the command seen is the
    // field's change notice; in an empty field or on a check box it becomes IDCANCEL. Return on a
    // button or check box sends that control's own id, elsewhere IDOK. Left stays with the edit
    // field and sends nothing, while Up and Down move the focus.
    const Case cases[] = {
        {1001, u"ab", VK_ESCAPE, 1001, "a", {1001}}, // EN_CHANGE
        {1001, u"", VK_ESCAPE, 1001, "", {IDCANCEL}},
        {1014, u"", VK_ESCAPE, 1014, "", {IDCANCEL}},
        {1001, u"ab", VK_RETURN, 1001, "ab", {IDOK}},
        {1013, u"", VK_RETURN, 1013, "", {IDOK}},
        {1014, u"", VK_RETURN, 1014, "", {1014}},
        {1020, u"", VK_RETURN, 1020, "", {1020}},
        {1001, u"ab", VK_LEFT, 1001, "ab", {}},
        {1013, u"", VK_DOWN, 1001, "", {}},
        {1001, u"ab", VK_UP, 1013, "ab", {}},
    };
    std::vector<uint32_t> commands;
    commandsSeen = &commands;
    struct After {
        int32_t focus;
        std::string name;
        std::vector<uint32_t> commands;
    };
    std::vector<After> seenAfter;
    // inner copies the fixture's handler before the assignment replaces it. Captured by reference,
    // it would be this very lambda, calling itself without end.
    onMessage = [&, inner = onMessage](const Message& m) {
        if (m.window == main && m.message == MSG_OPEN) {
            results.push_back(dialogBoxIndirectParam(optionsDialog, main, commandRecorder, 0));
            return true;
        }
        return inner(m);
    };
    // The steps run long after this loop has ended. Capturing c by reference works because it
    // names an element of cases, which lives until the test returns; a copy made per turn would be
    // gone.
    for (const Case& c : cases) {
        steps.push_back([&] { postMessage(main, MSG_OPEN, 0, 0); });
        steps.push_back([&] {
            // Typed text goes to the focused control, so the edit field gets the focus first,
            // whichever control the case is about.
            setFocus(dialogItem(dialog(), 1001));
            host.typeText(host.time() + 1, c.name);
        });
        steps.push_back([&] {
            // Typing the name sent change notices of its own; dropping them leaves the commands
            // that the key causes.
            commands.clear();
            setFocus(dialogItem(dialog(), c.focus));
            press(c.key);
        });
        steps.push_back([&] {
            std::string name;
            dialogItemText(dialog(), 1001, name, 16);
            seenAfter.push_back({childId(focusWindow()), name, commands});
            // The recording procedure does not end the dialog, so the step does, making way for
            // the next case to open a new one.
            endDialog(dialog(), 0);
        });
    }
    steps.push_back([&] { host.requestClose(host.time() + 1); });
    runLoop();
    commandsSeen = nullptr;
    ASSERT_EQ(seenAfter.size(), std::size(cases));
    for (size_t i = 0; i < seenAfter.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "key " << c.key << " on " << c.focus << " after " << c.name.size() << " typed");
        EXPECT_EQ(seenAfter[i].focus, c.focusAfter);
        EXPECT_EQ(seenAfter[i].name, c.nameAfter);
        EXPECT_EQ(seenAfter[i].commands, c.commands);
    }
}

TEST_F(DialogTest, TheMessageBoxAndItsBarLeaveTheirWindowDataToTheProgram) {
    constexpr intptr_t boxData = 0x5EED;
    constexpr intptr_t barData = 0xBA5E;
    std::vector<int32_t> answers;
    std::vector<intptr_t> dataRead;
    // Opens the box directly over main, with no dialog between them, so it is found as a window
    // owned by main.
    onMessage = [&, inner = onMessage](const Message& m) {
        if (m.window == main && m.message == MSG_OPEN) {
            answers.push_back(messageBox(main, "Do you want to clear the high scores?", "Zandrop",
                                         MB_YESNO | MB_ICONQUESTION));
            return true;
        }
        return inner(m);
    };
    auto box = [&] { return findOwnedWindow(main, "Dialog"); };
    steps = {
        [&] { postMessage(main, MSG_OPEN, 0, 0); },
        [&] {
            // The two values differ, so data that ended up on the wrong window would show.
            setWindowData(box(), boxData);
            setWindowData(findSoftKeyBar(box()), barData);
            press(VK_RETURN);
        },
        [&] {
            // Read one step after Return, which leaves the box open but gives it a key to handle
            // between writing the data and reading it.
            dataRead = {windowData(box()), windowData(findSoftKeyBar(box()))};
            press(VK_TSOFT1);
        },
        [&] { host.requestClose(host.time() + 1); },
    };
    runLoop();
    EXPECT_EQ(dataRead, (std::vector<intptr_t>{boxData, barData}));
    EXPECT_EQ(answers, (std::vector<int32_t>{IDYES}));
}

// Two fields, so that the focus can leave the first and its text be looked at without a caret.
constexpr DialogItemTemplate nameItems[] = {
    {1001, WC_EDIT, "", 43, 10, 52, 12, ES_CENTER | ES_AUTOHSCROLL | WS_TABSTOP | WS_VISIBLE, WS_EX_STATICEDGE},
    {1002, WC_EDIT, "", 43, 30, 52, 12, ES_CENTER | ES_AUTOHSCROLL | WS_TABSTOP | WS_VISIBLE, WS_EX_STATICEDGE},
};
constexpr DialogTemplate nameDialog{108, "Zandrop - High Score", 138, 113, "MS Sans Serif", 8,
                                    WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, nameItems};

// Ends on IDOK, which Return produces in an edit field. The about dialog further down uses this
// procedure too.
int32_t nameProcedure(WindowHandle dialog, uint32_t message, uint32_t wParam, int32_t) {
    if (message == WM_COMMAND && lowWord(wParam) == static_cast<uint32_t>(IDOK))
        endDialog(dialog, IDOK);
    return message == WM_INITDIALOG;
}

TEST_F(DialogTest, AnEditFieldWantsTheKeyboardWhileFocusedCentresShortTextAndScrollsLongText) {
    // The columns of the field's inside holding dark ink (text or caret).
    auto inkColumns = [](WindowHandle field) {
        Rect r = windowRect(field);
        std::vector<int32_t> columns;
        PixelView screen = framebuffer();
        // Leaves out three columns at each side and two rows at the top and bottom, so that the
        // border does not count as ink. Columns are relative to the field's left edge, and the
        // break lists each one once.
        for (int32_t x = r.left + 3; x < r.right - 3; ++x) {
            for (int32_t y = r.top + 2; y < r.bottom - 2; ++y) {
                if (Colour::fromPixel(screen.row(y)[x]).red < 128) {
                    columns.push_back(x - r.left);
                    break;
                }
            }
        }
        return columns;
    };
    std::vector<int32_t> shortText;
    std::vector<int32_t> longText;
    int32_t width = 0;
    onMessage = [&, inner = onMessage](const Message& m) {
        if (m.window == main && m.message == MSG_OPEN) {
            results.push_back(dialogBoxIndirectParam(nameDialog, main, nameProcedure, 0));
            return true;
        }
        return inner(m);
    };
    steps = {
        [&] { postMessage(main, MSG_OPEN, 0, 0); },
        [&] {
            EXPECT_TRUE(host.inputPanelShown()) << "the field has the focus";
            host.typeText(host.time() + 1, u"ab");
        },
        [&] {
            WindowHandle field = dialogItem(dialog(), 1001);
            // Kept now because the field no longer exists when the gaps are worked out after the
            // loop.
            width = windowRect(field).width();
            press(VK_DOWN); // the caret goes with the focus, so only the text is seen
        },
        [&] {
            EXPECT_TRUE(host.inputPanelShown()) << "the other field has the focus now";
            shortText = inkColumns(dialogItem(dialog(), 1001));
            press(VK_UP);
        },
        [&] { host.typeText(host.time() + 1, u"WWWWWWWWWWWWWWWWWWWW"); },
        [&] {
            saveScreenshot(framebuffer(), "shell_name_field", 3);
            longText = inkColumns(dialogItem(dialog(), 1001));
            press(VK_RETURN);
        },
        [&] { host.requestClose(host.time() + 1); },
    };
    runLoop();
    EXPECT_EQ(results, (std::vector<int32_t>{IDOK}));
    EXPECT_FALSE(host.inputPanelShown()) << "the field is gone";
    ASSERT_FALSE(shortText.empty());
    int32_t leftGap = shortText.front();
    // The last column is width - 1, so this counts the empty columns right of the text, as leftGap
    // counts those to its left.
    int32_t rightGap = width - 1 - shortText.back();
    EXPECT_LE(std::abs(leftGap - rightGap), 3) << "short text is centred";
    ASSERT_FALSE(longText.empty());
    // The scan covers columns 3 to width - 4, so this and the next check ask for ink within the
    // outermost three columns at each end.
    EXPECT_GE(longText.back(), width - 6) << "the caret stays at the right end in view";
    EXPECT_LE(longText.front(), 5) << "the text fills the field from its left end";
}

TEST_F(DialogTest, TheMessageBoxAnswersYesOrNoFromItsSoftKeysAndItsLetterKeys) {
    struct Case {
        uint32_t key;
        int32_t answer;
    };
    const Case cases[] = {{VK_TSOFT1, IDYES}, {VK_TSOFT2, IDNO}, {'Y', IDYES}, {'N', IDNO}, {VK_ESCAPE, IDNO}};
    std::vector<int32_t> answers;
    onMessage = [&, inner = onMessage](const Message& m) {
        if (m.window == main && m.message == MSG_OPEN) {
            answers.push_back(messageBox(main, "Do you want to save these controls settings?", "Zandrop", MB_YESNO));
            return true;
        }
        return inner(m);
    };
    for (const Case& c : cases) {
        steps.push_back([&] { postMessage(main, MSG_OPEN, 0, 0); });
        // Neither key may close the box: an answer given here would take the place of the one the
        // case expects.
        steps.push_back([&] { press(VK_RETURN); }); // neither answer
        steps.push_back([&] { press(VK_DOWN); });
        steps.push_back([&, key = c.key] { press(key); });
    }
    steps.push_back([&] { host.requestClose(host.time() + 1); });
    runLoop();
    std::vector<int32_t> expected;
    for (const Case& c : cases)
        expected.push_back(c.answer);
    EXPECT_EQ(answers, expected);
    // Called with no loop running: it returns 0 at once, which is neither IDYES nor IDNO.
    EXPECT_EQ(messageBox(4242, "text", "caption", MB_YESNO), 0) << "no box for an owner that does not exist";
}

constexpr DialogItemTemplate aboutItems[] = {
    {IDC_STATIC, WC_STATIC, "#101", 7, 12, 20, 20, SS_ICON | WS_VISIBLE},
    {7, WC_STATIC, "Zandrop Version 1.0", 38, 11, 60, 8, SS_CENTER | SS_NOPREFIX | WS_VISIBLE},
    {8, WC_STATIC, "Slow", 11, 74, 16, 8, SS_LEFT | WS_VISIBLE},
};
constexpr DialogTemplate aboutDialog{103, "Zandrop - About", 137, 123, "MS Sans Serif", 8, WS_POPUP | WS_CAPTION, 0,
                                     aboutItems};

TEST_F(DialogTest, OneLineTextsGetTheRoomTheirWordsNeedAndAnIconItsOwnSize) {
    Rect icon;
    Rect version;
    Rect slow;
    int32_t versionWidth = 0;
    onMessage = [&, inner = onMessage](const Message& m) {
        if (m.window == main && m.message == MSG_OPEN) {
            results.push_back(dialogBoxIndirectParam(aboutDialog, main, nameProcedure, 0));
            return true;
        }
        return inner(m);
    };
    steps = {
        [&] { postMessage(main, MSG_OPEN, 0, 0); },
        [&] {
            WindowHandle d = dialog();
            // Fetched as the first child, because the icon has the general IDC_STATIC and no id of
            // its own.
            icon = windowRect(nextChild(d, noWindow));
            version = windowRect(dialogItem(d, 7));
            slow = windowRect(dialogItem(d, 8));
            // Measured in the dialog's own font, so the expected width holds whatever font was
            // chosen.
            versionWidth = windowFont(d)->measure("Zandrop Version 1.0").width;
            press(VK_RETURN);
        },
        [&] { host.requestClose(host.time() + 1); },
    };
    runLoop();
    ASSERT_EQ(results, (std::vector<int32_t>{IDOK}));
    // The template's 20 units would make 25 pixels across, so 32 shows that the icon's own size
    // wins.
    EXPECT_EQ(icon.width(), 32);
    EXPECT_EQ(icon.height(), 32);
    EXPECT_GE(version.width(), versionWidth);
    // A horizontal unit is 5/4 of a pixel here, rounded down: 137 units make 171 pixels, and
    // centring them on the 176-pixel screen puts the left edge at (176 - 171) / 2 = 2.
    Rect dialogRect = {(176 - 137 * 5 / 4) / 2, 0, 0, 0};
    // The text's box runs from 38 to 98 units, or 47 to 122 pixels, so its centre is 2 + 84 = 86.
    // A centred text that needs more room has to grow to both sides alike.
    int32_t boxCentre = dialogRect.left + (38 * 5 / 4 + (38 + 60) * 5 / 4) / 2;
    EXPECT_LE(std::abs((version.left + version.right) / 2 - boxCentre), 1) << "still on its box's centre";
    // 11 units make 13 pixels, so the left edge is expected at 2 + 13 = 15 however wide the text
    // becomes.
    EXPECT_EQ(slow.left, dialogRect.left + 11 * 5 / 4) << "a left-aligned one keeps its left edge";
}

} // namespace
