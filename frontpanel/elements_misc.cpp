#include "frontpanel/elements_misc.h"

#include <algorithm>
#include <cmath>

#include "components/timed_analog.h"
#include "core/encoding.h"
#include "core/language.h"
#include "frontpanel/settings_ini.h"

namespace telvarin {

namespace {
const RegisterElement<TBeschriftung> kRegLabel(true);
const RegisterElement<TRahmen> kRegFrame(true);
const RegisterElement<TFlaeche> kRegArea(true);
const RegisterElement<TLogo> kRegLogo(true);
const RegisterElement<TSkale> kRegScale(true);
const RegisterElement<fp::TCounter> kRegCounter;
const RegisterElement<TTabelle> kRegTable;
const RegisterElement<TStopUhr> kRegStop;
const RegisterElement<TSchaltUhr> kRegAlarm;
const RegisterElement<TWochenSchaltuhr> kRegWeek;
const RegisterElement<TTagesSchaltuhr> kRegDay;
const RegisterElement<TProjektor> kRegProjector;

void KeepingColour(FieldIO& io, Colour& c) {
  Colour v = c;
  io.Raw(v);
  if (io.Reading() && static_cast<int32_t>(v) >= 0) c = v;
}
}  // namespace

double Real48ToDouble(const Real48Bytes& b) { return DecodeReal48(b); }
Real48Bytes DoubleToReal48(double v) { return EncodeReal48(v); }

// ---- decorations ----------------------------------------------------------------------

TBeschriftung::TBeschriftung() {
  Width = 60;
  Height = 20;
}

void TBeschriftung::Paint(Canvas& canvas) {
  if (!BisteTransparent) {
    canvas.SetPen(PanelColor(), 1, PenStyle::Clear);
    canvas.SetBrush(PanelColor());
    canvas.Rectangle(Rect{0, 0, Width, Height});
  }
  canvas.SetFont(FontName.Get(), FontHeight, FontStyle);
  canvas.SetTextColour(FontColour);
  const std::string text = Cp1252ToUtf8(Text.Get());
  const int w = canvas.TextWidth(text), h = canvas.TextHeight(text);
  const int32_t left = Alignment == 1 ? Width - w : Alignment == 2 ? (Width - w) / 2 : 0;
  canvas.Text(Point{left, Height - h}, text);
}

void TBeschriftung::StoredFields(FieldIO& io) {
  io.Raw(FontName);
  io.Raw(FontHeight);
  io.Raw(FontStyle);
  io.Raw(FontColour);
  io.Raw(AlignmentStored);
  if (io.Reading() && io.Version() >= 3 && AlignmentStored >= 0 && AlignmentStored <= 2) Alignment = AlignmentStored;
  io.Raw(Text);
  io.Raw16(Width);
  io.Raw16(Height);
}

TRahmen::TRahmen() {
  Width = 185;
  Height = 41;
}

void TRahmen::StoredFields(FieldIO& io) {
  io.Raw16(Width);
  io.Raw16(Height);
  io.Raw(Shape);
  io.Raw(Style);
}

TFlaeche::TFlaeche() {
  Width = 185;
  Height = 41;
}

void TFlaeche::StoredFields(FieldIO& io) {
  io.Raw(Shape);
  io.Raw(FillColour);
  io.Raw(PenColour);
  io.Raw(PenWidth);
  io.Raw16(Width);
  io.Raw16(Height);
}

TLogo::TLogo() { Width = Height = 40; }

void TLogo::StoredFields(FieldIO& io) {
  io.Raw(Path);
  // A stored size of 0 keeps the placeholder's size.
  int32_t w = Width, h = Height;
  io.Raw16(w);
  io.Raw16(h);
  if (io.Reading() && w != 0 && h != 0) {
    Width = w;
    Height = h;
  }
}

TSkale::TSkale() {
  Width = 200;
  Height = 30;
}

void TSkale::StoredFields(FieldIO& io) {
  io.Raw(SKTeile);
  io.Raw(SKGrossStart);
  io.Raw(SKGrossSchritt);
  io.Raw(SKOrientierung);
  io.Raw16(Width);
  io.Raw16(Height);
}

// ---- counter ----------------------------------------------------------------------------

fp::TCounter::TCounter() {
  Height = 34;
  Width = 4 * 16 + 4;
  Hint = Tr("Zähler", "Counter");
}

void fp::TCounter::SetCZaehlerstand(int64_t v) {
  int64_t modulus = 1;
  for (int i = 0; i < std::clamp<int>(CStellen, 1, 8); ++i) modulus *= 10;
  v %= modulus;
  if (v < 0) v += modulus;
  if (v == CZaehlerstand) return;
  CZaehlerstand = static_cast<int32_t>(v);
  Invalidate();
}

void fp::TCounter::SaveSettings(SettingsIni& ini, const std::string& prefix) const {
  ini.WriteInteger(SettingsSection(prefix), "Count", CZaehlerstand);
}

bool fp::TCounter::LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) {
  if (checkOnly) return ini.KeyExists(SettingsSection(prefix), "Count");
  SetCZaehlerstand(ini.ReadInteger(SettingsSection(prefix), "Count", Preset));
  return true;
}

