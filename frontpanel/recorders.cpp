/*
 * Implements the two recorder elements around a TGraf chart. The Y-t recorder keeps four curves of
 * at most 72000 samples each, picks its sampling interval from a 20-entry time base table and
 * draws a control bar under the chart. The XY recorder keeps one slot per pixel column of the grid
 * and rebuilds its single curve from the set slots after each change. The dialogs copy the
 * element's values into text fields, and their Apply writes the parsed values back. Paint and the
 * mouse handlers call Layout first, so the chart bounds and the XY slots follow the element's
 * current size.
 */
#include "frontpanel/recorders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/language.h"
#include "frontpanel/grf_file.h"
#include "frontpanel/number_format.h"
#include "frontpanel/settings_ini.h"

namespace telvarin {

namespace {
const RegisterElement<TFPGraf> kRegGraf;
const RegisterElement<TFPXY> kRegXY;

// Index 6 is 0.1 s, the same interval as the default TimeBaseIndex and TimeBase; index 9 is 1 s.
constexpr double kTimeBases[kTimeBaseCount] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1,  0.2,  0.5,  1,
                                               2,     5,     10,    30,   60,   120,  300,  600,  1200, 1800};
// Parallel to kTimeBases: the settings combo lists these names in order, so its selection is the
// table index.
const char* const kTimeBaseNames[kTimeBaseCount] = {
    "1 ms", "2 ms", "5 ms", "10ms",   "20 ms",  "50 ms",  "100 ms", "200 ms",  "500 ms",  "1 s",
    "2 s",  "5 s",  "10 s", "30 s", "1 Min.", "2 Min.", "5 Min.", "10 Min.", "20 Min.", "30 Min."};

const Colour kCurveColours[4] = {Rgb(255, 0, 0), Rgb(0, 0, 255), Rgb(0, 128, 0), Rgb(255, 0, 255)};
const Colour kChartColour = Rgb(192, 192, 192);

// Turns stored values into the text of the dialogs' edit fields.
std::string TextOf(double v) { return GeneralNumber(v, 8); }

// The chart's mouse, shared by both recorders: a press and drag on the grid
// zooms or moves a label; the chart is repainted as it changes.
template <typename E>
bool ChartPress(E& e, Point local, bool left) {
  if (!left) return false;
  const bool used = e.Graf.Press(local);
  if (used) e.Invalidate();
  return used;
}

// Shows a recorder's dialog with the recorder's help; OK applies it and
// repaints the element.
template <typename Dialog, typename... Args>
bool RunDialog(TFP_Element& e, Args&&... args) {
  DialogHost* host = GetDialogHost();
  if (!host) return false;
  Dialog d(std::forward<Args>(args)...);
  d.ComponentHelp = e.HelpContext;
  if (!host->Execute(d)) return false;
  d.Apply();
  e.Invalidate();
  return true;
}

// A double click on the chart places a comment; one on a comment that was
// there already opens its dialog.
template <typename E>
bool ChartDoubleClick(E& e, Point local) {
  // Asked before DoubleClick, because the double click can itself place a comment at that point.
  const bool onLabel = e.Graf.CommentAt(local) >= 0;
  const std::optional<size_t> i = e.Graf.DoubleClick(local);
  if (!i) return false;
  e.Invalidate();
  if (onLabel) e.EditComment(*i);
  return true;
}

}  // namespace

// Out-of-range indexes are clamped, so -1 gives 0.001 s and 25 gives 1800 s.
double TimeBaseSeconds(int index) { return kTimeBases[std::clamp(index, 0, kTimeBaseCount - 1)]; }
const char* TimeBaseName(int index) { return kTimeBaseNames[std::clamp(index, 0, kTimeBaseCount - 1)]; }

std::string RecordingDurationText(int index) {
  // Whole milliseconds, so that 72000 x 0.001 s is exactly one minute.
  const auto ms = static_cast<int64_t>(std::llround(TimeBaseSeconds(index) * 1000)) * 72000;
  // Worked values: index 6 gives 100 ms x 72000 = 7,200,000 ms = 7200 s, "0 days, 2 h, 0 m". Index
  // 19 gives 129,600,000 s, exactly 1500 days, which is why 64 bits are used. Leftover seconds are
  // dropped, so index 0 (72 s) shows 1 m.
  const int64_t total = ms / 1000;
  const int64_t days = total / 86400, hours = total % 86400 / 3600, minutes = total % 3600 / 60;
  return std::to_string(days) + Tr(" Tage, ", " days, ") + std::to_string(hours) + Tr(" Std., ", " h, ") +
         std::to_string(minutes) + Tr(" Min.", " m");
}

