/*
 * Front-panel display elements: lamps and LEDs, two kinds of level bar, numeric, hex,
 * seven-segment and text displays, and a needle meter. Each kind follows one pattern: setters
 * store a value and call Invalidate only when something visible changed, Paint redraws the whole
 * element on the canvas in element units, and StoredFields reads or writes the fields in a fixed
 * order through FieldIO. The bars share BarLevel, which turns a value into a percentage and then
 * into the index of the first lit LED, and whose Tick moves the shown index towards that target at
 * the attack and decay rates. The meter animates its needle angle in the same way in its own Tick.
 * The text display keeps a byte buffer and a scroll position, driven by its drawn scroll bar,
 * mouse calls, repeat ticks and the wheel.
 */
#include "frontpanel/elements_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "core/encoding.h"
#include "core/language.h"
#include "frontpanel/element_dialogs.h"
#include "frontpanel/element_paint.h"

namespace telvarin {

namespace {
// One registration object per element kind, each of static storage duration in this file.
const RegisterElement<TPLED> kRegLed;
const RegisterElement<TDuoLED> kRegDuoLed;
const RegisterElement<TPLampe> kRegLampe;
const RegisterElement<TLEDBAR> kRegLedBar;
const RegisterElement<TLeuchtbalken> kRegLeuchtbalken;
const RegisterElement<TNumDisplay> kRegNumDisplay;
const RegisterElement<THexDisplay> kRegHexDisplay;
const RegisterElement<T7Segment> kReg7Segment;
const RegisterElement<TASCII_Display> kRegAscii;
const RegisterElement<TMeter> kRegMeter;

// A colour whose stored value is negative keeps the current one.
void KeepingColour(FieldIO& io, Colour& c) {
  // Working on a copy means a write sends c out unchanged, while a read changes c only after the
  // check; the cast makes any value with its top bit set count as negative.
  Colour v = c;
  io.Raw(v);
  if (io.Reading() && static_cast<int32_t>(v) >= 0) c = v;
}

// Setters rely on the return value to repaint only on a real change. For doubles a NaN never
// equals itself, so storing NaN always reports a change.
template <typename T>
bool Change(T& field, const T& v) {
  if (field == v) return false;
  field = v;
  return true;
}

constexpr double kPi = 3.14159265358979323846;

void Fill(Canvas& c, const Rect& r, Colour colour) {
  // Pen and brush share the colour, so the one-pixel outline that Rectangle draws does not show as
  // a border.
  c.SetPen(colour, 1);
  c.SetBrush(colour);
  c.Rectangle(r);
}

// The zone colour of a position given as percent from the bar's start.
Colour ZoneColour(int32_t percent, int16_t t1, int16_t t2, int16_t t3, Colour c1, Colour c2, Colour c3, Colour c4) {
  // Thresholds are tested from the highest down, so they only make sense in ascending order.
  // Example: t1 50, t2 75, t3 90 and percent 80 give c3; percent 49 gives c1.
  if (percent >= t3) return c4;
  if (percent >= t2) return c3;
  if (percent >= t1) return c2;
  return c1;
}

// Theta runs from the positive y axis: 0 gives (cx, cy + rho), pi/2 gives (cx + rho, cy) and pi
// gives (cx, cy - rho). So the meter arc from 0.75 pi to 1.25 pi lies on the smaller-y side of the
// centre, with larger angles towards smaller x.
Point Polar(double cx, double cy, double rho, double theta) {
  return Point{static_cast<int32_t>(std::lround(cx + rho * std::sin(theta))),
               static_cast<int32_t>(std::lround(cy + rho * std::cos(theta)))};
}
}  // namespace

// ---- bar level ----------------------------------------------------------------------

int32_t BarLevel::Percent(double x, double from, double to) {
  // The result lies in 0..100. Example: from 0, to 10 and x 2.5 give 25.
  const double span = std::fabs(to - from);
  // Equal ends: nothing to divide by; the bar stays empty. So it does for
  // ends a file gave as not-a-number or infinite, where no share exists.
  if (!(span > 0) || !std::isfinite(x)) return 0;
  const double p = std::nearbyint((x - from) / span * 100);  // halves to even
  // An infinite end passes the span check yet gives infinity divided by infinity, which is NaN and
  // ends here.
  if (std::isnan(p)) return 0;
  // Values beyond the ends are clamped: x 12 over 0..10 gives 120 and then 100.
  return static_cast<int32_t>(std::clamp(p, 0.0, 100.0));
}

void BarLevel::Set(int32_t percent, int32_t n, int attack, int decay) {
  // LEDs are numbered 1..n, and every LED at or above the boundary c is lit, so a fuller bar means
  // a smaller c. Example: n 10 and percent 35 give 0.65 × 10 = 6.5, truncated to 6, plus 1 is 7,
  // lighting LEDs 7 to 10. Percent 100 gives 1 (all lit) and percent 0 gives n + 1 (none lit).
  const int32_t c = static_cast<int32_t>((100 - percent) / 100.0 * n) + 1;
  // A Shown of 0 or less marks a level that was never set; the first call starts everything empty
  // at n + 1.
  if (Shown <= 0) Shown = Peak = Target = n + 1;
  // Peak takes the new boundary whenever the level holds or rises against the last target; on a
  // fall it keeps its old place.
  if (c <= Target) Peak = c;
  Target = c;
  // With no attack or decay time the shown boundary jumps at once in that direction; otherwise
  // Tick moves it later.
  if (c < Shown && attack <= 0) Shown = c;
  if (c > Shown && decay <= 0) Shown = c;
}

bool BarLevel::Tick(int ms, int attack, int decay) {
  // At rest both time counters are cleared, so the next movement starts a fresh interval.
  if (Shown == Target || Shown <= 0) {
    attackElapsed = decayElapsed = 0;
    return false;
  }
  const bool rising = Target < Shown;
  // Rising and falling keep separate counters because they run at different intervals.
  int& elapsed = rising ? attackElapsed : decayElapsed;
  // A zero or negative time counts as one millisecond, so the loop below always uses up the
  // elapsed time.
  const int interval = std::max(1, rising ? attack : decay);
  elapsed += ms;
  // Each whole interval moves a tenth of the remaining distance, and at least one LED. Example:
  // Shown 11, Target 1, attack 20 and ms 50 make two steps, 11 to 10 and then 10 to 9, and leave
  // 10 ms for the next call.
  while (elapsed >= interval && Shown != Target) {
    elapsed -= interval;
    const int32_t step = std::max(1, std::abs(Target - Shown) / 10);
    // The min keeps a step from passing the target.
    Shown += rising ? -std::min(step, Shown - Target) : std::min(step, Target - Shown);
  }
  // True means the bar is still moving and needs more ticks.
  return Shown != Target;
}

// ---- LED ----------------------------------------------------------------------------

TPLED::TPLED() {
  Width = Height = 15;
  Hint = "LED";
}

void TPLED::SetEingeschaltet(bool on) {
  if (Change(Eingeschaltet, on)) Invalidate();
}

void TPLED::SetDuoLEDStatus(int32_t s) {
  // A status outside 0..3 falls back to 0.
  if (s > 3 || s < 0) s = 0;
  // Both declarators are evaluated, so the status is stored even when the on flag is left alone.
  // The on flag follows the status only on a duo LED, with 0 meaning off.
  const bool a = Change(DuoLEDStatus, s), b = Duo && Change(Eingeschaltet, s != 0);
  if (a || b) Invalidate();
}

Colour TPLED::LitColour() const {
  // Status 0 and status 1 both give Colour1.
  if (!Duo) return Colour1;
  switch (DuoLEDStatus) {
    case 2: return Colour2;
    case 3: return Colour3;
    default: return Colour1;
  }
}

void TPLED::SetGroesse(int32_t size) {
  // Sizes outside 1..200 are ignored and leave the element as it was.
  if (size < 1 || size > 200) return;
  Groesse = static_cast<int16_t>(size);
  SetShape(Shape);
}

void TPLED::SetShape(uint8_t shape) {
  // Shape 1 halves the height and shape 2 halves the width: Groesse 15 with shape 1 gives 15 × 7.
  // Any shape above 2 becomes 0.
  Shape = shape > 2 ? 0 : shape;
  Width = Shape == 2 ? Groesse / 2 : Groesse;
  Height = Shape == 1 ? Groesse / 2 : Groesse;
  Invalidate();
}

void TPLED::AfterLoad(int) {
  // A loaded size outside the range the setter accepts falls back to 15 before the shape
  // recomputes Width and Height.
  if (Groesse < 1 || Groesse > 200) Groesse = 15;
  SetShape(Shape);
}

void TPLED::Paint(Canvas& c) {
  // A Background of kButtonFace is drawn in the panel colour.
  if (!BisteTransparent) Fill(c, {0, 0, Width, Height}, Background == kButtonFace ? PanelColor() : Background);
  PaintLed(c, {0, 0, Width, Height}, Shape, Lit(), LitColour());
}

void TPLED::EditProperties() { RunElementDialog(*this); }

void TPLED::StoredFields(FieldIO& io) {
  io.Raw(Colour1);
  KeepingColour(io, Background);
  io.Raw(Shape);
  io.Raw(Groesse);
  // Colour2 and Colour3 exist only from version 3 on; reading an older file leaves them as they
  // were.
  if (io.Version() < 3) return;
  io.Raw(Colour2);
  io.Raw(Colour3);
}

// ---- plastic lamp -------------------------------------------------------------------

TPLampe::TPLampe() {
  Width = Height = 25;
  Hint = Tr("Plastiklampe", "Plastic lamp");
}

void TPLampe::SetIstSpannung(double v) {
  // The nominal voltage is kept in extended encoding and decoded on each use.
  const double nominal = static_cast<double>(DecodeExtended(NennSpannung));
  v = std::fabs(v);
  // fabs keeps a NaN, and this comparison turns it into 0. Above twice a usable nominal the value
  // is capped, which is where ShownColour reaches its brightest.
  if (!(v >= 0)) v = 0;
  if (std::isfinite(nominal) && nominal > 0) v = std::min(v, 2 * nominal);
  if (Change(IstSpannung, v)) Invalidate();
}

Colour TPLampe::ShownColour() const {
  const double nominal = static_cast<double>(DecodeExtended(NennSpannung));
  // Without a usable nominal voltage the lamp is simply on in its base colour, or black.
  if (!(nominal > 0) || !std::isfinite(nominal)) return IstSpannung > 0 ? BaseColour : colours::kBlack;
  const int rgb[3] = {RedOf(BaseColour), GreenOf(BaseColour), BlueOf(BaseColour)};
  int out[3];
  // Up to nominal, each channel scales linearly towards black: base (200, 100, 0) at half nominal
  // gives (100, 50, 0).
  if (IstSpannung <= nominal) {
    for (int k = 0; k < 3; ++k) out[k] = static_cast<int>(std::lround(rgb[k] * IstSpannung / nominal));
  } else {
    // Above nominal the same amount is added to every channel. That amount is sized by the
    // smallest headroom h, so at twice nominal the brightest channel just reaches 255. With (200,
    // 100, 0), h is 55, and 1.5 × nominal adds 28, giving (228, 128, 28).
    const int h = std::min({255 - rgb[0], 255 - rgb[1], 255 - rgb[2]});
    for (int k = 0; k < 3; ++k)
      out[k] = std::min(255, rgb[k] + static_cast<int>(std::lround(h * (IstSpannung - nominal) / nominal)));
  }
  return Rgb(out[0], out[1], out[2]);
}

// A lamp is never smaller than 16 × 16.
void TPLampe::SetSize(int32_t width, int32_t height) { TFP_Element::SetSize(std::max(width, 16), std::max(height, 16)); }

void TPLampe::Paint(Canvas& c) {
  const Rect r{0, 0, Width, Height};
  if (!BisteTransparent) Fill(c, r, PanelColor());
  // Lit means any voltage above zero; the colour already carries the brightness.
  PaintLampFace(c, r, ShownColour(), Shape, Angle, BorderWidth, IstSpannung > 0);
  if (BorderStyle != 0) Bevel(c, r, true);
}

void TPLampe::EditProperties() { RunElementDialog(*this); }

void TPLampe::StoredFields(FieldIO& io) {
  io.Integer(Width);
  io.Integer(Height);
  io.Raw(BaseColour);
  io.Raw(Shape);
  io.Integer(Angle);
  io.Integer(BorderWidth);
  io.Raw(BorderStyle);
  io.Float(NennSpannung);
}

// ---- bars -----------------------------------------------------------------------------

TLEDBAR::TLEDBAR() {
  Hint = Tr("LED-Bar", "LED bar");
  // FitSize runs before the level is set. Set with percent 0 and no times starts with all LEDs
  // dark at Count() + 1.
  FitSize();
  Level.Set(0, Count(), 0, 0);
}

void TLEDBAR::FitSize() {
  // Each LED is size pixels square, with one pixel of margin at each end. Example: size 10 and 8
  // LEDs give along 82 and across 12, so a vertical bar (orientation 0 or 1) is 12 × 82.
  const int32_t size = std::clamp<int32_t>(LEDSize, 1, 200);
  const int32_t along = size * Count() + 2, across = size + 2;
  const bool vertical = LEDOrientation < 2;
  Width = vertical ? across : along;
  Height = vertical ? along : across;
}

void TLEDBAR::SetWert(double v) {
  Wert = v;
  // The old level is kept so the bar repaints only when the lit boundary moved or, with peak hold
  // on, the peak moved.
  const BarLevel before = Level;
  Level.Set(BarLevel::Percent(v, Von, Bis), Count(), LEDAttack, LEDDecay);
  if (before.Shown != Level.Shown || (LEDPeakHold && before.Peak != Level.Peak)) Invalidate();
}

bool TLEDBAR::Tick(int ms) {
  const int32_t before = Level.Shown;
  const bool moving = Level.Tick(ms, LEDAttack, LEDDecay);
  // Repaint only when a step actually moved the lit boundary.
  if (Level.Shown != before) Invalidate();
  return moving;
}

bool TLEDBAR::LedLit(int32_t i) const {
  // Mode 1 lights only the LED at the boundary. Otherwise every LED from the boundary onwards is
  // lit, plus the peak LED when held. Example: n 10 and Shown 7 light LEDs 7 to 10.
  if (LEDModus == 1) return i == Level.Shown;
  return i >= Level.Shown || (LEDPeakHold && i == Level.Peak);
}

Colour TLEDBAR::LedColour(int32_t i) const {
  const int32_t n = Count();
  // The percentage is the LED's distance from the filling start. With n 10, LED 10 gives 0 and LED
  // 3 gives 70, so the zone thresholds count from the end that lights first.
  return ZoneColour((n - i) * 100 / n, T1, T2, T3, Colour1, Colour2, Colour3, Colour4);
}

void TLEDBAR::Paint(Canvas& c) {
  if (!BisteTransparent) Fill(c, {0, 0, Width, Height}, PanelColor());
  const int32_t n = Count(), size = std::clamp<int32_t>(LEDSize, 1, 200);
  const bool vertical = LEDOrientation < 2;
  const int32_t length = vertical ? Height : Width;
  // LED 1 sits at the far end of the filling direction.
  const bool reversed = LEDOrientation == 1 || LEDOrientation == 3;
  for (int32_t i = 1; i <= n; ++i) {
    // LEDs are spread over length - 2 pixels with integer division. Example: length 82 and 8 LEDs
    // put LED 1 at 1 and LED 2 at 11; reversed, LED 1 moves to 82 - 1 - 10 = 71.
    int32_t at = (i - 1) * (length - 2) / n + 1;
    if (reversed) at = length - at - size;
    const Rect r = vertical ? Rect{1, at, 1 + size, at + size} : Rect{at, 1, at + size, 1 + size};
    // Shape 1 is a half-height strip and shape 2 a half-width strip, both centred in the LED's
    // square; other shapes fill the whole square.
    const Rect led = LEDShape == 1 ? Rect{r.Left, r.Top + size / 4, r.Right, r.Top + size / 4 + size / 2}
                     : LEDShape == 2 ? Rect{r.Left + size / 4, r.Top, r.Left + size / 4 + size / 2, r.Bottom}
                                     : r;
    PaintLed(c, led, LEDShape, LedLit(i), LedColour(i));
  }
}

void TLEDBAR::EditProperties() { RunElementDialog(*this); }

void TLEDBAR::SetWertAtOnce(double v) {
  // The times and peak hold are zeroed only for this call, so Set jumps straight to the value, and
  // are restored afterwards. The peak itself is still updated.
  const int16_t attack = LEDAttack, decay = LEDDecay;
  const uint8_t peak = LEDPeakHold;
  LEDAttack = LEDDecay = 0;
  LEDPeakHold = 0;
  SetWert(v);
  LEDAttack = attack;
  LEDDecay = decay;
  LEDPeakHold = peak;
}

void TLEDBAR::StoredFields(FieldIO& io) {
  // This order is the stored layout, with Colour1 after the other three; reading and writing must
  // keep it.
  io.Raw(Colour2);
  io.Raw(Colour3);
  io.Raw(Colour4);
  io.Raw(Colour1);
  io.Raw(T1);
  io.Raw(T2);
  io.Raw(T3);
  io.Raw(LEDShape);
  io.Raw(LEDAnzahl);
  io.Raw(LEDModus);
  io.Raw(LEDPeakHold);
  io.Raw(LEDAttack);
  io.Raw(LEDDecay);
  io.Raw(LEDOrientation);
  io.Raw(LEDSize);
  io.Raw(Von);
  io.Raw(Bis);
}

TLeuchtbalken::TLeuchtbalken() {
  Width = 10;
  Height = 80;
  Hint = Tr("Leuchtbalken", "Luminous row");
  // kSteps plays the role of the LED count, so the row has kSteps + 1 boundary positions.
  Level.Set(0, kSteps, 0, 0);
}

void TLeuchtbalken::SetWert(double v) {
  Wert = v;
  const int32_t before = Level.Shown;
  Level.Set(BarLevel::Percent(v, Von, Bis), kSteps, LEDAttack, LEDDecay);
  // No peak is drawn here, so only the shown boundary decides whether to repaint.
  if (before != Level.Shown) Invalidate();
}

void TLeuchtbalken::SetWertAtOnce(double v) {
  const int16_t attack = LEDAttack, decay = LEDDecay;
  LEDAttack = LEDDecay = 0;
  SetWert(v);
  LEDAttack = attack;
  LEDDecay = decay;
}

bool TLeuchtbalken::Tick(int ms) {
  const int32_t before = Level.Shown;
  const bool moving = Level.Tick(ms, LEDAttack, LEDDecay);
  if (Level.Shown != before) Invalidate();
  return moving;
}

void TLeuchtbalken::Paint(Canvas& c) {
  const Rect r{0, 0, Width, Height};
  Fill(c, r, colours::kBlack);
  const bool vertical = LEDOrientation < 2;
  const int32_t length = (vertical ? Height : Width) - 2;
  // lit is the filled length in pixels. Boundary kSteps + 1 gives 0 and boundary 1 gives the whole
  // length; with length 78, a value of kSteps + 1 - Shown equal to half of kSteps gives 39.
  const int32_t lit = (kSteps + 1 - std::clamp(Level.Shown, 1, kSteps + 1)) * length / kSteps;
  // Positions counted from the bar's start (the filling side).
  auto segment = [&](int32_t from, int32_t to, Colour colour) {
    if (to <= from) return;
    Rect s;
    // Orientation 0 fills upwards from the bottom, 1 downwards from the top, 2 leftwards from the
    // right and 3 rightwards from the left, all inside the one-pixel frame.
    switch (LEDOrientation) {
      case 1: s = {1, 1 + from, Width - 1, 1 + to}; break;
      case 2: s = {Width - 1 - to, 1, Width - 1 - from, Height - 1}; break;
      case 3: s = {1 + from, 1, 1 + to, Height - 1}; break;
      default: s = {1, Height - 1 - to, Width - 1, Height - 1 - from}; break;
    }
    Fill(c, s, colour);
  };
  if (LEDModus == 1) {
    // Mode 1 draws a three-pixel marker starting two pixels before the fill edge, coloured by the
    // zone of its own position.
    const int32_t at = std::max(0, lit - 2);
    segment(at, std::min(length, at + 3), ZoneColour(at * 100 / std::max(1, length), T1, T2, T3, Colour1, Colour2,
                                                     Colour3, Colour4));
  } else {
    const int16_t zones[4] = {0, T1, T2, T3};
    const Colour cols[4] = {Colour1, Colour2, Colour3, Colour4};
    for (int z = 0; z < 4; ++z) {
      // Each zone runs from its threshold to the next one, and the last zone to the end, cut off
      // where the fill ends. Example: length 78, T1 50, T2 75 and lit 50 draw Colour1 over 0..39
      // and Colour2 over 39..50.
      const int32_t from = std::clamp<int32_t>(zones[z], 0, 100) * length / 100;
      const int32_t to = z < 3 ? std::clamp<int32_t>(zones[z + 1], 0, 100) * length / 100 : length;
      segment(from, std::min(to, lit), cols[z]);
    }
  }
  // The sunken frame is drawn last so the fill cannot cover it.
  Bevel(c, r, false);
}

void TLeuchtbalken::EditProperties() { RunElementDialog(*this); }

void TLeuchtbalken::StoredFields(FieldIO& io) {
  io.Integer(Width);
  io.Integer(Height);
  io.Raw(Colour2);
  io.Raw(Colour3);
  io.Raw(Colour4);
  io.Raw(Colour1);
  io.Raw(T1);
  io.Raw(T2);
  io.Raw(T3);
  io.Raw(LEDModus);
  io.Raw(LEDAttack);
  io.Raw(LEDDecay);
  io.Raw(LEDOrientation);
  io.Raw(Von);
  io.Raw(Bis);
}

// ---- numeric display ------------------------------------------------------------------

TNumDisplay::TNumDisplay() {
  Width = 154;
  Height = 32;
  Hint = "Display";
}

void TNumDisplay::SetNDValue(double v) {
  if (Change(NDValue, v)) Invalidate();
}

void TNumDisplay::SetNDUserText(const std::string& t) {
  if (Change(NDUserText, t)) Invalidate();
}

std::string TNumDisplay::Shown() const {
  // User text, or text mode, wins over the number; an element that is switched off shows nothing.
  if (TextMode || !NDUserText.empty()) return NDUserText;
  if (!NDEingeschaltet) return {};
  const NumberLayout layout{NDFormat, NDVorKomma, NDNachKomma};
  // With Autorange, AutoRange rescales the value together with its unit. ShownUnit takes the unit
  // from the same call, so the two match.
  const double v = Autorange ? AutoRange(NDValue, NDEinheit.Get()).Value : NDValue;
  return FormatDisplayNumber(v, layout, LanguageDecimalSeparator());
}

std::string TNumDisplay::ShownUnit() const {
  // The unit appears only while a number is shown.
  if (TextMode || !NDUserText.empty() || !NDEingeschaltet) return {};
  return Autorange ? AutoRange(NDValue, NDEinheit.Get()).Unit : NDEinheit.Get();
}

void TNumDisplay::Paint(Canvas& c) {
  const Rect r{0, 0, Width, Height};
  Fill(c, r, Background);
  Bevel(c, r, false);
  // Text is clipped to the inside of the two-pixel frame.
  ClipGuard clip(c, {2, 2, Width - 2, Height - 2});
  c.SetFont(FontName.Get(), std::max<int>(FontHeight, 6), FontStyle);
  c.SetTextColour(FontColour);
  const std::string shown = Shown();
  // The width of "0" sets one cell per character, so digits line up however wide each glyph is.
  const int cell = std::max(1, c.TextWidth("0"));
  const int y = (Height - c.TextHeight("0")) / 2;
  // Free text is drawn as one string from the left, without cells.
  if (TextMode || !NDUserText.empty()) {
    c.Text({4, y}, Cp1252ToUtf8(shown));
    DrawnCells = shown;
    return;
  }
  // Equal cells from the left; a comma a quarter cell to the right.
  int x = 4;
  for (char ch : shown) {
    const std::string t = Cp1252ToUtf8(std::string(1, ch));
    // A separator sits a quarter cell in instead of being centred. A space draws nothing but still
    // takes its cell.
    if (ch != ' ') c.Text({x + (ch == ',' || ch == '.' ? cell / 4 : (cell - c.TextWidth(t)) / 2), y}, t);
    x += cell;
  }
  DrawnCells = shown;
  // The unit starts a third of a cell after the last cell.
  c.Text({x + cell / 3, y}, Cp1252ToUtf8(ShownUnit()));
}

void TNumDisplay::EditProperties() { RunElementDialog(*this); }

void TNumDisplay::StoredFields(FieldIO& io) {
  // Colours stored as negative keep the current ones. Width and Height are stored as 16-bit values
  // at the end.
  io.Raw(FontName);
  io.Raw(FontHeight);
  io.Raw(FontStyle);
  KeepingColour(io, FontColour);
  KeepingColour(io, Background);
  io.Raw(Autorange);
  io.Raw(NDEinheit);
  io.Raw(NDFormat);
  io.Raw(NDVorKomma);
  io.Raw(NDNachKomma);
  io.Raw16(Width);
  io.Raw16(Height);
}

// ---- hex digit, 7 segments, ASCII ---------------------------------------------------------

THexDisplay::THexDisplay() {
  Width = 21;
  Height = 26;
  Hint = "HEX-Display";
}

void THexDisplay::SetStand(int32_t v) {
  // Values are clamped to 0..15, so 20 shows as F.
  if (Change(Stand, std::clamp(v, 0, 15))) Invalidate();
}

void THexDisplay::Paint(Canvas& c) {
  const Rect r{0, 0, Width, Height};
  Fill(c, r, BKFarbe);
  Bevel(c, r, false);
  // 0 to 9 map to their digits and 10 to 15 to A to F: Stand 12 gives 'C'.
  const char digit[2] = {static_cast<char>(Stand < 10 ? '0' + Stand : 'A' + Stand - 10), 0};
  // The font height follows the element height, six pixels less and at least 6.
  c.SetFont("Arial", std::max(6, Height - 6), kFontBold);
  c.SetTextColour(ZeichenFarbe);
  c.Text({(Width - c.TextWidth(digit)) / 2, (Height - c.TextHeight(digit)) / 2}, digit);
}

void THexDisplay::EditProperties() { RunElementDialog(*this); }

void THexDisplay::StoredFields(FieldIO& io) {
  io.Raw(ZeichenFarbe);
  io.Raw(BKFarbe);
}

T7Segment::T7Segment() {
  Width = 25;
  Height = 50;
  Hint = Tr("7-Segment-Anzeige", "7 segment display");
}

void T7Segment::SetSize(int32_t width, int32_t height) {
  // Below 10 × 16 the segment geometry has no room.
  TFP_Element::SetSize(std::max(width, 10), std::max(height, 16));
}

std::vector<Point> T7Segment::SegmentPolygon(int k) const {
  // W and H are the inner size after two pixels of margin on each side, t is the segment
  // thickness, m the middle line and h half the thickness. Example: 25 × 50 gives W 21, H 46, t 8,
  // m 23 and h 4.
  const int32_t W = Width - 4, H = Height - 4, t = Height / 10 + 3, m = H / 2, h = t / 2;
  std::vector<Point> p;
  switch (k) {
    // Segments are 0 top, 1 upper right, 2 lower right, 3 bottom, 4 lower left, 5 upper left, and
    // any other index is the middle bar with pointed ends.
    case 0: p = {{0, 0}, {W - 1, 0}, {W - t, t - 1}, {t - 1, t - 1}}; break;
    case 1: p = {{W - 1, 0}, {W - 1, m}, {W - t, m - h}, {W - t, t - 1}}; break;
    case 2: p = {{W - 1, m}, {W - 1, H - 1}, {W - t, H - t}, {W - t, m + h}}; break;
    case 3: p = {{0, H - 1}, {t - 1, H - t}, {W - t, H - t}, {W - 1, H - 1}}; break;
    case 4: p = {{0, m}, {t - 1, m + h}, {t - 1, H - t}, {0, H - 1}}; break;
    case 5: p = {{0, 0}, {t - 1, t - 1}, {t - 1, m - h}, {0, m}}; break;
    default: p = {{0, m}, {t - 1, m - h}, {W - t, m - h}, {W - 1, m}, {W - t, m + h}, {t - 1, m + h}}; break;
  }
  // Shifting every point by 2 moves the polygons inside the margin.
  for (Point& q : p) q = {q.X + 2, q.Y + 2};
  return p;
}

void T7Segment::Paint(Canvas& c) {
  Fill(c, {0, 0, Width, Height}, BackColour);
  for (int k = 0; k < 7; ++k) {
    const std::vector<Point> poly = SegmentPolygon(k);
    // Outlining in the background colour keeps a visible gap between neighbouring segments.
    c.SetPen(BackColour, 1);
    c.SetBrush(SegmentLit(k) ? LitColour : UnlitColour);
    c.Polygon(std::span<const Point>(poly));
  }
}

void T7Segment::EditProperties() { RunElementDialog(*this); }

void T7Segment::SetSegments(int32_t pattern) {
  // Only the low seven bits are kept: 0x1FF is stored as 0x7F.
  if (Change(Segments, pattern & 0x7F)) Invalidate();
}

void T7Segment::StoredFields(FieldIO& io) {
  io.Integer(Width);
  io.Integer(Height);
  io.Raw(LitColour);
  io.Raw(UnlitColour);
}

TASCII_Display::TASCII_Display() {
  Width = 120;
  Height = 35;
  Hint = "ASCII-Display";
}

void TASCII_Display::Append(uint8_t code) {
  // Code 7 calls the beep callback, if set, and leaves the text and display untouched. Code 8
  // removes the last character but never a line break, 10 is ignored and 13 starts a new line.
  // Every other byte is stored as it is.
  switch (code) {
    case 7:
      if (OnBeep) OnBeep();
      return;
    case 8:
      if (Text.empty() || Text.back() == '\n') return;
      Text.pop_back();
      break;
    case 10: return;
    case 13: Text.push_back('\n'); break;
    default: Text.push_back(static_cast<char>(code)); break;
  }
  // A long run must not grow the text without end: keep the last part.
  if (Text.size() > 64 * 1024) {
    const std::size_t cut = Text.find('\n', Text.size() - 48 * 1024) + 1;
    // The lines shown while scrolled up move with the text until they are
    // cut off themselves.
    top_ = std::max<int32_t>(0, top_ - static_cast<int32_t>(std::count(Text.begin(), Text.begin() + cut, '\n')));
    Text.erase(0, cut);
  }
  Invalidate();
}

void TASCII_Display::ClearText() {
  // Clearing also returns to the view that follows the end. A repaint is needed when there was
  // text or the view was scrolled.
  const bool scrolled = !followEnd_ || top_ != 0;
  followEnd_ = true;
  top_ = 0;
  if (Text.empty() && !scrolled) return;
  Text.clear();
  Invalidate();
}

int32_t TASCII_Display::LineCount() const {
  // The count is the number of line breaks plus one, so empty text is one line.
  return static_cast<int32_t>(std::count(Text.begin(), Text.end(), '\n')) + 1;
}

// Example: FontHeight 12 gives 16, the same size Paint passes to SetFont.
int32_t TASCII_Display::LineHeight() const {
  // Before the first paint: the font's pixel size, which the paint sets.
  return lineHeight_ > 0 ? lineHeight_ : std::max(6, FontHeight + FontHeight / 3);
}

// The four pixels are the frame margins, and at least one line always counts as visible. Example:
// Height 35 and line height 16 give 1.
int32_t TASCII_Display::VisibleLines() const { return std::max(1, (Height - 4) / LineHeight()); }

void TASCII_Display::ScrollTo(int32_t top) {
  // The follow-the-end mode is on exactly when the view reaches the last possible top line.
  // Scrolling up leaves it, and scrolling down to the end regains it.
  const int32_t last = MaxTopLine();
  top = std::clamp(top, 0, last);
  const int32_t before = TopLine();
  followEnd_ = top >= last;
  top_ = top;
  if (top != before) Invalidate();
}

TASCII_Display::ScrollBarParts TASCII_Display::ScrollBar() const {
  ScrollBarParts p;
  // Inside the one-pixel bevel at the right edge.
  p.Bar = Rect{std::max(1, Width - 1 - kBarWidth), 1, std::max(1, Width - 1), std::max(1, Height - 1)};
  // The arrow boxes are kBarWidth high, or half the bar in a short element, and the track takes
  // the space between them.
  const int32_t arrow = std::min(kBarWidth, (p.Bar.Bottom - p.Bar.Top) / 2);
  p.Up = Rect{p.Bar.Left, p.Bar.Top, p.Bar.Right, p.Bar.Top + arrow};
  p.Down = Rect{p.Bar.Left, p.Bar.Bottom - arrow, p.Bar.Right, p.Bar.Bottom};
  p.Track = Rect{p.Bar.Left, p.Up.Bottom, p.Bar.Right, p.Down.Top};
  const int32_t last = MaxTopLine();
  p.Enabled = last > 0;
  const int32_t track = p.Track.Bottom - p.Track.Top;
  // No thumb is placed when nothing can scroll or the track is too short for the smallest thumb;
  // Thumb then stays as ScrollBarParts sets it.
  if (!p.Enabled || track < kMinThumb) return p;
  const int32_t lines = LineCount();
  // The thumb's length is the visible share of all lines, multiplied in 64 bits. Example: a track
  // of 100 with 5 of 20 lines visible gives 25.
  const int32_t length = std::clamp(static_cast<int32_t>(int64_t{track} * VisibleLines() / lines), kMinThumb, track);
  const int32_t at = p.Track.Top + RoundHalfEven(double(track - length) * TopLine() / last);
  p.Thumb = Rect{p.Bar.Left, at, p.Bar.Right, at + length};
  return p;
}

namespace {

constexpr Colour kBarHighlight = 0x80000014;  // system button highlight
constexpr Colour kBarTrack = 0x80000014;

// A raised 3-D box (arrow button, thumb), or a flat pressed one.
void PaintBarButton(Canvas& c, const Rect& r, bool pressed) {
  // Boxes smaller than 2 × 2 are not drawn. The last row and column are left for the outer edge
  // lines.
  if (r.Right - r.Left < 2 || r.Bottom - r.Top < 2) return;
  Fill(c, {r.Left, r.Top, r.Right - 1, r.Bottom - 1}, kButtonFace);
  const int32_t L = r.Left, T = r.Top, R = r.Right - 1, B = r.Bottom - 1;
  // Pressed: a single shadow outline around a flat face.
  if (pressed) {
    c.SetPen(kButtonShadow, 1);
    c.Polyline({{L, B}, {L, T}, {R, T}, {R, B}, {L, B}});
    return;
  }
  // Raised: light lines inside the top and left, shadow inside the bottom and right, and black on
  // the outer bottom and right edges.
  c.SetPen(kBarHighlight, 1);
  c.Line({L + 1, B - 1}, {L + 1, T + 1});
  c.Line({L + 1, T + 1}, {R - 1, T + 1});
  c.SetPen(kButtonShadow, 1);
  c.Line({R - 1, T + 1}, {R - 1, B - 1});
  c.Line({R - 1, B - 1}, {L + 1, B - 1});
  c.SetPen(colours::kBlack, 1);
  c.Line({R, T}, {R, B});
  c.Line({R, B}, {L, B});
}

// The arrow glyph of a button, black, or engraved grey when disabled.
void PaintBarArrow(Canvas& c, const Rect& r, bool up, bool enabled, bool pressed) {
  const int32_t size = std::min(r.Right - r.Left, r.Bottom - r.Top);
  // half is half the glyph's width, so a 17-pixel button gives 3. A pressed button moves the glyph
  // one pixel right and down with the face.
  const int32_t half = std::max(1, (size - 4) / 4);
  const int32_t shift = pressed ? 1 : 0;
  const int32_t cx = (r.Left + r.Right - 1) / 2 + shift;
  const int32_t cy = (r.Top + r.Bottom - 1) / 2 + shift;
  // The apex half a glyph from the centre, the base just past it.
  const int32_t apex = up ? cy - half / 2 - 1 : cy + half / 2 + 1;
  const int32_t base = up ? apex + half : apex - half;
  auto glyph = [&](int32_t d, Colour colour) {
    c.SetPen(colour, 1);
    c.SetBrush(colour);
    c.Polygon({{cx - half + d, base + d}, {cx + half + d, base + d}, {cx + d, apex + d}});
  };
  // Disabled: a light copy one pixel right and down, under a glyph in the shadow colour, gives the
  // engraved look.
  if (!enabled) glyph(1, kBarHighlight);
  glyph(0, enabled ? colours::kBlack : kButtonShadow);
}

}  // namespace

void TASCII_Display::Paint(Canvas& c) {
  const Rect r{0, 0, Width, Height};
  Fill(c, r, FieldColour);
  Bevel(c, r, false);
  const ScrollBarParts bar = [&] {
    // The font and line height must be set before ScrollBar runs, because it sizes the thumb from
    // VisibleLines and so from the line height measured here.
    c.SetFont(FontName, std::max(6, FontHeight + FontHeight / 3), FontStyle);
    lineHeight_ = std::max(1, c.TextHeight("Xg"));
    return ScrollBar();
  }();
  {
    // Text is clipped to the left of the scroll bar and inside the frame.
    ClipGuard clip(c, {2, 2, bar.Bar.Left, Height - 2});
    c.SetTextColour(FontColour);
    const int32_t lh = LineHeight(), first = TopLine();
    // Skip to the first line shown, then draw what fits and a partly shown
    // line below it.
    std::size_t start = 0;
    // Each pass jumps past one line break; running out of text stops early and nothing is drawn.
    for (int32_t k = 0; k < first && start != std::string::npos; ++k) {
      start = Text.find('\n', start);
      if (start != std::string::npos) ++start;
    }
    // Rows run up to VisibleLines inclusive, so a partly shown line at the bottom is drawn too;
    // empty lines only advance the row.
    for (int32_t row = 0; row <= VisibleLines() && start != std::string::npos; ++row) {
      const std::size_t end = Text.find('\n', start);
      const std::string_view line = std::string_view(Text).substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!line.empty()) c.Text({3, 2 + row * lh}, Cp1252ToUtf8(line));
      start = end == std::string::npos ? end : end + 1;
    }
  }
  // The track fill leaves out the last row and column, as the button boxes do.
  Fill(c, {bar.Track.Left, bar.Track.Top, bar.Track.Right - 1, bar.Track.Bottom - 1}, kBarTrack);
  PaintBarButton(c, bar.Up, pressed_ == Part::Up);
  PaintBarArrow(c, bar.Up, true, bar.Enabled, pressed_ == Part::Up);
  PaintBarButton(c, bar.Down, pressed_ == Part::Down);
  PaintBarArrow(c, bar.Down, false, bar.Enabled, pressed_ == Part::Down);
  // The thumb is drawn only when ScrollBar placed one.
  if (bar.Thumb.Bottom > bar.Thumb.Top) PaintBarButton(c, bar.Thumb, false);
}

