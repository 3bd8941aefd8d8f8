/*
 * Implements the oscilloscope window model. Static lists map control indices to time bases and
 * volts per division, and the setters clamp indices and ask the host to repaint through
 * OnInvalidate. A sweep starts with StartSweep, and the host then calls StoreSample for each due
 * sample until 100 are stored. A sweep of up to kFastLimitMs per division is not drawn while it
 * runs: the display keeps the last completed sweep until the new one ends. Slower sweeps repaint
 * only the columns each sample touches. Paint, ControlAt and ControlRect all take their layout
 * from Controls, so drawing and clicking agree.
 */
#include "frontpanel/oscillograph.h"

#include <algorithm>
#include <cmath>

#include "core/dialog_seam.h"
#include "core/language.h"
#include "core/number_text.h"

namespace telvarin {

namespace {

constexpr int32_t kToolStrip = 24;     // height of the strip with "Print" and the tool button
constexpr int32_t kPanelWidth = 130;   // the control panel on the right
constexpr int32_t kRow = 20;

// The value dialog of the trigger voltage: one number.
class TriggerVoltDialog : public DialogModel {
 public:
  explicit TriggerVoltDialog(double level) : Text(ValueToText(static_cast<Value>(level))) {}
  std::string_view DialogClass() const override { return "TTriggerVoltDlg"; }
  void Describe(DialogForm& form) override {
    form.Caption = {"Triggerschwelle", "Trigger voltage"};
    form.Edit({}, {"Trigger Volt", "Trigger Volt"}, Text).Focus = true;
  }
  // Starts as the text of the current level and is read by EditTriggerVoltage after the dialog
  // closes.
  std::string Text;
};

}  // namespace

TOscillograph::TOscillograph() {
  // The published volt values follow from the default indices (18 gives 1 V per division), so they
  // match the list entries shown.
  RangeA = RangeOfIndex(rangeAIndex_);
  RangeB = RangeOfIndex(rangeBIndex_);
}

// ---- lists ---------------------------------------------------------------------------

const std::vector<std::string>& TOscillograph::TimeBaseTexts() {
  static const std::vector<std::string> texts{"1 ms",   "2 ms",   "5 ms", "10 ms", "20 ms", "50 ms", "100 ms",
                                              "200 ms", "500 ms", "1 s",  "2 s",   "5 s",   "10 s"};
  return texts;
}

int32_t TOscillograph::TimeBaseMs(int32_t index) {
  static constexpr int32_t ms[kTimeBaseCount] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000};
  // The index is clamped, so -3 gives 1 ms and 20 gives 10000 ms.
  return ms[std::clamp(index, 0, kTimeBaseCount - 1)];
}

const std::vector<std::string>& TOscillograph::TriggerTexts() {
  static const std::vector<std::string> texts{"OFF", "MAN", "A", "B", "TRG"};
  return texts;
}

double TOscillograph::RangeOfIndex(int32_t index) {
  if (index < 0) return 5.0;
  static constexpr double mantissa[3] = {1, 2, 5};
  // Three entries per decade, starting at 1 µV: index 0 gives 1e-6, index 20 gives 5 * 10^0 = 5 V,
  // and the last index, 35, gives 5 * 10^5.
  return mantissa[index % 3] * std::pow(10.0, index / 3 - 6);
}

std::string TOscillograph::RangeText(int32_t index) {
  // Index 20 has the same text as the value RangeOfIndex gives for a negative index.
  if (index < 0) index = 20;  // 5 V
  static constexpr const char* units[] = {"µV", "mV", "V", "kV", "MV"};
  static constexpr int mantissa[3] = {1, 2, 5};
  const int decade = index / 3;  // 0: 1 µV .. 5 µV, 1: 10 µV ..
  // The decade picks the unit in steps of three and the factor 1, 10 or 100 within it. Index 20 is
  // decade 6, unit V, factor 1, giving "5 V"; index 35 is decade 11, unit kV, factor 100, giving
  // "500 kV".
  const int value = mantissa[index % 3] * (decade % 3 == 0 ? 1 : decade % 3 == 1 ? 10 : 100);
  return std::to_string(value) + " " + units[std::min(decade / 3, 4)];
}

const std::vector<std::string>& TOscillograph::RangeTexts() {
  // Built once, on the first call.
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    for (int32_t i = 0; i < kRangeCount; ++i) t.push_back(RangeText(i));
    return t;
  }();
  return texts;
}

// ---- settings ------------------------------------------------------------------------

