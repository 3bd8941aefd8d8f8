/*
 * Implements the panel's operating elements: the switch or push button, the potentiometer, the
 * slider, the numeric input, the hex selector, the keyboard field and the selection list. In each
 * class the mouse, wheel and key handlers lead into one setter (SetEingeschaltet, SetStep,
 * SetWert, SetStand, Select). That setter clamps the new value, stores it and calls Invalidate, so
 * Paint only reads fields. SaveSettings and LoadSettings keep the current value under one key of
 * the element's settings section; with checkOnly, LoadSettings only reports whether that key
 * exists. StoredFields reads and writes the stored fields in one fixed order, with later groups
 * read only for higher stream versions, so both directions must stay in step.
 */
#include "frontpanel/elements_operating.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/encoding.h"
#include "core/language.h"
#include "frontpanel/element_dialogs.h"
#include "frontpanel/element_paint.h"
#include "frontpanel/number_format.h"
#include "frontpanel/settings_ini.h"

namespace telvarin {

namespace {

// One registration object per element class of this file, built when the program starts.
const RegisterElement<TSchalter> kRegSchalter;
const RegisterElement<TPoti> kRegPoti;
const RegisterElement<TSlider> kRegSlider;
const RegisterElement<TNumEingabe> kRegNumEingabe;
const RegisterElement<THexInput> kRegHexInput;
const RegisterElement<TTastatur> kRegTastatur;
const RegisterElement<TAuswahlliste> kRegAuswahlliste;

// A bitmap file written straight into the stream: its own header gives its
// length ("BM", then the file size as 32 bits).
// A white 1 x 1 bitmap: written for a missing image, since the reader
// needs a complete file in its place.
const std::vector<uint8_t>& BlankBitmap() {
  static const std::vector<uint8_t> bmp{
      'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                      // file header
      40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0,  // info header
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                      //
      255, 255, 255, 0};                                                    // one pixel, padded
  return bmp;
}

// Writes the bytes unchanged, or the blank bitmap when there are none. When reading, it takes the
// file's length from its own 6-byte head, because the stream carries no separate length.
void BitmapFile(FieldIO& io, std::vector<uint8_t>& bytes) {
  if (!io.Reading()) {
    const std::vector<uint8_t>& out = bytes.empty() ? BlankBitmap() : bytes;
    io.Writer().Write(out.data(), out.size());
    return;
  }
  TReader& r = io.Reader();
  uint8_t head[6];
  r.Read(head, sizeof head);
  // Little-endian 32-bit size. A head giving 1000 makes the reader take the 994 bytes after the
  // head.
  const uint32_t size = head[2] | (head[3] << 8) | (head[4] << 16) | (uint32_t{head[5]} << 24);
  // Refuses a head that is not "BM", a size smaller than a file header, or a size reaching past
  // the stream's end. Without the last test, resize would allocate whatever a damaged size says.
  if (head[0] != 'B' || head[1] != 'M' || size < 14 || size - 6 > r.Remaining()) throw StreamError(kErrReadError);
  bytes.assign(head, head + 6);
  bytes.resize(size);
  r.Read(bytes.data() + 6, size - 6);
}

// The key under which the potentiometer, slider, numeric input, hex selector, keyboard field and
// selection list keep their value in the settings file.
const char* kValueKey = "Value";

// The keys that operate a switch. PressKey and ReleaseKey both filter on this set, so a push
// button released by any other key stays on until one of these is released.
bool IsOperatingKey(PanelKey k) {
  return k == PanelKey::Space || k == PanelKey::PageUp || k == PanelKey::PageDown || k == PanelKey::End ||
         k == PanelKey::Home;
}

// A picture of the bytes, keyed by their hash for the canvas's cache of
// decoded images.
Picture BytesPicture(const std::vector<uint8_t>& bytes) {
  Picture p;
  p.Data = std::make_shared<const std::vector<uint8_t>>(bytes);
  // A 64-bit hash that folds in each byte with xor and then a multiply. Equal bytes give equal
  // keys, so the canvas can reuse one decoded image for them.
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  p.Key = h;
  return p;
}

// The style-0 pictures are 30 x 50.
constexpr Point kSwitchPictureSize{30, 50};

}  // namespace

// Accepts a buffer only if it starts with "BM" and holds at least 26 bytes. The header's file size
// must lie between 26 and the buffer's length, and its pixel offset must be below that size.
std::optional<std::vector<uint8_t>> CompleteBitmapFile(std::vector<uint8_t> bytes) {
  if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  const uint32_t size = bytes[2] | (bytes[3] << 8) | (bytes[4] << 16) | (uint32_t{bytes[5]} << 24);
  const uint32_t offset = bytes[10] | (bytes[11] << 8) | (bytes[12] << 16) | (uint32_t{bytes[13]} << 24);
  if (size < 26 || size > bytes.size() || offset >= size) return std::nullopt;
  // A 1200-byte buffer whose header says 1000 is cut to 1000 bytes; a header saying 1300 makes the
  // function return nullopt.
  bytes.resize(size);  // the stream knows the file's end only from its header
  return bytes;
}

// ---- switch ----------------------------------------------------------------------

TSchalter::TSchalter() {
  Width = 30;
  Height = 50;
  Hint = Tr("Schalter", "Switch");
}

// Making it a push button also forces Typ 1 and an initial "off"; turning push-button mode off
// leaves Typ, DefaultOn and Hint as they were.
void TSchalter::SetTaster(bool on) {
  Taster = on;
  if (on) {
    Typ = 1;
    DefaultOn = false;
    Hint = Tr("Taster", "Push button");
  }
}

void TSchalter::SetEingeschaltet(bool on) {
  // An unchanged state costs no repaint.
  if (Eingeschaltet == on) return;
  Eingeschaltet = on;
  Invalidate();
}

// A push button turns on while pressed; a switch toggles on each press.
void TSchalter::Press() { SetEingeschaltet(Taster ? true : !Eingeschaltet); }

void TSchalter::Release() {
  if (Taster) SetEingeschaltet(false);
}

int TSchalter::PictureNumber(int farbe, int typ, bool on) {
  return 12100 + 100 * std::clamp(farbe, 0, 4) + 2 * std::clamp(typ, 0, 10) + (on ? 1 : 0);
}

Point TSchalter::NaturalSize() const {
  // Odd rotations (one or three quarter turns) stand the 30 x 50 picture on its side, giving 50 x
  // 30.
  return Rotation & 1 ? Point{kSwitchPictureSize.Y, kSwitchPictureSize.X} : kSwitchPictureSize;
}

void TSchalter::FitToPictures() {
  if (Resizable()) return;
  const Point size = NaturalSize();
  Width = size.X;
  Height = size.Y;
}

const Picture& TSchalter::UserPicture(bool on) const {
  // Comparing the bytes is cheap beside hashing and copying them on every
  // paint, and stays right whoever changed them.
  const std::vector<uint8_t>& bytes = on ? OnImage : OffImage;
  // One cache slot for each state: 0 for off, 1 for on.
  Picture& cached = userPictures_[on ? 1 : 0];
  if (!cached.Data || *cached.Data != bytes) cached = BytesPicture(bytes);
  // Set on every call, so a change of the transparency flag takes effect without rebuilding the
  // picture.
  cached.TopLeftTransparent = GetBisteTransparent();
  return cached;
}

void TSchalter::Paint(Canvas& c) {
  Rect r{0, 0, Width, Height};
  // Pictures that cannot be resized are drawn at their own size.
  if (Style == 0 && !Resizable()) r = Rect{0, 0, NaturalSize().X, NaturalSize().Y};
  switch (Style) {
    case 1: {
      // Gradient button, pressed while on.
      const Colour a = Eingeschaltet ? EndColour : BeginColour, b = Eingeschaltet ? BeginColour : EndColour;
      c.GradientRect(r, a, b, GradientStyle == 1);  // "Vertikal": the colours run left to right
      Bevel(c, r, !Eingeschaltet);
      if (!ButtonCaption.empty()) {
        c.SetFont(FontName.Get(), std::max<int>(FontHeight, 6), FontStyle);
        const std::string t = Cp1252ToUtf8(ButtonCaption);
        const int shift = Eingeschaltet ? 1 : 0;
        // The caption is centred, and moves one pixel right and down while the button is on.
        const Point at{(Width - c.TextWidth(t)) / 2 + shift, (Height - c.TextHeight(t)) / 2 + shift};
        // Text effect 1 draws a white copy, any other non-zero value a grey copy, one pixel up and
        // left, before the caption itself.
        if (TextEffect != 0) {
          c.SetTextColour(TextEffect == 1 ? colours::kWhite : colours::kGrey);
          c.Text({at.X - 1, at.Y - 1}, t);
        }
        c.SetTextColour(FontColour);
        c.Text(at, t);
      }
      break;
    }
    case 2: {
      const std::vector<uint8_t>& img = Eingeschaltet ? OnImage : OffImage;
      if (!img.empty()) c.DrawPicture(r, UserPicture(Eingeschaltet));
      else PaintPlaceholder(c, PanelColor(), Eingeschaltet ? "ON" : "OFF");
      break;
    }
    case 3:
      PaintLampFace(c, r, LampColour, LampShape, LampAngle, LampBorder, Eingeschaltet);
      if (Eingeschaltet) Bevel(c, r, true);
      break;
    default: {
      Picture p;
      p.ResourceName = std::to_string(PictureNumber(Farbe, Typ, Eingeschaltet));
      // Only the low two bits of Rotation count, so rotation 5 turns the picture as rotation 1
      // does.
      p.QuarterTurns = Rotation & 3;
      c.DrawPicture(r, p);
      break;
    }
  }
  if (Focused) FocusMark(c);
}

bool TSchalter::PressMouse(Point, bool left) {
  if (!left) return false;
  Press();
  return true;
}

void TSchalter::ReleaseMouse(Point, bool left) {
  if (left) Release();
}

bool TSchalter::TurnWheel(int steps) {
  // A push button ignores the wheel, because nothing would release it. On a switch, turning up
  // switches on and turning down switches off.
  if (Taster || steps == 0) return false;
  SetEingeschaltet(steps > 0);
  return true;
}

bool TSchalter::PressKey(PanelKey key, char) {
  if (!IsOperatingKey(key)) return false;
  if (Taster) {
    SetEingeschaltet(true);
  } else if (key == PanelKey::Space) {
    SetEingeschaltet(!Eingeschaltet);
  } else {
    // PageUp and End switch on; PageDown and Home switch off.
    SetEingeschaltet(key == PanelKey::PageUp || key == PanelKey::End);
  }
  return true;
}

bool TSchalter::ReleaseKey(PanelKey key) {
  if (!Taster || !IsOperatingKey(key)) return false;
  SetEingeschaltet(false);
  return true;
}

void TSchalter::EditProperties() { RunElementDialog(*this); }

void TSchalter::RestoreInitialState() { SetEingeschaltet(Taster ? false : DefaultOn); }

void TSchalter::SaveSettings(SettingsIni& ini, const std::string& prefix) const {
  // A push button's state is not saved, because it is always off at rest.
  if (!Taster) ini.WriteBool(SettingsSection(prefix), "Status", Eingeschaltet);
}

bool TSchalter::LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) {
  // Reports success for a push button even in check mode, since it has no key to find.
  if (Taster) return true;
  if (checkOnly) return ini.KeyExists(SettingsSection(prefix), "Status");
  SetEingeschaltet(ini.ReadBool(SettingsSection(prefix), "Status", Eingeschaltet));
  return true;
}