void TASCII_Display::EditProperties() { RunElementDialog(*this); }

TASCII_Display::Part TASCII_Display::PartAt(Point p) const {
  const ScrollBarParts bar = ScrollBar();
  // A disabled bar reports no part, so the press is not taken.
  if (!bar.Enabled || !bar.Bar.Contains(p)) return Part::None;
  if (bar.Up.Contains(p)) return Part::Up;
  if (bar.Down.Contains(p)) return Part::Down;
  if (bar.Thumb.Contains(p)) return Part::Thumb;
  if (!bar.Track.Contains(p)) return Part::None;
  // In the track, clicks above the thumb page up and clicks below it page down; without a thumb,
  // the middle of the track splits them.
  const int32_t split = bar.Thumb.Bottom > bar.Thumb.Top ? bar.Thumb.Top : (bar.Track.Top + bar.Track.Bottom) / 2;
  return p.Y < split ? Part::PageUp : Part::PageDown;
}

// The arrows move one line and the track one page of visible lines; the thumb moves only by
// dragging.
void TASCII_Display::StepPressed() {
  switch (pressed_) {
    case Part::Up: ScrollBy(-1); break;
    case Part::Down: ScrollBy(1); break;
    case Part::PageUp: ScrollBy(-VisibleLines()); break;
    case Part::PageDown: ScrollBy(VisibleLines()); break;
    default: break;
  }
}