// ---- Y-t recorder ---------------------------------------------------------------------------

TFPGraf::TFPGraf() {
  Hint = Tr("Y(t)-Schreiber", "Y(t)-Plotter");
  Graf.Curves.resize(4);
  for (size_t i = 0; i < 4; ++i) Graf.Curves[i].Farbe = kCurveColours[i];
  Graf.PanelColour = kChartColour;
  Graf.TimeMode = true;
  // The axis label starts from the default unit "mV".
  Graf.YLabel = Unit.Get();
  Width = 300;
  // The given height includes the control bar, so the chart itself gets 200 pixels.
  Height = 200 + TYT_Control::kHeight;
  Layout();
  // Layout runs first so that GridWidth reflects the bounds. The x window then spans from minus a
  // tenth of the grid width to 0, and y spans -10..10, which matches YMin and YMax.
  Graf.SetWindow({-0.1 * Graf.GridWidth(), 0, -10, 10});
}

int32_t TFPGraf::MinWidth() { return TYT_Control::Width(); }
int32_t TFPGraf::MinHeight() { return 2 * TYT_Control::kHeight; }

void TFPGraf::SetSize(int32_t width, int32_t height) {
  // Sizes below the bar's minimum are raised; Layout then moves the chart bounds to the new size.
  TFP_Element::SetSize(std::max(width, MinWidth()), std::max(height, MinHeight()));
  Layout();
}

Rect TFPGraf::ChartRect() const {
  return {0, 0, Width, Height - (BedienteilSichtbar ? TYT_Control::kHeight : 0)};
}
Rect TFPGraf::BarRect() const {
  // With the bar hidden, this is a zero-height rectangle on the bottom edge.
  if (!BedienteilSichtbar) return {0, Height, Width, Height};
  return {0, Height - TYT_Control::kHeight, Width, Height};
}
Rect TFPGraf::ToggleRect() const {
  const Rect c = ChartRect();
  // A square of side kToggle in the chart's lower-left corner.
  return {0, c.Bottom - TYT_Control::kToggle, TYT_Control::kToggle, c.Bottom};
}

void TFPGraf::Layout() {
  const Rect c = ChartRect();
  // Bounds are set only on a change, since Layout runs on every paint and mouse press.
  if (!(Graf.Bounds() == c)) Graf.SetBounds(c);
}

void TFPGraf::ToggleBar() {
  BedienteilSichtbar = !BedienteilSichtbar;
  Layout();
  Invalidate();
}

bool TFPGraf::AppendSample(int i, double t, double v) {
  auto& s = Graf.Curves[static_cast<size_t>(i)].Samples;
  // A full channel refuses the sample. The caller sees false, and ChannelFull is then true.
  if (s.size() >= kRecorderMaxSamples) return false;
  // Reserves room for 1024 samples at the first sample.
  if (s.capacity() == 0) s.reserve(1024);
  s.emplace_back(t, v);
  return true;
}

void TFPGraf::ClearData() {
  Graf.ClearData();
  // Keeps the current x span but puts y back to the stored YMin..YMax.
  const GrafWindow w = Graf.Window();
  Graf.SetWindow({w.XFrom, w.XTo, Real48ToDouble(YMin), Real48ToDouble(YMax)});
  Invalidate();
}

void TFPGraf::ApplyTimeBase() {
  // The clamped index is written back, so the index, the stored TimeBase and Graf.TimeBase all
  // agree.
  TimeBaseIndex = static_cast<int16_t>(std::clamp<int>(TimeBaseIndex, 0, kTimeBaseCount - 1));
  const double tb = TimeBaseSeconds(TimeBaseIndex);
  TimeBase = DoubleToReal48(tb);
  Graf.TimeBase = tb;
  if (OnTimeBase) OnTimeBase(tb);
  ClearData();
  const GrafWindow w = Graf.Window();
  // Keeps the window width but makes it end at 0. For example, a window of 10..40 becomes -30..0.
  Graf.SetXWindow(-(w.XTo - w.XFrom), 0);
  // Restarts only through the component's hooks; without them the Recording flag simply stays set.
  if (Recording) {
    if (OnStop) OnStop();
    if (OnStart) OnStart();
  }
}