void TOscillograph::SetTimeBaseIndex(int32_t index) {
  timeBaseIndex_ = std::clamp(index, 0, kTimeBaseCount - 1);
  InvalidateAll();
}

void TOscillograph::SetTriggerIndex(int32_t index) {
  // 0 to 4 are kOff to kTriggerInput.
  TriggerIndex = std::clamp(index, 0, 4);
  InvalidateAll();
}

// A negative index stays "no entry chosen" (5 V per division).
void TOscillograph::SetRangeAIndex(int32_t index) {
  rangeAIndex_ = std::clamp(index, -1, kRangeCount - 1);
  RangeA = RangeOfIndex(rangeAIndex_);
  InvalidateAll();
}

void TOscillograph::SetRangeBIndex(int32_t index) {
  rangeBIndex_ = std::clamp(index, -1, kRangeCount - 1);
  RangeB = RangeOfIndex(rangeBIndex_);
  InvalidateAll();
}

void TOscillograph::SetFarbStil(int32_t style) {
  // Three styles, one per entry of the colour tables.
  FarbStil = std::clamp(style, 0, 2);
  InvalidateAll();
}

void TOscillograph::SetToolsVisible(bool visible) {
  ToolsVisible = visible;
  InvalidateAll();
}

void TOscillograph::SetTriggerPositiv(bool positive) {
  TriggerPositiv = positive;
  InvalidateAll();
}

void TOscillograph::SetNumber(int32_t number) {
  // Nothing is repainted here; the caption text is fixed at the language current at the call.
  Caption = std::string(Tr("2-Kanal-Scope [", "2-Channel-Scope [")) + std::to_string(number) + "]";
}

// ---- the sweep -----------------------------------------------------------------------

void TOscillograph::StartSweep(bool channelA, bool channelB) {
  // The time base is fixed at the start, so a change during the sweep alters SamplePeriodSeconds
  // and SampleDue only from the next sweep on. showLast_ is left as it is, so after a completed
  // sweep a fast one still shows the one before while it runs.
  sweepMs_ = TimeBaseMs(timeBaseIndex_);
  Aufnahme = true;
  ManualTrigger = false;
  sampleIndex_ = 0;
  ChannelOn = {channelA, channelB};
}

bool TOscillograph::StoreSample(double a, double b) {
  if (!Aufnahme) return false;
  const int32_t k = sampleIndex_;
  // A channel that is off keeps its earlier values in Points.
  if (ChannelOn[0]) Points[0][k] = static_cast<float>(a);
  if (ChannelOn[1]) Points[1][k] = static_cast<float>(b);
  if (sweepMs_ > kFastLimitMs) {
    // Live: the columns from the previous sample to this one change.
    const Point size = Size();
    const Rect d = DisplayRect(size.X, size.Y);
    // In a 400-wide window with the tools shown the display is 266 wide, so sample 10 invalidates
    // columns 24 to 33. That runs from SampleX of sample 9 (26) to that of sample 11 (31), plus
    // two units on each side for the pen width.
    const int32_t x0 = SampleX(d, std::max(k - 1, 0)), x1 = SampleX(d, k + 1);
    Invalidate(Rect{x0 - 2, d.Top, x1 + 2, d.Bottom});
  }
  ++sampleIndex_;
  // The sweep goes on until kSamples (100) are stored; the 100th sample ends it.
  if (sampleIndex_ < kSamples) return false;
  Aufnahme = false;
  sampleIndex_ = 0;
  // The completed sweep is kept for recordings and for showing while the next fast sweep runs.
  lastSweep_ = Points;
  lastChannels_ = ChannelOn;
  hasSweep_ = true;
  showLast_ = true;
  // A fast sweep was not shown while it ran, so the whole display is repainted once, now.
  if (sweepMs_ <= kFastLimitMs) {
    const Point size = Size();
    Invalidate(DisplayRect(size.X, size.Y));
  }
  return true;
}

void TOscillograph::Reset() {
  Aufnahme = false;
  ManualTrigger = false;
  sampleIndex_ = 0;
  // With showLast_ cleared the display shows Points, now all zero; the completed sweep and
  // hasSweep_ are kept.
  showLast_ = false;
  for (auto& channel : Points) channel.fill(0.0f);
  InvalidateAll();
}

