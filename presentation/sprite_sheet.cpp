#include "presentation/sprite_sheet.h"

bool SpriteSheet::ensureSpriteSheet(DrawingContext*) { return false; }

bool SpriteSheet::chooseLevelBackground(int32_t) { return false; }

void SpriteSheet::releaseSpriteSheet() { levelPictureId = 0; }