void fp::TCounter::StoredFields(FieldIO& io) {
  io.Raw(CStellen);
  io.Raw(Preset);
  io.Raw16(Height);
  io.Raw16(Width);
}

// ---- table -----------------------------------------------------------------------------

TTabelle::TTabelle() {
  Width = 134;
  Height = 208;
  Hint = Tr("Tabelle", "Table");
}

void TTabelle::SetKanal(int32_t n) {
  Kanal = static_cast<int16_t>(std::clamp(n, 1, 10));
  Headings.resize(Kanal);
  Width = Kanal * 61 + 73;
}

void TTabelle::AppendRow(const std::vector<double>& values) {
  if (Rows.size() >= kMaxRows) return;
  Rows.push_back(values);
  Invalidate();
}

void TTabelle::StoredFields(FieldIO& io) {
  io.Raw16(Height);
  KeepingColour(io, TextColour);
  KeepingColour(io, Background);
  int16_t kanal = Kanal;
  io.Raw(kanal);
  if (io.Reading()) {
    if (kanal < 1 || kanal > 10) throw StreamError(kErrInvalidValue);
    SetKanal(kanal);
    // Version 1 files hold four headings whatever the channel count.
    Headings.assign(io.Version() == 1 ? 4 : Kanal, RawText<5>{});
  }
  for (RawText<5>& h : Headings) io.Raw(h);
  if (io.Reading()) Headings.resize(Kanal);
}

// ---- stopwatch, alarm clock, time switches -----------------------------------------------

TStopUhr::TStopUhr() {
  Width = 80;
  Height = 20;
  Hint = Tr("Stoppuhr", "Stop watch");
}

void TStopUhr::StoredFields(FieldIO& io) {
  io.Raw16(Width);
  io.Raw16(Height);
  io.Raw(TextColour);
  io.Raw(Background);
}

TSchaltUhr::TSchaltUhr() {
  Width = 80;
  Height = 30;
  RuntimeEditable = true;
  Hint = Tr("Wecker", "Alarm clock");
}

int32_t TSchaltUhr::AlarmSeconds() const {
  if (!std::isfinite(AlarmTime)) return 0;
  const double frac = AlarmTime - std::floor(AlarmTime);
  return std::clamp(static_cast<int32_t>(std::lround(frac * 86400.0)), 0, 86399);
}

void TSchaltUhr::SaveSettings(SettingsIni& ini, const std::string& prefix) const {
  const std::string s = SettingsSection(prefix);
  const int32_t t = AlarmSeconds();
  ini.WriteInteger(s, "Hour", t / 3600);
  ini.WriteInteger(s, "Minute", t / 60 % 60);
  ini.WriteInteger(s, "Second", t % 60);
  ini.WriteInteger(s, "Day", Weekday);
}

bool TSchaltUhr::LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) {
  const std::string s = SettingsSection(prefix);
  if (checkOnly)
    return ini.KeyExists(s, "Hour") && ini.KeyExists(s, "Minute") && ini.KeyExists(s, "Second") &&
           ini.KeyExists(s, "Day");
  // Times out of range are brought into the day.
  const int32_t h = std::clamp(ini.ReadInteger(s, "Hour", 0), 0, 23);
  const int32_t m = std::clamp(ini.ReadInteger(s, "Minute", 0), 0, 59);
  const int32_t sec = std::clamp(ini.ReadInteger(s, "Second", 0), 0, 59);
  AlarmTime = (h * 3600 + m * 60 + sec) / 86400.0;
  Weekday = std::clamp(ini.ReadInteger(s, "Day", 0), 0, 7);
  Invalidate();
  return true;
}

void TSchaltUhr::StoredFields(FieldIO& io) {
  io.Raw16(Width);
  io.Raw16(Height);
  io.Raw(TextColour);
  io.Raw(Background);
  io.Raw(AlarmColour);
  io.Raw(AlarmTime);
  if (io.Version() >= 2) io.Integer(Weekday);
}

TWochenSchaltuhr::TWochenSchaltuhr() {
  Width = 80;
  Height = 30;
  RuntimeEditable = true;
  Hint = Tr("Wochenschaltuhr", "Week timer");
}

TTagesSchaltuhr::TTagesSchaltuhr() { Hint = Tr("Tagesschaltuhr", "Day timer"); }

