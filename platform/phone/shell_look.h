#pragma once
// The phone shell's look, shared by dialogs, controls, menus, message boxes and the soft-key strip.
#include "platform/base/geometry.h"
#include "platform/graphics/font.h"

namespace shellLook {

constexpr Colour background{255, 255, 255};
constexpr Colour text{0, 0, 0};
constexpr Colour grayedText{150, 150, 158};
constexpr Colour band{24, 28, 40}; // the title band and the soft-key strip
constexpr Colour bandText{255, 255, 255};
constexpr Colour highlight{32, 92, 196}; // the selected menu item, the focused control
constexpr Colour highlightText{255, 255, 255};
constexpr Colour frame{120, 124, 136};   // borders of controls
constexpr Colour sunken{160, 164, 172};  // the thin sunken edge
constexpr Colour face{228, 230, 236};    // push buttons, the slider's channel

} // namespace shellLook

// Each is null when no face could be opened.
// The soft-key labels and the title band: the screens' bold font.
Font* shellBoldFont();
// Message boxes and menus.
Font* shellFont();
// The shared font asked for.
Font* usableFont(const FontRequest& request);
// The dark band at the top of dialogs and message boxes that holds the title.
int32_t titleBandHeight();
