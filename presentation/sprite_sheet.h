#pragma once
// The game screen's sheet of tiles, banners and the level picture, from which every frame is copied.
#include <cstdint>

class DrawingContext;

class SpriteSheet {
public:
    // True if the sheet was built now, false if it already existed.
    bool ensureSpriteSheet(DrawingContext* target);
    // True only if a different level picture was put into the sheet; false while there is no sheet.
    bool chooseLevelBackground(int32_t level);
    void releaseSpriteSheet();

    // The resource id of the level picture in the sheet; 0 for none.
    int32_t levelPictureId = 0;
};
