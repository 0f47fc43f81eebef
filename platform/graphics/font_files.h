#pragma once
// Where the files of the faces are: on the desktop whatever fontconfig finds installed, in the
// browser the fixed set of faces the page ships, at the paths the desktop has them.
#include <cstdint>
#include <string>
#include <string_view>

// The file of `family` at `weight` (0: the family's default; 700 bold) and the face's index in it.
// With `exact`, only a face of the family itself; without, the nearest the system offers. False
// when there is none.
bool findFontFile(std::string_view family, int32_t weight, bool exact, std::string& path, int32_t& index);

// Does the slow part of the first look-up now (font.h's prepareFontLookup).
void prepareFontFiles();