bool TASCII_Display::PressMouse(Point local, bool left) {
  // A right-button press, or a press outside the bar, returns false.
  if (!left) return false;
  const Part part = PartAt(local);
  if (part == Part::None) return false;
  // The drag origin and starting top line are kept for MoveMouse, and the hold time restarts for
  // repeat ticks; the first step happens at once.
  pressed_ = part;
  mouse_ = local;
  heldMs_ = 0;
  dragY_ = local.Y;
  dragTop_ = TopLine();
  StepPressed();
  Invalidate();  // the pressed arrow looks pressed
  return true;
}

void TASCII_Display::MoveMouse(Point local) {
  // The position is kept even when nothing is being dragged, because Tick repeats a press only
  // while the mouse stays on its part.
  mouse_ = local;
  if (pressed_ != Part::Thumb) return;
  const ScrollBarParts bar = ScrollBar();
  const int32_t range = (bar.Track.Bottom - bar.Track.Top) - (bar.Thumb.Bottom - bar.Thumb.Top);
  if (range <= 0) return;
  ScrollTo(dragTop_ + RoundHalfEven(double(local.Y - dragY_) * MaxTopLine() / range));
}

void TASCII_Display::ReleaseMouse(Point, bool left) {
  if (!left || pressed_ == Part::None) return;
  // The repaint shows the part unpressed again.
  pressed_ = Part::None;
  Invalidate();
}