void TSchalter::StoredFields(FieldIO& io) {
  io.Raw(Farbe);
  io.Raw(Typ);
  io.Boolean(DefaultOn);
  // A loaded switch starts in its stored initial position.
  if (io.Reading()) Eingeschaltet = DefaultOn;
  if (io.Version() < 2) return;
  // Version 2 stored only a gradient flag. Reading maps it to style 1 or 0, and version 3 then
  // overwrites Style with its own field.
  bool gradient = Style == 1;
  io.Boolean(gradient);
  if (io.Reading()) Style = gradient ? 1 : 0;
  io.String(ButtonCaption);
  io.Raw(BeginColour);
  io.Raw(EndColour);
  io.Raw(GradientStyle);
  io.Raw(TextEffect);
  io.Integer(Width);
  io.Integer(Height);
  io.Raw(FontName);
  io.Raw(FontHeight);
  io.Raw(FontStyle);
  io.Raw(FontColour);
  if (io.Version() < 3) return;
  io.Raw(Style);
  io.Raw(Rotation);
  // Which fields follow depends on the Style just read: two bitmap files for style 2, the lamp
  // fields for style 3, and nothing for the other styles.
  if (Style == 2) {
    BitmapFile(io, OnImage);
    BitmapFile(io, OffImage);
  } else if (Style == 3) {
    io.Raw(LampColour);
    io.Raw(LampShape);
    io.Integer(LampAngle);
    io.Integer(LampBorder);
  }
}

