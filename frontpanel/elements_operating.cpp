#include "frontpanel/elements_operating.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/language.h"
#include "frontpanel/settings_ini.h"

namespace telvarin {

namespace {

const RegisterElement<TSchalter> kRegSchalter;
const RegisterElement<TPoti> kRegPoti;
const RegisterElement<TSlider> kRegSlider;
const RegisterElement<TNumEingabe> kRegNumEingabe;
const RegisterElement<THexInput> kRegHexInput;
const RegisterElement<TTastatur> kRegTastatur;
const RegisterElement<TAuswahlliste> kRegAuswahlliste;

// A bitmap file written straight into the stream: its own header gives its
// length ("BM", then the file size as 32 bits).
void BitmapFile(FieldIO& io, std::vector<uint8_t>& bytes) {
  if (!io.Reading()) {
    if (!bytes.empty()) io.Writer().Write(bytes.data(), bytes.size());
    return;
  }
  TReader& r = io.Reader();
  uint8_t head[6];
  r.Read(head, sizeof head);
  const uint32_t size = head[2] | (head[3] << 8) | (head[4] << 16) | (uint32_t{head[5]} << 24);
  if (head[0] != 'B' || head[1] != 'M' || size < 14 || size - 6 > r.Remaining()) throw StreamError(kErrReadError);
  bytes.assign(head, head + 6);
  bytes.resize(size);
  r.Read(bytes.data() + 6, size - 6);
}

const char* kValueKey = "Value";

}  // namespace

// ---- switch ----------------------------------------------------------------------

TSchalter::TSchalter() {
  Width = 30;
  Height = 50;
  Hint = Tr("Schalter", "Switch");
}

void TSchalter::SetTaster(bool on) {
  Taster = on;
  if (on) {
    Typ = 1;
    DefaultOn = false;
    Hint = Tr("Taster", "Push button");
  }
}

void TSchalter::SetEingeschaltet(bool on) {
  if (Eingeschaltet == on) return;
  Eingeschaltet = on;
  Invalidate();
}

void TSchalter::Press() { SetEingeschaltet(Taster ? true : !Eingeschaltet); }

void TSchalter::Release() {
  if (Taster) SetEingeschaltet(false);
}

void TSchalter::RestoreInitialState() { SetEingeschaltet(Taster ? false : DefaultOn); }

void TSchalter::SaveSettings(SettingsIni& ini, const std::string& prefix) const {
  if (!Taster) ini.WriteBool(SettingsSection(prefix), "Status", Eingeschaltet);
}

bool TSchalter::LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) {
  if (Taster) return true;
  if (checkOnly) return ini.KeyExists(SettingsSection(prefix), "Status");
  SetEingeschaltet(ini.ReadBool(SettingsSection(prefix), "Status", Eingeschaltet));
  return true;
}

void TSchalter::StoredFields(FieldIO& io) {
  io.Raw(Farbe);
  io.Raw(Typ);
  io.Boolean(DefaultOn);
  if (io.Reading()) Eingeschaltet = DefaultOn;
  if (io.Version() < 2) return;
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
  TFP_Element::SetSize(std::max(width, 30), std::max(height, 30));
}

double TPoti::ValueAt(int32_t s) const {
  const double n = std::clamp<int32_t>(Steps, 10, 1000);
  const double span = RightValue - LeftValue;
  switch (Characteristic) {
    case 1: return LeftValue + span * ((std::pow(10.0, s / n) - 1) / 9);
    case 2: return LeftValue + span * (1 - (std::pow(10.0, (n - s) / n) - 1) / 9);
    default: return LeftValue + span * s / n;
  }
}

void TPoti::SetStep(int32_t s) {
  s = std::clamp<int32_t>(s, 0, std::clamp<int32_t>(Steps, 10, 1000));
  if (s == Step && Value == ValueAt(s)) return;
  Step = s;
  Value = ValueAt(s);
  Invalidate();
  if (OnChange) OnChange();
}

void TPoti::SetValue(double v) {
  if (std::fabs(LeftValue - RightValue) < 1e-6) return;
  if (std::isnan(v)) v = LeftValue;
  v = std::clamp(v, std::min(LeftValue, RightValue), std::max(LeftValue, RightValue));
  const int32_t n = std::clamp<int32_t>(Steps, 10, 1000);
  int32_t s = Step;
  Value = ValueAt(s);
  // The value grows with the step when the right end is the larger.
  const bool rising = RightValue > LeftValue;
  auto below = [&](double x) { return rising ? x < v : x > v; };
  auto above = [&](double x) { return rising ? x > v : x < v; };
  if (below(ValueAt(s)))
    while (below(ValueAt(s)) && s < n) ++s;
  else
    while (above(ValueAt(s)) && s > 0) --s;
  SetStep(s);
}

void TPoti::SetDigital(bool on) {
  Digital = on;
  if (on) {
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
  if (std::isnan(v)) v = Minimum();
  v = std::clamp<double>(v, Minimum(), Maximum());
  if (GanzWert || BisteDigital) v = std::nearbyint(v);
  if (v == Wert) return;
  Wert = v;
  Invalidate();
}

void TSlider::SetBisteDigital(bool on) {
  BisteDigital = on;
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

void TNumEingabe::Commit(const std::string& text) {
  std::string t = text;
  std::replace(t.begin(), t.end(), ',', '.');
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || !std::isfinite(v)) v = 0;
  SetValue(v);
}

void TNumEingabe::SetValue(double v) {
  Value = v;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.8G", v);
  Text = buf;
  Invalidate();
  if (OnSetWert) OnSetWert(v);
}

void TNumEingabe::SaveSettings(SettingsIni& ini, const std::string& prefix) const {
  ini.WriteFloat(SettingsSection(prefix), kValueKey, Value);
}

bool TNumEingabe::LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) {
  if (checkOnly) return ini.KeyExists(SettingsSection(prefix), kValueKey);
  SetValue(ini.ReadFloat(SettingsSection(prefix), kValueKey, Value));
  return true;
}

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
  v = std::clamp(v, 0, MaxDigit());
  if (v == Stand) return;
  Stand = v;
  Invalidate();
}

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
  if (code >= 32) Text.push_back(static_cast<char>(code));
  Invalidate();
}

void TTastatur::SaveSettings(SettingsIni& ini, const std::string& prefix) const {
  ini.WriteInteger(SettingsSection(prefix), kValueKey, LastKey);
}

bool TTastatur::LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) {
  if (checkOnly) return ini.KeyExists(SettingsSection(prefix), kValueKey);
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
  if (index < 0 || index >= static_cast<int32_t>(Entries.size())) return false;
  if (index != Selected) {
    Selected = index;
    Invalidate();
  }
  return true;
}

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
    count = io.Reader().ReadCount(2);
    Entries.assign(count, {});
  } else {
    io.Integer(count);
  }
  for (std::string& e : Entries) io.String(e);
  io.Raw(ZeichenFarbe);
  io.Raw(BKFarbe);
  io.Integer(DefaultIndex);
  if (io.Reading()) Selected = std::clamp(DefaultIndex, 0, std::max(0, count - 1));
}

}  // namespace telvarin
