// TBauteil: any object that can stand on a circuit sheet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/canvas.h"
#include "core/geometry.h"
#include "core/stream.h"

namespace telvarin {

class TPlatine;

// Values of TBauteil::Kind, stored in the file.
enum : uint8_t {
  kKindText = 0,
  kKindPinned = 1,
  kKindSegment = 2,
  kKindMacro = 3,
  kKindComponent = 4,
};

class TBauteil {
 public:
  TBauteil() = default;
  TBauteil(const TBauteil&) = delete;
  TBauteil& operator=(const TBauteil&) = delete;
  virtual ~TBauteil() = default;

  // The name the class is registered and stored under.
  virtual const char* ClassName() const { return "TBauteil"; }

  // Virtual operations in the order every subclass sees them.
  virtual void Paint(Canvas& canvas) {}
  virtual void SetSelected(bool value) { Selected = value; }
  virtual bool GetSelected() const { return Selected; }
  virtual bool HitTest(Point sheetPoint) const { return false; }
  virtual std::optional<Point> PinEndAt(Point p) const { return std::nullopt; }
  virtual std::optional<Point> InversionSpotAt(Point p) const { return std::nullopt; }
  virtual void MoveBy(int32_t dx, int32_t dy) {}
  virtual void GetBounds(Rect& r) const {}
  virtual void SaveData(TWriter& w) const;
  virtual void LoadData(TReader& r, int version);
  virtual void TimerTick() {}
  virtual void EditProperties() {}

  // The fields, packed so that a pinned object's hot data (declared first
  // in TIOBauteil) still falls into the object's first cache line.
  const void* PaletteHandle = nullptr;
  int32_t PinStep = 20;
  int32_t HelpContext = 0;
  uint8_t Kind = kKindText;
  bool Selected = false;
  bool HasPins = false;
  bool IsMacro = false;
  bool IsMacroPin = false;
  bool WantsTimer = false;
  bool HasPropertiesDialog = false;
  bool ShowLineState = false;
  bool ShowPinStatus = false;
  bool LineStateDirty = false;
  bool PinStatusDirty = false;
  bool Monochrome = false;
  bool IsHardware = false;
};

}  // namespace telvarin
