/*
 * Implements several front-panel elements: a digit counter, a table that logs channel values with
 * a timestamp, a stop watch, an alarm clock, week and day time switches, and a picture projector.
 * One RegisterElement object per class is created at namespace scope. Each element paints itself
 * on a Canvas and passes its stored fields through FieldIO, where the order of the calls is the
 * stored layout. Some elements also save and load settings under their own SettingsIni section.
 * The time switch keeps a sorted entry list with done flags and a next index: Reevaluate rebuilds
 * that state from a given time, and Evaluate then fires entries as they fall due.
 */
#include "frontpanel/elements_misc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "components/timed_analog.h"
#include "core/encoding.h"
#include "core/folders.h"
#include "core/clock_service.h"
#include "core/language.h"
#include "core/picture_file.h"
#include "core/system_formats.h"
#include "frontpanel/element_dialogs.h"
#include "frontpanel/number_format.h"
#include "frontpanel/settings_ini.h"

namespace telvarin {

namespace {
const RegisterElement<fp::TCounter> kRegCounter;
const RegisterElement<TTabelle> kRegTable;
const RegisterElement<TStopUhr> kRegStop;
const RegisterElement<TSchaltUhr> kRegAlarm;
const RegisterElement<TWochenSchaltuhr> kRegWeek;
const RegisterElement<TTagesSchaltuhr> kRegDay;
const RegisterElement<TProjektor> kRegProjector;

// On writing, the colour passes through unchanged. On reading, the value is always consumed, but
// one that is negative as int32 is dropped, so the element keeps the colour it had.
void KeepingColour(FieldIO& io, Colour& c) {
  Colour v = c;
  io.Raw(v);
  if (io.Reading() && static_cast<int32_t>(v) >= 0) c = v;
}
}  // namespace

// Plain wrappers over DecodeReal48 and EncodeReal48.
double Real48ToDouble(const Real48Bytes& b) { return DecodeReal48(b); }
Real48Bytes DoubleToReal48(double v) { return EncodeReal48(v); }

// ---- counter ----------------------------------------------------------------------------

fp::TCounter::TCounter() {
  Height = 34;
  Width = 4 * 16 + 4;
  Hint = Tr("Zähler", "Counter");
}

// Built by repeated multiplication, so it is 10^Digits() - 1; for example, 4 digits give 9999.
int64_t fp::TCounter::MaxCount() const {
  int64_t m = 1;
  for (int i = 0; i < Digits(); ++i) m *= 10;
  return m - 1;
}

// The counter wraps: above the maximum it becomes 0, and below 0 it becomes the maximum. With 4
// digits, 10000 gives 0 and -1 gives 9999. The early return only compares the value before it is
// wrapped.
void fp::TCounter::SetCZaehlerstand(int64_t v) {
  if (v == CZaehlerstand) return;
  const int64_t max = MaxCount();
  if (v > max) v = 0;
  else if (v < 0) v = max;
  CZaehlerstand = static_cast<int32_t>(v);
  Invalidate();
}

// The current count is not wrapped to the new width; DigitText shows only its last digits. This
// setter repaints even when the width is unchanged.
void fp::TCounter::SetCStellen(int32_t n) {
  CStellen = static_cast<int16_t>(std::clamp(n, 1, 8));
  Invalidate();
}

// Keeps the rightmost n characters when the number is too long (12345 with 4 digits gives "2345").
// Otherwise it pads with zeros (42 gives "0042").
std::string fp::TCounter::DigitText() const {
  std::string t = std::to_string(CZaehlerstand);
  const size_t n = static_cast<size_t>(Digits());
  if (t.size() > n) return t.substr(t.size() - n);
  return std::string(n - t.size(), '0') + t;
}

void fp::TCounter::Paint(Canvas& c) {
  const Rect r{0, 0, Width, Height};
  c.SetPen(colours::kBlack, 1);
  c.SetBrush(colours::kBlack);
  c.Rectangle(r);
  // The font follows the height with a floor of 6; the default height of 34 gives 28.
  const int fh = std::max(Height - 6, 6);
  c.SetFont("Arial", fh, kFontBold);
  c.SetTextColour(colours::kWhite);
  const std::string digits = DigitText();
  // Every digit sits in a fixed cell one "5" wide plus 2, starting at x = 3. This keeps the digits
  // in columns even with a proportional font.
  const int cell = c.TextWidth("5") + 2;
  for (size_t i = 0; i < digits.size(); ++i)
    c.Text(Point{3 + static_cast<int>(i) * cell, 3}, std::string(1, digits[i]));
}

void fp::TCounter::SaveSettings(SettingsIni& ini, const std::string& prefix) const {
  // Only the count is saved, as key "Count"; width and preset stay with the project.
  ini.WriteInteger(SettingsSection(prefix), "Count", CZaehlerstand);
}

bool fp::TCounter::LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) {
  // A check only tests that the key exists. A load without the key falls back to Preset, and it
  // passes through SetCZaehlerstand, so the wrapping applies.
  if (checkOnly) return ini.KeyExists(SettingsSection(prefix), "Count");
  SetCZaehlerstand(ini.ReadInteger(SettingsSection(prefix), "Count", Preset));
  return true;
}