bool TASCII_Display::Tick(int ms) {
  // The thumb has no repeat; it moves only with the mouse.
  if (pressed_ == Part::None || pressed_ == Part::Thumb) return false;
  heldMs_ += ms;
  // True is returned for the whole hold, including the initial delay, so the ticks keep coming.
  if (heldMs_ < kRepeatDelayMs) return true;
  // The press repeats while the mouse stays on its part (for the track:
  // until the thumb reaches the mouse).
  if (PartAt(mouse_) == pressed_) StepPressed();
  return true;
}

bool TASCII_Display::TurnWheel(int steps) {
  if (steps == 0 || MaxTopLine() == 0) return false;
  // A positive step count scrolls towards the start, kWheelLines lines per step.
  ScrollBy(-steps * kWheelLines);
  return true;
}

void TASCII_Display::StoredFields(FieldIO& io) {
  // Only the size, font and colours are stored, not the text itself.
  io.Integer(Width);
  io.Integer(Height);
  io.String(FontName);
  io.Integer(FontHeight);
  io.Raw(FontStyle);
  io.Raw(FontColour);
  io.Raw(FieldColour);
}

// ---- meter -----------------------------------------------------------------------------------

TMeter::TMeter() {
  Hint = Tr("Zeigerinstrument", "Meter");
  // SetSize applies the dial's aspect ratio to the starting size.
  SetSize(150, 100);
}

