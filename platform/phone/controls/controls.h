#pragma once
// The dialog controls' classes: static text and icon, push button and auto check box, edit field,
// horizontal slider. Each is a child window class; dialogs make them from their templates. A control
// keeps its state in its window's class slot (windowExtra), so the program's window data is free on
// every one, and answers WM_GETDLGCODE with the keys it keeps from its dialog.
#include <string_view>

constexpr std::string_view WC_STATIC = "STATIC";
constexpr std::string_view WC_BUTTON = "BUTTON";
constexpr std::string_view WC_EDIT = "EDIT";
constexpr std::string_view TRACKBAR_CLASS = "msctls_trackbar32";

// Registers the four classes once per run of the handheld; later calls do nothing.
void registerControlClasses();
