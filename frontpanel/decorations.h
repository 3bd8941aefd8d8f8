// The decorations: label, frame, area, picture and scale. They belong to a
// page, not to a component; the page stores them in its decoration list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/picture_file.h"
#include "frontpanel/fp_element.h"

namespace telvarin {

class TDecoration : public TFP_Element {
 public:
  bool IsDecoration() const override { return true; }

 protected:
  // The panel colour beneath, unless the element is transparent.
  void PaintBackground(Canvas& canvas);
};

class TBeschriftung : public TDecoration {
 public:
  static constexpr size_t kMaxText = 60;
  TBeschriftung();
  const char* ClassName() const override { return "TBeschriftung"; }
  void Paint(Canvas& canvas) override;
  void EditProperties() override;
  // Windows-1252; longer texts are cut to kMaxText characters.
  void SetText(std::string_view text) { Text.Set(text.substr(0, kMaxText)); }
  // 0 left, 1 right, 2 centre; other values are ignored.
  void SetAlignment(int32_t a);
  RawText<32> FontName{"Arial"};
  int16_t FontHeight = 12;  // 9 pt
  uint8_t FontStyle = 0;
  Colour FontColour = colours::kBlack;
  int32_t AlignmentStored = 0;  // as stored; applied when 0..2
  int32_t Alignment = 0;        // 0 left, 1 right, 2 centre
  RawText<61> Text{"Text"};

 protected:
  void StoredFields(FieldIO& io) override;
};

class TRahmen : public TDecoration {
 public:
  enum : uint8_t { kBox, kFrame, kTopLine, kBottomLine, kLeftLine, kRightLine };
  enum : uint8_t { kLowered, kRaised };
  TRahmen();
  const char* ClassName() const override { return "TRahmen"; }
  void Paint(Canvas& canvas) override;
  void EditProperties() override;
  uint8_t Shape = kBox, Style = kLowered;

 protected:
  void StoredFields(FieldIO& io) override;
};

class TFlaeche : public TDecoration {
 public:
  enum : uint8_t { kRectangle, kSquare, kRoundRect, kRoundSquare, kEllipse, kCircle };
  static constexpr int16_t kMaxPenWidth = 20;
  TFlaeche();
  const char* ClassName() const override { return "TFlaeche"; }
  void Paint(Canvas& canvas) override;
  void EditProperties() override;
  uint8_t Shape = kRectangle;
  Colour FillColour = colours::kWhite, PenColour = colours::kBlack;
  int16_t PenWidth = 1;  // 0: no outline

 protected:
  void StoredFields(FieldIO& io) override;
};

class TLogo : public TDecoration {
 public:
  static constexpr int32_t kPlaceholderSize = 40;
  static constexpr size_t kMaxPath = 255;
  TLogo();
  const char* ClassName() const override { return "TLogo"; }
  bool GetBisteHSkalierbar() const override { return false; }
  bool GetBisteVSkalierbar() const override { return false; }
  void Paint(Canvas& canvas) override;
  // Edit mode only: the picture file chooser.
  void EditProperties() override;
  // Shows a loaded picture from `path` (Windows-1252) and keeps the path;
  // the element takes the picture's size when it is known.
  void TakePicture(const std::string& path, LoadedPicture picture);
  void ShowPlaceholder();
  bool ShowsPicture() const { return Shown.Data != nullptr; }
  // The file a stored path leads to: the path itself when something is
  // there, else a file of the same name in the current folder (as a full
  // path), else the path as stored (Windows-1252 in and out).
  static std::string ResolvePath(const std::string& stored);
  RawText<256> Path;
  Picture Shown;          // no data: the placeholder
  PictureSize Natural;    // the picture's own size; 0 x 0 when unknown

 protected:
  void StoredFields(FieldIO& io) override;
};

class TSkale : public TDecoration {
 public:
  enum : uint8_t { kRight, kLeft, kTop, kBottom };
  TSkale();
  const char* ClassName() const override { return "TSkale"; }
  void Paint(Canvas& canvas) override;
  void EditProperties() override;
  // Each limited to 1..100.
  void SetSKTeile(int32_t n);
  void SetSKGrossSchritt(int32_t n);
  void SetSKGrossStart(int32_t n);
  // Tick k (0 .. SKTeile) along the scale's length.
  int32_t TickPosition(int32_t k) const;
  bool IsLongTick(int32_t k) const;
  int16_t SKTeile = 20, SKGrossStart = 1, SKGrossSchritt = 5;
  uint8_t SKOrientierung = kTop;

 protected:
  void StoredFields(FieldIO& io) override;
};

}  // namespace telvarin