double TMeter::AngleOf(double v) const {
  // Angles run from 1.25 pi at the left end, through pi at the middle, to 0.75 pi at the right
  // end.
  const double L = MLinks, R = MRechts;
  // Equal or unusable ends leave the needle where it is.
  if (!std::isfinite(L) || !std::isfinite(R) || std::fabs(L - R) < 1e-6 || std::isnan(v)) return shown_;
  if (L < R) {
    v = std::clamp(v, L, R);
    switch (MCharacteristic) {
      // Characteristic 1 spreads out the low end: over 0..10, v 5 gives log10(5.5) ≈ 0.74 of the
      // way across instead of half. Characteristic 2 is the mirror image and spreads out the high
      // end.
      case 1: return 1.25 * kPi - std::log10((v - L) * 9 / (R - L) + 1) * kPi / 2;
      case 2: return std::log10((R - v) * 9 / (R - L) + 1) * kPi / 2 + 0.75 * kPi;
      // Linear: over 0..10, v 2.5 gives 1.25 pi - 0.125 pi = 1.125 pi.
      default: return 1.25 * kPi - (v - L) * (kPi / 2) / (R - L);
    }
  }
  // With the left end above the right one the scale is always linear, and MLinks still sits at the
  // left end.
  v = std::clamp(v, R, L);
  return (v - R) / (L - R) * kPi / 2 + 0.75 * kPi;
}