void TOscillograph::Stop() {
  // Only a running fast sweep is swapped for the one on view; a slow sweep was drawn live, so its
  // partial trace stays.
  if (Aufnahme && showLast_ && sweepMs_ <= kFastLimitMs) {
    // What was on view: the last complete sweep.
    Points = lastSweep_;
    ChannelOn = lastChannels_;
  }
  Aufnahme = false;
  ManualTrigger = false;
  sampleIndex_ = 0;
  InvalidateAll();
}

// ---- layout ----------------------------------------------------------------------------

Point TOscillograph::Size() const { return OnSize ? OnSize() : Point{Width, Height}; }

void TOscillograph::Invalidate(const Rect& r) const {
  if (OnInvalidate) OnInvalidate(r);
}

void TOscillograph::InvalidateAll() const {
  const Point size = Size();
  Invalidate(Rect{0, 0, size.X, size.Y});
}

Rect TOscillograph::DisplayRect(int32_t width, int32_t height) const {
  const int32_t right = ToolsVisible ? width - kPanelWidth - 2 : width - 2;
  // Two units of margin, below the tool strip; the maximums keep the area at least 10 by 10
  // however small the window is.
  return Rect{2, kToolStrip + 2, std::max<int32_t>(right, 12), std::max<int32_t>(height - 2, kToolStrip + 12)};
}

std::vector<TOscillograph::ControlArea> TOscillograph::Controls(int32_t width, int32_t height) const {
  std::vector<ControlArea> c;
  c.push_back({Control::Print, Rect{2, 2, 52, kToolStrip - 2}});
  c.push_back({Control::Tools, Rect{56, 2, 80, kToolStrip - 2}});
  if (!ToolsVisible) return c;
  // The panel's controls sit at fixed heights inside the frames that Paint draws: Trigger from 28
  // to 144, Time/Div from 150 to 196, V/Div from 202 to 304.
  const int32_t l = width - kPanelWidth + 8, r = width - 8;
  c.push_back({Control::TriggerMode, Rect{l, 46, r, 46 + kRow}});
  c.push_back({Control::Slope, Rect{l, 70, r, 70 + kRow}});
  c.push_back({Control::TriggerVolt, Rect{l, 94, r, 94 + kRow}});
  // The manual trigger button exists only in MAN mode, so it is neither hit nor drawn otherwise.
  if (TriggerIndex == kManual) c.push_back({Control::ManualTrigger, Rect{l, 118, r, 118 + kRow}});
  c.push_back({Control::TimeBase, Rect{l, 168, r, 168 + kRow}});
  c.push_back({Control::RangeA, Rect{l, 234, r, 234 + kRow}});
  c.push_back({Control::RangeB, Rect{l, 276, r, 276 + kRow}});
  return c;
}

TOscillograph::Control TOscillograph::ControlAt(Point p, int32_t width, int32_t height) const {
  // Right and bottom edges are excluded; a point outside every area gives None.
  for (const ControlArea& a : Controls(width, height))
    if (p.X >= a.Area.Left && p.X < a.Area.Right && p.Y >= a.Area.Top && p.Y < a.Area.Bottom) return a.Kind;
  return Control::None;
}

Rect TOscillograph::ControlRect(Control c, int32_t width, int32_t height) const {
  for (const ControlArea& a : Controls(width, height))
    if (a.Kind == c) return a.Area;
  // An empty rect when the control is not laid out, such as a hidden panel or the manual trigger
  // outside MAN mode.
  return Rect{};
}

int32_t TOscillograph::SampleX(const Rect& d, int32_t k) {
  // Ten samples per division: k = 50 lies on the middle line, and k = 100 would lie on the right
  // edge.
  return d.Left + static_cast<int32_t>(std::nearbyint((d.Right - d.Left) / 100.0 * k));
}

int32_t TOscillograph::ValueY(const Rect& d, double value, int channel) const {
  const double h = d.Bottom - d.Top;
  const double range = channel == 0 ? RangeA : RangeB;
  // Zero lies on the middle line, and each division of h / 10 stands for range volts, positive
  // upwards: h 100, range 1 and value 2 give y 30.
  double y = h / 2 - value * (h / 10) / range;
  // Far outside the display the trace only has to leave it.
  if (!(y > -h)) y = -h;
  if (y > 2 * h) y = 2 * h;
  // After the clamps y lies between -h and 2h, with NaN sent to -h by the negated test, so the
  // conversion stays in range.
  return d.Top + static_cast<int32_t>(std::nearbyint(y));
}

