/*
 * Picks the shell's fonts, turning a null shared font into a null pointer that callers can test.
 */
#include "platform/phone/shell_look.h"

#include "platform/graphics/shared_fonts.h"

Font* usableFont(const FontRequest& request) {
    Font& font = sharedFont(request);
    return font.isNull() ? nullptr : &font;
}

Font* shellBoldFont() { return usableFont({"Tahoma", 14, 700}); }

Font* shellFont() { return usableFont({"Tahoma", 13, 0}); }

// Without a bold font this gives 14 + 6 = 20.
int32_t titleBandHeight() {
    Font* font = shellBoldFont();
    return (font ? font->cellHeight() : 14) + 6;
}