void TMeter::SetMWert(double v) {
  MWert = v;
  // The value is stored even when the ends coincide, and the needle follows it once an end is
  // changed.
  if (std::fabs(MLinks - MRechts) < 1e-6) return;
  target_ = AngleOf(v);
  // Without inertia the needle jumps; otherwise Tick moves it towards target_.
  if (MTraegheit <= 0 && shown_ != target_) {
    shown_ = target_;
    Invalidate();
  }
}

void TMeter::SetMLinks(double v) {
  // A NaN, or a value equal to the other end, is refused. The needle is re-aimed from the stored
  // value, and the repaint covers the new scale labels.
  if (std::fabs(v - MRechts) <= 1e-16 || std::isnan(v)) return;
  MLinks = v;
  SetMWert(MWert);
  Invalidate();
}

void TMeter::SetMRechts(double v) {
  if (std::fabs(v - MLinks) <= 1e-16 || std::isnan(v)) return;
  MRechts = v;
  SetMWert(MWert);
  Invalidate();
}

void TMeter::SetFarbStil(uint8_t style) {
  FarbStil = style;
  // Styles 0 and 2 are presets; any other style gets black on white with a red needle.
  // MirrorColour is not part of any preset.
  switch (style) {
    case 0: TextColour = colours::kWhite; NeedleColour = Rgb(0, 128, 128); BackColour = colours::kBlack; break;
    case 2: TextColour = Rgb(0, 128, 128); NeedleColour = colours::kRed; BackColour = Rgb(255, 255, 172); break;
    default: TextColour = colours::kBlack; NeedleColour = colours::kRed; BackColour = colours::kWhite; break;
  }
  Invalidate();
}