// ---- potentiometer ------------------------------------------------------------------

TPoti::TPoti() {
  Width = Height = 50;
  Hint = "Poti";
}

void TPoti::SetSize(int32_t width, int32_t height) {
  // Neither side can be made smaller than 30.
  TFP_Element::SetSize(std::max(width, 30), std::max(height, 30));
}

// The step count in use: Steps is clamped to 10..1000, while Steps itself stays as stored.
int32_t TPoti::StepCount() const { return std::clamp<int32_t>(Steps, 10, 1000); }

double TPoti::ValueAt(int32_t s) const {
  const double n = StepCount();
  const double span = RightValue - LeftValue;
  switch (Characteristic) {
    // Logarithmic rise from LeftValue at step 0 to RightValue at step n. With n = 100 and s = 50:
    // (10^0.5 - 1) / 9 ≈ 0.240 of the span.
    case 1: return LeftValue + span * ((std::pow(10.0, s / n) - 1) / 9);
    // The mirror image of case 1: the value rises steeply at first. With n = 100 and s = 50 it
    // gives 1 - 0.240 = 0.760 of the span.
    case 2: return LeftValue + span * (1 - (std::pow(10.0, (n - s) / n) - 1) / 9);
    default: return LeftValue + span * s / n;
  }
}

void TPoti::SetStep(int32_t s) {
  s = std::clamp<int32_t>(s, 0, std::clamp<int32_t>(Steps, 10, 1000));
  // Returns early only if both the step and the value at that step are unchanged. A range edited
  // since the last call therefore still recomputes Value and notifies OnChange.
  if (s == Step && Value == ValueAt(s)) return;
  Step = s;
  Value = ValueAt(s);
  Invalidate();
  if (OnChange) OnChange();
}

void TPoti::SetValue(double v) {
  // With equal ends every step has the same value, so there is no step to look for.
  if (std::fabs(LeftValue - RightValue) < 1e-6) return;
  if (std::isnan(v)) v = LeftValue;
  v = std::clamp(v, std::min(LeftValue, RightValue), std::max(LeftValue, RightValue));
  const int32_t n = std::clamp<int32_t>(Steps, 10, 1000);
  int32_t s = Step;
  // Brings Value in line with the current step first. If the search below ends on the same step,
  // SetStep then returns early without calling OnChange.
  Value = ValueAt(s);
  // The value grows with the step when the right end is the larger.
  const bool rising = RightValue > LeftValue;
  auto below = [&](double x) { return rising ? x < v : x > v; };
  auto above = [&](double x) { return rising ? x > v : x < v; };
  // Walks from the current step towards v. Going up, it stops at the first step whose value is no
  // longer short of v; going down, at the first step no longer past it. In a linear 0..100 scale
  // with 100 steps, starting at step 20 with v = 35.5, it stops at step 36.
  if (below(ValueAt(s)))
    while (below(ValueAt(s)) && s < n) ++s;
  else
    while (above(ValueAt(s)) && s > 0) --s;
  SetStep(s);
}

double TPoti::PointerAngle() const {
  const double half = StepCount() / 2.0;
  // Maps steps 0..n to the angles -4.0..0.8 radians, a 4.8-radian sweep. The middle step gives
  // -1.6.
  return (Step - half) / half * 2.4 - 1.6;
}

Point TPoti::PointerCentre() const {
  const double a = PointerAngle();
  // The pointer dot circles the centre at a fifth of the width across and a fifth of the height
  // down.
  return Point{static_cast<int32_t>(std::lround(Width / 2.0 + std::cos(a) * Width / 5.0)),
               static_cast<int32_t>(std::lround(Height / 2.0 + std::sin(a) * Height / 5.0))};
}

void TPoti::Paint(Canvas& c) {
  const Rect r{0, 0, Width, Height};
  if (!BisteTransparent) {
    c.SetPen(PanelColor(), 1);
    c.SetBrush(PanelColor());
    c.Rectangle(r);
  }
  const int d = std::min(Width, Height);
  const Point centre{Width / 2, Height / 2};
  // The knob picture fills the element; with a scale it leaves room for it.
  const int knob = ScaleStyle > 0 ? d * 7 / 10 : d;
  Picture p;
  p.ResourceName = "POTI" + std::to_string(std::clamp(KnobStyle, 0, 9));
  c.DrawPicture({centre.X - knob / 2, centre.Y - knob / 2, centre.X - knob / 2 + knob, centre.Y - knob / 2 + knob}, p);
  if (ScaleStyle > 0)
    PaintRoundScale(c, centre, knob / 2 + 1, knob / 2 + std::max(2, d / 16), d / 2 - 1, ScaleStyle, ScaleDivisions,
                    LongTickStart, LongTickEvery, ScaleColor);
  // The dot's radius grows with the width: 50 pixels wide gives 50 / 30 + 2 = 3.
  const int rad = Width / 30 + 2;
  Point dot = PointerCentre();
  if (ScaleStyle > 0) {
    const double a = PointerAngle();
    // With a scale, the dot sits at 55% of the knob's radius instead of the width-based point
    // PointerCentre gives.
    dot = {static_cast<int32_t>(std::lround(centre.X + std::cos(a) * knob / 2.0 * 0.55)),
           static_cast<int32_t>(std::lround(centre.Y + std::sin(a) * knob / 2.0 * 0.55))};
  }
  const Rect dr{dot.X - rad, dot.Y - rad, dot.X + rad + 1, dot.Y + rad + 1};
  c.SetPen(DotColor, 1);
  c.SetBrush(DotColor);
  c.Ellipse(dr);
  c.SetPen(colours::kWhite, 1);
  // A white and a black arc with swapped end points, which split the dot's outline into a light
  // half and a dark half.
  c.Arc(dr, {dr.Right, dr.Top - 100}, {dr.Left - 100, dr.Bottom});
  c.SetPen(colours::kBlack, 1);
  c.Arc(dr, {dr.Left - 100, dr.Bottom}, {dr.Right, dr.Top - 100});
  if (Focused) FocusMark(c);
}

