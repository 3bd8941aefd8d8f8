#include "core/text.h"

#include "core/encoding.h"

namespace telvarin {

TText::TText() {
  Kind = kKindText;
  HasPropertiesDialog = true;
  HelpContext = 9000;
}

void TText::Paint(Canvas& canvas) {
  // The label's text and font name are kept in the files' code page.
  const std::string text = Cp1252ToUtf8(Text.str());
  canvas.SetFont(Cp1252ToUtf8(Font.Name.str()), Font.Height, Font.Style);
  canvas.SetBrush(0, true);
  Width = static_cast<int16_t>(canvas.TextWidth(text) + 30);
  Height = static_cast<int16_t>(canvas.TextHeight(text));
  const Colour red = Rgb(255, 0, 0);
  if (Selected && !Monochrome) {
    canvas.SetPen(red, 2);
    canvas.Rectangle(Rect{X + 2, Y + 2, X + Width - 2, Y + Height - 2});
  }
  canvas.SetTextColour(Selected && !Monochrome ? red : Font.Color);
  canvas.Text(Point{X + 10, Y}, text);
}

void LabelDialog::Describe(DialogForm& form) {
  form.Caption = {"Beschriftung", "Label"};
  form.Edit("Text", "Bezeichner", Text).Focus = true;
}

FontSpec& LabelDialogFont() {
  static FontSpec font;
  return font;
}

// The dialog opens on the label's own font, so that changing only the text
// keeps the font the label has.
void TText::FillDialog(LabelDialog& dlg) const {
  dlg.Text = Text.str();
  dlg.Font = Font;
}

void TText::ApplyDialog(const LabelDialog& dlg) {
  Text = dlg.Text;  // the short string keeps the first 50
  Font = dlg.Font;
  if (Font.Name.empty()) Font.Name = "ARIAL";
  LabelDialogFont() = Font;
  if (OnNeuZeichnen) OnNeuZeichnen(this);
}

void TText::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  LabelDialog dlg;
  dlg.ComponentHelp = HelpContext;
  FillDialog(dlg);
  if (host->Execute(dlg)) ApplyDialog(dlg);
}

void TText::GetBounds(Rect& r) const { r = Rect{X, Y, X + Width, Y + Height}; }

bool TText::HitTest(Point p) const {
  Rect r;
  GetBounds(r);
  return r.Contains(p);
}

void TText::MoveBy(int32_t dx, int32_t dy) {
  X += dx;
  Y += dy;
}

// The label is stored as fixed raw blocks after the base record.
void TText::SaveData(TWriter& w) const {
  TBauteil::SaveData(w);
  w.WriteShortString(Font.Name);
  w.WriteInt16Raw(Font.Height);
  w.WriteByte(Font.Style);
  w.WriteInt32Raw(static_cast<int32_t>(Font.Color));
  w.WriteInt16Raw(static_cast<int16_t>(X));
  w.WriteInt16Raw(static_cast<int16_t>(Y));
  w.WriteShortString(Text);
}

void TText::LoadData(TReader& r, int version) {
  TBauteil::LoadData(r, version);
  Font.Name = r.ReadShortString<31>();
  Font.Height = r.ReadInt16Raw();
  Font.Style = r.ReadByte();
  Font.Color = static_cast<Colour>(r.ReadInt32Raw());
  X = r.ReadInt16Raw();
  Y = r.ReadInt16Raw();
  Text = r.ReadShortString<50>();
}

}  // namespace telvarin
