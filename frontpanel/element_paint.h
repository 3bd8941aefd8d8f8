// Drawing pieces the element kinds share: 3-D frames, the focus mark, LEDs,
// plastic lamp faces and scales. All through the canvas, in element units.
#pragma once

#include <cstdint>

#include "core/canvas.h"

namespace telvarin {

// A one-pixel 3-D frame just inside r: raised (light top left) or sunken.
void Bevel(Canvas& c, const Rect& r, bool raised);
// The small red triangle in the top-left corner of a focused element.
void FocusMark(Canvas& c);
// An LED in r: circular (shape 0) or rectangular, lit in `colour` or grey.
void PaintLed(Canvas& c, const Rect& r, uint8_t shape, bool lit, Colour colour);
// A plastic lamp face: shape 0 rectangle, 1 circle, 2 half circle,
// 3 triangle, 4 trapezium, 5 diamond; angle in quarter turns (0..3) or
// degrees (90, 180, 270); lit draws a glow, raised the outer border.
void PaintLampFace(Canvas& c, const Rect& r, Colour colour, uint8_t shape, int32_t angle, int32_t border, bool lit);
// Scale ticks about (cx, cy) from radius r0 to r1 (long: r2), as the
// potentiometer draws them: style 1 linear, 2 log upwards, 3 log downwards.
void PaintRoundScale(Canvas& c, Point centre, int r0, int r1, int r2, int32_t style, int32_t divisions,
                     int32_t longStart, int32_t longEvery, Colour colour);
// Whether tick i is long: tick `start` (counting from 1), then every `every`-th.
bool LongTick(int32_t i, int32_t start, int32_t every);
// A colour scaled towards black (f < 1) or white (f > 1).
Colour Shade(Colour c, double f);

}  // namespace telvarin
