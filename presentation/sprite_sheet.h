#pragma once
// The game screen's sheet of tiles, banners and the level picture, from which every frame is copied.
// 352 x 220 pixels, laid out as
//   (0, 0)-(72, 32)      the tiles: 9 colours across, 4 styles down, 8 x 8 pixels each; the tile of
//                        colour c and style s has its top-left pixel at (8c, 8s)
//   (0, 52)-(100, 98)    the paused banner
//   (0, 98)-(100, 144)   the game-over banner
//   (176, 0)-(352, 220)  the level picture
// and nothing is copied from the rest. Rectangles exclude their right column and bottom row.
#include "platform/base/geometry.h"
#include "presentation/offscreen_surface.h"

#include <cstdint>

class SpriteSheet {
public:
    static constexpr int32_t width = 352;
    static constexpr int32_t height = 220;
    static constexpr int32_t tileSide = 8;
    static constexpr Rect tileArea{0, 0, 72, 32};
    static constexpr Rect pausedBanner{0, 52, 100, 98};
    static constexpr Rect gameOverBanner{0, 98, 100, 144};
    static constexpr Rect levelPictureArea{176, 0, 352, 220};

    // Resource ids: the tile sheet bitmap, the banner pictures and the first and last level picture.
    static constexpr int32_t tilePictureId = 104;
    static constexpr int32_t gameOverPictureId = 118;
    static constexpr int32_t pausedPictureId = 119;
    static constexpr int32_t firstLevelPictureId = 109;
    static constexpr int32_t lastLevelPictureId = 117;

    // Builds the sheet, with the level picture for `level`, unless it exists. True if built now.
    bool ensureSpriteSheet(int32_t level);
    // Puts the picture for `level` into the sheet: one picture for every four levels from level 1,
    // the first one below, the last one from level 33 on. True if it is a different picture from the
    // one recorded, even if it failed to decode; false, loading nothing, while there is no sheet.
    bool chooseLevelBackground(int32_t level);
    // Gives up the sheet; the next ensureSpriteSheet builds it afresh.
    void releaseSpriteSheet();

    bool exists() const { return m_surface.exists(); }
    // The context to copy from; without a sheet it copies nothing.
    const DrawingContext& context() const { return m_surface.context(); }

    // The resource id of the level picture in the sheet; 0 for none.
    int32_t levelPictureId = 0;

private:
    OffscreenSurface m_surface;
};
