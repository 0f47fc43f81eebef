#pragma once
// Message numbers, key codes and style constants of the handheld, under their platform names.
#include <cstdint>

// Window messages
constexpr uint32_t WM_CREATE = 1;
constexpr uint32_t WM_DESTROY = 2;
constexpr uint32_t WM_ACTIVATE = 6;
constexpr uint32_t WM_SETFOCUS = 7;
constexpr uint32_t WM_KILLFOCUS = 8;
constexpr uint32_t WM_ENABLE = 10;
constexpr uint32_t WM_PAINT = 15;
constexpr uint32_t WM_CLOSE = 16;
constexpr uint32_t WM_QUIT = 18;
constexpr uint32_t WM_ERASEBKGND = 20;
constexpr uint32_t WM_GETDLGCODE = 0x0087; // wParam: the key a dialog is about to act on; answers DLGC_ flags
constexpr uint32_t WM_KEYDOWN = 256;
constexpr uint32_t WM_KEYUP = 257;
constexpr uint32_t WM_CHAR = 258;
constexpr uint32_t WM_INITDIALOG = 272;
constexpr uint32_t WM_COMMAND = 273;
constexpr uint32_t WM_TIMER = 275;
constexpr uint32_t WM_HSCROLL = 276;
constexpr uint32_t WM_INITMENUPOPUP = 279;
constexpr uint32_t WM_MOUSEMOVE = 512;
constexpr uint32_t WM_LBUTTONDOWN = 513;
constexpr uint32_t WM_LBUTTONUP = 514;
constexpr uint32_t WM_USER = 1024;

// Control messages
constexpr uint32_t EM_LIMITTEXT = 0x00C5; // wParam: the most UTF-16 units typing may reach, 0 for no limit
constexpr uint32_t BM_GETCHECK = 0x00F0;
constexpr uint32_t BM_SETCHECK = 0x00F1; // wParam: BST_CHECKED or BST_UNCHECKED
constexpr uint32_t BM_CLICK = 0x00F5;
constexpr uint32_t TBM_GETPOS = WM_USER;
constexpr uint32_t TBM_GETRANGEMIN = WM_USER + 1;
constexpr uint32_t TBM_GETRANGEMAX = WM_USER + 2;
constexpr uint32_t TBM_SETPOS = WM_USER + 5;      // wParam: redraw; lParam: the position
constexpr uint32_t TBM_SETRANGE = WM_USER + 6;    // wParam: redraw; lParam: minimum low, maximum high 16 bits
constexpr uint32_t TBM_SETRANGEMIN = WM_USER + 7; // wParam: redraw; lParam: the minimum
constexpr uint32_t TBM_SETRANGEMAX = WM_USER + 8; // wParam: redraw; lParam: the maximum

// What a control answers WM_GETDLGCODE with: the keys it keeps from its dialog's own handling
constexpr uint32_t DLGC_WANTARROWS = 0x0001; // the arrow key asked about moves something inside it
constexpr uint32_t DLGC_WANTALLKEYS = 0x0004; // the key asked about, whichever it is
constexpr uint32_t DLGC_WANTCHARS = 0x0080;  // typed characters (WM_CHAR)
constexpr uint32_t DLGC_BUTTON = 0x2000;     // a button, which presses itself on Return

// Check states
constexpr uint32_t BST_UNCHECKED = 0;
constexpr uint32_t BST_CHECKED = 1;

// Notification codes, in the high 16 bits of a control's WM_COMMAND wParam (its id in the low 16)
constexpr uint32_t BN_CLICKED = 0;
constexpr uint32_t EN_CHANGE = 0x0300;

// Slider codes, in the low 16 bits of WM_HSCROLL's wParam (the position in the high 16); lParam the slider
constexpr uint32_t TB_LINEUP = 0;
constexpr uint32_t TB_LINEDOWN = 1;
constexpr uint32_t TB_THUMBPOSITION = 4;
constexpr uint32_t TB_ENDTRACK = 8;

// Dialog and message box results, and the message box styles
constexpr int32_t IDC_STATIC = -1;
constexpr int32_t IDOK = 1;
constexpr int32_t IDCANCEL = 2;
constexpr int32_t IDYES = 6;
constexpr int32_t IDNO = 7;
constexpr uint32_t MB_OK = 0;
constexpr uint32_t MB_YESNO = 4;
constexpr uint32_t MB_ICONQUESTION = 0x20;

// Dialog initialisation flags
constexpr uint32_t SHIDIF_DONEBUTTON = 1;
constexpr uint32_t SHIDIF_SIZEDLG = 2;
constexpr uint32_t SHIDIF_SIZEDLGFULLSCREEN = 4;
constexpr uint32_t SHIDIF_SIPDOWN = 8;