void TFPGraf::SetRecording(bool on) {
  Recording = on;
  Graf.Recording = on;
  Invalidate();
}

void TFPGraf::ScrollView() {
  Layout();
  Graf.ScrollToEnd(Graf.TimeBase);
  Invalidate();
}

void TFPGraf::StartRecording() {
  // When a component is linked, it decides and is expected to call SetRecording; otherwise only
  // the flag changes.
  if (OnStart)
    OnStart();
  else
    SetRecording(true);
}

void TFPGraf::StopRecording() {
  if (OnStop)
    OnStop();
  else
    SetRecording(false);
  Invalidate();
}

bool TFPGraf::CommandEnabled(int number) const {
  switch (number) {
    // Start, zoom all, print, save and load are refused while recording; Stop is allowed only
    // while recording; every other number is always enabled.
    case 1:
    case 5:
    case 6:
    case 7:
    case 8: return !Recording;
    case 2: return Recording;
    default: return true;
  }
}

void TFPGraf::Command(int number) {
  // A disabled command, such as a second Start, does nothing and causes no repaint.
  if (!CommandEnabled(number)) return;
  switch (number) {
    case 1:
      // Start always begins with empty curves.
      ClearData();
      StartRecording();
      break;
    case 2: StopRecording(); break;
    case 5: Graf.ZoomAll(); break;
    case 9: EditSettings(); break;
    case 11: Graf.ZoomYIn(); break;
    case 12: Graf.ZoomYOut(); break;
    case 6:
    case 7:
    case 8:
    case 10:
      if (OnViewCommand) OnViewCommand(number);
      break;
    // Numbers without a case return without repainting.
    default: return;
  }
  Invalidate();
}

std::string TFPGraf::DataFile() const { return WriteGrf(ChartContent(Graf, TimeBaseIndex)); }

void TFPGraf::LoadDataFile(std::string_view text) {
  // The recorder is cleared before parsing; if the parse fails it is cleared again and the error
  // goes on to the caller.
  ClearData();
  GrfContent c;
  try {
    c = ReadGrf(text);
  } catch (const GrfError&) {
    ClearData();
    throw;
  }
  // ApplyTimeBase clears the data, so it must run before the file's curves are taken in; otherwise
  // they would be wiped.
  TimeBaseIndex = static_cast<int16_t>(c.TimeBaseIndex);
  ApplyTimeBase();
  // Four channels, whatever the file holds.
  if (c.Curves.size() > 4) c.Curves.resize(4);
  TakeChartContent(c, Graf);
  // Curves beyond four are cut before the take, and the resize afterwards restores four channels
  // when the file held fewer.
  Graf.Curves.resize(4);
  // Cut to 10 characters, which is the most RawText<11> holds.
  Unit.Set(c.YLabel.substr(0, 10));
  Invalidate();
}

void TFPGraf::Paint(Canvas& canvas) {
  Layout();
  Graf.Recording = Recording;
  Graf.Paint(canvas);
  const Rect t = ToggleRect();
  canvas.SetPen(colours::kGrey, 1);
  canvas.SetBrush(kChartColour);
  canvas.Rectangle(t);
  canvas.SetPen(colours::kBlack, 1);
  const int32_t mx = (t.Left + t.Right) / 2, my = (t.Top + t.Bottom) / 2;
  // A small arrow: down hides the bar, up shows it.
  if (BedienteilSichtbar)
    canvas.Polyline({Point{mx - 3, my - 1}, Point{mx, my + 2}, Point{mx + 3, my - 1}});
  else
    canvas.Polyline({Point{mx - 3, my + 2}, Point{mx, my - 1}, Point{mx + 3, my + 2}});
  // The bar is drawn after the chart, inside BarRect.
  if (BedienteilSichtbar) TYT_Control::Paint(canvas, BarRect(), Recording, kChartColour);
}