double TMeter::AspectRatio() const {
  // Dial 0 has a fixed 243 : 133 shape and dials 4 and above are square. For dials 1 to 3 a ratio
  // of 0 leaves the height free.
  if (Dial() == 0) return 243.0 / 133.0;
  return Dial() >= 4 ? 1 : 0;
}

void TMeter::SetSize(int32_t width, int32_t height) {
  width = std::max(width, 20);
  const double ratio = AspectRatio();
  // Example: width 150 on dial 0 gives a height of 150 / (243 / 133) ≈ 82.
  if (ratio > 0) height = static_cast<int32_t>(std::lround(width / ratio));
  TFP_Element::SetSize(width, std::max(height, 20));
}

bool TMeter::Tick(int ms) {
  // Without inertia, or at rest, the counter is cleared and any remaining difference is closed at
  // once.
  if (MTraegheit <= 0 || shown_ == target_) {
    elapsed_ = 0;
    if (shown_ != target_) {
      shown_ = target_;
      Invalidate();
    }
    return false;
  }
  elapsed_ += ms;
  const double before = shown_;
  // For each kTickMs interval, one step is computed and applied five times, clamped to the arc.
  // Near the target the step is a third of the distance per unit of MTraegheit, far from it a
  // sixth. With MTraegheit 1 and 0.3 rad to go, the needle moves 0.5 rad and swings back, each
  // swing two thirds of the last.
  while (elapsed_ >= kTickMs) {
    elapsed_ -= kTickMs;
    const double d = target_ - shown_;
    const double step = std::fabs(d) < 0.6 ? d / (3.0 * MTraegheit) : d / (6.0 * MTraegheit);
    for (int k = 0; k < 5; ++k) shown_ = std::clamp(shown_ + step, 0.75 * kPi, 1.25 * kPi);
    // Close enough to stop: no pixel moves any more.
    if (std::fabs(target_ - shown_) < 1e-4) shown_ = target_;
  }
  if (shown_ != before) Invalidate();
  // True while the needle is still moving.
  return shown_ != target_;
}

std::pair<Point, Point> TMeter::Needle() const {
  const double W = Width, H = Height, th = shown_;
  const double off = (th - kPi) / (kPi / 2);  // -0.5 right end .. 0.5 left end
  switch (Dial()) {
    case 1: {
      // Dial 1 has an upright needle moving sideways over 80% of the width: W 150 with off 0.5
      // puts it at x 15.
      const int32_t x = static_cast<int32_t>(std::lround(W / 2 - off * 0.8 * W));
      return {{x, Height - 1}, {x, Height / 3}};
    }
    case 2:
    case 3: {
      // Dials 2 and 3 have a level needle moving over 80% of the height, reaching in from the left
      // edge for dial 2 and from the right edge for dial 3.
      const int32_t y = static_cast<int32_t>(std::lround(H / 2 + off * 0.8 * H));
      return Dial() == 2 ? std::pair<Point, Point>{{0, y}, {Width * 2 / 3, y}}
                            : std::pair<Point, Point>{{Width - 1, y}, {Width / 3, y}};
    }
    case 4:
    case 5:
    case 6:
    case 7: {
      // Dials 4 to 7 pivot near a corner, a tenth of the width and an eighth of the height in, and
      // phi turns the quarter arc to face into the element.
      const double px = Dial() == 4 || Dial() == 6 ? W / 10 : W - W / 10;
      const double py = Dial() <= 5 ? H - H * 1.25 / 10 : H * 1.25 / 10;
      double phi;
      switch (Dial()) {
        case 4: phi = th - kPi / 4; break;
        case 5: phi = th + kPi / 4; break;
        case 6: phi = 1.25 * kPi - th; break;
        default: phi = 1.5 * kPi + (1.25 * kPi - th); break;
      }
      return {Polar(px, py, 0, phi), Polar(px, py, 0.8 * H, phi)};
    }
    default: {
      // Dial 0 turns about a centre half the height below the element, so only the top of the
      // circle shows.
      const double cx = W / 2, cy = 1.5 * H;
      const double r = Height + Height / 8;
      return {Polar(cx, cy, r - H / 3, th), Polar(cx, cy, H + H / 5.6, th)};
    }
  }
}

