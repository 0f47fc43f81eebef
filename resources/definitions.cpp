// Resource definitions that are data structures rather than files: menus, soft-key bars, dialogs.
#include "platform/phone/controls/controls.h"
#include "platform/phone/shell_resources.h"

namespace {

// Every control below has this in its style, directly or through checkBox and label; without it a
// control starts hidden.
constexpr uint32_t visible = WS_VISIBLE;

// The "Game" menu of the left soft key, and "Pause" beside it for the right one.
constexpr MenuItemTemplate gameMenu[] = {
    {0, "Game"},
    {1, "New Game"},
    {2, "Easiest", 40007},
    {2, "Medium", 40009},
    {2, "Hard!", 40011},
    {2, "", 0, MF_SEPARATOR},
    {2, "Level"},
    {3, "1", 40019},
    {3, "5", 40020},
    {3, "10", 40021},
    {3, "15", 40022},
    {3, "20", 40023},
    {3, "25", 40031},
    {3, "30", 40032},
    {3, "35", 40033},
    {3, "40", 40034},
    {3, "45", 40035},
    {3, "50", 40036},
    {1, "", 0, MF_SEPARATOR},
    {1, "Assign Buttons...", 40017},
    {1, "Options...", 40037},
    {1, "About...", 40003},
    {1, "", 0, MF_SEPARATOR},
    {1, "Exit", 40005},
    {0, "Pause", 40006},
};

// Both entries are at depth 0 with nothing deeper after them, so they act as plain commands and
// open no submenu.
constexpr MenuItemTemplate doneCancelMenu[] = {{0, "Done", 40058}, {0, "Cancel", 40059}};
constexpr MenuItemTemplate doneMenu[] = {{0, "Done", 40058}};

// The soft-key bars below repeat the ids 102, 121 and 122, so a change of number has to be made in
// both tables.
constexpr MenuTemplate menus[] = {{102, gameMenu}, {121, doneCancelMenu}, {122, doneMenu}};

// The second button sends 40006, the same command as the "Pause" menu entry. It starts enabled but
// hidden, so it appears only once its hidden state is cleared.
constexpr SoftKeyButtonTemplate mainButtons[] = {
    {40047, 104, TBSTATE_ENABLED, TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE, 0},
    {40006, 40015, TBSTATE_ENABLED | TBSTATE_HIDDEN, TBSTYLE_AUTOSIZE},
};
// The commands 40058 and 40059 are those of doneCancelMenu and have to stay equal to them.
constexpr SoftKeyButtonTemplate doneCancelButtons[] = {{40058, 40063}, {40059, 40044}};
constexpr SoftKeyButtonTemplate doneButtons[] = {{40058, 40063}};

constexpr SoftKeyBarTemplate bars[] = {{102, 102, mainButtons}, {121, 121, doneCancelButtons}, {122, 122, doneButtons}};

// With SS_ICON the text is not displayed but names the icon resource, here number 101. IDC_STATIC
// is shared by several controls and so cannot single one out; the two buttons have ids of their
// own.
constexpr DialogItemTemplate aboutItems[] = {
    {IDC_STATIC, WC_STATIC, "#101", 7, 12, 20, 20, visible | SS_ICON},
    {IDC_STATIC, WC_STATIC, "Zandrop Version 1.0", 38, 11, 60, 8, visible | SS_CENTER | SS_NOPREFIX},
    {IDC_STATIC, WC_STATIC, "for Smartphone", 44, 20, 49, 8, visible | SS_CENTER},
    {1022, WC_BUTTON, "Send me a comment", 14, 58, 109, 15, visible | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {1023, WC_BUTTON, "Go to Web Site", 14, 75, 109, 15, visible | BS_DEFPUSHBUTTON | WS_TABSTOP},
};

// The text of 1002 is a format with one %s, which a new wording has to keep. ES_AUTOHSCROLL lets a
// name run on past the visible width of the edit box.
constexpr DialogItemTemplate highScoreItems[] = {
    {1002, WC_STATIC, "Congratulations!\nYou've got the %s score!", 7, 7, 124, 22, visible | SS_CENTER | WS_GROUP},
    {IDC_STATIC, WC_STATIC, "Your Score:", 7, 34, 124, 8, visible | SS_CENTER | WS_GROUP},
    {IDC_STATIC, WC_STATIC, "Enter your name or initials:", 7, 63, 124, 8, visible | SS_CENTER | WS_GROUP},
    {1001, WC_EDIT, "", 43, 73, 52, 12, visible | ES_CENTER | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_STATICEDGE},
    {1003, WC_STATIC, "Static", 43, 44, 52, 11, visible | SS_CENTER | WS_BORDER | WS_GROUP},
};

// BS_AUTOCHECKBOX flips the check mark by itself when pressed, so no handler is needed for that.
constexpr uint32_t checkBox = visible | BS_AUTOCHECKBOX | WS_TABSTOP;
// WS_GROUP starts a new group for the arrow keys, so a label also ends the group of the controls
// before it.
constexpr uint32_t label = visible | SS_LEFT | WS_GROUP;

// The order here sets tab order and groups, while the coordinates set the place: the two headings
// come last but stand above their controls. The four check boxes form one group, which the "Slow"
// label ends.
constexpr DialogItemTemplate optionsItems[] = {
    {1014, WC_BUTTON, "Insert junk rows", 12, 14, 68, 10, checkBox},
    {1015, WC_BUTTON, "Change level backgrounds", 12, 24, 100, 10, checkBox},
    {1017, WC_BUTTON, "Show drop preview", 12, 34, 77, 10, checkBox},
    {1019, WC_BUTTON, "Press-once piece drops", 12, 44, 90, 10, checkBox},
    {IDC_STATIC, WC_STATIC, "Slow", 11, 74, 16, 8, label},
    {1013, TRACKBAR_CLASS, "Slider1", 27, 67, 80, 22, visible | TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP | WS_GROUP},
    {IDC_STATIC, WC_STATIC, "Fast", 108, 74, 15, 8, label},
    {1020, WC_BUTTON, "Reset High Scores", 31, 93, 75, 13, visible | BS_PUSHBUTTON | WS_TABSTOP},
    {IDC_STATIC, WC_STATIC, "Game Options", 3, 3, 46, 8, label},
    {IDC_STATIC, WC_STATIC, "Control Speed", 3, 60, 46, 8, label},
};

// Positions and sizes are in dialog units, which scale with the font, so another font resizes the
// whole dialog. Dialog 103 has no closing button among its items; WS_EX_CAPTIONOKBTN puts one in
// its title bar.
constexpr DialogTemplate dialogs[] = {
    {103, "Zandrop - About", 137, 123, "MS Sans Serif", 8, WS_POPUP | WS_CAPTION | DS_SETFONT, WS_EX_CAPTIONOKBTN,
     aboutItems},
    {108, "Zandrop - High Score", 138, 113, "MS Sans Serif", 8,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, highScoreItems},
    {120, "Zandrop - Options", 137, 114, "MS Sans Serif", 8, visible | WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
     0, optionsItems},
};

} // namespace

// The spans own nothing; they point at the arrays above, which last as long as the program.
const std::span<const MenuTemplate> menuTemplates{menus};
const std::span<const SoftKeyBarTemplate> softKeyBarTemplates{bars};
const std::span<const DialogTemplate> dialogTemplates{dialogs};