bool TPoti::PressMouse(Point local, bool left) {
  if (!left) return false;
  // The knob turns only between a left press and its release. Each press clears any detent hold
  // left from an earlier drag.
  turning_ = true;
  last_ = local;
  detentSkip_ = 0;
  return true;
}

void TPoti::MoveMouse(Point local) {
  if (!turning_) return;
  // Moving right or up turns the knob up, one step for each pixel. A move of 3 right and 2 down
  // gives 3 - 2 = 1 step.
  const int32_t d = (local.X - last_.X) - (local.Y - last_.Y);
  last_ = local;
  // After a detent snap, the next move events are dropped, so the knob rests at the middle for a
  // while.
  if (detentSkip_ > 0) {
    --detentSkip_;
    return;
  }
  if (d == 0) return;
  const int32_t n = StepCount(), mid = n / 2;
  int32_t s = std::clamp(Step + d, 0, n);
  // Crossing the middle in either direction snaps to it. With 100 steps, going from step 45 by +10
  // stops at 50 instead of 55, and the next 15 moves are ignored.
  if (Detent && ((Step < mid && s >= mid) || (Step > mid && s <= mid))) {
    s = mid;
    detentSkip_ = 15;
  }
  SetStep(s);
}

void TPoti::ReleaseMouse(Point, bool left) {
  if (left) turning_ = false;
}

bool TPoti::TurnWheel(int steps) {
  if (steps == 0) return false;
  SetStep(Step + (steps > 0 ? 1 : -1));
  return true;
}

bool TPoti::PressKey(PanelKey key, char) {
  switch (key) {
    case PanelKey::PageUp: SetStep(Step + 1); return true;
    case PanelKey::PageDown: SetStep(Step - 1); return true;
    case PanelKey::End: SetStep(StepCount()); return true;
    case PanelKey::Home: SetStep(0); return true;
    default: return false;
  }
}

void TPoti::EditProperties() { RunElementDialog(*this); }

void TPoti::SetDigital(bool on) {
  Digital = on;
  if (on) {
    // Digital mode fixes the range to 0..255 in 255 steps, so each step is one unit. Leaving
    // digital mode keeps these values.
    LeftValue = 0;
    RightValue = 255;
    Steps = 255;
  }
}

void TPoti::SaveSettings(SettingsIni& ini, const std::string& prefix) const {
  ini.WriteFloat(SettingsSection(prefix), kValueKey, Value);
}

bool TPoti::LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) {
  if (checkOnly) return ini.KeyExists(SettingsSection(prefix), kValueKey);
  // Goes through SetValue, so the stored value is clamped and rounded to the nearest step the
  // search reaches.
  SetValue(ini.ReadFloat(SettingsSection(prefix), kValueKey, Value));
  return true;
}

void TPoti::StoredFields(FieldIO& io) {
  io.Raw(DotColor);
  io.Raw(LeftValue);
  io.Raw(RightValue);
  io.Raw(Steps);
  io.Raw(Characteristic);
  io.Raw(StartValue);
  if (io.Version() < 3) {
    // Streams before version 3 carry no size, so elements read from them get 40 x 40.
    if (io.Reading()) Width = Height = 40;
    return;
  }
  io.Integer(KnobStyle);
  io.Raw(ScaleColor);
  io.Integer(ScaleStyle);
  io.Integer(ScaleDivisions);
  io.Integer(LongTickStart);
  io.Integer(LongTickEvery);
  io.Integer(Width);
  io.Integer(Height);
  io.Boolean(Detent);
}

void TPoti::AfterLoad(int version) { RestoreInitialState(); }

// ---- slider ---------------------------------------------------------------------------

TSlider::TSlider() {
  // The handle picture is 21 x 11 pixels.
  Width = 21 + 10;
  Height = 15 * 11;
  Hint = Tr("Einsteller", "Adjustor");
}

void TSlider::SetWert(double v) {
  // NaN counts as the minimum. Integer and digital sliders round to whole numbers after clamping.
  if (std::isnan(v)) v = Minimum();
  v = std::clamp<double>(v, Minimum(), Maximum());
  if (GanzWert || BisteDigital) v = std::nearbyint(v);
  // Any direct value change drops a held handle position, so the handle follows the value again.
  pos_ = -1;
  if (v == Wert) return;
  Wert = v;
  Invalidate();
}

// The track's usable part starts 10 pixels in and ends 8 pixels before the far edge. TrackEnd
// never falls below TrackStart, even on a very short slider.
int32_t TSlider::TrackStart() const { return 4 + 6; }

int32_t TSlider::TrackEnd() const {
  const int32_t len = Senkrecht ? Height : Width;
  return std::max(TrackStart(), len - 3 - 5);
}

double TSlider::ValueAtPos(int32_t p) const {
  const int32_t p0 = TrackStart(), p1 = TrackEnd();
  const double lo = TrackStartValue(), hi = TrackEndValue();
  // The fraction of the track from its start, clamped to 0..1. A track that has no length counts
  // as fraction 0.
  const double u = p1 > p0 ? std::clamp(double(p - p0) / (p1 - p0), 0.0, 1.0) : 0.0;
  double v;
  switch (Characteristic) {
    case 1: v = lo + (hi - lo) * (std::pow(10.0, u) - 1) / 9; break;
    case 2: v = hi - (hi - lo) * (std::pow(10.0, 1 - u) - 1) / 9; break;
    default: v = lo + (hi - lo) * u; break;
  }
  return GanzWert || BisteDigital ? std::nearbyint(v) : v;
}