bool TFPGraf::PressMouse(Point local, bool left) {
  Layout();
  if (!left) return false;
  const Rect t = ToggleRect();
  // The hit test is half-open: the Right and Bottom edges lie outside the toggle.
  if (local.X >= t.Left && local.X < t.Right && local.Y >= t.Top && local.Y < t.Bottom) {
    ToggleBar();
    // The toggle and the bar buttons act on the press itself; only a press on the chart can return
    // true.
    return false;
  }
  if (BedienteilSichtbar) {
    const Rect bar = BarRect();
    const int b = TYT_Control::ButtonAt({bar.Left, bar.Top}, local);
    if (b >= 0) {
      // Goes through Command, so a button for a disabled command does nothing.
      Command(TYT_Control::Buttons()[static_cast<size_t>(b)].Command);
      return false;
    }
  }
  return ChartPress(*this, local, left);
}

void TFPGraf::MoveMouse(Point local) {
  Graf.Move(local);
  Invalidate();
}

void TFPGraf::ReleaseMouse(Point local, bool) {
  Graf.Release(local);
  Invalidate();
}

bool TFPGraf::DoubleClick(Point local) {
  Layout();
  Graf.Recording = Recording;
  return ChartDoubleClick(*this, local);
}

// The index is checked first because the CommentDialog constructor uses at(), which throws on a
// bad index.
bool TFPGraf::EditComment(size_t i) { return i < Graf.Comments.size() && RunDialog<CommentDialog>(*this, Graf, i); }

bool TFPGraf::EditSettings() { return RunDialog<GrafSettingsDialog>(*this, *this); }

void TFPGraf::StoredFields(FieldIO& io) {
  // The call order is the stored layout; Width and Height take 16 bits each.
  io.Raw16(Width);
  io.Raw16(Height);
  io.Raw(TimeBase);
  io.Raw(YMin);
  io.Raw(YMax);
  io.Raw(Unit);
  io.Raw8(SoftScroll);
  io.Raw(TimeBaseIndex);
  // Older files counted the time bases from "100 ms".
  if (io.Reading() && io.Version() < 3) TimeBaseIndex = static_cast<int16_t>(TimeBaseIndex + 6);
}

void TFPGraf::AfterLoad(int) {
  SetSize(Width, Height);
  Graf.YLabel = Unit.Get();
  // Runs after StoredFields, so the stored TimeBase bytes are recomputed from the (clamped) index
  // and any data is cleared.
  ApplyTimeBase();
  Graf.SetYWindow(Real48ToDouble(YMin), Real48ToDouble(YMax));
}

GrafSettingsDialog::GrafSettingsDialog(TFPGraf& e)
    : Min(TextOf(Real48ToDouble(e.YMin))), Max(TextOf(Real48ToDouble(e.YMax))), Unit(e.Unit.Get()),
      TimeBaseIndex(std::clamp<int32_t>(e.TimeBaseIndex, 0, kTimeBaseCount - 1)), SoftScroll(e.SoftScroll), e_(e) {}

void GrafSettingsDialog::Describe(DialogForm& form) {
  form.Caption = {"Einstellungen", "Settings"};
  const Text2 range{"Messbereich", "Range"};
  form.Edit(range, {"Min:", "Min:"}, Min);
  form.Edit(range, {"Max:", "Max:"}, Max);
  form.Edit(range, {"Einheit:", "Unit:"}, Unit, 10);
  const Text2 base{"Zeitbasis", "Time base"};
  std::vector<Text2> names;
  for (int i = 0; i < kTimeBaseCount; ++i) names.emplace_back(kTimeBaseNames[i]);
  form.Combo(base, {}, TimeBaseIndex, std::move(names));
  DialogField& duration = form.Note({"Aufzeichnungsdauer", "Recording time"}, {});
  // The note's title tracks the combo, so it shows the recording time for the index currently
  // chosen.
  duration.TitleFollows = &TimeBaseIndex;
  duration.TitleOf = [](int32_t i) {
    return std::string(Tr("Aufzeichnungsdauer: ", "Recording time: ")) + RecordingDurationText(i);
  };
  form.Check({}, {"&Soft-Scrolling", "&Soft scrolling"}, SoftScroll);
}

