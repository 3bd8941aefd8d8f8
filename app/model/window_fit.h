// Where a window goes whose place and size come from a file (the settings
// file, a project's front panel record): what a file says is not trusted
// to fit the screens this machine has now, or to be sane at all.
#pragma once

#include <vector>

namespace telvarin {

struct WindowRect {
  int X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const WindowRect&) const = default;
};

// The rectangle to give a window that wants `wanted`, on screens whose
// available areas are `screens` (the first is the primary one):
// - sizes below the minimum are raised to it;
// - kept when the screens cover it wholly (it may span two of them);
// - when it lies partly off the screens: on the screen it overlaps most,
//   shrunk to that screen where larger and moved just far enough onto it;
// - `fallback` (fitted alike, onto the primary screen when it lies on
//   none) when it has no area or lies on no screen.
// Coordinates and sizes may be anything an int holds.
WindowRect FitWindow(const WindowRect& wanted, const std::vector<WindowRect>& screens, const WindowRect& fallback,
                     int minWidth, int minHeight);

}  // namespace telvarin