void TMeter::Paint(Canvas& c) {
  const Rect r{0, 0, Width, Height};
  Fill(c, r, BackColour);
  const double W = Width, H = Height;
  const std::string unit = Cp1252ToUtf8(MEinheit.Get()), caption = Cp1252ToUtf8(Caption.Get());
  const std::string left = GeneralNumber(MLinks), right = GeneralNumber(MRechts);
  const int32_t n = std::clamp<int32_t>(MSkalenteile, 1, 100);
  auto tickAngle = [&](int32_t i) {
    int32_t law = ScaleDivision;
    // These dials swap laws 1 and 2.
    if (Dial() >= 2 && Dial() <= 5 && law > 0) law = 3 - law;  // these styles trade the two laws
    // Tick i of n follows the same curves as AngleOf, with i / n in place of the value's share of
    // the range.
    if (law == 1) return 1.25 * kPi - std::log10(9.0 * i / n + 1) * kPi / 2;
    if (law == 2) return std::log10(9.0 * i / n + 1) * kPi / 2 + 0.75 * kPi;
    return 1.25 * kPi - i * (kPi / 2) / n;
  };
  c.SetTextColour(TextColour);
  if (Dial() == 0) {
    const double cx = W / 2, cy = 1.5 * H, rad = Height + Height / 8;
    c.SetPen(TextColour, 1);
    // The scale arc over the quarter circle is drawn as 100 short chords, and the mirror arc
    // inside it as 50 thicker ones.
    for (int k = 0; k < 100; ++k)
      c.Line(Polar(cx, cy, rad, 0.75 * kPi + k * kPi / 200), Polar(cx, cy, rad, 0.75 * kPi + (k + 1) * kPi / 200));
    c.SetPen(MirrorColour, 2);
    const double mr = rad - Height / 10;
    for (int k = 0; k < 50; ++k)
      c.Line(Polar(cx, cy, mr, 0.75 * kPi + k * kPi / 100), Polar(cx, cy, mr, 0.75 * kPi + (k + 1) * kPi / 100));
    c.SetPen(TextColour, 1);
    for (int32_t i = 0; i <= n; ++i) {
      const double a = tickAngle(i);
      // Long ticks are Height / 7 and short ones Height / 12, drawn outwards from the arc.
      const int len = LongTick(i, MGrossStart, MGrossSchritt) ? Height / 7 : Height / 12;
      c.Line(Polar(cx, cy, rad, a), Polar(cx, cy, rad + len, a));
    }
    c.SetFont("Arial", std::max(6, Height / 6), kFontBold);
    c.Text({static_cast<int32_t>(W / 2) - c.TextWidth(unit) / 2, static_cast<int32_t>(H * 12 / 20)}, unit);
    c.SetFont("Arial", std::max(6, Height / 10), kFontBold);
    c.Text({Width / 13, static_cast<int32_t>(H * 12 / 14)}, left);
    c.Text({Width - Width / 13 - c.TextWidth(right), static_cast<int32_t>(H * 12 / 14)}, right);
    c.SetFont("Arial", std::max(6, Height / 9), kFontBold);
    c.Text({static_cast<int32_t>(W / 2) - c.TextWidth(caption) / 2, Height / 9}, caption);
  } else if (Dial() <= 3) {
    c.SetPen(TextColour, 1);
    const bool horizontal = Dial() == 1;
    // Straight scales span 80% of the width or height, centred, the same span Needle uses.
    const double len = 0.8 * (horizontal ? W : H);
    // The scale line along the ticks' base, and the mirror beside it on the
    // needle's side.
    const int32_t from = static_cast<int32_t>(std::lround((horizontal ? W : H) / 2 - len / 2));
    const int32_t to = static_cast<int32_t>(std::lround((horizontal ? W : H) / 2 + len / 2));
    const int32_t base = horizontal ? Height / 4 : Dial() == 2 ? Width * 2 / 3 : Width / 3;
    // The mirror lies Height / 25 off the scale line, on the needle's side.
    const int32_t mirror = horizontal ? base + Height / 25 : Dial() == 2 ? base - Height / 25 : base + Height / 25;
    if (horizontal)
      c.Line({from, base}, {to, base});
    else
      c.Line({base, from}, {base, to});
    c.SetPen(MirrorColour, 2);
    if (horizontal)
      c.Line({from, mirror}, {to, mirror});
    else
      c.Line({mirror, from}, {mirror, to});
    c.SetPen(TextColour, 1);
    for (int32_t i = 0; i <= n; ++i) {
      // Each tick's angle is turned back into the -0.5..0.5 offset that Needle uses, so ticks and
      // needle agree.
      const double off = (tickAngle(i) - kPi) / (kPi / 2);
      const int tl = LongTick(i, MGrossStart, MGrossSchritt) ? Height / 7 : Height / 12;
      if (horizontal) {
        const int32_t x = static_cast<int32_t>(std::lround(W / 2 - off * len));
        c.Line({x, Height / 4}, {x, Height / 4 + tl});
      } else {
        const int32_t y = static_cast<int32_t>(std::lround(H / 2 + off * len));
        const int32_t x = Dial() == 2 ? Width * 2 / 3 : Width / 3;
        c.Line({x, y}, {Dial() == 2 ? x + tl : x - tl, y});
      }
    }
    c.SetFont("Arial", std::max(6, Height / 10), kFontBold);
    if (horizontal) {
      c.Text({static_cast<int32_t>(W / 2 - 0.4 * W), 2}, left);
      c.Text({static_cast<int32_t>(W / 2 + 0.4 * W) - c.TextWidth(right), 2}, right);
      c.Text({static_cast<int32_t>(W / 2) - c.TextWidth(unit) / 2, Height / 2}, unit);
      c.Text({static_cast<int32_t>(W / 2) - c.TextWidth(caption) / 2, Height * 2 / 3}, caption);
    } else {
      // On upright scales the end values carry the unit, with the left value at the bottom and the
      // right value at the top, where the needle reaches for each.
      c.Text({2, static_cast<int32_t>(H / 2 + 0.4 * H) - c.TextHeight(left)}, left + " " + unit);
      c.Text({2, static_cast<int32_t>(H / 2 - 0.4 * H)}, right + " " + unit);
    }
  } else {
    const double px = Dial() == 4 || Dial() == 6 ? W / 10 : W - W / 10;
    const double py = Dial() <= 5 ? H - H * 1.25 / 10 : H * 1.25 / 10;
    const double rad = 0.8 * H;
    // This is the same angle mapping as in Needle, so arc, ticks and needle agree.
    auto phiOf = [this](double a) {
      return Dial() == 4 ? a - kPi / 4 : Dial() == 5 ? a + kPi / 4 : Dial() == 6 ? 1.25 * kPi - a
                                                                                         : 2.75 * kPi - a;
    };
    // The scale arc, the mirror inside it and the ticks pointing inwards,
    // so that the quarter dial stays within the element.
    c.SetPen(TextColour, 1);
    // The quarter arc is drawn as 25 chords, and so is the mirror below it.
    for (int k = 0; k < 25; ++k)
      c.Line(Polar(px, py, rad, phiOf(0.75 * kPi + k * kPi / 50)), Polar(px, py, rad, phiOf(0.75 * kPi + (k + 1) * kPi / 50)));
    c.SetPen(MirrorColour, 2);
    const double mr = rad - Height / 25.0;
    for (int k = 0; k < 25; ++k)
      c.Line(Polar(px, py, mr, phiOf(0.75 * kPi + k * kPi / 50)), Polar(px, py, mr, phiOf(0.75 * kPi + (k + 1) * kPi / 50)));
    c.SetPen(TextColour, 1);
    for (int32_t i = 0; i <= n; ++i) {
      const double phi = phiOf(tickAngle(i));
      const int tl = LongTick(i, MGrossStart, MGrossSchritt) ? Height / 7 : Height / 12;
      // Ticks run inwards from the arc.
      c.Line(Polar(px, py, rad, phi), Polar(px, py, rad - tl, phi));
    }
    // End values inside the ends of the arc, the unit between them.
    c.SetFont("Arial", std::max(6, Height / 10), kFontBold);
    auto label = [&](const std::string& t, double a) {
      const Point p = Polar(px, py, rad - Height / 7 - Height / 20, phiOf(a));
      const int32_t w = c.TextWidth(t), h = c.TextHeight(t);
      // Labels are clamped to stay two pixels inside the element, even when the text is wider than
      // the space.
      c.Text({std::clamp(p.X - w / 2, 2, std::max(2, Width - 2 - w)), std::clamp(p.Y - h / 2, 2, std::max(2, Height - 2 - h))},
             t);
    };
    // The end labels sit 0.1 rad inside each end of the arc.
    label(left, 1.25 * kPi - 0.1);
    label(right, 0.75 * kPi + 0.1);
    label(unit, kPi);
  }
  // The needle: two adjacent one-pixel lines.
  const auto [a, b] = Needle();
  c.SetPen(NeedleColour, 1);
  c.Line(a, b);
  // The second line is one pixel to the right for a steep needle and one pixel down for a flat
  // one, so the width shows in either case.
  const bool steep = std::abs(b.X - a.X) < std::abs(b.Y - a.Y);
  c.Line({a.X + (steep ? 1 : 0), a.Y + (steep ? 0 : 1)}, {b.X + (steep ? 1 : 0), b.Y + (steep ? 0 : 1)});
  // A raised outer and a lowered inner bevel.
  Bevel(c, r, true);
  Bevel(c, Rect{1, 1, Width - 1, Height - 1}, false);
}

void TMeter::EditProperties() { RunElementDialog(*this); }

void TMeter::AfterLoad(int) {
  // Values beyond what the dialog offers stay as stored (a resave must give
  // the same bytes); drawing and the needle cope with them.
  SetSize(Width, Height);
  // The needle stands at the loaded value at once, without animation.
  target_ = shown_ = AngleOf(MWert);
}

void TMeter::StoredFields(FieldIO& io) {
  io.Raw(MLinks);
  io.Raw(MRechts);
  io.Raw(MEinheit);
  io.Raw(Caption);
  io.Raw(MTraegheit);
  io.Raw(MSkalenteile);
  io.Raw(MGrossStart);
  io.Raw(MGrossSchritt);
  io.Raw(FarbStil);
  // The preset takes effect as it is read: files before version 3 store no
  // colours of their own.
  if (io.Reading() && FarbStil <= 2) SetFarbStil(FarbStil);
  io.Raw16(Width);
  if (io.Version() < 3) {
    // Older files store no height, so it is taken as two thirds of the width.
    if (io.Reading()) Height = Width * 2 / 3;
    return;
  }
  io.Raw(TextColour);
  io.Raw(NeedleColour);
  io.Raw(MirrorColour);
  io.Raw(BackColour);
  // From version 3 the height and the dial settings follow as full integers.
  io.Integer(Height);
  io.Integer(DialStyle);
  io.Integer(MCharacteristic);
  io.Integer(ScaleDivision);
}

}  // namespace telvarin