void GrafSettingsDialog::Apply() {
  // Clamped again, because the dialog field can hold any value.
  const auto index = static_cast<int16_t>(std::clamp(TimeBaseIndex, 0, kTimeBaseCount - 1));
  // A new interval applies at the next start; a running recording ends.
  if (e_.Recording) e_.StopRecording();
  e_.TimeBaseIndex = index;
  e_.SoftScroll = SoftScroll;
  const double lo = ParseTypedNumber(Min), hi = ParseTypedNumber(Max);
  e_.YMin = DoubleToReal48(lo);
  e_.YMax = DoubleToReal48(hi);
  e_.Unit.Set(Unit.substr(0, 10));
  e_.Graf.YLabel = e_.Unit.Get();
  e_.Graf.SetYWindow(lo, hi);
}

CommentDialog::CommentDialog(TGraf& chart, size_t index) : chart_(chart), index_(index) {
  // Copies the comment's point as text; at() throws if the index is out of range.
  const TKommentar& k = chart.Comments.at(index);
  X = TextOf(k.X);
  Y = TextOf(k.Y);
  Text = k.Text;
  Font = k.Font;
}

void CommentDialog::Describe(DialogForm& form) {
  form.Caption = {"Beschriftung bearbeiten", "Edit label"};
  const Text2 point{"kommentierter Punkt", "Commented point"};
  form.Edit(point, {"x-Wert:", "x value:"}, X);
  form.Edit(point, {"y-Wert:", "y value:"}, Y);
  form.Edit({}, {"Text:", "Text:"}, Text);
  form.FontButton({}, {"Schri&ftart...", "&Font..."}, Font);
  form.Button({}, {"&Standardtext", "&Default text"},
              [this] { Text = chart_.DefaultCommentText(ParseTypedNumber(X), ParseTypedNumber(Y)); });
  form.Check({}, {"   Beschriftung &löschen", "   &Delete label"}, Delete);
}

void CommentDialog::Apply() {
  // Checked again because the comment list can change while the dialog is open.
  if (index_ >= chart_.Comments.size()) return;
  if (Delete) {
    chart_.Comments.erase(chart_.Comments.begin() + static_cast<std::ptrdiff_t>(index_));
    return;
  }
  TKommentar& k = chart_.Comments[index_];
  const double x = ParseTypedNumber(X), y = ParseTypedNumber(Y);
  // The label keeps its distance to the point it comments.
  k.LabelX += x - k.X;
  k.LabelY += y - k.Y;
  k.X = x;
  k.Y = y;
  k.Text = Text;
  k.Font = Font;
}

CaptionDialog::CaptionDialog(TGraf& chart) : Title(chart.Title), chart_(chart) {
  // The caption lines are joined with newlines for the memo.
  for (const std::string& line : chart.Captions) Lines += (Lines.empty() ? "" : "\n") + line;
}

void CaptionDialog::Describe(DialogForm& form) {
  form.Caption = {"Beschriftung", "Caption"};
  form.Edit({}, {"Titel:", "Title:"}, Title);
  form.Memo({}, {"Beschriftung:", "Caption lines:"}, Lines);
}

void CaptionDialog::Apply() {
  chart_.Title = Title;
  chart_.Captions.clear();
  size_t start = 0;
  // Splits on '\n' and drops a trailing '\r'. "a\r\n\nb" gives "a", "" and "b"; a final newline
  // adds no empty line; empty text leaves no captions.
  while (start < Lines.size()) {
    size_t end = Lines.find('\n', start);
    if (end == std::string::npos) end = Lines.size();
    std::string line = Lines.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    chart_.Captions.push_back(std::move(line));
    start = end + 1;
  }
}

// Like RunDialog, but with no element to repaint and no help context.
bool EditCaptions(TGraf& chart) {
  DialogHost* host = GetDialogHost();
  if (!host) return false;
  CaptionDialog d(chart);
  if (!host->Execute(d)) return false;
  d.Apply();
  return true;
}

// ---- XY recorder ----------------------------------------------------------------------------

TFPXY::TFPXY() {
  Hint = Tr("XY-Schreiber", "XY-Plotter");
  Width = 300;
  Height = 200;
  Graf.Curves.resize(1);
  Graf.Curves[0].Farbe = Rgb(255, 0, 0);
  Graf.TimeMode = false;
  Graf.TimeBase = 0;
  Graf.PanelColour = kChartColour;
  Layout();
  // Layout runs first, since it sizes the slots from the grid width that ResetView's window relies
  // on.
  ResetView();
}

