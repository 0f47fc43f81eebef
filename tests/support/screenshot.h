#pragma once
// Saves pixels as a PNG under the build folder's screenshots/, for people to look at.
#include "platform/graphics/pixel_view.h"

#include <string_view>

// Returns false when the file could not be written. `name` gets ".png" appended. Each pixel becomes
// `scale` x `scale` pixels, as a person sees the handheld's screen on the desktop.
bool saveScreenshot(const PixelView& surface, std::string_view name, int32_t scale = 1);
