/*
 * Implements the properties dialogs of the component elements as models. Each dialog's constructor
 * copies the element's values into public fields. Describe lays those fields out on a DialogForm
 * as controls bound to them by reference. Apply writes them back, clamped to the ranges the
 * element's fields hold. ElementDialog carries the hint text and the run-time-editable flag: every
 * Describe adds their controls through ElementDialog::Describe, and every Apply begins with
 * ElementDialog::Apply. Previews paint a scratch element set up from the dialog's current values,
 * so nothing reaches the real element before OK. RunElementDialog pairs each element type with its
 * dialog through RunDialogFor.
 */
#include "frontpanel/element_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "core/clock_service.h"
#include "core/encoding.h"
#include "core/folders.h"
#include "core/system_formats.h"
#include "frontpanel/fp_designer.h"
#include "frontpanel/number_format.h"

namespace telvarin {

namespace {

// Caption of the group that holds the hint edit. Describe uses it only while ShowHint is set;
// otherwise the run-time check box goes into an unnamed group.
const Text2 kHintGroup{"Hinweistext", "Hint"};

// Clamps before narrowing, so the cast to int16_t cannot wrap. For example, To16(40000, 1, 200)
// gives 200 and To16(-5, 0, 100) gives 0. Every caller passes bounds inside the 16-bit range.
int16_t To16(int32_t v, int32_t lo, int32_t hi) { return static_cast<int16_t>(std::clamp(v, lo, hi)); }

// Used as a group caption and, in the meter dialog, also as the title of its colours page.
const Text2 kColoursGroup{"Farben", "Colours"};
// Serves as the group caption in DescribeScale and as the page title the potentiometer and slider
// dialogs open with OnPage.
const Text2 kScaleGroup{"Skale", "Scale"};

// The scale group the potentiometer and the slider share.
void DescribeScale(DialogForm& form, int32_t& style, int32_t& divisions, int32_t& every, int32_t& start,
                   Colour& colour) {
  // The combo has no label of its own. Its four entries give indices 0..3, the same range
  // TakeScale clamps the style to.
  form.Combo(kScaleGroup, {}, style,
             {{"Keine Skale", "No scale"}, {"Skale mit linearer Teilung", "Linear scale"},
              {"Logarithmische Teilung (aufwärts)", "Logarithmic (upwards)"},
              {"Logarithmische Teilung (abwärts)", "Logarithmic (downwards)"}});
  // The three spin ranges of 1..100 here match the clamps in TakeScale, so a value the spin allows
  // is never changed on Apply.
  form.Spin(kScaleGroup, {"Skalenteile:", "Divisions:"}, divisions, 1, 100);
  form.Spin(kScaleGroup, {"Skalenteile zwichen großen Skalenstrichen:", "Divisions between long ticks:"}, every, 1, 100);
  form.Spin(kScaleGroup, {"Große Skalenstriche  beginnen bei Skalenstrich:", "Long ticks start at tick:"}, start, 1, 100);
  form.Swatch(kScaleGroup, {"Skalenfarbe:", "Scale colour:"}, colour);
}

// The scale's counts as a potentiometer or slider keeps them.
template <typename Element>
void TakeScale(Element& e, int32_t style, int32_t divisions, int32_t every, int32_t start) {
  // Each count is clamped first and then cast to the type of the element's own field, found with
  // decltype. That lets one template serve both the potentiometer and the slider, and the
  // narrowing never overflows.
  e.ScaleStyle = static_cast<decltype(e.ScaleStyle)>(std::clamp(style, 0, 3));
  e.ScaleDivisions = static_cast<decltype(e.ScaleDivisions)>(std::clamp(divisions, 1, 100));
  e.LongTickEvery = static_cast<decltype(e.LongTickEvery)>(std::clamp(every, 1, 100));
  e.LongTickStart = static_cast<decltype(e.LongTickStart)>(std::clamp(start, 1, 100));
}
// Shared by the dialogs that have a font button: the numeric display and both ASCII text fields.
const Text2 kFontGroup{"Schrift", "Font"};
const Text2 kFontColour{"Schriftfarbe:", "Font colour:"};

// Packs an element's separate name, height and style fields into the one FontChoice that a
// FontButton edits. Each Apply splits it back into the element's fields.
FontChoice FontOf(const std::string& name, int32_t height, uint8_t style) {
  FontChoice f;
  f.Name = name;
  f.Height = height;
  f.Style = style;
  return f;
}

// The plastic lamp's colour list and its values.
const std::vector<Text2>& LampColourNames() {
  // The names pair with LampColourValues index by index: entry i of the combo shows names[i] and
  // stores values[i]. Both lists must keep the same length and order.
  static const std::vector<Text2> names{{"grau", "grey"},  {"rot", "red"},   {"grün", "green"},    {"gelb", "yellow"},
                                        {"blau", "blue"},  {"rosa", "pink"}, {"türkis", "turquoise"}, {"weiß", "white"}};
  return names;
}
const std::vector<Text2>& LampShapeNames() {
  // Six shapes, indices 0..5: the range the switch and the plastic lamp clamp their shape to.
  static const std::vector<Text2> names{{"Rechteck", "Rectangle"}, {"Kreis", "Circle"},   {"Halbkreis", "Half circle"},
                                        {"Dreieck", "Triangle"},   {"Trapez", "Trapezium"}, {"Raute", "Diamond"}};
  return names;
}

// Stored as int32_t because the combo's Values list holds plain integers. The field bound to the
// combo therefore holds the colour itself, not its position in the list.
const std::vector<int32_t>& LampColourValues() {
  static const std::vector<int32_t> values{
      static_cast<int32_t>(Rgb(192, 192, 192)), static_cast<int32_t>(Rgb(255, 0, 0)),
      static_cast<int32_t>(Rgb(0, 255, 0)),     static_cast<int32_t>(Rgb(255, 255, 0)),
      static_cast<int32_t>(Rgb(0, 0, 255)),     static_cast<int32_t>(Rgb(255, 128, 192)),
      static_cast<int32_t>(Rgb(0, 255, 255)),   static_cast<int32_t>(Rgb(255, 255, 255))};
  return values;
}

}  // namespace

// The text a double-valued edit starts with. Apply reads such text back with ParseTypedNumber.
std::string NumberText(double v) { return GeneralNumber(v, 15); }

// Copies the element's hint and run-time flag. The element reference is kept so that Apply and
// EditMode can reach the element later.
ElementDialog::ElementDialog(TFP_Element& e)
    : Hint(e.Hint), RuntimeEditable(e.RuntimeEditable), element_(e) {
  // Run-time editing is switched in edit mode only.
  ShowRuntimeEditable = EditMode();
}

// An element that belongs to no design counts as being in edit mode. The scratch elements built
// for previews are one such case.
bool ElementDialog::EditMode() const { return !element_.OwnerDesign || element_.OwnerDesign->isEditing; }

// When the hint is hidden, group is an empty Text2, so the run-time check box is placed without a
// group caption.
void ElementDialog::Describe(DialogForm& form) {
  const Text2 group = ShowHint ? kHintGroup : Text2{};
  if (ShowHint) form.Edit(group, {}, Hint);
  if (ShowRuntimeEditable)
    form.Check(group, {"Eigenschaften zur Laufzeit einstellbar", "Properties adjustable during run-time"},
               RuntimeEditable);
}

// The element's RuntimeEditable is written only when its check box was shown. A dialog opened
// outside edit mode, or one that hides the box, leaves the element's flag as it was.
void ElementDialog::Apply() {
  element_.Hint = Hint;
  if (ShowRuntimeEditable) element_.RuntimeEditable = RuntimeEditable;
}

// ---- switch --------------------------------------------------------------------------

SchalterDialog::SchalterDialog(TSchalter& e)
    : ElementDialog(e), Style(e.Style), Farbe(e.Farbe), Typ(e.Typ), Rotation(e.Rotation),
      LampColourValue(static_cast<int32_t>(e.LampColour)), LampBorder(std::clamp(e.LampBorder, 2, 8)),
      LampShape(e.LampShape), LampAngleIndex(e.LampAngle / 90 % 4), GradientStyle(e.GradientStyle),
      TextEffect(e.TextEffect), DefaultOn(e.DefaultOn), Transparent(e.GetBisteTransparent()),
      Caption(e.ButtonCaption), BeginColour(e.BeginColour), EndColour(e.EndColour), FontColour(e.FontColour),
      Font(FontOf(e.FontName.Get(), e.FontHeight, e.FontStyle)), OnImage(e.OnImage), OffImage(e.OffImage), e_(e) {
  // The switch dialog never shows the run-time check box, so its Apply leaves that flag alone. The
  // list above reduces the stored angle to an index in 0..3 (270 gives 3, 450 gives 1) and clamps
  // the border to 2..8.
  ShowRuntimeEditable = false;
}

// The controls of each appearance are grouped behind ShowWhile(Style, n): only the group of the
// style now chosen is shown. ShowAlways ends this, so the default radio and the shared hint
// controls appear for every style.
void SchalterDialog::Describe(DialogForm& form) {
  form.Caption = {"Schalter / Taster", "Switch / Push button"};
  // The style index runs 0..3, matching the clamp in ApplyLook. Value 2 (user-defined bitmap) is
  // the only style for which the transparent flag is applied.
  form.Combo({"Darstellung", "Appearance"}, {}, Style,
             {{"Schalter / Taster", "Switch / push button"}, {"Schaltfläche", "Button"},
              {"Benutzerdefinierte Bitmap", "User-defined bitmap"}, {"Plastiklampenschalter", "Plastic lamp switch"}});
  // One preview lambda is shared by all four style groups. The tick it passes lets PaintPreview
  // alternate between the on and off look.
  auto preview = [this](Canvas& c, int32_t tick) { return PaintPreview(c, tick); };
  // Each style shows its own group while it is chosen.
  form.ShowWhile(Style, 0);
  const Text2 props{"Eigenschaften", "Properties"};
  // Eleven switch types give indices 0..10, the range ApplyLook clamps Typ to.
  form.Combo(props, {"Typ:", "Type:"}, Typ,
             {"Kippschalter I", "Druckschalter", "Wippschalter", "Drehschalter I", "Kippschalter II",
              "Wippschalter ein/aus", "Wippschalter einfach", "Wippschalter mit Beleuchtung I",
              "Wippschalter mit Beleuchtung II", "Drehschalter II", "Drucktaster"});
  // Five colours, indices 0..4, as clamped in ApplyLook.
  form.Combo(props, {"Farbe:", "Colour:"}, Farbe, {{"schwarz/weiß", "black/white"}, {"grün", "green"},
                                                  {"gelb", "yellow"}, {"rot", "red"}, {"blau", "blue"}});
  form.Preview(props, {110, 80}, preview, 700);
  // Adding 3 modulo 4 turns one quarter backwards without going negative: rotation 0 becomes 3,
  // and 2 becomes 1.
  form.Button(props, {"&Links drehen", "Turn &left"}, [this] { Rotation = (Rotation + 3) % 4; });
  form.Button(props, {"&Rechts drehen", "Turn &right"}, [this] { Rotation = (Rotation + 1) % 4; });
  form.ShowWhile(Style, 1);
  const Text2 gradient{"Farbverlauf", "Gradient"};
  form.Swatch(gradient, {"von:", "from:"}, BeginColour);
  form.Swatch(gradient, {"bis:", "to:"}, EndColour);
  // Indices 0..1, as clamped in ApplyLook.
  form.Radio(gradient, GradientStyle, {{"&Horizontal", "&Horizontal"}, {"&Vertikal", "&Vertical"}});
  const Text2 caption{"Beschriftung", "Caption"};
  // The caption edit accepts at most 255 characters.
  form.Edit(caption, {}, Caption, 255);
  form.FontButton(caption, {}, Font);
  form.Swatch(caption, kFontColour, FontColour);
  const Text2 effect{"Texteffekt", "Text effect"};
  // Indices 0..2, as clamped in ApplyLook.
  form.Radio(effect, TextEffect, {{"&kein", "&none"}, {"&raised", "&raised"}, {"&lowered", "&lowered"}});
  form.Preview(effect, {150, 80}, preview);
  form.ShowWhile(Style, 2);
  const Text2 bitmaps{"Benutzerdefinierte Bitmap", "User-defined bitmap"};
  // Each language's filter lists label and pattern pairs separated by '|'.
  const Text2 filter{"Bitmaps|*.bmp|Alle Dateien|*.*", "Bitmaps|*.bmp|All files|*.*"};
  // The form hands the chosen file's bytes to LoadImage. A false result refuses the file, and the
  // image already held stays.
  form.FileButton(bitmaps, {"Bitmap für &ausgeschalteten Zustand laden...", "Load bitmap for the &off state..."}, filter,
                  [this](std::vector<uint8_t> b) { return LoadImage(false, std::move(b)); });
  form.FileButton(bitmaps, {"Bitmap für &eingeschalteten Zustand laden...", "Load bitmap for the &on state..."}, filter,
                  [this](std::vector<uint8_t> b) { return LoadImage(true, std::move(b)); });
  form.Preview(bitmaps, {150, 80}, preview, 700);
  form.Check(bitmaps, {"&transparent", "&transparent"}, Transparent);
  form.ShowWhile(Style, 3);
  const Text2 design{"Design", "Design"};
  // With Values set, LampColourValue receives the colour value of the chosen entry rather than its
  // index.
  form.Combo(design, {"Farbe:", "Colour:"}, LampColourValue, LampColourNames()).Values = LampColourValues();
  form.Spin(design, {"Randstärke:", "Border width:"}, LampBorder, 2, 8);
  form.Combo(design, {"Form:", "Shape:"}, LampShape, LampShapeNames());
  // The chosen index times 90 gives the angle that ApplyLook writes.
  form.Combo(design, {"Winkel:", "Angle:"}, LampAngleIndex, {"0°", "90°", "180°", "270°"});
  form.Preview({"Vorschau", "Preview"}, {150, 80}, preview, 700);
  form.ShowAlways();
  // A push button is always off at first.
  form.Radio({"Default", "Default"}, DefaultOn, {"O&n", "O&n"}, {"O&ff", "O&ff"}).Disabled = e_.Taster;
  // Adds the hint edit. The run-time box stays hidden because the constructor cleared
  // ShowRuntimeEditable.
  ElementDialog::Describe(form);
}

// CompleteBitmapFile yields an empty optional for bytes it cannot use. The matching image is
// replaced only on success.
bool SchalterDialog::LoadImage(bool on, std::vector<uint8_t> bytes) {
  auto file = CompleteBitmapFile(std::move(bytes));
  if (!file) return false;
  (on ? OnImage : OffImage) = std::move(*file);
  return true;
}

// Shared by PaintPreview, which applies to a scratch switch, and Apply, which applies to the
// element, so the preview shows exactly the look that OK will set. Each index is clamped to the
// range of its list.
void SchalterDialog::ApplyLook(TSchalter& s) const {
  s.Style = static_cast<int16_t>(std::clamp(Style, 0, 3));
  s.Farbe = static_cast<uint8_t>(std::clamp(Farbe, 0, 4));
  s.Typ = static_cast<uint8_t>(std::clamp(Typ, 0, 10));
  s.Rotation = static_cast<uint8_t>(std::clamp(Rotation, 0, 3));
  s.ButtonCaption = Caption;
  s.BeginColour = BeginColour;
  s.EndColour = EndColour;
  s.GradientStyle = static_cast<uint8_t>(std::clamp(GradientStyle, 0, 1));
  s.TextEffect = static_cast<uint8_t>(std::clamp(TextEffect, 0, 2));
  s.FontName.Set(Font.Name);
  s.FontHeight = To16(Font.Height, 1, 200);
  s.FontStyle = Font.Style;
  s.FontColour = FontColour;
  s.LampColour = static_cast<Colour>(LampColourValue);
  s.OnImage = OnImage;
  s.OffImage = OffImage;
  s.LampBorder = std::clamp(LampBorder, 2, 8);
  s.LampShape = static_cast<uint8_t>(std::clamp(LampShape, 0, 5));
  s.LampAngle = std::clamp(LampAngleIndex, 0, 3) * 90;
  // Transparency is taken over only for the bitmap style. For the other styles the switch keeps
  // its flag.
  if (s.Style == 2) s.SetBisteTransparent(Transparent);
  // Runs last, after the style and both images are set, so the size it fits to matches the new
  // look.
  s.FitToPictures();
}

// Builds a fresh switch on each call. It copies only the push-button flag and a size clamped into
// the preview box: an element of 200 x 40 is shown at 150 x 40.
Point SchalterDialog::PaintPreview(Canvas& c, int32_t tick) const {
  TSchalter s;
  s.Taster = e_.Taster;
  // A resizable switch shows at its own size as far as the preview holds it.
  s.Width = std::clamp(e_.Width, 10, 150);
  s.Height = std::clamp(e_.Height, 10, 80);
  ApplyLook(s);
  // Odd ticks show the on state and even ticks the off state, so a timed preview blinks between
  // the two.
  s.Eingeschaltet = tick % 2 == 1;
  s.Paint(c);
  // Returns the size after ApplyLook, because FitToPictures may have changed it.
  return {s.Width, s.Height};
}

// Sets the hint, then the look, then the default state, and switches the element to that default.
void SchalterDialog::Apply() {
  ElementDialog::Apply();
  ApplyLook(e_);
  // A push button's default is forced to off, whatever the disabled radio holds.
  e_.DefaultOn = e_.Taster ? false : DefaultOn;
  // The switch takes its new default state at once.
  e_.SetEingeschaltet(e_.DefaultOn);
}

// ---- potentiometer --------------------------------------------------------------------------

PotiDialog::PotiDialog(TPoti& e)
    : ElementDialog(e), Left(NumberText(e.LeftValue)), Right(NumberText(e.RightValue)), Start(NumberText(e.StartValue)),
      Steps(e.Steps), Characteristic(e.Characteristic), KnobStyle(e.KnobStyle), ScaleStyle(e.ScaleStyle),
      Divisions(e.ScaleDivisions), LongEvery(e.LongTickEvery), LongStart(e.LongTickStart), Detent(e.Detent), DotColor(e.DotColor), ScaleColor(e.ScaleColor),
      e_(e) {}

// Three pages: range and characteristic, scale, and knob. The hint controls sit on the first page.
void PotiDialog::Describe(DialogForm& form) {
  form.Caption = {"Potentiometer", "Potentiometer"};
  // A pointer into the element, so the page open at close is kept on the element and the next
  // dialog opens there.
  form.ShownPage = &e_.DialogPage;  // opens on the page shown last
  form.OnPage({"Potentiometer", "Potentiometer"});
  const Text2 range{"Einstellbereich", "Range"};
  // A digital potentiometer's range is fixed.
  form.Edit(range, {"Endwert links:", "Left end value:"}, Left).Disabled = e_.Digital;
  // The steps range of 10..1000 matches the clamp in Apply. Like the end values, it is not taken
  // over for a digital potentiometer.
  form.Edit(range, {"Endwert rechts:", "Right end value:"}, Right).Disabled = e_.Digital;
  form.Spin(range, {"Schritte:", "Steps:"}, Steps, 10, 1000).Disabled = e_.Digital;
  form.Radio({"Charakteristik", "Characteristic"}, Characteristic,
             {{"&linear", "&linear"}, {"logarithmisch, &rechts", "logarithmic, &right"},
              {"logarithmisch, &links", "logarithmic, &left"}});
  // The detent check box shares the characteristic group with the radio above it.
  form.Check({"Charakteristik", "Characteristic"}, {"Mittelstellung einrastend", "Detent in the middle"}, Detent);
  // Typed as text and parsed in Apply with ParseTypedNumber.
  form.Edit({"Simulationsstart", "Simulation start"}, {"Startwert:", "Start value:"}, Start);
  ElementDialog::Describe(form);
  form.OnPage(kScaleGroup);
  DescribeScale(form, ScaleStyle, Divisions, LongEvery, LongStart, ScaleColor);
  // The tick is ignored: the knob preview does not change over time.
  auto preview = [this](Canvas& c, int32_t) { return PaintPreview(c); };
  form.Preview({"Vorschau", "Preview"}, {110, 110}, preview);
  form.OnPage({"Knopf", "Knob"});
  form.Combo({"Knopf", "Knob"}, {}, KnobStyle,
             {{"Metallisch silber", "Metallic silver"}, {"Plastik grau", "Plastic grey"}, {"Plastik blau", "Plastic blue"},
              {"Plastik grün", "Plastic green"}, {"Plastik rot", "Plastic red"}, {"Plastik gelb", "Plastic yellow"},
              {"Metallisch blau", "Metallic blue"}, {"Metallisch grün", "Metallic green"},
              {"Metallisch rot", "Metallic red"}, {"Metallisch gelb", "Metallic yellow"}});
  form.Swatch({"Knopf", "Knob"}, {"Farbe für Zeigerpunkt", "Pointer dot colour"}, DotColor);
  form.Preview({"Vorschau", "Preview"}, {110, 110}, preview);
}

// The preview is square, with both sides taken from the element's width and clamped to 30..100: a
// width of 150 gives 100 x 100. The knob is set to its middle step.
Point PotiDialog::PaintPreview(Canvas& c) const {
  TPoti p;
  p.SetSize(std::clamp(e_.Width, 30, 100), std::clamp(e_.Width, 30, 100));
  p.KnobStyle = std::clamp(KnobStyle, 0, 9);
  p.DotColor = DotColor;
  TakeScale(p, ScaleStyle, Divisions, LongEvery, LongStart);
  p.ScaleColor = ScaleColor;
  // StepCount()/2 puts the knob halfway, so 100 steps show step 50.
  p.SetStep(p.StepCount() / 2);
  p.Paint(c);
  return {p.Width, p.Height};
}

// The old start value is read before the fields are overwritten, so the change can be detected
// further down.
void PotiDialog::Apply() {
  ElementDialog::Apply();
  const double oldStart = e_.StartValue;
  // A digital potentiometer keeps its ends and step count. Only the other fields are taken over.
  if (!e_.Digital) {
    e_.LeftValue = ParseTypedNumber(Left);
    e_.RightValue = ParseTypedNumber(Right);
    e_.Steps = To16(Steps, 10, 1000);
  }
  e_.Characteristic = static_cast<uint8_t>(std::clamp(Characteristic, 0, 2));
  e_.Detent = Detent;
  e_.StartValue = ParseTypedNumber(Start);
  TakeScale(e_, ScaleStyle, Divisions, LongEvery, LongStart);
  e_.KnobStyle = std::clamp(KnobStyle, 0, 9);
  e_.DotColor = DotColor;
  e_.ScaleColor = ScaleColor;
  // The step count or the ends may have changed: recompute the value. A new
  // start value is taken at once while the panel is edited.
  const double v = EditMode() && e_.StartValue != oldStart ? e_.StartValue : e_.Value;
  // The step is clamped to the new step count before the value is set again. A step of 800 with
  // only 100 steps left becomes 100.
  e_.SetStep(std::min<int32_t>(e_.Step, e_.StepCount()));
  // SetValue runs after the step clamp. It gets either the new start value or the previous value.
  e_.SetValue(v);
}

// ---- slider ---------------------------------------------------------------------------------

SliderDialog::SliderDialog(TSlider& e)
    : ElementDialog(e), Max(e.MaxWert), Min(e.MinWert), Default(e.DefaultValue), Characteristic(e.Characteristic),
      ScaleStyle(e.ScaleStyle), Divisions(e.ScaleDivisions), LongStart(e.LongTickStart), LongEvery(e.LongTickEvery),
      Whole(e.GanzWert), Vertical(e.Senkrecht), Detent(e.Detent), ScaleColour(e.SkalenFarbe), e_(e) {}

// Two pages: the slider's range and behaviour, then the shared scale group.
void SliderDialog::Describe(DialogForm& form) {
  form.Caption = {"Schieberegler", "Slider"};
  const Text2 poti{"Poti", "Slider"};
  form.OnPage(poti);
  // The range is kept in 16 bits: the fields allow no more.
  // A digital slider's range is fixed.
  form.Spin(poti, {"Maximum:", "Maximum:"}, Max, -32768, 32767).Disabled = e_.BisteDigital;
  form.Spin(poti, {"Minimum:", "Minimum:"}, Min, -32768, 32767).Disabled = e_.BisteDigital;
  // The default may be typed anywhere in the 16-bit range. Apply clamps it into the slider's
  // range.
  form.Spin(poti, {"Default", "Default"}, Default, -32768, 32767);
  form.Check(poti, {"&Ganze Werte", "&Whole values"}, Whole);
  // Vertical is a bool bound to a two-button radio.
  form.Radio(poti, Vertical, {"&senkrecht", "&vertical"}, {"&wagerecht", "&horizontal"});
  form.Combo(poti, {}, Characteristic,
             {{"Lineare Charakteristik", "Linear characteristic"},
              {"Logarithmische Charakteristik (aufwärts)", "Logarithmic characteristic (upwards)"},
              {"Logarithmische Charakteristik (abwärts)", "Logarithmic characteristic (downwards)"}});
  form.Check(poti, {"Mittelstellung einrastend", "Detent in the middle"}, Detent);
  ElementDialog::Describe(form);
  form.OnPage(kScaleGroup);
  DescribeScale(form, ScaleStyle, Divisions, LongEvery, LongStart, ScaleColour);
}

// The range is written before the default is clamped, so the clamp uses the new minimum and
// maximum.
void SliderDialog::Apply() {
  ElementDialog::Apply();
  if (!e_.BisteDigital) {
    e_.MaxWert = To16(Max, -32768, 32767);
    e_.MinWert = To16(Min, -32768, 32767);
  }
  e_.GanzWert = Whole;
  // Compared with the old flag before it is overwritten. When the orientation changes, width and
  // height swap, so a 200 x 30 slider becomes 30 x 200.
  if (Vertical != e_.Senkrecht) std::swap(e_.Width, e_.Height);
  e_.Senkrecht = Vertical;
  e_.Characteristic = std::clamp(Characteristic, 0, 2);
  e_.Detent = Detent;
  TakeScale(e_, ScaleStyle, Divisions, LongEvery, LongStart);
  e_.SkalenFarbe = ScaleColour;
  // With the range 0..100, a typed default of 150 becomes 100.
  const int32_t d = std::clamp(Default, e_.Minimum(), e_.Maximum());
  const bool changed = d != e_.DefaultValue;
  e_.DefaultValue = d;
  // The slider's value jumps to the default only when the default changed. Otherwise SetWert runs
  // again with the current value.
  e_.SetWert(changed ? d : e_.Wert);
}

// ---- numeric input, hex selector, list ---------------------------------------------------------

NumEingabeDialog::NumEingabeDialog(TNumEingabe& e)
    : ElementDialog(e), Default(NumberText(e.DefaultValue)), Background(e.Background), TextColour(e.TextColour), e_(e) {}

// One page: the default value, two colours, a preview and the shared controls.
void NumEingabeDialog::Describe(DialogForm& form) {
  form.Caption = {"Numerische Eingabe", "Numeric input"};
  form.Edit({"Defaultwert", "Default value"}, {}, Default);
  form.Swatch(kColoursGroup, {"Hintergrund:", "Background:"}, Background);
  form.Swatch(kColoursGroup, {"Text:", "Text:"}, TextColour);
  form.Preview({"Vorschau", "Preview"}, {150, 30}, [this](Canvas& c, int32_t) { return PaintPreview(c); });
  ElementDialog::Describe(form);
}

// The scratch input takes the element's size, clamped to the 150 x 30 preview box and to at least
// 40 x 12. It shows the default as currently typed.
Point NumEingabeDialog::PaintPreview(Canvas& c) const {
  TNumEingabe n;
  n.SetSize(std::clamp(e_.Width, 40, 150), std::clamp(e_.Height, 12, 30));
  n.Background = Background;
  n.TextColour = TextColour;
  n.SetValue(ParseTypedNumber(Default));
  n.Paint(c);
  return {n.Width, n.Height};
}

// The colours are taken over at once. The value follows a new default only in edit mode.
void NumEingabeDialog::Apply() {
  ElementDialog::Apply();
  e_.Background = Background;
  e_.TextColour = TextColour;
  const double v = ParseTypedNumber(Default);
  // The comparison uses the old DefaultValue, so it must run before DefaultValue is overwritten on
  // the next line.
  if (v != e_.DefaultValue && EditMode()) e_.SetValue(v);
  e_.DefaultValue = v;
}

HexInputDialog::HexInputDialog(THexInput& e)
    : ElementDialog(e), Default(e.DefaultValue), Decimal(e.Decimal), TextColour(e.ZeichenFarbe), Background(e.BKFarbe),
      e_(e) {}

void HexInputDialog::Describe(DialogForm& form) {
  form.Caption = {"HEX", "HEX"};
  form.Swatch(kColoursGroup, {"Zeichenfarbe:", "Text colour:"}, TextColour);
  form.Swatch(kColoursGroup, {"Hintergrund:", "Background:"}, Background);
  form.Preview({"Vorschau", "Preview"}, {40, 50}, [this](Canvas& c, int32_t) { return PaintPreview(c); });
  // The spin allows 0..15 whatever range is chosen. Apply clamps to the element's MaxDigit.
  form.Spin({"Default", "Default"}, {}, Default, 0, 15);
  // Decimal is bound to a two-button radio whose buttons are labelled "0...9" and "0...15".
  form.Radio({"Bereich", "Range"}, Decimal, "0...9", "0...15");
  const Text2 presets{"Vorgaben", "Presets"};
  // Each preset button sets only the dialog's two colour copies. The element changes on OK.
  form.Button(presets, "L&CD", [this] { TakePreset(0); });
  form.Button(presets, "LC&D light", [this] { TakePreset(1); });
  form.Button(presets, {"LED &rot", "LED &red"}, [this] { TakePreset(2); });
  form.Button(presets, {"LED grü&n", "LED gree&n"}, [this] { TakePreset(3); });
  ElementDialog::Describe(form);
}

// The two arrays are parallel: index i gives the text and background colour of preset i. An index
// outside 0..3 changes nothing.
void HexInputDialog::TakePreset(int preset) {
  static const Colour kText[] = {colours::kBlack, Rgb(0, 128, 128), colours::kRed, colours::kGreen};
  static const Colour kBack[] = {kButtonShadow, Rgb(183, 234, 9), Rgb(64, 0, 0), Rgb(0, 64, 0)};
  if (preset < 0 || preset > 3) return;
  TextColour = kText[preset];
  Background = kBack[preset];
}

// A default-sized scratch input, showing the default digit in the chosen colours and range.
Point HexInputDialog::PaintPreview(Canvas& c) const {
  THexInput h;
  h.ZeichenFarbe = TextColour;
  h.BKFarbe = Background;
  h.Decimal = Decimal;
  h.SetStand(Default);
  h.Paint(c);
  return {h.Width, h.Height};
}

// Decimal is written before the clamp, so MaxDigit is asked once the newly chosen range is in
// place.
void HexInputDialog::Apply() {
  ElementDialog::Apply();
  e_.ZeichenFarbe = TextColour;
  e_.BKFarbe = Background;
  e_.Decimal = Decimal;
  const int32_t d = std::clamp(Default, 0, e_.MaxDigit());
  const bool changed = d != e_.DefaultValue;
  e_.DefaultValue = d;
  e_.SetStand(changed && EditMode() ? d : e_.Stand);  // "0...9" limits the current digit
}

// Copies at most kMaxEntries entries into the fixed array Entries. Entries beyond that are
// dropped, and unused rows stay empty.
AuswahllisteDialog::AuswahllisteDialog(TAuswahlliste& e)
    : ElementDialog(e), Default(e.DefaultIndex), TextColour(e.ZeichenFarbe), Background(e.BKFarbe), e_(e) {
  // The selection list shows no run-time check box, so Apply leaves the element's flag alone.
  ShowRuntimeEditable = false;
  for (std::size_t i = 0; i < e.Entries.size() && i < TAuswahlliste::kMaxEntries; ++i) Entries[i] = e.Entries[i];
}

void AuswahllisteDialog::Describe(DialogForm& form) {
  form.Caption = {"Auswahlliste", "Selection list"};
  form.Swatch(kColoursGroup, {"Zeichenfarbe:", "Text colour:"}, TextColour);
  form.Swatch(kColoursGroup, {"Hintergrund:", "Background:"}, Background);
  // The default row may be set to 0..15. Preview and Apply clamp it to the rows actually filled.
  form.Spin({"Default", "Default"}, {}, Default, 0, 15);
  static const char* const kRows[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"};
  form.Preview({"Vorschau", "Preview"}, {150, 25}, [this](Canvas& c, int32_t) { return PaintPreview(c); });
  // One edit per row, each labelled with its row number from kRows.
  for (int i = 0; i < TAuswahlliste::kMaxEntries; ++i) form.Edit({"Einträge", "Entries"}, kRows[i], Entries[i]);
  ElementDialog::Describe(form);
}

// Trailing empty rows are dropped before the preview is built. With rows 0..2 filled, n is 3 and
// the default is clamped to 0..2. With every row empty, n is 0 and the clamp gives 0.
Point AuswahllisteDialog::PaintPreview(Canvas& c) const {
  TAuswahlliste l;
  l.SetSize(std::clamp(e_.Width, 40, 150), l.Height);
  l.ZeichenFarbe = TextColour;
  l.BKFarbe = Background;
  int n = TAuswahlliste::kMaxEntries;
  while (n > 0 && Entries[n - 1].empty()) --n;
  l.Entries.assign(Entries, Entries + n);
  // The selection is reset to -1 before Select, so the scratch list starts with nothing selected.
  l.Selected = -1;
  l.Select(std::clamp(Default, 0, std::max(0, n - 1)));
  l.Paint(c);
  return {l.Width, l.Height};
}

// Trims exactly as PaintPreview does. An empty row between filled ones is kept: with rows 0 and 2
// filled, n is 3 and row 1 stays as an empty entry.
void AuswahllisteDialog::Apply() {
  ElementDialog::Apply();
  int n = TAuswahlliste::kMaxEntries;
  while (n > 0 && Entries[n - 1].empty()) --n;  // empty rows at the end are dropped
  e_.Entries.assign(Entries, Entries + n);
  e_.ZeichenFarbe = TextColour;
  e_.BKFarbe = Background;
  e_.DefaultIndex = std::clamp(Default, 0, std::max(0, n - 1));
  // The selection is cleared and then set to the new default, so the list shows its default row
  // after OK.
  e_.Selected = -1;
  e_.Select(e_.DefaultIndex);
}

// ---- displays --------------------------------------------------------------------------------

LedDialog::LedDialog(TPLED& e)
    : ElementDialog(e), Size(e.Groesse), Shape(e.Shape), Colour1(e.Colour1), Colour2(e.Colour2), Colour3(e.Colour3),
      e_(e) {}

// One page of colours, size and shape.
void LedDialog::Describe(DialogForm& form) {
  form.Caption = {"Leuchtdiode", "LED"};
  form.Swatch(kColoursGroup, {"LED:", "LED:"}, Colour1);
  // A two-colour LED also shows the second colour and the colour of both lit together. For a
  // single LED these copies are written back unchanged on Apply.
  if (e_.Duo) {
    form.Swatch(kColoursGroup, {"LED2:", "LED2:"}, Colour2);
    form.Swatch(kColoursGroup, {"LED1+LED2:", "LED1+LED2:"}, Colour3);
  }
  // Size 1..200, matching the clamp in Apply.
  form.Slider({"Groesse", "Size"}, {}, Size, 1, 200);
  form.Radio({"Form", "Shape"}, Shape, {{"&rund", "&round"}, {"&quer", "&horizontal"}, {"&hochkant", "&vertical"}});
  ElementDialog::Describe(form);
}

void LedDialog::Apply() {
  ElementDialog::Apply();
  e_.Colour1 = Colour1;
  e_.Colour2 = Colour2;
  e_.Colour3 = Colour3;
  e_.Groesse = To16(Size, 1, 200);
  // The shape goes through SetShape rather than straight into the field.
  e_.SetShape(static_cast<uint8_t>(std::clamp(Shape, 0, 2)));
}

// The flag decides which type the element is cast to, so the caller must pass a TLEDBAR with true
// and a TLeuchtbalken with false, as the RunElementDialog overloads do. The generic lambda fills
// the fields both bar types share.
BarDialog::BarDialog(TFP_Element& e, bool ledBar) : ElementDialog(e), ledBar_(ledBar) {
  auto fill = [this](auto& b) {
    From = NumberText(b.Von);
    To = NumberText(b.Bis);
    T1 = b.T1;
    T2 = b.T2;
    T3 = b.T3;
    Mode = b.LEDModus;
    Attack = b.LEDAttack;
    Decay = b.LEDDecay;
    Orientation = b.LEDOrientation;
    Zone[0] = b.Colour1;
    Zone[1] = b.Colour2;
    Zone[2] = b.Colour3;
    Zone[3] = b.Colour4;
  };
  // A LED bar also supplies its LED count, size, shape and peak hold.
  if (ledBar) {
    auto& b = static_cast<TLEDBAR&>(e);
    fill(b);
    Count = b.LEDAnzahl;
    Size = b.LEDSize;
    Shape = b.LEDShape;
    PeakHold = b.LEDPeakHold != 0;
  } else {
    fill(static_cast<TLeuchtbalken&>(e));
    Count = 10;
    Size = 15;
    Shape = 0;
    PeakHold = false;
  }
}

// The caption and the LED group depend on the bar type. The range, colour zones, mode, inertia and
// orientation are common to both.
void BarDialog::Describe(DialogForm& form) {
  form.Caption = ledBar_ ? Text2{"LED-Bar", "LED bar"} : Text2{"Leuchtbalken", "Luminous row"};
  const Text2 range{"Anzeigebereich", "Range"};
  form.Edit(range, {"von:", "from:"}, From);
  form.Edit(range, {"bis:", "to:"}, To);
  const Text2 zones{"Farben", "Colours"};
  form.Swatch(zones, {"Grundfarbe", "Base colour"}, Zone[0]);
  form.Swatch(zones, {"Farbe1", "Colour 1"}, Zone[1]);
  // The three thresholds are percentages, 0..100, clamped the same way in Apply.
  form.Spin(zones, {"Farbe1 ab %:", "Colour 1 from %:"}, T1, 0, 100);
  form.Swatch(zones, {"Farbe2", "Colour 2"}, Zone[2]);
  form.Spin(zones, {"Farbe2 ab %:", "Colour 2 from %:"}, T2, 0, 100);
  form.Swatch(zones, {"Farbe3", "Colour 3"}, Zone[3]);
  form.Spin(zones, {"Farbe3 ab %:", "Colour 3 from %:"}, T3, 0, 100);
  form.Radio({"Modus", "Mode"}, Mode, {{"&Leuchtbalken", "&Bar"}, {"Leucht&punkt", "&Dot"}});
  const Text2 inertia{"Trägheit", "Inertia"};
  // Attack and decay times are in milliseconds, 0..32767, so they fit the 16-bit fields.
  form.Spin(inertia, {"&Anstiegszeit:", "&Attack time:"}, Attack, 0, 32767, "ms");
  form.Spin(inertia, {"&Abfallzeit:", "&Decay time:"}, Decay, 0, 32767, "ms");
  form.Combo({"Ausrichtung", "Orientation"}, {}, Orientation,
             {{"senkrecht, aufwärts", "vertical, upwards"}, {"senkrecht, abwärts", "vertical, downwards"},
              {"waagerecht, nach links", "horizontal, to the left"}, {"waagerecht, nach rechts", "horizontal, to the right"}});
  // Only a LED bar offers the LED group. Its count runs 3..100 and its size 1..200, as clamped in
  // Apply.
  if (ledBar_) {
    form.Spin({"LEDs", "LEDs"}, {"Anzahl:", "Count:"}, Count, 3, 100);
    form.Spin({"LEDs", "LEDs"}, {"Größe:", "Size:"}, Size, 1, 200);
    form.Radio({"LEDs", "LEDs"}, Shape, {{"&rund", "&round"}, {"&quer", "&horizontal"}, {"&hochkant", "&vertical"}});
    form.Check({"LEDs", "LEDs"}, {"&Peakhold", "&Peak hold"}, PeakHold);
  }
  ElementDialog::Describe(form);
}

// The common fields go through take for either type. The LED bar then takes its own fields and is
// refitted.
void BarDialog::Apply() {
  ElementDialog::Apply();
  auto take = [this](auto& b) {
    b.Von = ParseTypedNumber(From);
    b.Bis = ParseTypedNumber(To);
    b.T1 = To16(T1, 0, 100);
    b.T2 = To16(T2, 0, 100);
    b.T3 = To16(T3, 0, 100);
    b.LEDModus = static_cast<uint8_t>(std::clamp(Mode, 0, 1));
    b.LEDAttack = To16(Attack, 0, 32767);
    b.LEDDecay = To16(Decay, 0, 32767);
    b.LEDOrientation = static_cast<uint8_t>(std::clamp(Orientation, 0, 3));
    b.Colour1 = Zone[0];
    b.Colour2 = Zone[1];
    b.Colour3 = Zone[2];
    b.Colour4 = Zone[3];
  };
  if (ledBar_) {
    auto& b = static_cast<TLEDBAR&>(element_);
    take(b);
    b.LEDAnzahl = To16(Count, 3, 100);
    b.LEDSize = To16(Size, 1, 200);
    b.LEDShape = static_cast<uint8_t>(std::clamp(Shape, 0, 2));
    b.LEDPeakHold = PeakHold ? 1 : 0;
    // Runs after the count, size and shape are set, so the bar's size follows them.
    b.FitSize();
    // Clears the bar's stored level state before the value is shown again.
    b.Level = BarLevel{};
    // Shows the current value at once under the new settings.
    b.SetWertAtOnce(b.Wert);
  } else {
    auto& b = static_cast<TLeuchtbalken&>(element_);
    take(b);
    b.SetWertAtOnce(b.Wert);
  }
}

// Mode comes from the format flags: fixed gives 1, floating gives 0, and a format with neither
// gives -1. Before and Places are both drawn from NDVorKomma with different clamps, so NDVorKomma
// 1 gives Before 1 and Places 2.
NumDisplayDialog::NumDisplayDialog(TNumDisplay& e)
    : ElementDialog(e), Mode(e.NDFormat & kNumFixed ? 1 : e.NDFormat & kNumFloating ? 0 : -1), Before(std::clamp<int32_t>(e.NDVorKomma, 1, 12)),
      After(std::clamp<int32_t>(e.NDNachKomma, 0, 12)), Places(std::clamp<int32_t>(e.NDVorKomma, 2, 12)),
      Suppress(e.NDFormat & kNumSuppressZeros), Autorange(e.Autorange != 0),
      Unit(e.NDEinheit.Get()), Font(FontOf(e.FontName.Get(), e.FontHeight, e.FontStyle)), FontColour(e.FontColour),
      Background(e.Background), e_(e) {}

// Two pages: the output format with the unit and shared controls, then font and colours.
void NumDisplayDialog::Describe(DialogForm& form) {
  form.Caption = {"Display", "Display"};
  form.OnPage({"Ausgabeformat", "Output format"});
  const Text2 show{"Anzeige", "Display"};
  form.Radio(show, Mode, {{"fließend:", "floating:"}, {"Komma &fest:", "&fixed point:"}});
  // Places serves the floating format. Before and After serve the fixed format.
  form.Spin(show, {"Stellen", "Places"}, Places, 2, 12);
  form.Spin(show, {"Vorkomma", "Before the point"}, Before, 1, 12);
  form.Spin(show, {"Nachkomma", "After the point"}, After, 0, 12);
  form.Check(show, {"führende &Nullen unterdrücken", "suppress leading &zeros"}, Suppress);
  form.Edit({"Einheit", "Unit"}, {}, Unit, 255);
  form.Check({"Einheit", "Unit"}, {"&Autorange", "&Autorange"}, Autorange);
  ElementDialog::Describe(form);
  form.OnPage({"Schrift und Farben", "Font and colours"});
  form.FontButton(kFontGroup, {}, Font);
  form.Swatch(kFontGroup, kFontColour, FontColour);
  form.Swatch(kFontGroup, {"Hintergrund:", "Background:"}, Background);
}

void NumDisplayDialog::Apply() {
  ElementDialog::Apply();
  // A display in the plain form keeps it unless a mode is chosen.
  if (Mode >= 0) {
    // Suppressing leading zeros is kept only with the fixed format. Choosing floating drops that
    // flag.
    uint8_t f = Mode == 1 ? kNumFixed : kNumFloating;
    if (Mode == 1 && Suppress) f |= kNumSuppressZeros;
    e_.NDFormat = f;
    // NDVorKomma holds the digits before the point in fixed mode and the total places in floating
    // mode.
    e_.NDVorKomma = Mode == 1 ? To16(Before, 1, 12) : To16(Places, 2, 12);
  }
  // The digits after the point, the unit and the font are written even when the plain format is
  // kept.
  e_.NDNachKomma = To16(After, 0, 12);
  e_.NDEinheit.Set(Unit);
  e_.Autorange = Autorange ? 1 : 0;
  e_.FontName.Set(Font.Name);
  // A font height below 6 is raised to 6.
  e_.FontHeight = To16(Font.Height, 6, 200);
  e_.FontStyle = Font.Style;
  e_.FontColour = FontColour;
  e_.Background = Background;
}

// Inertia is clamped to 0..10 on the way in, matching the spin and Apply.
MeterDialog::MeterDialog(TMeter& e)
    : ElementDialog(e), Min(NumberText(e.MLinks)), Max(NumberText(e.MRechts)), Unit(e.MEinheit.Get()),
      Caption(e.Caption.Get()), Inertia(std::clamp<int32_t>(e.MTraegheit, 0, 10)), Characteristic(e.MCharacteristic),
      Division(e.ScaleDivision), Divisions(e.MSkalenteile), LongStart(e.MGrossStart), LongStep(e.MGrossSchritt),
      Style(e.DialStyle), Preset(e.FarbStil), TextColour(e.TextColour), NeedleColour(e.NeedleColour),
      MirrorColour(e.MirrorColour), BackColour(e.BackColour), e_(e) {}

// Four pages: movement, scale, colours with presets, and dial type. A preview sits on the last
// two.
void MeterDialog::Describe(DialogForm& form) {
  form.Caption = {"Zeigerinstrument", "Meter"};
  const Text2 m{"Messwerk", "Movement"};
  form.OnPage(m);
  form.Edit(m, {"Minimum:", "Minimum:"}, Min);
  form.Edit(m, {"Maximum:", "Maximum:"}, Max);
  form.Edit(m, {"Einheit:", "Unit:"}, Unit, 255);
  form.Spin(m, {"Trägheit:", "Inertia:"}, Inertia, 0, 10);
  // The title edit allows 20 characters, and ApplyLook also cuts the title to 20.
  form.Edit(m, {"Titel:", "Title:"}, Caption, 20);
  form.Combo(m, {}, Characteristic,
             {{"Lineare Charakteristik", "Linear characteristic"},
              {"Logarithmische Charakteristik (aufwärts)", "Logarithmic characteristic (upwards)"},
              {"Logarithmische Charakteristik (abwärts)", "Logarithmic characteristic (downwards)"}});
  const Text2 s{"Skale", "Scale"};
  form.OnPage(s);
  form.Combo(s, {}, Division,
             {{"Skale mit linearer Teilung", "Linear scale"},
              {"Logarithmische Teilung (aufwärts)", "Logarithmic (upwards)"},
              {"Logarithmische Teilung (abwärts)", "Logarithmic (downwards)"}});
  form.Spin(s, {"Skalenteile:", "Divisions:"}, Divisions, 1, 100);
  // The long-tick start and step here allow 0, unlike the shared scale group, whose spins begin at
  // 1.
  form.Spin(s, {"Große Skalenstriche  beginnen bei Skalenstrich:", "Long ticks start at tick:"}, LongStart, 0, 100);
  form.Spin(s, {"Skalenteile zwichen großen Skalenstrichen:", "Divisions between long ticks:"}, LongStep, 0, 100);
  ElementDialog::Describe(form);
  auto preview = [this](Canvas& c, int32_t) { return PaintPreview(c); };
  form.OnPage(kColoursGroup);
  form.Swatch(kColoursGroup, {"Text", "Text"}, TextColour);
  form.Swatch(kColoursGroup, {"Zeiger", "Needle"}, NeedleColour);
  form.Swatch(kColoursGroup, {"Spiegel", "Mirror"}, MirrorColour);
  form.Swatch(kColoursGroup, {"Hintergrund", "Background"}, BackColour);
  form.Preview({"Vorschau", "Preview"}, {150, 100}, preview);
  const Text2 presets{"Vorgaben", "Presets"};
  // The buttons are not in preset order: White selects preset 1 and Black preset 0.
  form.Button(presets, {"Weiss", "White"}, [this] { TakePreset(1); });
  form.Button(presets, {"Schwarz", "Black"}, [this] { TakePreset(0); });
  form.Button(presets, {"Gelb", "Yellow"}, [this] { TakePreset(2); });
  const Text2 type{"Typ", "Type"};
  form.OnPage(type);
  form.Radio(type, Style,
             {{"Rundes Instrument", "Round dial"}, {"Gerade Skale, waagerecht", "Straight scale, horizontal"},
              {"Gerade Skale, Zeiger von links", "Straight scale, needle from the left"},
              {"Gerade Skale, Zeiger von rechts", "Straight scale, needle from the right"},
              {"Achse links unten", "Pivot bottom left"}, {"Achse rechts unten", "Pivot bottom right"},
              {"Achse links oben", "Pivot top left"}, {"Achse rechts oben", "Pivot top right"}});
  form.Preview({"Vorschau", "Preview"}, {150, 100}, preview);
}

// Lets a scratch meter's SetFarbStil supply the preset colours, so the dialog takes the same
// colours the element's setter gives.
void MeterDialog::TakePreset(int preset) {
  TMeter m;
  m.SetFarbStil(static_cast<uint8_t>(std::clamp(preset, 0, 2)));
  Preset = m.FarbStil;
  TextColour = m.TextColour;
  NeedleColour = m.NeedleColour;
  BackColour = m.BackColour;  // the mirror colour stays
}

// Shared by the preview and Apply. Ends that cannot be parsed apart keep the meter's previous
// ends.
void MeterDialog::ApplyLook(TMeter& m) const {
  const double lo = ParseTypedNumber(Min), hi = ParseTypedNumber(Max);
  // Equal ends are refused, as the setters do.
  if (std::fabs(lo - hi) > 1e-16) {
    m.MLinks = lo;
    m.MRechts = hi;
  }
  m.MEinheit.Set(Unit);
  // Cut to 20 bytes, the same limit as the title edit.
  m.Caption.Set(Caption.substr(0, 20));
  m.MCharacteristic = std::clamp(Characteristic, 0, 2);
  m.ScaleDivision = std::clamp(Division, 0, 2);
  m.MSkalenteile = To16(Divisions, 1, 100);
  m.MGrossStart = To16(LongStart, 0, 100);
  m.MGrossSchritt = To16(LongStep, 0, 100);
  m.TextColour = TextColour;
  m.NeedleColour = NeedleColour;
  m.MirrorColour = MirrorColour;
  m.BackColour = BackColour;
  // Eight dial styles, indices 0..7, matching the radio.
  m.DialStyle = std::clamp(Style, 0, 7);
}

// Asks for 140 x 90 first. When SetSize leaves the meter taller than 90, the width is rebuilt as
// 90 times the aspect ratio: a ratio of 1.0 gives 90 x 90, and a ratio that is not positive counts
// as 1.
Point MeterDialog::PaintPreview(Canvas& c) const {
  TMeter m;
  ApplyLook(m);
  m.MTraegheit = 0;  // the needle stands where it belongs at once
  m.SetSize(140, 90);
  if (m.Height > 90) m.SetSize(static_cast<int32_t>(90 * (m.AspectRatio() > 0 ? m.AspectRatio() : 1)), 90);
  // The needle stands at mid-range, so ends of 0 and 10 show 5.
  m.SetMWert((m.MLinks + m.MRechts) / 2);
  m.Paint(c);
  return {m.Width, m.Height};
}

// Takes over the look, inertia and colour style. It then re-applies the size and value under the
// new settings.
void MeterDialog::Apply() {
  ElementDialog::Apply();
  ApplyLook(e_);
  e_.MTraegheit = To16(Inertia, 0, 10);
  // A preset outside 0..2 leaves FarbStil unchanged.
  if (Preset >= 0 && Preset <= 2) e_.FarbStil = static_cast<uint8_t>(Preset);
  // SetSize runs with the meter's own size, after DialStyle may have changed.
  e_.SetSize(e_.Width, e_.Height);
  // The current reading is set again against the new ends and characteristic.
  e_.SetMWert(e_.MWert);
}

// Holds references to the caller's font and colour fields. Apply writes through them, so the same
// class serves both ASCII elements. The caller also supplies the dialog class and caption.
TextFieldDialog::TextFieldDialog(TFP_Element& e, std::string& fontName, int32_t& fontHeight, uint8_t& fontStyle,
                                 Colour& fontColour, Colour& fieldColour, std::string_view cls, Text2 caption)
    : ElementDialog(e), Font(FontOf(fontName, fontHeight, fontStyle)), FontColour(fontColour),
      FieldColour(fieldColour), name_(fontName), height_(fontHeight), style_(fontStyle), fontColour_(fontColour),
      fieldColour_(fieldColour), cls_(cls), caption_(caption) {}

void TextFieldDialog::Describe(DialogForm& form) {
  form.Caption = caption_;
  form.FontButton(kFontGroup, {}, Font);
  form.Swatch(kFontGroup, kFontColour, FontColour);
  form.Swatch(kFontGroup, {"Hintergrund:", "Background:"}, FieldColour);
  ElementDialog::Describe(form);
}

// Writes back through the references. The font height is clamped to 1..200.
void TextFieldDialog::Apply() {
  ElementDialog::Apply();
  name_ = Font.Name;
  height_ = std::clamp(Font.Height, 1, 200);
  style_ = Font.Style;
  fontColour_ = FontColour;
  fieldColour_ = FieldColour;
}

// The nominal voltage is decoded from its stored extended form into an editable number. The border
// and angle index are reduced as in the switch dialog.
PLampeDialog::PLampeDialog(TPLampe& e)
    : ElementDialog(e), BaseColour(static_cast<int32_t>(e.BaseColour)), Border(std::clamp(e.BorderWidth, 2, 8)),
      Shape(e.Shape), AngleIndex(e.Angle / 90 % 4),
      Nominal(NumberText(static_cast<double>(DecodeExtended(e.NennSpannung)))), e_(e) {}

void PLampeDialog::Describe(DialogForm& form) {
  form.Caption = {"Plastiklampe", "Plastic lamp"};
  const Text2 design{"Design", "Design"};
  // A colour that is none of the list's stays as it is.
  form.Combo(design, {"Farbe:", "Colour:"}, BaseColour, LampColourNames()).Values = LampColourValues();
  form.Spin(design, {"Randstärke:", "Border width:"}, Border, 2, 8);
  form.Combo(design, {"Form:", "Shape:"}, Shape, LampShapeNames());
  form.Combo(design, {"Winkel:", "Angle:"}, AngleIndex, {"0°", "90°", "180°", "270°"});
  // Parsed in Apply. Only a positive value replaces the stored voltage.
  form.Edit({"Spannung", "Voltage"}, {"Nennspannung:", "Nominal voltage:"}, Nominal);
  // The tick drives the lamp between lit and dark in the preview.
  form.Preview({"Vorschau", "Preview"}, {80, 80}, [this](Canvas& c, int32_t tick) { return PaintPreview(c, tick); }, 700);
  ElementDialog::Describe(form);
}

// Odd ticks light the scratch lamp at its own nominal voltage and even ticks leave it at 0, so the
// preview blinks.
Point PLampeDialog::PaintPreview(Canvas& c, int32_t tick) const {
  TPLampe l;
  l.SetSize(std::clamp(e_.Width, 16, 80), std::clamp(e_.Height, 16, 80));
  l.BaseColour = static_cast<Colour>(BaseColour);
  l.BorderWidth = std::clamp(Border, 2, 8);
  l.Shape = static_cast<uint8_t>(std::clamp(Shape, 0, 5));
  l.Angle = std::clamp(AngleIndex, 0, 3) * 90;
  l.SetIstSpannung(tick % 2 == 1 ? static_cast<double>(DecodeExtended(l.NennSpannung)) : 0);
  l.Paint(c);
  return {l.Width, l.Height};
}

void PLampeDialog::Apply() {
  ElementDialog::Apply();
  e_.BaseColour = static_cast<Colour>(BaseColour);
  e_.BorderWidth = std::clamp(Border, 2, 8);
  e_.Shape = static_cast<uint8_t>(std::clamp(Shape, 0, 5));
  e_.Angle = std::clamp(AngleIndex, 0, 3) * 90;
  // Only a positive nominal voltage can scale the brightness.
  const double nominal = ParseTypedNumber(Nominal);
  if (nominal > 0) e_.NennSpannung = EncodeExtended(static_cast<Value>(nominal));
  // Sets the present voltage again, so the lamp's look follows the new nominal voltage and design.
  e_.SetIstSpannung(e_.IstSpannung);
}

HexDisplayDialog::HexDisplayDialog(THexDisplay& e)
    : ElementDialog(e), TextColour(e.ZeichenFarbe), Background(e.BKFarbe), e_(e) {}

// Two colours and the shared controls, with no preview.
void HexDisplayDialog::Describe(DialogForm& form) {
  form.Caption = {"HEX-Display", "HEX display"};
  form.Swatch(kColoursGroup, {"Zeichenfarbe:", "Text colour:"}, TextColour);
  form.Swatch(kColoursGroup, {"Hintergrund:", "Background:"}, Background);
  ElementDialog::Describe(form);
}

// Copies the two colours back.
void HexDisplayDialog::Apply() {
  ElementDialog::Apply();
  e_.ZeichenFarbe = TextColour;
  e_.BKFarbe = Background;
}

SevenSegmentDialog::SevenSegmentDialog(T7Segment& e)
    : ElementDialog(e), Lit(e.LitColour), Unlit(e.UnlitColour), e_(e) {}

// Colours of lit and unlit segments, plus the shared controls.
void SevenSegmentDialog::Describe(DialogForm& form) {
  form.Caption = {"7-Segment-Anzeige", "7 segment display"};
  form.Swatch(kColoursGroup, {"Segment an:", "Segment on:"}, Lit);
  form.Swatch(kColoursGroup, {"Segment aus:", "Segment off:"}, Unlit);
  ElementDialog::Describe(form);
}

// Copies the two colours back.
void SevenSegmentDialog::Apply() {
  ElementDialog::Apply();
  e_.LitColour = Lit;
  e_.UnlitColour = Unlit;
}

// ---- counter, table, clocks -------------------------------------------------------------------

CounterDialog::CounterDialog(fp::TCounter& e)
    : ElementDialog(e), Digits(e.Digits()), Preset(std::to_string(e.Preset)), e_(e) {}

// The preset edit allows 11 characters: enough for the longest int32_t, "-2147483648".
void CounterDialog::Describe(DialogForm& form) {
  form.Caption = {"Zähler", "Counter"};
  form.Spin({}, {"Stellen", "Digits"}, Digits, 1, 8);
  form.Edit({}, {"Default", "Default"}, Preset, 11);
  ElementDialog::Describe(form);
}

// Trims spaces and parses base 10 with strtoll. The text is refused when it is empty, has
// characters left over, sets errno, or lies outside int32_t. " 42 " gives 42, while "12a" and ""
// are refused. A refused preset leaves the element's preset as it was and sets PresetRefused.
bool CounterDialog::TakePreset() {
  std::string t = Preset;
  t.erase(0, t.find_first_not_of(' '));
  // A text of spaces only is already empty here. find_last_not_of then returns npos, npos + 1
  // wraps to 0, and the erase leaves it empty.
  t.erase(t.find_last_not_of(' ') + 1);
  char* end = nullptr;
  errno = 0;
  const long long v = t.empty() ? 0 : std::strtoll(t.c_str(), &end, 10);
  PresetRefused = t.empty() || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX;
  if (!PresetRefused) e_.Preset = static_cast<int32_t>(v);
  return !PresetRefused;
}

// A refused preset is not reported here: Apply ignores TakePreset's result, and the old preset
// stays.
void CounterDialog::Apply() {
  ElementDialog::Apply();
  e_.SetCStellen(Digits);
  TakePreset();
  // In edit mode the count starts from the preset at once.
  if (EditMode()) e_.SetCZaehlerstand(e_.Preset);
}

// The headings are converted to UTF-8 for editing. The list is then resized to the channel count,
// at least 1, so missing headings come in empty and extra ones are dropped.
TableElementDialog::TableElementDialog(TTabelle& e)
    : ElementDialog(e), TextColour(e.TextColour), Background(e.Background), e_(e) {
  for (const RawText<5>& h : e.Headings) Headings.push_back(Cp1252ToUtf8(h.Get()));
  Headings.resize(static_cast<size_t>(std::max<int16_t>(e.Kanal, 1)));
}

void TableElementDialog::Describe(DialogForm& form) {
  // Ten labels, so the heading loop stops at ten channels.
  static const char* const kNumbers[10] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
  form.Caption = {"Tabelle", "Table"};
  form.Swatch(kColoursGroup, {"Zeichenfarbe:", "Text colour:"}, TextColour);
  form.Swatch(kColoursGroup, {"Hintergrund:", "Background:"}, Background);
  // The preview shows a one-channel table headed "1", 60 pixels high, in the chosen colours,
  // holding one row with the value 1.5.
  form.Preview({"Vorschau", "Preview"}, {134, 60}, [this](Canvas& c, int32_t) {
    return PaintLook<TTabelle>(c, e_, [this](TTabelle& look) {
      look.SetKanal(1);
      look.Headings[0].Set("1");
      look.SetSize(look.Width, 60);
      look.TextColour = TextColour;
      look.Background = Background;
      look.AppendRow({1.5});
    });
  });
  // One 4-character edit per channel, for at most ten channels.
  for (size_t i = 0; i < Headings.size() && i < 10; ++i)
    form.Edit({"Überschriften", "Headings"},
              {(std::string("Kanal ") + kNumbers[i]).c_str(), (std::string("Channel ") + kNumbers[i]).c_str()},
              Headings[i], 4);
  ElementDialog::Describe(form);
}

void TableElementDialog::Apply() {
  ElementDialog::Apply();
  e_.TextColour = TextColour;
  e_.Background = Background;
  // Each heading is converted back to Windows-1252 and cut to 4 bytes. Only as many are written as
  // both lists hold.
  for (size_t i = 0; i < Headings.size() && i < e_.Headings.size(); ++i) e_.Headings[i].Set(Utf8ToCp1252(Headings[i]).substr(0, 4));
}

StopwatchDialog::StopwatchDialog(TStopUhr& e)
    : ElementDialog(e), TextColour(e.TextColour), Background(e.Background), e_(e) {}

void StopwatchDialog::Describe(DialogForm& form) {
  form.Caption = {"Stoppuhr", "Stop watch"};
  form.Swatch(kColoursGroup, {"Zeichenfarbe:", "Time:"}, TextColour);
  form.Swatch(kColoursGroup, {"Hintergrund:", "Background:"}, Background);
  // The preview box takes the element's own size.
  form.Preview({"Vorschau", "Preview"}, {e_.Width, e_.Height}, [this](Canvas& c, int32_t) {
    return PaintLook<TStopUhr>(c, e_, [this](TStopUhr& look) {
      look.TextColour = TextColour;
      look.Background = Background;
    });
  });
  ElementDialog::Describe(form);
}

void StopwatchDialog::Apply() {
  ElementDialog::Apply();
  e_.TextColour = TextColour;
  e_.Background = Background;
}

// The alarm is split from seconds since midnight: 45296 gives 12 h, 34 min and 56 s. The weekday
// is clamped to 0..7.
AlarmClockDialog::AlarmClockDialog(TSchaltUhr& e)
    : ElementDialog(e), TextColour(e.TextColour), AlarmColour(e.AlarmColour), Background(e.Background),
      Hour(e.AlarmSeconds() / 3600), Minute(e.AlarmSeconds() / 60 % 60), Second(e.AlarmSeconds() % 60),
      Weekday(std::clamp(e.Weekday, 0, 7)), e_(e) {}

// Turns the three editors into a fraction of a day: 12:00:00 gives 43200 / 86400 = 0.5. Each part
// is clamped first.
double AlarmClockDialog::ChosenAlarmTime() const {
  return (std::clamp(Hour, 0, 23) * 3600 + std::clamp(Minute, 0, 59) * 60 + std::clamp(Second, 0, 59)) / 86400.0;
}

void AlarmClockDialog::Describe(DialogForm& form) {
  form.Caption = {"Wecker", "Timer"};
  form.Swatch(kColoursGroup, {"Zeichenfarbe:", "System time:"}, TextColour);
  form.Swatch(kColoursGroup, {"Alarmfarbe:", "Alarm time:"}, AlarmColour);
  form.Swatch(kColoursGroup, {"Hintergrund:", "Background:"}, Background);
  form.Preview({"Vorschau", "Preview"}, {e_.Width, e_.Height}, [this](Canvas& c, int32_t) {
    return PaintLook<TSchaltUhr>(c, e_, [this](TSchaltUhr& look) {
      look.TextColour = TextColour;
      look.AlarmColour = AlarmColour;
      look.Background = Background;
      look.AlarmTime = ChosenAlarmTime();
      look.Weekday = std::clamp(Weekday, 0, 7);
    });
  });
  const Text2 alarm{"Alarmzeit", "Alarm time"};
  // The label spans the three spins. The minute and second spins have none of their own.
  form.Spin(alarm, {"H   :   M   :   S", "H   :   M   :   S"}, Hour, 0, 23);
  form.Spin(alarm, {}, Minute, 0, 59);
  form.Spin(alarm, {}, Second, 0, 59);
  // Button 0 means daily, and buttons 1..7 run Sunday to Saturday. This is the value Apply stores
  // as Weekday.
  form.Radio(alarm, Weekday,
             {{"täglich", "&daily"}, {"So", "Su"}, {"Mo", "Mo"}, {"Di", "Tu"}, {"Mi", "We"}, {"Do", "Th"},
              {"Fr", "Fr"}, {"Sa", "Sa"}});
  ElementDialog::Describe(form);
}

// Stores the colours, the alarm time as a day fraction, and the weekday.
void AlarmClockDialog::Apply() {
  ElementDialog::Apply();
  e_.TextColour = TextColour;
  e_.AlarmColour = AlarmColour;
  e_.Background = Background;
  e_.AlarmTime = ChosenAlarmTime();
  e_.Weekday = std::clamp(Weekday, 0, 7);
}

namespace {
// The weekday buttons run Monday .. Saturday, Sunday.
int16_t WeekdayOfButton(int32_t button) { return static_cast<int16_t>(button == 6 ? 1 : std::clamp(button, 0, 5) + 2); }
// The inverse of WeekdayOfButton: Sunday (1) gives button 6, Monday (2) gives 0 and Saturday (7)
// gives 5. A weekday of 0 (daily) clamps to button 0.
int32_t ButtonOfWeekday(int32_t weekday) { return weekday == 1 ? 6 : std::clamp(weekday - 2, 0, 5); }
}  // namespace

// Only the stored fields of each time are copied, so every copy starts with its dialog selection
// flag at its default.
TimeSwitchDialog::TimeSwitchDialog(TWochenSchaltuhr& e)
    : ElementDialog(e), TextColour(e.TextColour), Background(e.Background), e_(e) {
  for (const TSchaltZeit& t : e.Entries) {
    TSchaltZeit copy;  // the stored fields only
    copy.Hour = t.Hour;
    copy.Minute = t.Minute;
    copy.Second = t.Second;
    copy.Weekday = t.Weekday;
    copy.Action = t.Action;
    Entries.push_back(copy);
  }
}

// Formats the time with the system's long time format, followed by the action. A week timer adds a
// weekday prefix, and weekday 0 gives an empty name before ". ".
std::string TimeSwitchDialog::Line(const TSchaltZeit& t) const {
  static const char* const kDe[8] = {"", "So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
  static const char* const kEn[8] = {"", "Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
  LocalTime lt;
  lt.Hour = t.Hour;
  lt.Minute = t.Minute;
  lt.Second = t.Second;
  std::string line = FormatLocalTime(lt, Formats().LongTime) + " " +
                     (t.Action ? Tr("einschalten", "ON") : Tr("ausschalten", "OFF"));
  if (e_.PerWeekday() && t.Weekday >= 0 && t.Weekday <= 7)
    line = std::string(LanguageIndex == 0 ? kDe[t.Weekday] : kEn[t.Weekday]) + ". " + line;
  return line;
}

// The editors are clamped into a time. A day timer stores weekday 0.
TSchaltZeit TimeSwitchDialog::FromEditors() const {
  TSchaltZeit t;
  t.Hour = static_cast<int16_t>(std::clamp(Hour, 0, 23));
  t.Minute = static_cast<int16_t>(std::clamp(Minute, 0, 59));
  t.Second = static_cast<int16_t>(std::clamp(Second, 0, 59));
  t.Weekday = e_.PerWeekday() ? WeekdayOfButton(WeekdayButton) : 0;
  t.Action = ActionOn ? 1 : 0;
  return t;
}

namespace {
// Uses the element's own Precedes, so the dialog list is ordered as the element orders its
// entries. stable_sort keeps equal entries in their current relative order.
void SortLike(const TWochenSchaltuhr& order, std::vector<TSchaltZeit>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [&order](const TSchaltZeit& a, const TSchaltZeit& b) { return order.Precedes(a, b); });
}
}  // namespace

// The selection is a flag on the entry rather than an index, so it follows the entry through each
// sort. The first flagged entry wins, and none gives -1.
int32_t TimeSwitchDialog::SelectedIndex() const {
  for (size_t i = 0; i < Entries.size(); ++i)
    if (Entries[i].SelectedInDialog) return static_cast<int32_t>(i);
  return -1;
}

// Clears every flag, adds the editors' time as the only flagged entry, sorts, and then finds the
// line it moved to.
void TimeSwitchDialog::AddEntry() {
  for (TSchaltZeit& t : Entries) t.SelectedInDialog = false;
  TSchaltZeit t = FromEditors();
  t.SelectedInDialog = true;
  Entries.push_back(t);
  SortLike(e_, Entries);
  SelectedLine = SelectedIndex();
}

// Flags exactly the entry at index. An index out of range clears the selection and leaves the
// editors as they are.
void TimeSwitchDialog::Select(int32_t index) {
  for (size_t i = 0; i < Entries.size(); ++i) Entries[i].SelectedInDialog = static_cast<int32_t>(i) == index;
  SelectedLine = SelectedIndex();
  if (index < 0 || index >= static_cast<int32_t>(Entries.size())) return;
  const TSchaltZeit& t = Entries[index];
  Hour = t.Hour;
  Minute = t.Minute;
  Second = t.Second;
  WeekdayButton = ButtonOfWeekday(t.Weekday);
  ActionOn = t.Action ? 1 : 0;
}

// Without a selected line an edit changes nothing. With one, that entry is rebuilt from the
// editors, stays flagged, and the list is sorted again.
void TimeSwitchDialog::EditorsChanged() {
  const int32_t i = SelectedIndex();
  if (i < 0) return;
  TSchaltZeit t = FromEditors();
  t.SelectedInDialog = true;
  Entries[i] = t;
  SortLike(e_, Entries);
  SelectedLine = SelectedIndex();
}

// The erased entry was the only flagged one, so the selection ends at -1.
void TimeSwitchDialog::DeleteSelected() {
  const int32_t i = SelectedIndex();
  if (i >= 0) Entries.erase(Entries.begin() + i);
  SelectedLine = SelectedIndex();
}

void TimeSwitchDialog::DeleteAll() {
  Entries.clear();
  SelectedLine = -1;
}

const char* TimeSwitchDialog::DeleteAllQuestion() {
  return Tr("Liste mit Schaltzeiten komplett löschen?", "Delete all times from list?");
}

void TimeSwitchDialog::Describe(DialogForm& form) {
  const bool week = e_.PerWeekday();
  form.Caption = week ? Text2{"Wochenschaltuhr", "Week timer"} : Text2{"Tagesschaltuhr", "Day timer"};
  form.Swatch(kColoursGroup, {"Zeichenfarbe:", "System time:"}, TextColour);
  form.Swatch(kColoursGroup, {"Hintergrund:", "Background:"}, Background);
  // Today's date and time in the chosen colours.
  form.Preview({"Vorschau", "Preview"}, {e_.Width, e_.Height}, [this](Canvas& c, int32_t) {
    return PaintLook<TWochenSchaltuhr>(c, e_, [this](TWochenSchaltuhr& look) {
      look.TextColour = TextColour;
      look.Background = Background;
    });
  });
  const Text2 times{"Schaltzeiten", "Alarm time"};
  // An editor changed while a line is chosen changes that entry at once.
  const auto edited = [this] { EditorsChanged(); };
  // Each editor's OnChange rewrites the selected entry at once.
  form.Spin(times, {"H   :   M   :   S", "H   :   M   :   S"}, Hour, 0, 23).OnChange = edited;
  form.Spin(times, {}, Minute, 0, 59).OnChange = edited;
  form.Spin(times, {}, Second, 0, 59).OnChange = edited;
  // Only a week timer offers weekdays. The buttons run Monday to Sunday, the order WeekdayOfButton
  // and ButtonOfWeekday translate.
  if (week)
    form.Radio(times, WeekdayButton, {{"Mo", "Mo"}, {"Di", "Tu"}, {"Mi", "We"}, {"Do", "Th"}, {"Fr", "Fr"},
                                      {"Sa", "Sa"}, {"So", "Su"}})
        .OnChange = edited;
  // ActionOn is 0 for off and 1 for on, the same values FromEditors stores as Action.
  form.Radio(times, ActionOn, {{"A&US", "O&FF"}, {"E&IN", "O&N"}}).OnChange = edited;
  form.Button(times, {"&Neu >>>", "&Add >>>"}, [this] { AddEntry(); });
  const Text2 sequence{"Schaltfolge", "Sequence"};
  // The lines are rebuilt from Entries each time the list is drawn. Choosing a line calls Select,
  // which loads that entry into the editors.
  form.List(
      sequence, SelectedLine,
      [this] {
        std::vector<std::string> lines;
        for (const TSchaltZeit& t : Entries) lines.push_back(Line(t));
        return lines;
      },
      [this](int32_t i) { Select(i); });
  form.Button(sequence, {"&Löschen", "&Delete"}, [this] { DeleteSelected(); }).EnabledWhen = [this] {
    return SelectedIndex() >= 0;
  };
  // The list is cleared only after the user confirms DeleteAllQuestion.
  form.Button(sequence, {"&Alle löschen", "&Delete all"}, [this] {
    if (AskFromDialog(DeleteAllQuestion())) DeleteAll();
  }).EnabledWhen = [this] { return !Entries.empty(); };
  ElementDialog::Describe(form);
}

// Takes over the list with every selection flag cleared and sorted by the element. The element is
// then re-evaluated at the current clock time, given as seconds since midnight (07:30:15 gives
// 27015) and day of week.
void TimeSwitchDialog::Apply() {
  ElementDialog::Apply();
  e_.TextColour = TextColour;
  e_.Background = Background;
  e_.Entries = Entries;
  for (TSchaltZeit& t : e_.Entries) t.SelectedInDialog = false;
  e_.SortEntries();
  const LocalTime now = Clock().Now();
  e_.Reevaluate(now.Hour * 3600 + now.Minute * 60 + now.Second, now.DayOfWeek);
}

// ---- projector ------------------------------------------------------------------------------

namespace {
// A UTF-8 name in lower case: ASCII and the accented capitals À .. Þ
// (but ×) that Windows-1252 names hold; other bytes as they are.
std::string LowerName(std::string utf8) {
  // Walks the bytes once. A two-byte sequence is handled as a whole, so a continuation byte is
  // never taken for ASCII.
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c >= 'A' && c <= 'Z') {
      utf8[i] = static_cast<char>(c + 32);
    } else if (c == 0xC3 && i + 1 < utf8.size()) {
      const auto next = static_cast<unsigned char>(utf8[i + 1]);
      if (next >= 0x80 && next <= 0x9E && next != 0x97) utf8[i + 1] = static_cast<char>(next + 32);
      // Skips the second byte, whether or not it was changed.
      ++i;
    }
  }
  return utf8;
}
}  // namespace

// PictureIndex counts from 1, Selected from 0. An index of 3 with two pictures gives 1, and an
// empty tray leaves Selected as initialized.
ProjectorDialog::ProjectorDialog(TProjektor& e) : ElementDialog(e), Pictures(e.Pictures), e_(e) {
  // The slide on show is chosen, so that the preview starts with it.
  if (!Pictures.empty()) Selected = std::clamp(e.PictureIndex - 1, 0, static_cast<int32_t>(Pictures.size()) - 1);
}

// One line per slide: its number counted from 1, a tab that separates the two list columns, then
// the bare file name in lower case.
std::vector<std::string> ProjectorDialog::Lines() const {
  std::vector<std::string> lines;
  for (size_t i = 0; i < Pictures.size(); ++i)
    lines.push_back(std::to_string(i + 1) + "\t" + LowerName(AsUtf8(BareFileName(Pictures[i]))));
  return lines;
}

// True only for a selection inside the tray. The move checks build on it.
bool ProjectorDialog::CanDelete() const { return Selected >= 0 && Selected < static_cast<int32_t>(Pictures.size()); }
bool ProjectorDialog::CanMoveUp() const { return CanDelete() && Selected > 0; }
bool ProjectorDialog::CanMoveDown() const {
  return CanDelete() && Selected < static_cast<int32_t>(Pictures.size()) - 1;
}

// An empty path adds nothing. A new slide goes to the end and becomes the selection.
void ProjectorDialog::AddSlide(const std::string& path) {
  if (path.empty()) return;
  Pictures.push_back(path);
  Selected = static_cast<int32_t>(Pictures.size()) - 1;
}

// After deleting the last slide the selection moves to the new last slide. An emptied tray gives
// -1.
void ProjectorDialog::DeleteSlide() {
  if (!CanDelete()) return;
  Pictures.erase(Pictures.begin() + Selected);
  Selected = std::min(Selected, static_cast<int32_t>(Pictures.size()) - 1);
}

// Swaps the slide with its upper neighbour, and the selection moves with it.
void ProjectorDialog::MoveUp() {
  if (!CanMoveUp()) return;
  std::swap(Pictures[Selected], Pictures[Selected - 1]);
  --Selected;
}

// Swaps the slide with its lower neighbour, and the selection moves with it.
void ProjectorDialog::MoveDown() {
  if (!CanMoveDown()) return;
  std::swap(Pictures[Selected], Pictures[Selected + 1]);
  ++Selected;
}

// The picture is loaded only when the selected path differs from the one loaded last, so redraws
// do not reread the file. No selection, or a file that does not load, paints nothing and returns 0
// x 0.
Point ProjectorDialog::PaintPreview(Canvas& c) {
  constexpr int32_t kBoxWidth = 150, kBoxHeight = 110;
  if (!CanDelete()) return {0, 0};
  const std::string& path = Pictures[Selected];
  if (path != previewPath_) {
    previewPath_ = path;
    // The stored path is resolved through ResolveInProgramFolders before loading.
    preview_ = LoadPictureFile(ResolveInProgramFolders(path));
  }
  if (!preview_.Pic.Data) return {0, 0};
  // A picture of known size keeps its proportions in the box.
  int32_t w = kBoxWidth, h = kBoxHeight;
  // Fits the picture into the box at one scale for both sides: 300 x 200 gives min(0.5, 0.55) =
  // 0.5 and so 150 x 100. Each side is at least 1 pixel.
  if (preview_.Size.Width > 0 && preview_.Size.Height > 0) {
    const double scale =
        std::min(double(kBoxWidth) / preview_.Size.Width, double(kBoxHeight) / preview_.Size.Height);
    w = std::max(1, static_cast<int32_t>(std::lround(preview_.Size.Width * scale)));
    h = std::max(1, static_cast<int32_t>(std::lround(preview_.Size.Height * scale)));
  }
  c.DrawPicture(Rect{0, 0, w, h}, preview_.Pic);
  return {w, h};
}

void ProjectorDialog::Describe(DialogForm& form) {
  form.Caption = {"Projektor", "Slide projector"};
  const Text2 tray{"Bildermagazin", "Slide tray"};
  // The list is bound to Selected, so choosing a line selects that slide for the preview and the
  // buttons.
  DialogField& list = form.List(tray, Selected, [this] { return Lines(); });
  // The two columns match the tab that Lines puts between number and name.
  list.Columns = {{"Bild", "Slide"}, {"Datei", "File"}};
  list.EmptyText = {"keine Bilder geladen", "No slides loaded"};
  // The chosen path goes to AddSlide.
  form.PathButton(tray, {"Bild hin&zufügen", "&Add slide"},
                  {"Bilder|*.bmp;*.ico;*.wmf;*.emf;*.gif", "Pictures|*.bmp;*.ico;*.wmf;*.emf;*.gif"},
                  [this](const std::string& path) { AddSlide(path); });
  form.Button(tray, {"Bild &löschen", "&Delete slide"}, [this] { DeleteSlide(); }).EnabledWhen = [this] {
    return CanDelete();
  };
  form.Button(tray, {"Bild nach oben", "Slide &up"}, [this] { MoveUp(); }).EnabledWhen = [this] {
    return CanMoveUp();
  };
  form.Button(tray, {"Bild nach unten", "Slide &down"}, [this] { MoveDown(); }).EnabledWhen = [this] {
    return CanMoveDown();
  };
  form.Preview({"Vorschau", "Preview"}, {150, 110}, [this](Canvas& c, int32_t) { return PaintPreview(c); });
  ElementDialog::Describe(form);
}

// Only the slide list is taken over. RunElementDialog reloads the picture afterwards.
void ProjectorDialog::Apply() {
  ElementDialog::Apply();
  e_.Pictures = Pictures;
}

// ---- opening -----------------------------------------------------------------------------------

bool RunElementDialog(TSchalter& e) { return RunDialogFor<SchalterDialog>(e); }
bool RunElementDialog(TPoti& e) { return RunDialogFor<PotiDialog>(e); }
bool RunElementDialog(TSlider& e) { return RunDialogFor<SliderDialog>(e); }
bool RunElementDialog(TNumEingabe& e) { return RunDialogFor<NumEingabeDialog>(e); }
bool RunElementDialog(THexInput& e) { return RunDialogFor<HexInputDialog>(e); }
// Hands the keyboard element's own font and colour fields to the shared text-field dialog,
// together with its dialog class and caption.
bool RunElementDialog(TTastatur& e) {
  return RunDialogFor<TextFieldDialog>(e, e.FontName, e.FontHeight, e.FontStyle, e.FontColour, e.FieldColour, "TTastaturDlg",
                              Text2{"ASCII-Eingabefeld", "ASCII input field"});
}
bool RunElementDialog(TAuswahlliste& e) { return RunDialogFor<AuswahllisteDialog>(e); }
bool RunElementDialog(TPLED& e) { return RunDialogFor<LedDialog>(e); }
bool RunElementDialog(TPLampe& e) { return RunDialogFor<PLampeDialog>(e); }
// true picks the LED-bar branch of BarDialog, which casts the element to TLEDBAR.
bool RunElementDialog(TLEDBAR& e) { return RunDialogFor<BarDialog>(e, true); }
// false picks the luminous-row branch, which casts to TLeuchtbalken.
bool RunElementDialog(TLeuchtbalken& e) { return RunDialogFor<BarDialog>(e, false); }
bool RunElementDialog(TNumDisplay& e) { return RunDialogFor<NumDisplayDialog>(e); }
bool RunElementDialog(THexDisplay& e) { return RunDialogFor<HexDisplayDialog>(e); }
bool RunElementDialog(T7Segment& e) { return RunDialogFor<SevenSegmentDialog>(e); }
// Same dialog as the keyboard field, with the ASCII display's fields, class and caption.
bool RunElementDialog(TASCII_Display& e) {
  return RunDialogFor<TextFieldDialog>(e, e.FontName, e.FontHeight, e.FontStyle, e.FontColour, e.FieldColour, "TASCIIDlg",
                              Text2{"ASCII-Display", "ASCII display"});
}
bool RunElementDialog(TMeter& e) { return RunDialogFor<MeterDialog>(e); }
bool RunElementDialog(fp::TCounter& e) { return RunDialogFor<CounterDialog>(e); }
bool RunElementDialog(TTabelle& e) { return RunDialogFor<TableElementDialog>(e); }
bool RunElementDialog(TStopUhr& e) { return RunDialogFor<StopwatchDialog>(e); }
bool RunElementDialog(TSchaltUhr& e) { return RunDialogFor<AlarmClockDialog>(e); }
bool RunElementDialog(TWochenSchaltuhr& e) { return RunDialogFor<TimeSwitchDialog>(e); }
bool RunElementDialog(TProjektor& e) {
  const bool ok = RunDialogFor<ProjectorDialog>(e);
  // Cancel too: the tray may name a picture that has changed on disk since.
  e.LoadPicture();
  // Redraws the projector after the reload, whether OK or Cancel closed the dialog.
  e.Invalidate();
  return ok;
}

}  // namespace telvarin