void TFPXY::SetSize(int32_t width, int32_t height) {
  TFP_Element::SetSize(std::max(width, 115), std::max(height, 92));
  Layout();
}

void TFPXY::Layout() {
  const Rect c{0, 0, Width, Height};
  if (!(Graf.Bounds() == c)) Graf.SetBounds(c);
  // One slot per pixel column of the grid.
  const auto w = static_cast<size_t>(Graf.GridWidth());
  if (slots_.size() != w) {
    // The columns changed: the points move to their new columns.
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(w, Slot{});
    for (const Slot& s : old)
      if (s.Set) AddPoint(s.X, s.Y);
    // Needed even when no point was set, so that the curve matches the emptied slots.
    RebuildCurve();
  }
}

void TFPXY::ResetView() {
  Graf.XLabel = XUnit.Get();
  Graf.YLabel = YUnit.Get();
  Graf.SetWindow({Real48ToDouble(XFrom), Real48ToDouble(XTo), Real48ToDouble(YFrom), Real48ToDouble(YTo)});
}

void TFPXY::ClearPlot() {
  // Every slot is unset, but the column count stays the same.
  std::fill(slots_.begin(), slots_.end(), Slot{});
  Graf.Comments.clear();
  RebuildCurve();
  ResetView();
  Invalidate();
}

void TFPXY::AddPoint(double x, double y) {
  const double from = Real48ToDouble(XFrom), to = Real48ToDouble(XTo);
  // Rejects points outside the range, a range that does not increase, NaNs (through the negated
  // comparisons) and an empty slot list.
  if (!(x >= from && x <= to) || !(to > from) || slots_.empty()) return;
  const double w = static_cast<double>(slots_.size());
  // For example, with a range of -10..10 and 200 columns, each column is 0.1 wide; x = 0 gives
  // column 100, x = -10 gives 0, and x = 10 gives 200.
  const double i = std::nearbyint((x - from) / ((to - from) / w));
  // Xto itself would be column W, one beyond the plot.
  if (!(i >= 0 && i < w)) return;
  Slot& s = slots_[static_cast<size_t>(i)];
  // The same y in the same column changes nothing and skips the repaint; any other value replaces
  // the slot.
  if (s.Set && s.Y == y) return;
  s = Slot{x, y, true};
  RebuildCurve();
  Invalidate();
}

void TFPXY::SetMarker(double x, double y) {
  // An unchanged marker causes no repaint.
  if (x == MarkX && y == MarkY) return;
  MarkX = x;
  MarkY = y;
  Invalidate();
}

void TFPXY::RebuildCurve() {
  auto& samples = Graf.Curves[0].Samples;
  samples.clear();
  for (const Slot& s : slots_)
    if (s.Set) samples.emplace_back(s.X, s.Y);
}

size_t TFPXY::PointCount() const { return Graf.Curves[0].Samples.size(); }
std::vector<Sample> TFPXY::Points() const { return Graf.Curves[0].Samples; }

void TFPXY::Command(int number) {
  switch (number) {
    case 5: Graf.ZoomAll(); break;
    case 9: EditRange(); break;
    case 6:
    case 10:
      if (OnViewCommand) OnViewCommand(number);
      break;
    default: return;
  }
  Invalidate();
}

void TFPXY::Paint(Canvas& canvas) {
  Layout();
  Graf.Paint(canvas);
  // The clip keeps a marker outside the ranges from being drawn over the axes.
  const Point m = Graf.ToPixel(MarkX, MarkY);
  const Rect g = Graf.GridRect();
  ClipGuard clip(canvas, g);
  canvas.SetPen(Rgb(255, 255, 0), 1);
  canvas.SetBrush(Rgb(255, 255, 0));
  canvas.Ellipse({m.X - 4, m.Y - 4, m.X + 4, m.Y + 4});
}

bool TFPXY::PressMouse(Point local, bool left) {
  Layout();
  return ChartPress(*this, local, left);
}

void TFPXY::MoveMouse(Point local) {
  Graf.Move(local);
  Invalidate();
}

void TFPXY::ReleaseMouse(Point local, bool) {
  Graf.Release(local);
  Invalidate();
}

bool TFPXY::DoubleClick(Point local) {
  Layout();
  return ChartDoubleClick(*this, local);
}

bool TFPXY::EditComment(size_t i) { return i < Graf.Comments.size() && RunDialog<CommentDialog>(*this, Graf, i); }

