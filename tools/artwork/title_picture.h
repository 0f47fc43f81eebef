#pragma once
// The title screen's picture: the name of the game, the three difficulties and the empty
// high-score box, over dark rings.
#include "tools/artwork/level_pictures.h"

class Lettering;

FramedPicture makeTitlePicture(const Lettering& lettering);
