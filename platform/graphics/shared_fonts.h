#pragma once
// Fonts opened once and kept for the run, shared by everyone who asks for the same face, height and
// weight: the screens' two fonts, the soft-key labels, dialogs and menus.
#include "platform/graphics/font.h"

// A null font when no face could be opened, or when more different fonts are asked for than are kept.
Font& sharedFont(const FontRequest& request);