int32_t TSlider::PosOfValue(double v) const {
  const int32_t p0 = TrackStart(), p1 = TrackEnd();
  const double lo = TrackStartValue(), hi = TrackEndValue();
  // Equal range ends: every value sits at the start of the track.
  if (hi == lo || p1 <= p0) return p0;
  if (GanzWert || BisteDigital) v = std::nearbyint(v);
  const double f = std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
  double u;
  switch (Characteristic) {
    // The inverse of ValueAtPos's case 1. Half the range, f = 0.5, lies at log10(5.5) ≈ 0.740 of
    // the track, and ValueAtPos maps 0.740 back to ≈ 0.4995.
    case 1: u = std::log10(f * 9 + 1); break;
    case 2: u = 1 - std::log10((1 - f) * 9 + 1); break;
    default: u = f; break;
  }
  return std::clamp(p0 + static_cast<int32_t>(std::lround(u * (p1 - p0))), p0, p1);
}

// A non-negative pos_ holds the handle where a drag or key put it, even if the rounded value would
// draw it elsewhere.
int32_t TSlider::HandlePos() const { return pos_ >= 0 ? pos_ : PosOfValue(Wert); }

void TSlider::MoveHandleTo(int32_t p) {
  p = std::clamp(p, TrackStart(), TrackEnd());
  // Quantised through the value.
  const double v = ValueAtPos(p);
  // Cleared so the handle is redrawn at the quantised value's own position, not at the raw pointer
  // position.
  pos_ = -1;
  SetWert(v);
  Invalidate();
}

void TSlider::Paint(Canvas& c) {
  // The stored background colour is replaced with the panel's colour on each paint.
  BKFarbe = PanelColor();
  const Rect r{0, 0, Width, Height};
  if (!BisteTransparent) {
    c.SetPen(BKFarbe, 1);
    c.SetBrush(BKFarbe);
    c.Rectangle(r);
  }
  const Colour fill = Focused ? colours::kGrey : colours::kSilver;
  const int32_t len = Senkrecht ? Height : Width, across = Senkrecht ? Width : Height;
  const int32_t mid = across / 2;
  // Track: from 3 below the top (left) to 4 above the bottom (right), 4 wide.
  Rect track = Senkrecht ? Rect{mid - 2, 3, mid + 2, len - 4} : Rect{4, mid - 2, len - 3, mid + 2};
  c.SetPen(fill, 1);
  c.SetBrush(fill);
  c.Rectangle(track);
  Bevel(c, track, false);
  // Scale beside the track.
  if (ScaleStyle > 0) {
    const int32_t p0 = TrackStart(), p1 = TrackEnd(), n = std::clamp<int32_t>(ScaleDivisions, 1, 1000);
    c.SetPen(SkalenFarbe, 1);
    // Draws ScaleDivisions + 1 ticks. Styles 2 and 3 space them logarithmically, to match
    // characteristics 1 and 2; long ticks are 6 pixels and short ticks 3.
    for (int32_t i = 0; i <= n; ++i) {
      double u = double(i) / n;
      if (ScaleStyle == 2) u = std::log10(9.0 * i / n + 1);
      if (ScaleStyle == 3) u = 1 - std::log10(9.0 * (n - i) / n + 1);
      const int32_t p = p0 + static_cast<int32_t>(std::lround(u * (p1 - p0)));
      const int32_t tick = LongTick(i, LongTickStart, LongTickEvery) ? 6 : 3;
      // Vertical sliders count positions from the bottom edge, so larger values sit higher.
      if (Senkrecht)
        c.Line({1, Height - p}, {1 + tick, Height - p});
      else
        c.Line({p, across - 2}, {p, across - 2 - tick});
    }
  }
  const int32_t p = HandlePos();
  Picture h;
  h.ResourceName = Senkrecht ? "VSLIDER" : "HSLIDER";
  if (Senkrecht)
    c.DrawPicture({mid - kHandleLong / 2, Height - p - kHandleShort / 2, mid - kHandleLong / 2 + kHandleLong,
                   Height - p - kHandleShort / 2 + kHandleShort},
                  h);
  else
    c.DrawPicture({p - kHandleShort / 2, mid - kHandleLong / 2, p - kHandleShort / 2 + kHandleShort,
                   mid - kHandleLong / 2 + kHandleLong},
                  h);
  if (Focused) FocusMark(c);
}

bool TSlider::PressMouse(Point local, bool left) {
  if (!left) return false;
  dragging_ = true;
  detentSkip_ = 0;
  MoveMouse(local);
  return true;
}

void TSlider::MoveMouse(Point local) {
  if (!dragging_) return;
  if (detentSkip_ > 0) {
    --detentSkip_;
    return;
  }
  // The pointer's position along the track; on a vertical slider it is measured up from the bottom
  // edge.
  const int32_t p = Senkrecht ? Height - local.Y : local.X;
  const int32_t before = HandlePos(), middle = (TrackStart() + TrackEnd()) / 2;
  if (Detent && ((before < middle && p >= middle) || (before > middle && p <= middle))) {
    MoveHandleTo(middle);
    // Holds the handle exactly at the middle even when the value there rounds to a position one
    // pixel off.
    pos_ = middle;
    detentSkip_ = 10;
    return;
  }
  MoveHandleTo(p);
}

void TSlider::ReleaseMouse(Point, bool left) {
  if (left) dragging_ = false;
}

