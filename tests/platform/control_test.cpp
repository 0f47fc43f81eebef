/*
 * Drives static, button, edit and trackbar controls by sending messages straight to them, then
 * checks their text, state and notifications. The fixture registers the control classes before a
 * control is made by class name, and creates the parent that the controls belong to. One test
 * checks that using a control leaves the program's window data alone, the other that an edit
 * field's caret keeps to whole characters when its text is replaced from outside.
 */
#include "tests/support/platform_fixture.h"

#include "platform/base/text_encoding.h"
#include "platform/phone/controls/controls.h"

#include <string>
#include <vector>

namespace {

class ControlTest : public PlatformTest {
public:
    ControlTest() {
        registerControlClasses();
        parent = makeWindow("parent");
    }

    WindowHandle makeControl(std::string_view className, uint32_t style, std::string_view text = "") {
        return createWindow(0, className, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 10, 10, 80, 20, parent, 7);
    }
    static void key(WindowHandle control, uint32_t code) { sendMessage(control, WM_KEYDOWN, code, 0); }
    // Sends one WM_CHAR for each UTF-16 unit, so an emoji arrives as two messages which the field
    // has to join into one character.
    static void type(WindowHandle control, std::u16string_view units) {
        for (char16_t unit : units)
            sendMessage(control, WM_CHAR, unit, 0);
    }
    // The point is in the control's client coordinates, and no hit testing takes part because both
    // messages name the control.
    static void tap(WindowHandle control, Point at) {
        sendMessage(control, WM_LBUTTONDOWN, 0, packPoint(at.x, at.y));
        sendMessage(control, WM_LBUTTONUP, 0, packPoint(at.x, at.y));
    }
    // The notification code is in the high word of wParam; other commands, such as an edit field's
    // EN_CHANGE, are not counted.
    size_t clicks() const {
        size_t count = 0;
        for (const Message& m : received(WM_COMMAND))
            count += highWord(m.wParam) == BN_CLICKED;
        return count;
    }

    WindowHandle parent = noWindow;
};

TEST_F(ControlTest, TheProgramsWindowDataOnAControlStaysItsOwnWhileTheControlIsUsed) {
    struct Case {
        std::string_view className;
        uint32_t style;
        std::string_view text;
        uint32_t query; // the message that reads the control's state back, 0 for none
        int32_t answer;
        std::string_view textAfter;
        size_t clicks;
    };
    // Each is tapped at its centre, then gets Right, Right, Left, Return, BM_CLICK, "ab" and Back.
    const Case cases[] = {
        {WC_STATIC, SS_LEFT, "Slow", 0, 0, "Slow", 0},
        {WC_STATIC, SS_ICON, "#101", 0, 0, "#101", 0},
        {WC_BUTTON, BS_PUSHBUTTON, "Reset", 0, 0, "Reset", 3},
        {WC_BUTTON, BS_AUTOCHECKBOX, "Junk", BM_GETCHECK, BST_CHECKED, "Junk", 3},
        {WC_EDIT, ES_AUTOHSCROLL, "", 0, 0, "a", 0},
        {TRACKBAR_CLASS, TBS_AUTOTICKS, "", TBM_GETPOS, 51, "", 0},
    };
    constexpr intptr_t programsData = 0x5EED;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.className << " style " << c.style);
        // Clears the commands of the control before, so that clicks() counts this one's alone.
        log.clear();
        WindowHandle control = makeControl(c.className, c.style, c.text);
        ASSERT_NE(control, noWindow);
        setWindowData(control, programsData);
        Rect client = clientRect(control);
        tap(control, {client.width() / 2, client.height() / 2});
        for (uint32_t code : {VK_RIGHT, VK_RIGHT, VK_LEFT, VK_RETURN})
            key(control, code);
        sendMessage(control, BM_CLICK, 0, 0);
        type(control, u"ab");
        key(control, VK_BACK);
        updateWindow(control);
        EXPECT_EQ(windowData(control), programsData);
        if (c.query != 0) {
            EXPECT_EQ(sendMessage(control, c.query, 0, 0), c.answer);
        }
        EXPECT_EQ(windowText(control), c.textAfter);
        EXPECT_EQ(clicks(), c.clicks);
        EXPECT_TRUE(destroyWindow(control));
    }
}

// Counts text as valid when a trip through UTF-16 and back gives the same bytes.
bool isValidUtf8(std::string_view text) { return utf8FromUtf16(utf16FromUtf8(text)) == text; }

TEST_F(ControlTest, AnEditFieldsCaretStaysBetweenCharactersOfTextSetFromOutside) {
    struct Case {
        std::u16string_view typedBefore;
        std::string_view setFromOutside;
        std::vector<uint32_t> moves;
        std::u16string_view typedAfter;
        std::string_view afterTyping;
        int32_t erased;
        std::string_view afterErasing;
    };
    // The caret is kept as a count of characters, held within the new text. In the third case it
    // stands at 2 after ab, stays at 2 in the new text, and Left takes it to 1, so x lands after
    // the first character. In the last case the empty text pulls it back to 0, where Left does
    // nothing. Each Back takes one whole character, an emoji included.
    const Case cases[] = {
        // The caret stood inside the second é, were it counted in bytes.
        {u"abc", "\u00E9\u00E9", {}, u"x", "\u00E9\u00E9x", 2, "\u00E9"},
        {u"abc", "a\U0001F600b", {VK_LEFT}, u"c", "a\U0001F600cb", 2, "ab"},
        {u"ab", "\u65E5\u672C\u8A9E", {VK_LEFT}, u"x", "\u65E5x\u672C\u8A9E", 2, "\u672C\u8A9E"},
        {u"", "Zo\u00EB", {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT}, u"\U0001F600", "Zo\u00EB\U0001F600", 3, "Z"},
        {u"abcd", "", {VK_LEFT}, u"\u00FC", "\u00FC", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.afterTyping);
        WindowHandle field = makeControl(WC_EDIT, ES_AUTOHSCROLL);
        type(field, c.typedBefore);
        setWindowText(field, c.setFromOutside);
        for (uint32_t move : c.moves)
            key(field, move);
        type(field, c.typedAfter);
        EXPECT_EQ(windowText(field), c.afterTyping);
        EXPECT_TRUE(isValidUtf8(windowText(field)));
        for (int32_t i = 0; i < c.erased; ++i)
            key(field, VK_BACK);
        EXPECT_EQ(windowText(field), c.afterErasing);
        EXPECT_TRUE(isValidUtf8(windowText(field)));
        destroyWindow(field);
    }
}

} // namespace
