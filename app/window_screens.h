// The screens of this machine for FitWindow (app/model/window_fit.h).
#pragma once

#include <QRect>
#include <vector>

#include "app/model/window_fit.h"

namespace telvarin {

// The screens' available areas (without panels and docks), the primary one
// first.
std::vector<WindowRect> AvailableScreens();

// FitWindow on this machine's screens, as a Qt rectangle.
QRect FitToScreens(const WindowRect& wanted, const WindowRect& fallback, int minWidth, int minHeight);

}  // namespace telvarin