Colour TOscillograph::TraceColour() const {
  static constexpr Colour trace[3] = {Rgb(0, 255, 255), Rgb(0, 255, 0), Rgb(255, 255, 0)};
  // Clamped again because FarbStil is a published field that can be set without SetFarbStil.
  return trace[std::clamp(FarbStil, 0, 2)];
}

Colour TOscillograph::EraseColour() const {
  static constexpr Colour erase[3] = {Rgb(0, 0, 128), Rgb(0, 100, 100), Rgb(98, 98, 0)};
  return erase[std::clamp(FarbStil, 0, 2)];
}

// ---- painting --------------------------------------------------------------------------

void TOscillograph::PaintDisplay(Canvas& canvas, const Rect& d) const {
  canvas.SetPen(EraseColour(), 1);
  canvas.SetBrush(EraseColour());
  canvas.Rectangle(d);
  ClipGuard clip(canvas, d);
  // 10 x 10 divisions, the middle lines solid.
  const Colour grid = Rgb(std::min(255, RedOf(EraseColour()) + 70), std::min(255, GreenOf(EraseColour()) + 70),
                          std::min(255, BlueOf(EraseColour()) + 70));
  const int32_t w = d.Right - d.Left, h = d.Bottom - d.Top;
  for (int i = 1; i < 10; ++i) {
    canvas.SetPen(grid, 1, i == 5 ? PenStyle::Solid : PenStyle::Dot);
    const int32_t x = d.Left + w * i / 10, y = d.Top + h * i / 10;
    canvas.Line(Point{x, d.Top}, Point{x, d.Bottom});
    canvas.Line(Point{d.Left, y}, Point{d.Right, y});
  }
  // Two units wide: a line on whole units covers whole pixels at any scale.
  canvas.SetPen(TraceColour(), 2);
  // A fast sweep is drawn once it is complete; until then the one before stays.
  const bool last = Aufnahme && showLast_ && sweepMs_ <= kFastLimitMs;
  // The points and the channel flags come from the same source, so a fast sweep in progress draws
  // the last sweep with the channels it had.
  const auto& points = last ? lastSweep_ : Points;
  const auto& on = last ? lastChannels_ : ChannelOn;
  for (int ch = 0; ch < 2; ++ch) {
    if (!on[ch]) continue;
    std::vector<Point> pts;
    pts.reserve(kSamples);
    // Samples 0 to 99 become one polyline for each channel that is on.
    for (int32_t k = 0; k < kSamples; ++k) pts.push_back(Point{SampleX(d, k), ValueY(d, points[ch][k], ch)});
    canvas.Polyline(pts);
  }
}

void TOscillograph::Paint(Canvas& canvas, int32_t width, int32_t height) const {
  const Colour face = Rgb(212, 208, 200);
  canvas.SetPen(face, 1);
  canvas.SetBrush(face);
  canvas.Rectangle(Rect{0, 0, width, height});
  // Drawing stays inside the window from here on.
  ClipGuard clip(canvas, Rect{0, 0, width, height});
  PaintDisplay(canvas, DisplayRect(width, height));
  canvas.SetFont("Arial", 11, 0);
  canvas.SetTextColour(colours::kBlack);

  auto box = [&](const Rect& r, const std::string& text, bool list, bool down) {
    canvas.SetPen(colours::kGrey, 1);
    canvas.SetBrush(list ? colours::kWhite : (down ? Rgb(180, 180, 180) : face));
    canvas.Rectangle(r);
    canvas.Text(Point{r.Left + 4, r.Top + (r.Bottom - r.Top - 12) / 2}, text);
    if (list) {  // the drop-down arrow
      const int32_t x = r.Right - 10, y = (r.Top + r.Bottom) / 2;
      canvas.SetPen(colours::kBlack, 1);
      canvas.SetBrush(colours::kBlack);
      canvas.Polygon({Point{x - 3, y - 2}, Point{x + 3, y - 2}, Point{x, y + 2}});
    }
  };
  // Draws a frame whose top runs 6 units below the caption, then paints the face colour behind the
  // caption so the frame line breaks around it.
  auto group = [&](int32_t top, int32_t bottom, const char* caption) {
    const int32_t l = width - kPanelWidth + 2, r = width - 2;
    canvas.SetPen(colours::kGrey, 1);
    canvas.SetBrush(face, true);
    canvas.Rectangle(Rect{l, top + 6, r, bottom});
    canvas.SetBrush(face);
    canvas.SetPen(face, 1);
    const int32_t tw = canvas.TextWidth(caption);
    canvas.Rectangle(Rect{l + 6, top, l + 10 + tw, top + 12});
    canvas.Text(Point{l + 8, top}, caption);
  };

  // Controls drives the drawing, so each box is drawn exactly where ControlAt finds it.
  for (const ControlArea& a : Controls(width, height)) {
    switch (a.Kind) {
      case Control::Print: box(a.Area, "Print", false, false); break;
      case Control::Tools: box(a.Area, ToolsVisible ? ">>" : "<<", false, ToolsVisible); break;
      case Control::TriggerMode: box(a.Area, TriggerTexts()[std::clamp(TriggerIndex, 0, 4)], true, false); break;
      case Control::Slope: box(a.Area, TriggerPositiv ? "Trigger pos." : "Trigger neg.", false, false); break;
      case Control::TriggerVolt: box(a.Area, "Trigger Volt", false, false); break;
      case Control::ManualTrigger: box(a.Area, "Trigger", false, ManualTrigger); break;
      // Its setter keeps the time base index in the list, and RangeText maps the -1 of no entry
      // chosen to 5 V.
      case Control::TimeBase: box(a.Area, TimeBaseTexts()[timeBaseIndex_], true, false); break;
      case Control::RangeA: box(a.Area, RangeText(rangeAIndex_), true, false); break;
      case Control::RangeB: box(a.Area, RangeText(rangeBIndex_), true, false); break;
      case Control::None: break;
    }
  }
  // Frames and channel labels are drawn only while the panel is shown; the labels at 218 and 260
  // sit just above the range boxes at 234 and 276.
  if (!ToolsVisible) return;
  group(28, 144, "Trigger");
  group(150, 196, "Time/Div");
  group(202, 304, "V/Div");
  canvas.SetTextColour(colours::kBlack);
  const int32_t l = width - kPanelWidth + 8;
  canvas.Text(Point{l, 218}, "Channel A");
  canvas.Text(Point{l, 260}, "Channel B");
}

