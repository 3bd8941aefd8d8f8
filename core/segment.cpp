/*
 * Implements the straight wire piece: making it with ordered ends, the geometric tests that decide
 * whether two segments join, painting, hit and pin tests, moving, and its stream record. A segment
 * with an Owner is a pin stub: it is never painted and is the only kind that answers pin and
 * inversion-spot tests. The record is the base record, the four coordinates, then the two dot
 * flags, read back in the same order with the coordinates clamped.
 */
#include "core/segment.h"

#include <algorithm>
#include <utility>

#include "core/iobt.h"

namespace telvarin {

TSegment::TSegment() { Kind = kKindSegment; }

std::unique_ptr<TSegment> TSegment::Between(Point a, Point b) {
  auto s = std::make_unique<TSegment>();
  s->X1 = a.X;
  s->Y1 = a.Y;
  s->X2 = b.X;
  s->Y2 = b.Y;
  // Orders the ends so that Start is the left or top end; Between({40,0},{0,0}) gives X1 = 0, X2 =
  // 40, which keeps the bounds rectangle ordered.
  s->Normalise();
  return s;
}

bool TSegment::HasInside(Point p) const {
  // A stub has X1 == X2, so it takes this branch, and with both ends equal no point lies strictly
  // inside it.
  if (IsVertical()) {
    const auto [lo, hi] = std::minmax(Y1, Y2);
    // Ends are excluded: on a vertical piece from (20,0) to (20,40), (20,20) is inside but (20,40)
    // is not, since end-on-end contact is HasEndAt's case.
    return p.X == X1 && p.Y > lo && p.Y < hi;
  }
  if (Y1 == Y2) {
    const auto [lo, hi] = std::minmax(X1, X2);
    return p.Y == Y1 && p.X > lo && p.X < hi;
  }
  return false;  // the editor draws no slanted wires
}

void TSegment::Normalise() {
  // Both coordinates are swapped together so the piece covers the same points; slanted and
  // zero-length pieces are left as they are.
  if ((Y1 == Y2 && X2 < X1) || (X1 == X2 && Y2 < Y1)) {
    std::swap(X1, X2);
    std::swap(Y1, Y2);
  }
}

void TSegment::Paint(Canvas& canvas) {
  if (IsStub()) return;
  const Colour red = Rgb(255, 0, 0);
  // Red when selected, or when line states are shown and this piece's shown state is on; black
  // otherwise.
  const Colour c = (Selected || (ShowLineState && ShownState)) ? red : Rgb(0, 0, 0);
  canvas.SetPen(c, 3);
  canvas.Line(Start(), End());
  canvas.SetPen(c, 1);
  canvas.SetBrush(c);
  auto dot = [&](Point p) {
    // The dot's box runs from p − DotRadius to p + DotRadius + 1 on each axis, centred on the end
    // point.
    canvas.Ellipse(Rect{p.X - DotRadius, p.Y - DotRadius, p.X + DotRadius + 1, p.Y + DotRadius + 1});
  };
  if (DotAtStart) dot(Start());
  if (DotAtEnd) dot(End());
}

void TSegment::GetBounds(Rect& r) const {
  r = Rect{X1, Y1, X2, Y2};
  // The margin gives a horizontal or vertical piece, whose rectangle has no height or no width, a
  // band that can be hit, and takes in the junction dots.
  r.Inflate(DotRadius + 2);
}

bool TSegment::HitTest(Point p) const {
  Rect r;
  GetBounds(r);
  // The test is the whole bounding box, so it also accepts points beside the piece near its ends.
  return r.Contains(p);
}

std::optional<Point> TSegment::PinEndAt(Point p) const {
  if (!IsStub()) return std::nullopt;
  // A 20 × 20 square around the stub's tip, left and top inclusive: a stub at (100,60) answers for
  // X from 90 to 109.
  if (p.X >= X1 - 10 && p.X < X1 + 10 && p.Y >= Y1 - 10 && p.Y < Y1 + 10) return Start();
  return std::nullopt;
}

std::optional<Point> TSegment::InversionSpotAt(Point p) const {
  // Only the pins of components can be inverted; macros and macro pins cannot.
  if (!IsStub() || Owner->Kind != kKindComponent || Owner->IsMacroPin) return std::nullopt;
  // The spot sits on the body's left edge for an input stub of an unrotated owner or an output
  // stub of a rotated one, and on the right edge otherwise.
  const bool leftEdge = IsInputStub != Owner->Rotated;
  const Point spot{leftEdge ? Owner->BodyRect.Left : Owner->BodyRect.Right, Y1};
  if (p.X >= spot.X - 10 && p.X < spot.X + 10 && p.Y >= spot.Y - 10 && p.Y < spot.Y + 10) return spot;
  return std::nullopt;
}

void TSegment::MoveBy(int32_t dx, int32_t dy) {
  X1 += dx;
  X2 += dx;
  Y1 += dy;
  Y2 += dy;
}

void TSegment::SaveData(TWriter& w) const {
  TBauteil::SaveData(w);
  w.WriteInteger(X1);
  w.WriteInteger(Y1);
  w.WriteInteger(X2);
  w.WriteInteger(Y2);
  w.WriteBoolean(DotAtStart);
  w.WriteBoolean(DotAtEnd);
}

void TSegment::LoadData(TReader& r, int version) {
  TBauteil::LoadData(r, version);
  LoadWarnings& warn = r.Warnings();
  // Each coordinate is kept within ±kMaxCoordinate; a value outside is clamped and noted as a
  // warning under the field's name.
  X1 = warn.Clamped(r.ReadInteger(), -kMaxCoordinate, kMaxCoordinate, "X1");
  Y1 = warn.Clamped(r.ReadInteger(), -kMaxCoordinate, kMaxCoordinate, "Y1");
  X2 = warn.Clamped(r.ReadInteger(), -kMaxCoordinate, kMaxCoordinate, "X2");
  Y2 = warn.Clamped(r.ReadInteger(), -kMaxCoordinate, kMaxCoordinate, "Y2");
  DotAtStart = r.ReadBoolean();
  DotAtEnd = r.ReadBoolean();
}

}  // namespace telvarin