// The count itself is not part of the stored fields, only its digits, preset and size.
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
  // Clamped to 1..10, and the headings are resized to match. The width gives 61 pixels per channel
  // column plus 73; for example, 2 channels give 195. This setter does not repaint.
  Kanal = static_cast<int16_t>(std::clamp(n, 1, 10));
  Headings.resize(Kanal);
  Width = Kanal * 61 + 73;
}

std::string TTabelle::TimeHeading() { return Tr("Zeit", "Time"); }

void TTabelle::AppendRow(const std::vector<double>& values) {
  // Once kMaxRows rows exist, further rows are dropped without notice. Missing values become 0 and
  // extra values are ignored. The time of the append is always the last cell.
  if (Rows.size() >= kMaxRows) return;
  std::vector<std::string> row;
  row.reserve(static_cast<size_t>(Kanal) + 1);
  for (int32_t i = 0; i < Kanal; ++i)
    row.push_back(GeneralNumber(i < static_cast<int32_t>(values.size()) ? values[i] : 0.0, 8));
  row.push_back(FormatLocalTime(Clock().Now(), Formats().LongTime));
  Rows.push_back(std::move(row));
  Invalidate();
}

void TTabelle::ClearRows() {
  Rows.clear();
  Invalidate();
}

// Always Kanal + 1 columns. The heading row comes first, with missing headings empty and the time
// heading last. An empty table gets one blank row under the headings.
std::vector<std::vector<std::string>> TTabelle::GridRows() const {
  const size_t columns = static_cast<size_t>(Kanal) + 1;
  std::vector<std::vector<std::string>> grid;
  grid.reserve(Rows.size() + 2);
  std::vector<std::string> heading;
  for (int32_t i = 0; i < Kanal; ++i) heading.push_back(i < static_cast<int32_t>(Headings.size()) ? Cp1252ToUtf8(Headings[i].Get()) : std::string());
  heading.push_back(TimeHeading());
  grid.push_back(std::move(heading));
  if (Rows.empty()) grid.emplace_back(columns);
  for (const std::vector<std::string>& r : Rows) {
    // Rows appended before a change of the channel count keep their cells;
    // the time stays in the last column.
    std::vector<std::string> line(columns);
    // Example: a row stored with 3 channels, shown in a 1-channel table, becomes [its first value,
    // its time]. With more channels than the row has, the extra cells stay empty.
    for (size_t i = 0; i + 1 < columns && i + 1 < r.size(); ++i) line[i] = r[i];
    if (!r.empty()) line.back() = r.back();
    grid.push_back(std::move(line));
  }
  return grid;
}

// Cells are joined by ';' and lines end in CRLF.
std::string TTabelle::ExportText() const {
  const std::vector<std::vector<std::string>> grid = GridRows();
  const char sep = Formats().DecimalSeparator;
  std::string out;
  for (size_t r = 0; r < grid.size(); ++r) {
    std::string line;
    for (size_t i = 0; i < grid[r].size(); ++i) line += grid[r][i] + (i + 1 < grid[r].size() ? ";" : "");
    // From the second row on, every '.' in the line becomes the locale's decimal separator, time
    // cell included. The heading row is left as it is.
    if (r > 0 && sep != '.') std::replace(line.begin(), line.end(), '.', sep);
    out += line + "\r\n";
  }
  return out;
}