bool TFPXY::EditRange() { return RunDialog<XYRangeDialog>(*this, *this); }

void TFPXY::SaveSettings(SettingsIni& ini, const std::string& prefix) const {
  // The ranges and units go under six keys in the element's section.
  const std::string s = SettingsSection(prefix);
  ini.WriteFloat(s, "yRangeLow", Real48ToDouble(YFrom));
  ini.WriteFloat(s, "yRangeHigh", Real48ToDouble(YTo));
  ini.WriteString(s, "yRangeUnit", YUnit.Get());
  ini.WriteFloat(s, "xRangeLow", Real48ToDouble(XFrom));
  ini.WriteFloat(s, "xRangeHigh", Real48ToDouble(XTo));
  ini.WriteString(s, "xRangeUnit", XUnit.Get());
}

bool TFPXY::LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) {
  const std::string s = SettingsSection(prefix);
  if (checkOnly) {
    // A check-only call reads and changes nothing; it is true only when all six keys exist.
    for (const char* k : {"yRangeLow", "yRangeHigh", "yRangeUnit", "xRangeLow", "xRangeHigh", "xRangeUnit"})
      if (!ini.KeyExists(s, k)) return false;
    return true;
  }
  // A missing key keeps the current value.
  YFrom = DoubleToReal48(ini.ReadFloat(s, "yRangeLow", Real48ToDouble(YFrom)));
  YTo = DoubleToReal48(ini.ReadFloat(s, "yRangeHigh", Real48ToDouble(YTo)));
  YUnit.Set(ini.ReadString(s, "yRangeUnit", YUnit.Get()));
  XFrom = DoubleToReal48(ini.ReadFloat(s, "xRangeLow", Real48ToDouble(XFrom)));
  XTo = DoubleToReal48(ini.ReadFloat(s, "xRangeHigh", Real48ToDouble(XTo)));
  XUnit.Set(ini.ReadString(s, "xRangeUnit", XUnit.Get()));
  // The columns now stand for other x values, so the old points are dropped.
  ClearPlot();
  return true;
}

void TFPXY::StoredFields(FieldIO& io) {
  io.Raw16(Width);
  io.Raw16(Height);
  io.Raw(YFrom);
  io.Raw(YTo);
  io.Raw(YUnit);
  io.Raw(XFrom);
  io.Raw(XTo);
  io.Raw(XUnit);
}

void TFPXY::AfterLoad(int) {
  // SetSize lays out and sizes the slots; ClearPlot then sets the view from the ranges just read.
  SetSize(Width, Height);
  ClearPlot();
}

XYRangeDialog::XYRangeDialog(TFPXY& e)
    : YMin(TextOf(Real48ToDouble(e.YFrom))), YMax(TextOf(Real48ToDouble(e.YTo))), YUnit(e.YUnit.Get()),
      XMin(TextOf(Real48ToDouble(e.XFrom))), XMax(TextOf(Real48ToDouble(e.XTo))), XUnit(e.XUnit.Get()), e_(e) {}

void XYRangeDialog::Describe(DialogForm& form) {
  form.Caption = {"Messbereich", "Range"};
  const Text2 y{"Y-Skale", "Y scale"}, x{"X-Skale", "X scale"};
  form.Edit(y, {"Min:", "Min:"}, YMin);
  form.Edit(y, {"Max:", "Max:"}, YMax);
  form.Edit(y, {"Einheit:", "Unit:"}, YUnit, 10);
  form.Edit(x, {"Min:", "Min:"}, XMin);
  form.Edit(x, {"Max:", "Max:"}, XMax);
  form.Edit(x, {"Einheit:", "Unit:"}, XUnit, 10);
}

void XYRangeDialog::Apply() {
  e_.YFrom = DoubleToReal48(ParseTypedNumber(YMin));
  e_.YTo = DoubleToReal48(ParseTypedNumber(YMax));
  e_.YUnit.Set(YUnit.substr(0, 10));
  e_.XFrom = DoubleToReal48(ParseTypedNumber(XMin));
  e_.XTo = DoubleToReal48(ParseTypedNumber(XMax));
  e_.XUnit.Set(XUnit.substr(0, 10));
  // The columns stand for other x values now.
  e_.ClearPlot();
}

}  // namespace telvarin
