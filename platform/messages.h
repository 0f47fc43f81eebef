#pragma once
// Message numbers, key codes and style constants of the handheld, under their platform names.
#include <cstdint>

// Window messages
constexpr uint32_t WM_CREATE = 1;
constexpr uint32_t WM_DESTROY = 2;
constexpr uint32_t WM_ACTIVATE = 6;
constexpr uint32_t WM_SETFOCUS = 7;
constexpr uint32_t WM_KILLFOCUS = 8;
constexpr uint32_t WM_PAINT = 15;
constexpr uint32_t WM_CLOSE = 16;
constexpr uint32_t WM_QUIT = 18;
constexpr uint32_t WM_ERASEBKGND = 20;
constexpr uint32_t WM_KEYDOWN = 256;
constexpr uint32_t WM_KEYUP = 257;
constexpr uint32_t WM_CHAR = 258;
constexpr uint32_t WM_INITDIALOG = 272;
constexpr uint32_t WM_COMMAND = 273;
constexpr uint32_t WM_TIMER = 275;
constexpr uint32_t WM_INITMENUPOPUP = 279;
constexpr uint32_t WM_MOUSEMOVE = 512;
constexpr uint32_t WM_LBUTTONDOWN = 513;
constexpr uint32_t WM_LBUTTONUP = 514;
constexpr uint32_t WM_USER = 1024;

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

// Key message lParam bits
constexpr int32_t KEY_PREVIOUSLY_DOWN = 1 << 30;
constexpr int32_t KEY_RELEASED = static_cast<int32_t>(0x80000000u);

// Window class styles
constexpr uint32_t CS_VREDRAW = 1;
constexpr uint32_t CS_HREDRAW = 2;

// Window styles and placement
constexpr uint32_t WS_VISIBLE = 0x10000000;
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
constexpr uint32_t DT_SINGLELINE = 32;

// Registry value types
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;
