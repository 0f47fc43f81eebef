/*
 * Builds the sheet by pasting pictures into an offscreen surface, then replaces only the level
 * picture when the level enters another band. levelPictureId records which one the sheet holds, so
 * a level in the same band loads nothing.
 */
#include "presentation/sprite_sheet.h"

#include "platform/graphics/picture.h"

#include <algorithm>

namespace {

enum class Copy { plain, keyed };

// Copies the top-left of the picture into `to`, cut to the picture and to the sheet. A picture that
// failed to load is null and copies nothing.
void paste(DrawingContext& sheet, Bitmap source, const Rect& to, Copy copy) {
    // Declared after the by-value source, so the context is destroyed before the bitmap it
    // selects.
    DrawingContext from;
    from.selectBitmap(&source);
    if (copy == Copy::keyed)
        sheet.copyBlockKeyed(to.left, to.top, to.width(), to.height(), from, 0, 0);
    else
        sheet.copyBlock(to.left, to.top, to.width(), to.height(), from, 0, 0);
}

} // namespace

bool SpriteSheet::ensureSpriteSheet(int32_t level) {
    if (m_surface.exists())
        return false;
    m_surface.create(width, height);
    paste(m_surface.context(), loadPicture(gameOverPictureId), gameOverBanner, Copy::keyed);
    paste(m_surface.context(), loadPicture(pausedPictureId), pausedBanner, Copy::keyed);
    // Has to follow create, as it does nothing without a surface.
    chooseLevelBackground(level);
    paste(m_surface.context(), loadBitmapResource(tilePictureId), tileArea, Copy::plain);
    return true;
}

bool SpriteSheet::chooseLevelBackground(int32_t level) {
    if (!m_surface.exists())
        return false;
    // Levels 1 to 4 give band 0 and id 109, level 5 gives 110. The 64-bit type keeps the
    // subtraction from overflowing.
    const int64_t band = (static_cast<int64_t>(level) - 1) / 4;
    const auto id = static_cast<int32_t>(
        std::clamp<int64_t>(firstLevelPictureId + band, firstLevelPictureId, lastLevelPictureId));
    if (id == levelPictureId)
        return false;
    paste(m_surface.context(), loadPicture(id), levelPictureArea, Copy::keyed);
    levelPictureId = id;
    return true;
}

void SpriteSheet::releaseSpriteSheet() {
    m_surface.release();
    // An id of 0 matches no picture, so the next build loads one again.
    levelPictureId = 0;
}