void TSlider::StepBy(int dir) {
  const double range = Maximum() - Minimum();
  // An integer slider whose track has more pixels than its range moves by one value per step. On a
  // 0..10 slider with a 155-pixel track, PageUp adds exactly 1.
  if ((GanzWert || BisteDigital) && TrackEnd() - TrackStart() > range) {
    pos_ = -1;
    SetWert(Wert + dir);
  } else {
    const int32_t p = std::clamp(HandlePos() + dir, TrackStart(), TrackEnd());
    SetWert(ValueAtPos(p));
    // On the pixel path the position is kept. Otherwise a step whose value rounds back to the old
    // one would leave the handle where it was on every press.
    pos_ = p;
    Invalidate();
  }
}

bool TSlider::TurnWheel(int steps) {
  if (steps == 0) return false;
  StepBy(steps > 0 ? 1 : -1);
  return true;
}

bool TSlider::PressKey(PanelKey key, char) {
  switch (key) {
    case PanelKey::PageUp: StepBy(1); return true;
    case PanelKey::PageDown: StepBy(-1); return true;
    case PanelKey::End: MoveHandleTo(TrackEnd()); return true;
    case PanelKey::Home: MoveHandleTo(TrackStart()); return true;
    default: return false;
  }
}

void TSlider::EditProperties() { RunElementDialog(*this); }

void TSlider::SetBisteDigital(bool on) {
  BisteDigital = on;
  // Reapplies the current value, so switching digital on rounds it at once.
  SetWert(Wert);
}

void TSlider::SaveSettings(SettingsIni& ini, const std::string& prefix) const {
  ini.WriteFloat(SettingsSection(prefix), kValueKey, Wert);
}

bool TSlider::LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) {
  if (checkOnly) return ini.KeyExists(SettingsSection(prefix), kValueKey);
  SetWert(ini.ReadFloat(SettingsSection(prefix), kValueKey, Wert));
  return true;
}

void TSlider::StoredFields(FieldIO& io) {
  io.Raw(SkalenFarbe);
  io.Raw(BKFarbe);
  // Stored in fixed widths: flags as 8 bits, the size as 16 bits. Reading and writing must keep
  // this order.
  io.Raw8(GanzWert);
  io.Raw(MaxWert);
  io.Raw(MinWert);
  io.Raw8(Senkrecht);
  io.Raw16(Height);
  io.Raw16(Width);
  io.Integer(DefaultValue);
  if (io.Version() < 3) return;
  io.Integer(Characteristic);
  io.Integer(ScaleStyle);
  io.Integer(ScaleDivisions);
  io.Integer(LongTickStart);
  io.Integer(LongTickEvery);
  io.Boolean(Detent);
}

// ---- numeric input ----------------------------------------------------------------------

TNumEingabe::TNumEingabe() {
  Width = 100;
  Height = 20;
  Hint = Tr("Numerische Eingabe", "Numeric input");
}

// The typed text becomes the value, and SetValue then replaces the text with the value's own
// formatting.
void TNumEingabe::Commit(const std::string& text) { SetValue(ParseTypedNumber(text)); }

void TNumEingabe::SetValue(double v) {
  Value = v;
  Text = GeneralNumber(v, 8);
  // Fresh means the shown text is the formatted value, so the next typed character replaces it
  // instead of extending it.
  Fresh = true;
  Editing = false;
  Invalidate();
  if (OnSetWert) OnSetWert(v);
}

void TNumEingabe::Paint(Canvas& c) {
  const Rect field{0, 0, std::max(0, Width - kButtonWidth), Height};
  const Colour bg = Editing ? colours::kWhite : Background, fg = Editing ? colours::kBlack : TextColour;
  c.SetPen(bg, 1);
  c.SetBrush(bg);
  c.Rectangle(field);
  Bevel(c, field, false);
  {
    ClipGuard clip(c, {2, 1, field.Right - 2, Height - 1});
    c.SetFont("Arial", std::max(6, Height - 4), 0);
    c.SetTextColour(fg);
    c.Text({3, (Height - c.TextHeight(Text)) / 2}, Cp1252ToUtf8(Text));
  }
  const Rect button{field.Right, 0, Width, Height};
  c.SetPen(colours::kSilver, 1);
  c.SetBrush(colours::kSilver);
  c.Rectangle(button);
  Bevel(c, button, true);
  Picture p;
  p.ResourceName = "RETURN";
  const int g = std::min(kButtonWidth - 4, Height - 4);
  c.DrawPicture({button.Left + (kButtonWidth - g) / 2, (Height - g) / 2, button.Left + (kButtonWidth - g) / 2 + g,
                 (Height - g) / 2 + g},
                p);
}

bool TNumEingabe::PressMouse(Point local, bool left) {
  // Only a click on the return button at the right commits. Every click is reported as handled.
  if (left && local.X >= Width - kButtonWidth) Commit(Text);
  return true;
}

bool TNumEingabe::PressKey(PanelKey key, char ch) {
  if (key == PanelKey::Enter) {
    Commit(Text);
    return true;
  }
  if (key == PanelKey::Backspace) {
    // Backspace on fresh text clears all of it; otherwise it removes the last character.
    if (Fresh) Text.clear();
    else if (!Text.empty()) Text.pop_back();
    Fresh = false;
    Editing = true;
    Invalidate();
    return true;
  }
  // Control characters are refused. A negative char, from a code above 127, passes the test and is
  // typed.
  if (ch < 32 && ch >= 0) return false;
  if (Fresh) Text.clear();
  Fresh = false;
  Editing = true;
  // Text is capped at 64 characters; further characters are dropped, but still mark the field as
  // being edited.
  if (Text.size() < 64) Text.push_back(ch);
  Invalidate();
  return true;
}

void TNumEingabe::EditProperties() { RunElementDialog(*this); }

void TNumEingabe::SaveSettings(SettingsIni& ini, const std::string& prefix) const {
  ini.WriteFloat(SettingsSection(prefix), kValueKey, Value);
}

bool TNumEingabe::LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) {
  if (checkOnly) return ini.KeyExists(SettingsSection(prefix), kValueKey);
  SetValue(ini.ReadFloat(SettingsSection(prefix), kValueKey, Value));
  return true;
}

// The current value is not stored, only DefaultValue; the text is set when the value is.
void TNumEingabe::StoredFields(FieldIO& io) {
  io.Integer(Width);
  io.Integer(Height);
  io.Raw(DefaultValue);
  io.Raw(Background);
  io.Raw(TextColour);
}