// Menu item flags
constexpr uint32_t MF_BYCOMMAND = 0;
constexpr uint32_t MF_ENABLED = 0;
constexpr uint32_t MF_GRAYED = 1;
constexpr uint32_t MF_POPUP = 0x10;
constexpr uint32_t MF_SEPARATOR = 0x800;

// Soft-key button states and styles
constexpr uint8_t TBSTATE_ENABLED = 4;
constexpr uint8_t TBSTATE_HIDDEN = 8;
constexpr uint8_t TBSTYLE_DROPDOWN = 8;
constexpr uint8_t TBSTYLE_AUTOSIZE = 0x10;

// wParam of WM_ACTIVATE
constexpr uint32_t WA_INACTIVE = 0;
constexpr uint32_t WA_ACTIVE = 1;

// Virtual-key codes
constexpr uint32_t VK_BACK = 8;
constexpr uint32_t VK_RETURN = 13;
constexpr uint32_t VK_ESCAPE = 27; // the Back key
constexpr uint32_t VK_LEFT = 37;
constexpr uint32_t VK_UP = 38;
constexpr uint32_t VK_RIGHT = 39;
constexpr uint32_t VK_DOWN = 40;
constexpr uint32_t VK_F1 = 112; // left soft key
constexpr uint32_t VK_F2 = 113; // right soft key
constexpr uint32_t VK_TSOFT1 = VK_F1;
constexpr uint32_t VK_TSOFT2 = VK_F2;
constexpr uint32_t VK_TACTION = 134; // the Action key in the middle of the navigation pad
constexpr uint32_t VK_APP1 = 193;    // the six application buttons: VK_APP1 to VK_APP6
constexpr uint32_t VK_APP6 = 198;
constexpr uint32_t appButtonCount = VK_APP6 - VK_APP1 + 1;

constexpr bool isSoftKey(uint32_t key) { return key == VK_TSOFT1 || key == VK_TSOFT2; }
constexpr bool isAppButton(uint32_t key) { return key >= VK_APP1 && key <= VK_APP6; }

// Key message lParam bits
constexpr int32_t KEY_PREVIOUSLY_DOWN = 1 << 30;
constexpr int32_t KEY_RELEASED = static_cast<int32_t>(0x80000000u);

// Window class styles
constexpr uint32_t CS_VREDRAW = 1;
constexpr uint32_t CS_HREDRAW = 2;

// Window styles and placement
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_DISABLED = 0x08000000;
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_GROUP = 0x00020000;
constexpr uint32_t WS_TABSTOP = 0x00010000;
constexpr uint32_t DS_SETFONT = 0x40;
constexpr uint32_t DS_MODALFRAME = 0x80;
constexpr uint32_t WS_EX_TOOLWINDOW = 0x00000080; // floats over its owner without being the top window (menus)
constexpr uint32_t WS_EX_STATICEDGE = 0x00020000;
constexpr uint32_t WS_EX_NOACTIVATE = 0x08000000; // never becomes the active window (the soft-key bar)
constexpr uint32_t WS_EX_CAPTIONOKBTN = 0x80000000;

// Control styles
constexpr uint32_t SS_LEFT = 0;
constexpr uint32_t SS_CENTER = 1;
constexpr uint32_t SS_ICON = 3;
constexpr uint32_t SS_NOPREFIX = 0x80;
constexpr uint32_t BS_PUSHBUTTON = 0;
constexpr uint32_t BS_DEFPUSHBUTTON = 1;
constexpr uint32_t BS_AUTOCHECKBOX = 3;
constexpr uint32_t ES_LEFT = 0;
constexpr uint32_t ES_CENTER = 1;
constexpr uint32_t ES_AUTOHSCROLL = 0x80;
constexpr uint32_t TBS_HORZ = 0;
constexpr uint32_t TBS_AUTOTICKS = 1;
constexpr int32_t CW_USEDEFAULT = static_cast<int32_t>(0x80000000u);

// Show codes
constexpr int32_t SW_HIDE = 0;
constexpr int32_t SW_SHOWNORMAL = 1;
constexpr int32_t SW_SHOW = 5;

// Text formats
constexpr uint32_t DT_LEFT = 0;
constexpr uint32_t DT_TOP = 0;
constexpr uint32_t DT_CENTER = 1;
constexpr uint32_t DT_RIGHT = 2;
constexpr uint32_t DT_VCENTER = 4;
constexpr uint32_t DT_WORDBREAK = 16;
constexpr uint32_t DT_SINGLELINE = 32;
constexpr uint32_t DT_NOPREFIX = 0x800;

// Registry value types
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;
