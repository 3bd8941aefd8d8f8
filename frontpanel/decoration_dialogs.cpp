/*
 * Edit dialogs for panel decorations: labels, frames, areas, scales and pictures. Each constructor
 * copies the element's values into dialog fields, pulling stored values into the ranges the
 * controls accept. Describe binds controls to those fields and adds a preview that paints a copy
 * of the element through PaintLook, so the element stays untouched until Apply. Apply calls the
 * base Apply first, then writes the fields back with the same clamping the preview uses. The
 * picture dialog instead loads a file in Choose and hands the result to the element on Apply. The
 * RunDecorationDialog overloads pick the dialog by element type.
 */
#include "frontpanel/decoration_dialogs.h"

#include <algorithm>
#include <utility>

#include "core/encoding.h"
#include "core/language.h"
#include "frontpanel/element_dialogs.h"
#include "frontpanel/fp_designer.h"

namespace telvarin {

namespace {

// Shared caption for every preview box.
const Text2 kPreview{"Vorschau", "Preview"};

// The preview box: the element's size, but never larger than a dialog can show.
Point PreviewBox(const TFP_Element& e) { return {std::clamp(e.Width, 20, 300), std::clamp(e.Height, 20, 200)}; }

}  // namespace

// ---- label ------------------------------------------------------------------------------

LabelDecorationDialog::LabelDecorationDialog(TBeschriftung& e)
    : DecorationDialog(e),
      Text(e.Text.Get()),
      FontColour(e.FontColour),
      Alignment(e.Alignment),
      Transparent(e.GetBisteTransparent()),
      e_(e) {
  // The element's three font attributes are gathered into one Font value for the font button.
  Font.Name = e.FontName.Get();
  Font.Height = e.FontHeight;
  Font.Style = e.FontStyle;
}

// The text edit is limited to kMaxText and takes focus. The font colour swatch shares the font
// group, and the alignment index follows the radio order: left 0, right 1, centre 2.
void LabelDecorationDialog::Describe(DialogForm& form) {
  form.Caption = {"Beschriftung", "Label"};
  const Text2 text{"Text", "Text"};
  form.Edit(text, {}, Text, static_cast<int32_t>(TBeschriftung::kMaxText)).Focus = true;
  const Text2 font{"Schrift", "Font"};
  form.FontButton(font, {}, Font);
  form.Swatch(font, {"Schriftfarbe:", "Font colour:"}, FontColour);
  form.Radio({"Ausrichtung", "Alignment"}, Alignment, {{"&Links", "&Left"}, {"&Rechts", "&Right"}, {"&Mitte", "&Centre"}});
  // The label lies on the panel's colour unless transparent.
  form.Check({"Hintergrund", "Background"}, {"Transparent", "Transparent"}, Transparent);
  form.Preview(kPreview, PreviewBox(e_), [this](Canvas& c, int32_t) { return PaintPreview(c); });
  DecorationDialog::Describe(form);
}

// Only the painted copy receives the pending values. The font height is clamped to 1..32767 to fit
// int16_t, so 40000 previews as 32767.
Point LabelDecorationDialog::PaintPreview(Canvas& c) const {
  return PaintLook<TBeschriftung>(c, e_, [this](TBeschriftung& look) {
    look.SetText(Text);
    look.FontName.Set(Font.Name);
    look.FontHeight = static_cast<int16_t>(std::clamp(Font.Height, 1, 32767));
    look.FontStyle = Font.Style;
    look.FontColour = FontColour;
    look.SetAlignment(Alignment);
    look.SetBisteTransparent(Transparent);
  });
}

// Uses the same mapping as PaintPreview, so the result matches the preview.
void LabelDecorationDialog::Apply() {
  DecorationDialog::Apply();
  e_.SetText(Text);
  e_.FontName.Set(Font.Name);
  e_.FontHeight = static_cast<int16_t>(std::clamp(Font.Height, 1, 32767));
  e_.FontStyle = Font.Style;
  e_.FontColour = FontColour;
  e_.SetAlignment(Alignment);
  e_.SetBisteTransparent(Transparent);
}

// ---- frame ------------------------------------------------------------------------------

FrameDialog::FrameDialog(TRahmen& e)
    : DecorationDialog(e), Shape(std::min<int32_t>(e.Shape, TRahmen::kRightLine)), Style(e.Style == TRahmen::kRaised),
      e_(e) {}

// The constructor caps a stored shape at kRightLine, so an out-of-range value shows as the last
// option. Style is 1 only for kRaised; radio index 0 is Lowered and 1 is Raised.
void FrameDialog::Describe(DialogForm& form) {
  form.Caption = {"Rahmen", "Frame"};
  form.Radio({"Form", "Shape"}, Shape,
             {{"Box", "Box"},
              {"Rahmen", "Frame"},
              {"Linie oben", "Top line"},
              {"Linie unten", "Bottom line"},
              {"Linie links", "Left line"},
              {"Linie rechts", "Right line"}});
  form.Radio({"Stil", "Style"}, Style, {{"Tief", "Lowered"}, {"Hoch", "Raised"}});
  form.Preview(kPreview, PreviewBox(e_), [this](Canvas& c, int32_t) {
    return PaintLook<TRahmen>(c, e_, [this](TRahmen& look) {
      look.Shape = static_cast<uint8_t>(std::clamp(Shape, 0, 5));
      look.Style = static_cast<uint8_t>(std::clamp(Style, 0, 1));
    });
  });
  DecorationDialog::Describe(form);
}

void FrameDialog::Apply() {
  DecorationDialog::Apply();
  // Applied values are held to the named ranges whatever the radio indices hold.
  e_.Shape = static_cast<uint8_t>(std::clamp<int32_t>(Shape, TRahmen::kBox, TRahmen::kRightLine));
  e_.Style = static_cast<uint8_t>(std::clamp<int32_t>(Style, TRahmen::kLowered, TRahmen::kRaised));
}

// ---- area -------------------------------------------------------------------------------

AreaDialog::AreaDialog(TFlaeche& e)
    : DecorationDialog(e),
      Shape(std::min<int32_t>(e.Shape, TFlaeche::kCircle)),
      PenWidth(std::clamp<int32_t>(e.PenWidth, 0, TFlaeche::kMaxPenWidth)),
      FillColour(e.FillColour),
      PenColour(e.PenColour),
      e_(e) {}

// The constructor caps the stored shape at kCircle and clamps the pen width to 0..kMaxPenWidth,
// the same range as the spin, so the controls open in range.
void AreaDialog::Describe(DialogForm& form) {
  form.Caption = {"Fläche", "Shape"};
  form.Radio({"Form", "Shape"}, Shape,
             {{"Rechteck", "Rectangle"},
              {"Quadrat", "Square"},
              {"Rechteck, abgerundet", "Rounded rectangle"},
              {"Quadrat, abgerundet", "Rounded square"},
              {"Ellipse", "Ellipse"},
              {"Kreis", "Circle"}});
  const Text2 colours{"Farben", "Colours"};
  form.Swatch(colours, {"Füllfarbe:", "Fill colour:"}, FillColour);
  form.Swatch(colours, {"Linienfarbe:", "Line colour:"}, PenColour);
  form.Spin(colours, {"Linienstärke:", "Line width:"}, PenWidth, 0, TFlaeche::kMaxPenWidth);
  form.Preview(kPreview, PreviewBox(e_), [this](Canvas& c, int32_t) {
    return PaintLook<TFlaeche>(c, e_, [this](TFlaeche& look) {
      look.Shape = static_cast<uint8_t>(std::clamp(Shape, 0, 5));
      look.FillColour = FillColour;
      look.PenColour = PenColour;
      look.PenWidth = static_cast<int16_t>(std::clamp<int32_t>(PenWidth, 0, TFlaeche::kMaxPenWidth));
    });
  });
  DecorationDialog::Describe(form);
}

void AreaDialog::Apply() {
  DecorationDialog::Apply();
  e_.Shape = static_cast<uint8_t>(std::clamp<int32_t>(Shape, TFlaeche::kRectangle, TFlaeche::kCircle));
  e_.FillColour = FillColour;
  e_.PenColour = PenColour;
  e_.PenWidth = static_cast<int16_t>(std::clamp<int32_t>(PenWidth, 0, TFlaeche::kMaxPenWidth));
}

// ---- scale ------------------------------------------------------------------------------

ScaleDecorationDialog::ScaleDecorationDialog(TSkale& e)
    : DecorationDialog(e),
      Divisions(std::clamp<int32_t>(e.SKTeile, 1, 100)),
      LongEvery(std::clamp<int32_t>(e.SKGrossSchritt, 1, 100)),
      LongStart(std::clamp<int32_t>(e.SKGrossStart, 1, 100)),
      Orientation(std::min<int32_t>(e.SKOrientierung, TSkale::kBottom)),
      e_(e) {}

// The constructor clamps all three counts to 1..100, matching the spins. Orientation follows the
// radio order: right, left, top, bottom.
void ScaleDecorationDialog::Describe(DialogForm& form) {
  form.Caption = {"Skale", "Scale"};
  const Text2 ticks{"Skalenteilung", "Divisions"};
  form.Spin(ticks, {"Skalenteile:", "Divisions:"}, Divisions, 1, 100);
  form.Spin(ticks, {"Skalenteile zwischen großen Skalenstrichen:", "Divisions between long ticks:"}, LongEvery, 1, 100);
  form.Spin(ticks, {"Große Skalenstriche beginnen bei Skalenstrich:", "Long ticks start at tick:"}, LongStart, 1, 100);
  form.Radio({"Orientierung", "Orientation"}, Orientation,
             {{"&rechts", "&right"}, {"&links", "&left"}, {"&oben", "&top"}, {"&unten", "&bottom"}});
  form.Preview(kPreview, PreviewBox(e_), [this](Canvas& c, int32_t) {
    return PaintLook<TSkale>(c, e_, [this](TSkale& look) {
      look.SetSKTeile(Divisions);
      look.SetSKGrossSchritt(LongEvery);
      look.SetSKGrossStart(LongStart);
      look.SKOrientierung = static_cast<uint8_t>(std::clamp(Orientation, 0, 3));
    });
  });
  DecorationDialog::Describe(form);
}

// The counts go through the element's setters; orientation is held between kRight and kBottom.
void ScaleDecorationDialog::Apply() {
  DecorationDialog::Apply();
  e_.SetSKTeile(Divisions);
  e_.SetSKGrossSchritt(LongEvery);
  e_.SetSKGrossStart(LongStart);
  e_.SKOrientierung = static_cast<uint8_t>(std::clamp<int32_t>(Orientation, TSkale::kRight, TSkale::kBottom));
}

// ---- picture ----------------------------------------------------------------------------

PictureFileDialog::PictureFileDialog(TLogo& e) : Path(e.Path.Get()), e_(e) {}

// Only the caption is set; the picture is picked through Filter and Choose.
void PictureFileDialog::Describe(DialogForm& form) { form.Caption = {"Bild laden", "Load picture"}; }

// Each filter is a description|pattern pair, with pairs joined by |; the last pair accepts every
// file.
Text2 PictureFileDialog::Filter() {
  return {"Bitmaps|*.BMP|Bilder|*.BMP;*.ICO;*.GIF;*.PNG;*.JPG;*.JPEG|Alle Dateien|*.*",
          "Bitmaps|*.BMP|Pictures|*.BMP;*.ICO;*.GIF;*.PNG;*.JPG;*.JPEG|All files|*.*"};
}

// Problem is cleared on each call. The length is checked before loading, and the file is opened
// via a CP1252-to-UTF-8 conversion while Path keeps the unconverted text. On failure, Path and any
// earlier chosen picture stay as they were.
bool PictureFileDialog::Choose(const std::string& path) {
  Problem.clear();
  if (path.size() > TLogo::kMaxPath) {
    Problem = Tr("Der Pfad ist zu lang (höchstens 255 Zeichen).", "The path is too long (255 characters at most).");
    return false;
  }
  LoadedPicture loaded = LoadPictureFile(Cp1252ToUtf8(path));
  if (!loaded.Pic.Data) {
    Problem = loaded.Problem;
    return false;
  }
  Path = path;
  chosen_ = std::move(loaded);
  return true;
}

// Without a successfully chosen picture, the element is left unchanged.
void PictureFileDialog::Apply() {
  if (chosen_.Pic.Data) e_.TakePicture(Path, std::move(chosen_));
}

// ---- opening ----------------------------------------------------------------------------

bool RunDecorationDialog(TBeschriftung& e) { return RunDialogFor<LabelDecorationDialog>(e); }
// Each overload opens the dialog class for its element type and returns RunDialogFor's result.
bool RunDecorationDialog(TRahmen& e) { return RunDialogFor<FrameDialog>(e); }
bool RunDecorationDialog(TFlaeche& e) { return RunDialogFor<AreaDialog>(e); }
bool RunDecorationDialog(TLogo& e) { return RunDialogFor<PictureFileDialog>(e); }
bool RunDecorationDialog(TSkale& e) { return RunDialogFor<ScaleDecorationDialog>(e); }

}  // namespace telvarin
