// TSegment: one straight wire piece. Every pin owns a zero-length segment at
// its tip (the pin stub), so that pins and wires form nets alike.
#pragma once

#include <memory>

#include "core/bauteil.h"
#include "core/value.h"

namespace telvarin {

class TIOBauteil;

class TSegment : public TBauteil {
 public:
  TSegment();
  // A straight piece from a to b, its ends ordered.
  static std::unique_ptr<TSegment> Between(Point a, Point b);
  const char* ClassName() const override { return "TSegment"; }

  void Paint(Canvas& canvas) override;
  bool HitTest(Point sheetPoint) const override;
  std::optional<Point> PinEndAt(Point p) const override;
  std::optional<Point> InversionSpotAt(Point p) const override;
  void MoveBy(int32_t dx, int32_t dy) override;
  void GetBounds(Rect& r) const override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;

  bool IsStub() const { return Owner != nullptr; }
  bool IsVertical() const { return X1 == X2; }
  Point Start() const { return {X1, Y1}; }
  Point End() const { return {X2, Y2}; }
  bool HasEndAt(Point p) const { return Start() == p || End() == p; }
  // p lies strictly inside the segment (not on an end).
  bool HasInside(Point p) const;
  // The two join: they share an end point, or an end point of one lies
  // strictly inside the other.
  bool Touches(const TSegment& other) const {
    return other.HasEndAt(Start()) || other.HasEndAt(End()) || other.HasInside(Start()) ||
           other.HasInside(End()) || HasInside(other.Start()) || HasInside(other.End());
  }
  // End points ordered: left to right, or top to bottom.
  void Normalise();

  int32_t X1 = 0, Y1 = 0, X2 = 10, Y2 = 10;
  int32_t NetNumber = 0;
  bool DotAtEnd = false;
  bool DotAtStart = false;
  int32_t DotRadius = 6;
  TIOBauteil* Owner = nullptr;
  bool IsInputStub = false;
  int32_t PinIndex = 0;
  const ValueCell* DriverCell = nullptr;
  bool ShownState = false;
};

}  // namespace telvarin
