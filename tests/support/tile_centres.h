#pragma once
// The centre colour of each tile of the sheet, by style (normal, bright, dark) and colour: what the
// artwork generator must make and what the drawing must put on the screen.
#include "platform/base/geometry.h"

#include <array>

inline constexpr std::array<std::array<Colour, 9>, 3> tileCentres = {{
    {{{255, 249, 35},
      {254, 38, 38},
      {41, 250, 255},
      {43, 110, 255},
      {255, 44, 209},
      {45, 255, 45},
      {255, 175, 46},
      {70, 70, 70},
      {251, 251, 251}}},
    {{{255, 255, 74},
      {255, 78, 78},
      {81, 255, 255},
      {84, 159, 255},
      {255, 86, 255},
      {87, 255, 87},
      {255, 235, 88},
      {113, 113, 113},
      {252, 252, 252}}},
    {{{64, 62, 30},
      {73, 25, 25},
      {31, 67, 67},
      {24, 35, 70},
      {74, 24, 61},
      {24, 70, 24},
      {63, 44, 21},
      {49, 49, 49},
      {70, 70, 70}}},
}};
