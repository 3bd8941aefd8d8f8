// TText: a text label on the circuit sheet.
#pragma once

#include <functional>

#include "core/bauteil.h"
#include "core/dialog_seam.h"
#include "core/short_string.h"

namespace telvarin {

struct FontSpec {
  ShortString<31> Name = "Arial";
  int16_t Height = 36;
  uint8_t Style = 0;  // bit 0 bold, 1 italic, 2 underline, 3 strike-out
  Colour Color = 0;
};

// The text label dialog: the text and a font chosen with the system's font
// chooser (which its view opens).
struct LabelDialog : DialogModel {
  std::string_view DialogClass() const override { return "TLabel_Dlg"; }
  void Describe(DialogForm& form) override;
  static Text2 FontButton() { return {"&Schriftart...", "&Font"}; }

  std::string Text;  // Windows-1252; OK keeps the first 50 characters
  FontSpec Font;
};

// The font the label dialog keeps from one use to the next (at first Arial,
// 36, black); a label placed in text mode takes it.
FontSpec& LabelDialogFont();

class TText : public TBauteil {
 public:
  TText();
  const char* ClassName() const override { return "TText"; }

  void Paint(Canvas& canvas) override;
  bool HitTest(Point sheetPoint) const override;
  void MoveBy(int32_t dx, int32_t dy) override;
  void GetBounds(Rect& r) const override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  void EditProperties() override;

  void FillDialog(LabelDialog& dlg) const;
  // OK: the text (at most 50 characters) and the font, an empty font name
  // read as "ARIAL"; the dialog keeps the font; the sheet repaints.
  void ApplyDialog(const LabelDialog& dlg);

  ShortString<50> Text = "Text";
  int16_t Width = 200;
  int16_t Height = 200;
  FontSpec Font;
  int32_t X = 0;
  int32_t Y = 0;
  std::function<void(TText*)> OnNeuZeichnen;
};

}  // namespace telvarin