void TTabelle::Paint(Canvas& c) {
  const Rect r{0, 0, Width, Height};
  c.SetPen(colours::kBlack, 1);
  c.SetBrush(Background);
  c.Rectangle(r);
  ClipGuard clip(c, r);
  c.SetFont("Arial", 14, 0);
  c.SetTextColour(TextColour);
  const std::vector<std::vector<std::string>> grid = GridRows();
  // Height / 18 - 1 data rows fit, at least 1; the default 208 gives 10. `first` counts the oldest
  // rows skipped so that the newest ones show. Example: 15 data rows with 10 visible give first =
  // 5, so row 6 is drawn at y = 18. The heading always stays at y = 0.
  const int visible = std::max(Height / 18 - 1, 1);
  const size_t first = grid.size() - 1 > static_cast<size_t>(visible) ? grid.size() - 1 - visible : 0;
  for (size_t row = 0; row < grid.size(); ++row) {
    if (row > 0 && row <= first) continue;
    const int y = row == 0 ? 0 : static_cast<int>(row - first) * 18;
    if (y >= Height) break;
    // Columns are 61 pixels apart, the same step SetKanal uses for the width.
    for (size_t i = 0; i < grid[row].size(); ++i) c.Text(Point{static_cast<int>(i) * 61 + 2, y + 1}, grid[row][i]);
    c.SetPen(colours::kGrey, 1);
    c.Line(Point{0, y + 18}, Point{Width, y + 18});
  }
}

void TTabelle::StoredFields(FieldIO& io) {
  io.Raw16(Height);
  KeepingColour(io, TextColour);
  KeepingColour(io, Background);
  int16_t kanal = Kanal;
  // The channel count is read into a local so that Kanal only changes through the clamped SetKanal
  // below.
  io.Raw(kanal);
  if (!io.Reading()) {
    for (RawText<5>& h : Headings) io.Raw(h);
    return;
  }
  // Version 1 files hold four headings whatever the channel count; later
  // ones as many as stored, read in full so that the records after them
  // stay in place even when the count is one the table cannot show.
  const int32_t stored = io.Version() == 1 ? 4 : std::max<int32_t>(kanal, 0);
  io.Reader().CheckCount(stored, 5);
  std::vector<RawText<5>> headings(static_cast<size_t>(stored));
  for (RawText<5>& h : headings) io.Raw(h);
  // The clamp also records a warning through the reader. The headings read are then cut or padded
  // to Kanal; for example, version 1 with 2 channels reads 4 headings and keeps 2.
  SetKanal(io.Reader().Warnings().Clamped(kanal, 1, 10, Tr("Kanäle", "channels")));
  headings.resize(Kanal);
  Headings = std::move(headings);
}

// ---- stopwatch, alarm clock, time switches -----------------------------------------------

TStopUhr::TStopUhr() {
  Width = 80;
  Height = 20;
  Hint = Tr("Stoppuhr", "Stop watch");
}

// t counts tenths of a second: hours, minutes, seconds, tenths. Example: 37234 gives "01:02:03:4".
// Negative times show as zero.
std::string TStopUhr::TimeText(int32_t t) {
  if (t < 0) t = 0;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d:%d", t / 36000, t % 36000 / 600, t % 36000 % 600 / 10, t % 10);
  return buf;
}