// ---- hex selector ----------------------------------------------------------------------

THexInput::THexInput() {
  Width = 27;
  Height = 41;
  Hint = Tr("Einsteller (HEX)", "HEX selector");
}

void THexInput::SetStand(int32_t v) {
  // Clamped to 0..MaxDigit, so a selector can never show a digit beyond its range.
  v = std::clamp(v, 0, MaxDigit());
  if (v == Stand) return;
  Stand = v;
  Invalidate();
}

void THexInput::Paint(Canvas& c) {
  const int field = std::max(0, Height - 14);
  const Rect r{0, 0, Width, field};
  const Colour bg = Focused ? Rgb(0, 0, 128) : BKFarbe, fg = Focused ? colours::kWhite : ZeichenFarbe;
  c.SetPen(bg, 1);
  c.SetBrush(bg);
  c.Rectangle(r);
  Bevel(c, r, false);
  // Values from 10 upwards show as letters: Stand 11 gives 'B'.
  const char digit[2] = {static_cast<char>(Stand < 10 ? '0' + Stand : 'A' + Stand - 10), 0};
  c.SetFont("Arial", 20, kFontBold);
  c.SetTextColour(fg);
  c.Text({(Width - c.TextWidth(digit)) / 2, (field - c.TextHeight(digit)) / 2}, digit);
  for (int k = 0; k < 2; ++k) {
    // The bottom 14 pixels hold two 14-pixel buttons: "+" at the left edge and "-" at the right
    // edge.
    const Rect b{k * (Width - 14), field, k * (Width - 14) + 14, field + 14};
    c.SetPen(colours::kSilver, 1);
    c.SetBrush(colours::kSilver);
    c.Rectangle(b);
    Bevel(c, b, true);
    c.SetFont("Arial", 12, kFontBold);
    c.SetTextColour(colours::kBlack);
    const char* t = k == 0 ? "+" : "-";
    c.Text({b.Left + (14 - c.TextWidth(t)) / 2, b.Top + (14 - c.TextHeight(t)) / 2}, t);
  }
}

bool THexInput::PressMouse(Point local, bool left) {
  if (!left) return true;
  // A click between the two buttons, or on the digit, does nothing but is still consumed.
  if (local.Y >= Height - 14) {
    if (local.X < 14) Plus();
    else if (local.X >= Width - 14) Minus();
  }
  return true;
}

bool THexInput::TurnWheel(int steps) {
  if (steps == 0) return false;
  steps > 0 ? Plus() : Minus();
  return true;
}

bool THexInput::PressKey(PanelKey key, char ch) {
  switch (key) {
    case PanelKey::PageUp: Plus(); return true;
    case PanelKey::PageDown: Minus(); return true;
    case PanelKey::End: SetStand(MaxDigit()); return true;
    case PanelKey::Home: SetStand(0); return true;
    default:
      if (ch == '+') Plus();
      else if (ch == '-') Minus();
      else return false;
      return true;
  }
}

void THexInput::EditProperties() { RunElementDialog(*this); }

void THexInput::SaveSettings(SettingsIni& ini, const std::string& prefix) const {
  ini.WriteInteger(SettingsSection(prefix), kValueKey, Stand);
}

bool THexInput::LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) {
  if (checkOnly) return ini.KeyExists(SettingsSection(prefix), kValueKey);
  SetStand(ini.ReadInteger(SettingsSection(prefix), kValueKey, Stand));
  return true;
}

void THexInput::StoredFields(FieldIO& io) {
  io.Raw(ZeichenFarbe);
  io.Raw(BKFarbe);
  io.Integer(DefaultValue);
  // The start value is clamped to 0..15 because it is read before the Decimal flag. SetStand
  // clamps again to MaxDigit when the value is next changed.
  if (io.Reading()) Stand = std::clamp(DefaultValue, 0, 15);
  if (io.Version() >= 3) io.Boolean(Decimal);
}

// ---- keyboard input ------------------------------------------------------------------------

TTastatur::TTastatur() {
  Width = 120;
  Height = 35;
  Hint = Tr("ASCII-Eingabefeld", "ASCII input field");
}

void TTastatur::KeyDown(uint8_t code) {
  LastKey = code;
  KeyHeld = true;
  // Every key is recorded in LastKey, but only printable codes and carriage return are added to
  // the text. Backspace (8) and escape (27) change only LastKey.
  if (code >= 32 || code == 13) Text.push_back(static_cast<char>(code));
  Invalidate();
}

void TTastatur::Paint(Canvas& c) {
  const Rect r{0, 0, Width, Height};
  c.SetPen(FieldColour, 1);
  c.SetBrush(FieldColour);
  c.Rectangle(r);
  Bevel(c, r, false);
  ClipGuard clip(c, {2, 2, Width - 2, Height - 2});
  // The font is enlarged by a third: height 9 gives 12.
  c.SetFont(FontName, std::max(6, FontHeight + FontHeight / 3), FontStyle);
  c.SetTextColour(Focused ? Rgb(0, 0, 128) : FontColour);
  // The last lines that fit, wrapped at the field's width.
  const int lh = std::max(1, c.TextHeight("Xg"));
  std::vector<std::string> lines(1);
  for (char ch : Text) {
    if (ch == '\r' || ch == '\n') {
      lines.emplace_back();
      continue;
    }
    lines.back().push_back(ch);
    // A character that would push the line past the field's width starts a new line of its own.
    if (c.TextWidth(Cp1252ToUtf8(lines.back())) > Width - 6) {
      lines.back().pop_back();
      lines.emplace_back(1, ch);
    }
  }
  // Only the newest lines are shown. With Height 35 and a line height of 14, (35 - 4) / 14 = 2
  // lines fit.
  const int fit = std::max(1, (Height - 4) / lh);
  const int first = std::max(0, static_cast<int>(lines.size()) - fit);
  for (int i = first; i < static_cast<int>(lines.size()); ++i) c.Text({3, 2 + (i - first) * lh}, Cp1252ToUtf8(lines[i]));
}