void TWochenSchaltuhr::Reevaluate(int32_t now, int32_t weekday) {
  for (TSchaltZeit& t : Entries) t.Done = false;
  LastWeekday = weekday;
  if (Entries.empty()) return;
  LastCheck = now;
  NextIndex = 0;
  if (Entries.front().Seconds() < now) {
    for (size_t i = 0; i < Entries.size(); ++i) {
      NextIndex = static_cast<int32_t>(i);
      if (Entries[i].Seconds() >= now) break;
      if (Applies(Entries[i], weekday)) OutputState = Entries[i].Action != 0;
      Entries[i].Done = true;
    }
  } else {
    OutputState = Entries.back().Action != 0;
  }
}

void TWochenSchaltuhr::Evaluate(int32_t now, int32_t weekday) {
  if (weekday != LastWeekday || now < LastCheck) {
    Reevaluate(now, weekday);
    return;
  }
  for (TSchaltZeit& t : Entries)
    if (!t.Done && t.Seconds() > LastCheck && t.Seconds() <= now) {
      if (Applies(t, weekday)) OutputState = t.Action != 0;
      t.Done = true;
    }
  LastCheck = now;
}

void TWochenSchaltuhr::SaveSettings(SettingsIni& ini, const std::string& prefix) const {
  const std::string s = SettingsSection(prefix);
  ini.WriteInteger(s, "ActionCount", static_cast<int32_t>(Entries.size()));
  for (size_t i = 0; i < Entries.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    ini.WriteInteger(s, "Hour" + n, Entries[i].Hour);
    ini.WriteInteger(s, "Minute" + n, Entries[i].Minute);
    ini.WriteInteger(s, "Second" + n, Entries[i].Second);
    ini.WriteInteger(s, "Day" + n, Entries[i].Weekday);
    ini.WriteBool(s, "Action" + n, Entries[i].Action != 0);
  }
}

bool TWochenSchaltuhr::LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) {
  const std::string s = SettingsSection(prefix);
  if (!ini.KeyExists(s, "ActionCount")) return !checkOnly;
  // A count from the file is bounded by the keys it can hold.
  const int32_t count = std::clamp(ini.ReadInteger(s, "ActionCount", 0), 0, 10000);
  std::vector<TSchaltZeit> list;
  for (int32_t i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    for (const char* k : {"Hour", "Minute", "Second", "Day", "Action"})
      if (!ini.KeyExists(s, k + n)) {
        if (checkOnly) return false;
      }
    TSchaltZeit t;
    t.Hour = static_cast<int16_t>(std::clamp(ini.ReadInteger(s, "Hour" + n, 0), 0, 23));
    t.Minute = static_cast<int16_t>(std::clamp(ini.ReadInteger(s, "Minute" + n, 0), 0, 59));
    t.Second = static_cast<int16_t>(std::clamp(ini.ReadInteger(s, "Second" + n, 0), 0, 59));
    t.Weekday = static_cast<int16_t>(std::clamp(ini.ReadInteger(s, "Day" + n, 0), 0, 7));
    t.Action = ini.ReadBool(s, "Action" + n, false) ? 1 : 0;
    list.push_back(t);
  }
  if (checkOnly) return true;
  std::stable_sort(list.begin(), list.end(), [](const TSchaltZeit& a, const TSchaltZeit& b) {
    return a.Seconds() < b.Seconds();
  });
  Entries = std::move(list);
  Reevaluate(LastCheck, LastWeekday);
  Invalidate();
  return true;
}

void TWochenSchaltuhr::StoredFields(FieldIO& io) {
  io.Raw16(Width);
  io.Raw16(Height);
  io.Raw(TextColour);
  io.Raw(Background);
  io.Integer(Tag);
  int32_t count = static_cast<int32_t>(Entries.size());
  if (io.Reading()) {
    count = io.Reader().ReadCount(9);
    Entries.assign(count, {});
  } else {
    io.Integer(count);
  }
  for (TSchaltZeit& t : Entries) {
    io.Raw(t.Hour);
    io.Raw(t.Minute);
    io.Raw(t.Second);
    io.Raw(t.Weekday);
    io.Raw(t.Action);
  }
}

// ---- projector ------------------------------------------------------------------------------

TProjektor::TProjektor() {
  Width = Height = 100;
  Hint = Tr("Projektor", "Projector");
}

void TProjektor::SetSize(int32_t width, int32_t height) {
  TFP_Element::SetSize(std::max(width, 16), std::max(height, 16));
}

void TProjektor::SetPictureIndex(int32_t i) {
  if (i == PictureIndex) return;
  PictureIndex = i;
  Invalidate();
}

void TProjektor::StoredFields(FieldIO& io) {
  io.Integer(Width);
  io.Integer(Height);
  int32_t last = static_cast<int32_t>(Pictures.size()) - 1;
  if (io.Reading()) {
    last = io.Reader().ReadInteger();
    if (last < -1) throw StreamError(kErrInvalidValue);
    io.Reader().CheckCount(int64_t{last} + 1, 2);
    Pictures.assign(last + 1, {});
  } else {
    io.Integer(last);
  }
  for (std::string& p : Pictures) io.String(p);
}

}  // namespace telvarin