void TStopUhr::Paint(Canvas& c) {
  c.SetPen(colours::kBlack, 1);
  c.SetBrush(Background);
  c.Rectangle(Rect{1, 1, Width - 1, Height - 1});
  c.SetFont("Arial", std::max(Height - 4, 4), 0);
  c.SetTextColour(TextColour);
  c.Text(Point{Height / 6 + 2, 2}, Text());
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

// AlarmTime is a day fraction. Its integer part is dropped, and the rest is scaled to seconds and
// rounded; 0.5 gives 43200 (12:00:00). The clamp keeps a value that rounds to 86400 inside the
// day. A non-finite time gives 0.
int32_t TSchaltUhr::AlarmSeconds() const {
  if (!std::isfinite(AlarmTime)) return 0;
  const double frac = AlarmTime - std::floor(AlarmTime);
  return std::clamp(static_cast<int32_t>(std::lround(frac * 86400.0)), 0, 86399);
}

namespace {
// The clocks' background: a rectangle with a black outline in the
// background colour.
void ClockFace(Canvas& c, const TFP_Element& e, Colour background) {
  c.SetPen(colours::kBlack, 1);
  c.SetBrush(background);
  c.Rectangle(Rect{1, 1, e.Width - 1, e.Height - 1});
}

std::string TimeOfDay(const LocalTime& t) { return FormatLocalTime(t, Formats().LongTime); }

// Index 0 is empty so that DayOfWeek 1..7 indexes the table directly, with 1 as Sunday.
const char* const kWeekdayShort[8] = {"", "So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
}  // namespace

void TSchaltUhr::Paint(Canvas& c) {
  ClockFace(c, *this, Background);
  const int fh = std::max((Height - 4) / 2, 4);
  c.SetFont("Arial", fh, kFontBold);
  // The time column starts about 1.7 font heights right of the weekday text, leaving room for it.
  const int left = Height / 6 + 2, timeLeft = static_cast<int>(std::lround(fh * 1.7)) + left;
  const LocalTime now = Clock().Now();
  c.SetTextColour(TextColour);
  if (now.DayOfWeek >= 1 && now.DayOfWeek <= 7) c.Text(Point{left, 2}, std::string(kWeekdayShort[now.DayOfWeek]) + ", ");
  c.Text(Point{timeLeft, 2}, TimeOfDay(now));
  c.SetTextColour(AlarmColour);
  // With Weekday 0 the alarm line shows only the time.
  if (Weekday >= 1 && Weekday <= 7) c.Text(Point{left, Height / 2}, std::string(kWeekdayShort[Weekday]) + ", ");
  LocalTime alarm;
  const int32_t a = AlarmSeconds();
  alarm.Hour = a / 3600;
  alarm.Minute = a / 60 % 60;
  alarm.Second = a % 60;
  c.Text(Point{timeLeft, Height / 2}, TimeOfDay(alarm));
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
  // A check requires all four keys.
  if (checkOnly)
    return ini.KeyExists(s, "Hour") && ini.KeyExists(s, "Minute") && ini.KeyExists(s, "Second") &&
           ini.KeyExists(s, "Day");
  // Times out of range are brought into the day.
  const int32_t h = std::clamp(ini.ReadInteger(s, "Hour", 0), 0, 23);
  const int32_t m = std::clamp(ini.ReadInteger(s, "Minute", 0), 0, 59);
  const int32_t sec = std::clamp(ini.ReadInteger(s, "Second", 0), 0, 59);
  // Rebuilt as a day fraction; for example, 6:30:00 gives 23400 / 86400.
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
  // Only files of version 2 or later hold the weekday; older ones keep the current value.
  if (io.Version() >= 2) io.Integer(Weekday);
}

TWochenSchaltuhr::TWochenSchaltuhr() {
  Width = 80;
  Height = 30;
  RuntimeEditable = true;
  Hint = Tr("Wochenschaltuhr", "Week timer");
}

TTagesSchaltuhr::TTagesSchaltuhr() { Hint = Tr("Tagesschaltuhr", "Day timer"); }

// Ordering: weekday first (only when PerWeekday), then second of day. At the same second, an off
// action (0) comes before an on action. stable_sort keeps the stored order for entries that are
// equal.
bool TWochenSchaltuhr::Precedes(const TSchaltZeit& a, const TSchaltZeit& b) const {
  const int32_t da = PerWeekday() ? a.Weekday : 0, db = PerWeekday() ? b.Weekday : 0;
  if (da != db) return da < db;
  if (a.Seconds() != b.Seconds()) return a.Seconds() < b.Seconds();
  return a.Action == 0 && b.Action != 0;
}

void TWochenSchaltuhr::SortEntries() {
  std::stable_sort(Entries.begin(), Entries.end(),
                   [this](const TSchaltZeit& a, const TSchaltZeit& b) { return Precedes(a, b); });
}

// Action is set to 1 so that, under Precedes, an off entry at exactly this second counts as past,
// while an on entry at the same second does not.
TSchaltZeit TWochenSchaltuhr::NowRecord(int32_t now, int32_t weekday) const {
  now = std::clamp(now, 0, 86399);
  TSchaltZeit t;
  t.Hour = static_cast<int16_t>(now / 3600);
  t.Minute = static_cast<int16_t>(now / 60 % 60);
  t.Second = static_cast<int16_t>(now % 60);
  t.Weekday = static_cast<int16_t>(PerWeekday() ? weekday : 0);
  t.Action = 1;
  return t;
}

// Clears all done flags and walks from the front, marking each past entry done and taking its
// action as the output. NextIndex stops at the first entry not yet due. When no entry is past, the
// output is the last entry's action, carried over from the previous round. When every entry is
// past, NextIndex rests on the last, done entry, so Evaluate fires nothing until the next
// Reevaluate.
void TWochenSchaltuhr::Reevaluate(int32_t nowSeconds, int32_t weekday) {
  for (TSchaltZeit& t : Entries) t.Done = false;
  LastWeekday = weekday;
  if (Entries.empty()) return;
  const TSchaltZeit now = NowRecord(nowSeconds, weekday);
  Previous = now;
  NextIndex = 0;
  if (Precedes(Entries.front(), now)) {
    for (size_t i = 0; i < Entries.size(); ++i) {
      NextIndex = static_cast<int32_t>(i);
      if (!Precedes(Entries[i], now)) break;
      OutputState = Entries[i].Action != 0;
      Entries[i].Done = true;
    }
  } else {
    OutputState = Entries.back().Action != 0;
  }
}

// A new weekday, or a time earlier than the previous call, rebuilds the state first.
void TWochenSchaltuhr::Evaluate(int32_t nowSeconds, int32_t weekday) {
  if (weekday != LastWeekday) Reevaluate(nowSeconds, weekday);
  if (Entries.empty()) return;
  const TSchaltZeit now = NowRecord(nowSeconds, weekday);
  if (Precedes(now, Previous)) Reevaluate(nowSeconds, weekday);  // the clock was set back
  Previous = now;
  // Each pass marks one entry done, so the walk ends within one round.
  for (size_t pass = 0; pass < Entries.size(); ++pass) {
    // Walks on from NextIndex, wrapping at the end. It stops at a done entry, at an entry for
    // another weekday, or at one still in the future.
    if (NextIndex < 0 || NextIndex >= static_cast<int32_t>(Entries.size())) NextIndex = 0;
    TSchaltZeit& e = Entries[NextIndex];
    if (e.Done) return;
    if (PerWeekday() && e.Weekday != weekday) return;
    if (Precedes(now, e)) return;
    OutputState = e.Action != 0;
    e.Done = true;
    NextIndex = (NextIndex + 1) % static_cast<int32_t>(Entries.size());
  }
}

void TWochenSchaltuhr::Paint(Canvas& c) {
  ClockFace(c, *this, Background);
  c.SetFont("Arial", std::max((Height - 4) / 2, 4), 0);
  c.SetTextColour(TextColour);
  const LocalTime now = Clock().Now();
  c.Text(Point{Height / 6 + 2, 2}, FormatLocalTime(now, Formats().ShortDate));
  c.Text(Point{Height / 6 + 2, Height / 2}, TimeOfDay(now));
}

void TWochenSchaltuhr::SaveSettings(SettingsIni& ini, const std::string& prefix) const {
  const std::string s = SettingsSection(prefix);
  // Entry keys are numbered from 1 (Hour1, Minute1, ...), and actions are written as booleans.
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
  // A missing, negative or absurd count, or a missing entry key, makes the
  // file not match (the panel asks before loading it); loading it anyway
  // keeps the list the timer has, so nothing is lost.
  if (!ini.KeyExists(s, "ActionCount")) return false;
  const int32_t count = ini.ReadInteger(s, "ActionCount", -1);
  if (count < 0 || count > kMaxSettingsEntries) return false;
  // Every key is checked before anything is changed.
  for (int32_t i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    for (const char* k : {"Hour", "Minute", "Second", "Day", "Action"})
      if (!ini.KeyExists(s, k + n)) return false;
  }
  if (checkOnly) return true;
  std::vector<TSchaltZeit> list;
  list.reserve(static_cast<size_t>(count));
  for (int32_t i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    TSchaltZeit t;
    // Times out of range are brought into the day, weekdays into the week.
    t.Hour = static_cast<int16_t>(std::clamp(ini.ReadInteger(s, "Hour" + n, 0), 0, 23));
    t.Minute = static_cast<int16_t>(std::clamp(ini.ReadInteger(s, "Minute" + n, 0), 0, 59));
    t.Second = static_cast<int16_t>(std::clamp(ini.ReadInteger(s, "Second" + n, 0), 0, 59));
    // The stored day is ignored unless the timer is per weekday.
    t.Weekday = static_cast<int16_t>(PerWeekday() ? std::clamp(ini.ReadInteger(s, "Day" + n, 0), 0, 7) : 0);
    t.Action = ini.ReadBool(s, "Action" + n, false) ? 1 : 0;
    list.push_back(t);
  }
  Entries = std::move(list);
  // Sorting and evaluating against the current clock make the output follow the loaded list at
  // once.
  SortEntries();
  const LocalTime lt = Clock().Now();
  Reevaluate(lt.Hour * 3600 + lt.Minute * 60 + lt.Second, lt.DayOfWeek);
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
    // Entries are created empty and then filled in place. Done flags and NextIndex are not stored,
    // so they are rebuilt later.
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
  // Keeps the element at least 16 × 16.
  TFP_Element::SetSize(std::max(width, 16), std::max(height, 16));
}

// Indices are 1-based; 0 or below shows nothing. Values above the list size are limited to it. The
// second check avoids reloading when the limiting lands on the current index.
void TProjektor::SetPictureIndex(int32_t i) {
  if (i == PictureIndex) return;
  i = std::min(i, static_cast<int32_t>(Pictures.size()));
  if (i == PictureIndex) return;
  PictureIndex = i;
  LoadPicture();
  Invalidate();
}

void TProjektor::LoadPicture() {
  Shown = Picture{};
  if (PictureIndex <= 0 || PictureIndex > static_cast<int32_t>(Pictures.size())) return;
  // A path from another machine is looked for in the program and the
  // projects folder (the projects folder's file wins); the stored path stays
  // as it was, so that the project is saved back unchanged. A folder, a
  // device or a huge file leaves the projector dark.
  LoadedPicture loaded = LoadPictureFile(ResolveInProgramFolders(Pictures[PictureIndex - 1]));
  if (!loaded.Pic.Data) return;
  Shown = std::move(loaded.Pic);
  // The picture keeps its proportions at the element's height.
  if (loaded.Size.Height > 0) {
    // The width follows the picture's aspect at the current height; a 400 × 300 picture at height
    // 100 gives 133.
    const auto w = static_cast<int32_t>(std::lround(double(loaded.Size.Width) / loaded.Size.Height * Height));
    if (w != Width) SetSize(w, Height);
  }
}

void TProjektor::Paint(Canvas& c) {
  const Rect r{0, 0, Width, Height};
  // Dotted outline in the panel colour; the picture, when loaded, is drawn into the element's
  // rectangle.
  c.SetPen(colours::kBlack, 1, PenStyle::Dot);
  c.SetBrush(PanelColor());
  c.Rectangle(r);
  if (Shown.Data) c.DrawPicture(r, Shown);
}

void TProjektor::StoredFields(FieldIO& io) {
  io.Integer(Width);
  io.Integer(Height);
  // The list is stored as its last index, so -1 stands for an empty list; anything below -1 fails
  // the read with StreamError.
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

// Each element edits its properties through RunElementDialog.
void fp::TCounter::EditProperties() { RunElementDialog(*this); }
void TTabelle::EditProperties() { RunElementDialog(*this); }
void TStopUhr::EditProperties() { RunElementDialog(*this); }
void TSchaltUhr::EditProperties() { RunElementDialog(*this); }
void TWochenSchaltuhr::EditProperties() { RunElementDialog(*this); }
void TProjektor::EditProperties() { RunElementDialog(*this); }

}  // namespace telvarin