bool TTastatur::PressKey(PanelKey key, char ch) {
  uint8_t code;
  switch (key) {
    case PanelKey::Enter: code = 13; break;
    case PanelKey::Backspace: code = 8; break;
    case PanelKey::Escape: code = 27; break;
    case PanelKey::Space: code = 32; break;
    default:
      // A key with neither a mapped code nor a character is left to other handlers.
      if (ch == 0) return false;
      code = static_cast<uint8_t>(ch);
  }
  KeyDown(code);
  return true;
}

bool TTastatur::ReleaseKey(PanelKey) {
  KeyUp();
  return true;
}

void TTastatur::EditProperties() { RunElementDialog(*this); }

void TTastatur::SaveSettings(SettingsIni& ini, const std::string& prefix) const {
  ini.WriteInteger(SettingsSection(prefix), kValueKey, LastKey);
}

bool TTastatur::LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) {
  if (checkOnly) return ini.KeyExists(SettingsSection(prefix), kValueKey);
  // A value out of 0..255 in the settings file is clamped before it is narrowed to a byte.
  LastKey = static_cast<uint8_t>(std::clamp(ini.ReadInteger(SettingsSection(prefix), kValueKey, LastKey), 0, 255));
  return true;
}

void TTastatur::StoredFields(FieldIO& io) {
  io.Integer(Width);
  io.Integer(Height);
  io.String(FontName);
  io.Integer(FontHeight);
  io.Raw(FontStyle);
  // A negative colour keeps the current one.
  Colour font = FontColour, field = FieldColour;
  io.Raw(font);
  io.Raw(field);
  if (io.Reading()) {
    if (static_cast<int32_t>(font) >= 0) FontColour = font;
    if (static_cast<int32_t>(field) >= 0) FieldColour = field;
  }
}

// ---- selection list -------------------------------------------------------------------------

TAuswahlliste::TAuswahlliste() {
  Width = 100;
  Height = 21;
  Hint = Tr("Auswahlliste", "Selection");
}

bool TAuswahlliste::Select(int32_t index) {
  // An index outside the entries is refused, and the selection stays as it was.
  if (index < 0 || index >= static_cast<int32_t>(Entries.size())) return false;
  if (index != Selected) {
    Selected = index;
    Invalidate();
  }
  return true;
}

void TAuswahlliste::Paint(Canvas& c) {
  const Rect r{0, 0, Width, Height};
  c.SetPen(BKFarbe, 1);
  c.SetBrush(BKFarbe);
  c.Rectangle(r);
  Bevel(c, r, false);
  const int arrow = std::min<int32_t>(Height, 17);
  const Rect b{Width - arrow, 0, Width, Height};
  c.SetPen(colours::kSilver, 1);
  c.SetBrush(colours::kSilver);
  c.Rectangle(b);
  Bevel(c, b, true);
  c.SetPen(colours::kBlack, 1);
  c.SetBrush(colours::kBlack);
  const int cx = b.Left + arrow / 2, cy = Height / 2;
  c.Polygon({{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}});
  if (Selected >= 0 && Selected < static_cast<int32_t>(Entries.size())) {
    ClipGuard clip(c, {2, 1, b.Left - 1, Height - 1});
    c.SetFont("Arial", std::max(6, Height - 7), 0);
    c.SetTextColour(Focused ? colours::kWhite : ZeichenFarbe);
    const std::string t = Cp1252ToUtf8(Entries[Selected]);
    c.Text({4, (Height - c.TextHeight(t)) / 2}, t);
  }
}

bool TAuswahlliste::PressMouse(Point, bool left) {
  // Each left click moves to the next entry; from the last entry it wraps to the first.
  if (left && !Entries.empty()) Select((Selected + 1) % static_cast<int32_t>(Entries.size()));
  return true;
}

bool TAuswahlliste::TurnWheel(int steps) {
  if (steps == 0 || Entries.empty()) return false;
  // Turning the wheel up moves to the previous entry. It stops at either end instead of wrapping.
  Select(std::clamp<int32_t>(Selected + (steps > 0 ? -1 : 1), 0, static_cast<int32_t>(Entries.size()) - 1));
  return true;
}

bool TAuswahlliste::PressKey(PanelKey key, char) {
  const int32_t last = static_cast<int32_t>(Entries.size()) - 1;
  if (last < 0) return false;
  switch (key) {
    // A Selected value left out of range by loading is pulled back into 0..last by these bounds.
    case PanelKey::PageUp: Select(std::max(0, Selected - 1)); return true;
    case PanelKey::PageDown: Select(std::min(last, Selected + 1)); return true;
    case PanelKey::Home: Select(0); return true;
    case PanelKey::End: Select(last); return true;
    default: return false;
  }
}

void TAuswahlliste::EditProperties() { RunElementDialog(*this); }

void TAuswahlliste::SaveSettings(SettingsIni& ini, const std::string& prefix) const {
  ini.WriteInteger(SettingsSection(prefix), kValueKey, Selected);
}

bool TAuswahlliste::LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) {
  if (checkOnly) return ini.KeyExists(SettingsSection(prefix), kValueKey);
  Select(ini.ReadInteger(SettingsSection(prefix), kValueKey, Selected));
  return true;
}

void TAuswahlliste::StoredFields(FieldIO& io) {
  int32_t count = static_cast<int32_t>(Entries.size());
  if (io.Reading()) {
    // More entries than the list holds mean a damaged file.
    count = io.Reader().ReadCount(2);
    if (count > kMaxEntries) throw StreamError(kErrReadError);
    Entries.assign(count, {});
  } else {
    io.Integer(count);
  }
  for (std::string& e : Entries) io.String(e);
  io.Raw(ZeichenFarbe);
  io.Raw(BKFarbe);
  io.Integer(DefaultIndex);
  if (io.Reading()) {
    // An index beyond the entries stays as stored; the list shows the
    // nearest entry.
    Selected = std::clamp(DefaultIndex, 0, std::max(0, count - 1));
  }
}

}  // namespace telvarin