// ---- controls --------------------------------------------------------------------------

std::vector<std::string> TOscillograph::ListOf(Control c) const {
  switch (c) {
    // Returns a copy of the static list.
    case Control::TriggerMode: return TriggerTexts();
    case Control::TimeBase: return TimeBaseTexts();
    case Control::RangeA:
    case Control::RangeB: return RangeTexts();
    default: return {};
  }
}

int32_t TOscillograph::ListIndex(Control c) const {
  switch (c) {
    case Control::TriggerMode: return TriggerIndex;
    case Control::TimeBase: return timeBaseIndex_;
    case Control::RangeA: return rangeAIndex_;
    case Control::RangeB: return rangeBIndex_;
    // Controls that are not lists give -1; a range also gives -1 when no entry is chosen.
    default: return -1;
  }
}

void TOscillograph::ChooseFromList(Control c, int32_t index) {
  switch (c) {
    // Goes through the setters, so the index is clamped and the window repainted.
    case Control::TriggerMode: SetTriggerIndex(index); break;
    case Control::TimeBase: SetTimeBaseIndex(index); break;
    case Control::RangeA: SetRangeAIndex(index); break;
    case Control::RangeB: SetRangeBIndex(index); break;
    default: break;
  }
}

bool TOscillograph::PressButton(Control c) {
  switch (c) {
    case Control::Print:
      if (OnPrint) OnPrint();
      // Counts as pressed even when no print handler is set.
      return true;
    case Control::Tools: SetToolsVisible(!ToolsVisible); return true;
    case Control::Slope: SetTriggerPositiv(!TriggerPositiv); return true;
    case Control::ManualTrigger:
      // Refused outside MAN mode, where the button is not laid out. The flag is drawn as pressed
      // until StartSweep, Reset or Stop clears it.
      if (TriggerIndex != kManual) return false;
      ManualTrigger = true;
      InvalidateAll();
      return true;
    // Answers true whatever the dialog's outcome.
    case Control::TriggerVolt: EditTriggerVoltage(); return true;
    default: return false;
  }
}

bool TOscillograph::EditTriggerVoltage() {
  DialogHost* host = GetDialogHost();
  // TriggerLevel stays unchanged without a dialog host, on cancel, or for text that is not a
  // finite number.
  if (!host) return false;
  TriggerVoltDialog d(TriggerLevel);
  if (!host->Execute(d)) return false;
  Value v = 0;
  if (!TextToValue(d.Text, v) || !std::isfinite(static_cast<double>(v))) return false;
  TriggerLevel = static_cast<double>(v);
  return true;
}

}  // namespace telvarin
