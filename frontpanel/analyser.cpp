/*
 * Holds the state of an eight-channel logic analyser front panel and lays it out, paints it and
 * answers its controls without a window of its own: the host gives the size through OnSize and is
 * asked to repaint through OnInvalidate. A capture begins with StartCapture. Each StoreSample then
 * writes one 8-bit pattern, one bit per channel, and repaints only that sample's strip; the last
 * sample ends the capture and keeps a copy. Controls lists the rectangle of every visible control,
 * and painting, hit testing and ControlRect all derive from that one list. The settings travel as
 * a fixed byte block with little-endian 16-bit fields.
 */
#include "frontpanel/analyser.h"

#include <algorithm>
#include <cstring>

#include "core/encoding.h"
#include "core/language.h"

namespace telvarin {

namespace {

// Layout sizes in pixels.
constexpr int32_t kToolStrip = 24;
constexpr int32_t kPanelWidth = 150;
constexpr int32_t kRow = 20;
constexpr int32_t kNameWidth = 60;  // the channel names left of the traces

// Block offsets: 8 names of 31 bytes, three clock flags, two 16-bit
// indices, one unused byte, the window position.
constexpr std::size_t kFlags = 248, kDivisor = 251, kTime = 253, kSpare = 255, kLeft = 256, kTop = 258;

// Little-endian, sign-extended through int16_t; e.g. bytes 0xFF 0xFF read as -1.
int16_t Get16(const std::array<uint8_t, TMyAnalyser::kBlockSize>& b, std::size_t at) {
  return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}
// Low byte first; only the low 16 bits of v are kept.
void Put16(std::array<uint8_t, TMyAnalyser::kBlockSize>& b, std::size_t at, int32_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

}  // namespace

TMyAnalyser::TMyAnalyser() {
  // Default names run from "Data 0" to "Data 7"; every trace starts green.
  for (int i = 0; i < kChannels; ++i) names_[i].Set("Data " + std::to_string(i));
  ChannelColours.fill(colours::kGreen);
}

// ---- lists -------------------------------------------------------------------------------

const std::vector<std::string>& TMyAnalyser::DivisorTexts() {
  // Entry i matches entry i of DivisorOf.
  static const std::vector<std::string> texts{"Max",   "1/2 ",  "1/4",   "1/10",  "1/20",
                                              "1/40",  "1/100", "1/200", "1/400", "1/1000"};
  return texts;
}

int32_t TMyAnalyser::DivisorOf(int32_t index) {
  // An out-of-range index is clamped: 12 gives 1000 and -1 gives 1.
  static constexpr int32_t cycles[kDivisorCount] = {1, 2, 4, 10, 20, 40, 100, 200, 400, 1000};
  return cycles[std::clamp(index, 0, kDivisorCount - 1)];
}

const std::vector<std::string>& TMyAnalyser::TimeTexts() {
  static const std::vector<std::string> texts{"0.05 s", "0.1 s", "0.2 s", "0.5 s", "1 s", "2 s", "5 s"};
  return texts;
}

int32_t TMyAnalyser::TicksOf(int32_t index) {
  // Parallel to TimeTexts, and clamped the same way.
  static constexpr int32_t ticks[kTimeCount] = {1, 2, 4, 10, 20, 40, 100};
  return ticks[std::clamp(index, 0, kTimeCount - 1)];
}

std::vector<std::string> TMyAnalyser::TriggerTexts() const {
  // Three fixed entries, then one per channel, so entry 3 + ch is channel ch's name, converted
  // from Windows-1252 for display.
  std::vector<std::string> t{"Manuell", "Loop", "Extern"};
  for (const auto& n : names_) t.push_back(Cp1252ToUtf8(n.Get()));
  return t;
}

// ---- settings ----------------------------------------------------------------------------

void TMyAnalyser::SetChannelName(int channel, const std::string& name) {
  // Channels out of range are ignored; the name is cut to 30 bytes, what a 31-byte field holds
  // beside its length byte.
  if (channel < 0 || channel >= kChannels) return;
  names_[channel].Set(name.substr(0, 30));
  InvalidateAll();
}

void TMyAnalyser::SetTriggerIndex(int32_t index) {
  // Clamped to the current list, whose length TriggerCount gives.
  TriggerIndex = std::clamp(index, 0, TriggerCount() - 1);
  InvalidateAll();
}

void TMyAnalyser::SetSysClockIndex(int32_t index) {
  sysIndex_ = std::clamp(index, 0, kDivisorCount - 1);
  InvalidateAll();
}

void TMyAnalyser::SetTimeClockIndex(int32_t index) {
  timeIndex_ = std::clamp(index, 0, kTimeCount - 1);
  InvalidateAll();
}

void TMyAnalyser::SetClockMode(ClockMode mode) {
  mode_ = mode;
  InvalidateAll();
}

void TMyAnalyser::SetFill(bool fill) {
  Fill = fill;
  InvalidateAll();
}

void TMyAnalyser::SetToolsVisible(bool visible) {
  ToolsVisible = visible;
  InvalidateAll();
}

void TMyAnalyser::SetTriggerPositiv(bool positive) {
  TriggerPositiv = positive;
  InvalidateAll();
}

void TMyAnalyser::SetNumber(int32_t number) {
  // Only the caption changes; nothing is repainted.
  Caption = std::string(Tr("8-Kanal-Analyser [", "Logic analyser [")) + std::to_string(number) + "]";
}

std::array<uint8_t, TMyAnalyser::kBlockSize> TMyAnalyser::SettingsBlock() const {
  std::array<uint8_t, kBlockSize> b{};
  // Names are copied as raw 31-byte fields, length byte included.
  for (int i = 0; i < kChannels; ++i) std::memcpy(b.data() + 31 * i, names_[i].Bytes.data(), 31);
  // One flag per mode; exactly one is written as 1.
  b[kFlags] = mode_ == ClockMode::Sys;
  b[kFlags + 1] = mode_ == ClockMode::Time;
  b[kFlags + 2] = mode_ == ClockMode::Ext;
  Put16(b, kDivisor, sysIndex_);
  Put16(b, kTime, timeIndex_);
  // The unused byte is kept so a block round-trips unchanged.
  b[kSpare] = spare_;
  Put16(b, kLeft, Left);
  Put16(b, kTop, Top);
  return b;
}

void TMyAnalyser::TakeSettingsBlock(const std::array<uint8_t, kBlockSize>& b) {
  for (int i = 0; i < kChannels; ++i) {
    std::memcpy(names_[i].Bytes.data(), b.data() + 31 * i, 31);
    // A length beyond the field is read as the whole field.
    names_[i].Bytes[0] = std::min<uint8_t>(names_[i].Bytes[0], 30);
  }
  // The first set flag wins; with none set the mode is Sys.
  mode_ = b[kFlags] ? ClockMode::Sys : b[kFlags + 1] ? ClockMode::Time : b[kFlags + 2] ? ClockMode::Ext : ClockMode::Sys;
  const int16_t divisor = Get16(b, kDivisor), time = Get16(b, kTime);
  // An index out of range falls back to 0, unlike the setters, which clamp.
  sysIndex_ = divisor >= 0 && divisor < kDivisorCount ? divisor : 0;
  timeIndex_ = time >= 0 && time < kTimeCount ? time : 0;
  spare_ = b[kSpare];
  // The window position is taken as stored, sign-extended.
  Left = Get16(b, kLeft);
  Top = Get16(b, kTop);
  InvalidateAll();
}

// ---- the capture -------------------------------------------------------------------------

void TMyAnalyser::StartCapture() {
  // Samples are not cleared: the old trace stays until overwritten sample by sample. A measuring
  // line is dropped.
  Aufnahme = true;
  ManualTrigger = false;
  sampleIndex_ = 0;
  MeasureX.reset();
  InvalidateAll();
}

// True only for the sample that completes a capture; false while not capturing or still filling.
bool TMyAnalyser::StoreSample(uint8_t pattern) {
  if (!Aufnahme) return false;
  const int32_t k = sampleIndex_;
  Samples[k] = pattern;
  ++sampleIndex_;
  const Point size = Size();
  if (sampleIndex_ < kSamples) {
    const Rect t = TraceRect(DisplayRect(size.X, size.Y));
    // The strip of sample k, widened by 2 px on each side so the edges at its boundaries redraw
    // too.
    Invalidate(Rect{SampleX(t, k) - 2, t.Top, SampleX(t, k + 1) + 2, t.Bottom});
    return false;
  }
  // Once sampleIndex_ reaches kSamples the capture stops, the index returns to 0 and lastCapture_
  // keeps a copy.
  Aufnahme = false;
  sampleIndex_ = 0;
  lastCapture_ = Samples;
  hasCapture_ = true;
  InvalidateAll();
  return true;
}

void TMyAnalyser::Reset() {
  // Stops a capture without clearing Samples or lastCapture_.
  Aufnahme = false;
  ManualTrigger = false;
  sampleIndex_ = 0;
  InvalidateAll();
}

// ---- layout ------------------------------------------------------------------------------

Point TMyAnalyser::Size() const { return OnSize ? OnSize() : Point{Width, Height}; }

void TMyAnalyser::Invalidate(const Rect& r) const {
  if (OnInvalidate) OnInvalidate(r);
}

void TMyAnalyser::InvalidateAll() const {
  const Point s = Size();
  Invalidate(Rect{0, 0, s.X, s.Y});
}

// The display ends left of the tool panel when it is shown, but is never narrower than the names
// column plus 12 or shorter than 4 px per channel; e.g. width 600 with tools gives right = 600 -
// 150 - 2 = 448.
Rect TMyAnalyser::DisplayRect(int32_t width, int32_t height) const {
  const int32_t right = ToolsVisible ? width - kPanelWidth - 2 : width - 2;
  return Rect{2, kToolStrip + 2, std::max<int32_t>(right, kNameWidth + 12),
              std::max<int32_t>(height - 2, kToolStrip + 2 + kChannels * 4)};
}

// Traces begin right of the names column and end 2 px inside the display.
Rect TMyAnalyser::TraceRect(const Rect& d) { return Rect{d.Left + kNameWidth, d.Top, d.Right - 2, d.Bottom}; }

// A 64-bit product keeps a wide trace area from overflowing; k = kSamples gives t.Right, so the
// last sample's right edge closes the trace.
int32_t TMyAnalyser::SampleX(const Rect& t, int32_t k) {
  return t.Left + static_cast<int32_t>((static_cast<int64_t>(t.Right - t.Left) * k) / kSamples);
}

// Print and Tools are always listed; the panel controls only while it is shown, in fixed rows, and
// the manual trigger button only while the trigger index is kManual. E.g. width 600 gives l = 458,
// r = 592 and mid = 506, splitting each mode mark from its list.
std::vector<TMyAnalyser::ControlArea> TMyAnalyser::Controls(int32_t width, int32_t height) const {
  std::vector<ControlArea> c;
  c.push_back({Control::Print, Rect{2, 2, 52, kToolStrip - 2}});
  c.push_back({Control::Tools, Rect{56, 2, 80, kToolStrip - 2}});
  if (!ToolsVisible) return c;
  const int32_t l = width - kPanelWidth + 8, r = width - 8, mid = l + 48;
  c.push_back({Control::TriggerList, Rect{l, 46, r, 46 + kRow}});
  c.push_back({Control::Slope, Rect{l, 70, r, 70 + kRow}});
  if (TriggerIndex == kManual) c.push_back({Control::ManualTrigger, Rect{l, 94, r, 94 + kRow}});
  c.push_back({Control::SysMode, Rect{l, 166, mid - 2, 166 + kRow}});
  c.push_back({Control::SysList, Rect{mid, 166, r, 166 + kRow}});
  c.push_back({Control::TimeMode, Rect{l, 190, mid - 2, 190 + kRow}});
  c.push_back({Control::TimeList, Rect{mid, 190, r, 190 + kRow}});
  c.push_back({Control::ExtMode, Rect{l, 214, mid - 2, 214 + kRow}});
  c.push_back({Control::Fill, Rect{l, 250, r, 250 + kRow}});
  return c;
}

TMyAnalyser::Control TMyAnalyser::ControlAt(Point p, int32_t width, int32_t height) const {
  // Right and bottom edges are excluded from an area.
  for (const ControlArea& a : Controls(width, height))
    if (p.X >= a.Area.Left && p.X < a.Area.Right && p.Y >= a.Area.Top && p.Y < a.Area.Bottom) return a.Kind;
  return Control::None;
}

Rect TMyAnalyser::ControlRect(Control c, int32_t width, int32_t height) const {
  for (const ControlArea& a : Controls(width, height))
    if (a.Kind == c) return a.Area;
  // An empty rectangle for a control not currently shown.
  return Rect{};
}

// ---- painting ----------------------------------------------------------------------------

void TMyAnalyser::PaintDisplay(Canvas& canvas, const Rect& d) const {
  canvas.SetPen(colours::kBlack, 1);
  canvas.SetBrush(colours::kBlack);
  canvas.Rectangle(d);
  ClipGuard clip(canvas, d);
  const Rect t = TraceRect(d);
  // Lane height per channel, at least 4 px; the name font follows it between 6 and 11.
  const int32_t lane = std::max<int32_t>((d.Bottom - d.Top) / kChannels, 4);
  canvas.SetFont("Arial", std::clamp(lane - 4, 6, 11), 0);
  // Vertical divisions every ten samples.
  canvas.SetPen(Rgb(60, 60, 60), 1, PenStyle::Dot);
  for (int k = 0; k <= kSamples; k += 10) canvas.Line(Point{SampleX(t, k), d.Top}, Point{SampleX(t, k), d.Bottom});
  for (int ch = 0; ch < kChannels; ++ch) {
    // A high sample is drawn 3 px below the lane top, a low one 3 px above the lane bottom.
    const int32_t top = d.Top + ch * lane, high = top + 3, low = top + lane - 3;
    canvas.SetTextColour(ChannelColours[ch]);
    canvas.Text(Point{d.Left + 3, top + (lane - 12) / 2}, Cp1252ToUtf8(names_[ch].Get()));
    canvas.SetPen(ChannelColours[ch], 1);
    canvas.SetBrush(ChannelColours[ch]);
    std::vector<Point> trace;
    trace.reserve(2 * kSamples + 2);
    // Two points per sample form a horizontal run; the polyline joins runs, giving vertical edges
    // wherever the level changes.
    for (int32_t k = 0; k < kSamples; ++k) {
      const bool bit = (Samples[k] >> ch) & 1;
      const int32_t x0 = SampleX(t, k), x1 = SampleX(t, k + 1), y = bit ? high : low;
      trace.push_back(Point{x0, y});
      trace.push_back(Point{x1, y});
      // With Fill, each high sample is also drawn as a solid block down to the low line.
      if (bit && Fill) canvas.Rectangle(Rect{x0, high, x1 + 1, low + 1});
    }
    canvas.Polyline(trace);
  }
  if (MeasureX) {
    // The inverse of the black display.
    canvas.SetPen(colours::kWhite, 2);
    canvas.Line(Point{*MeasureX, d.Top}, Point{*MeasureX, d.Bottom});
  }
}

void TMyAnalyser::Paint(Canvas& canvas, int32_t width, int32_t height) const {
  const Colour face = Rgb(212, 208, 200);
  canvas.SetPen(face, 1);
  canvas.SetBrush(face);
  canvas.Rectangle(Rect{0, 0, width, height});
  ClipGuard clip(canvas, Rect{0, 0, width, height});
  // The display is painted first; the tool panel and the controls go on top.
  PaintDisplay(canvas, DisplayRect(width, height));
  canvas.SetFont("Arial", 11, 0);
  canvas.SetTextColour(colours::kBlack);

  // List boxes are white with a drop-down triangle; buttons are shaded while down.
  auto box = [&](const Rect& r, const std::string& text, bool list, bool down) {
    canvas.SetPen(colours::kGrey, 1);
    canvas.SetBrush(list ? colours::kWhite : (down ? Rgb(180, 180, 180) : face));
    canvas.Rectangle(r);
    canvas.SetTextColour(colours::kBlack);
    canvas.Text(Point{r.Left + 4, r.Top + (r.Bottom - r.Top - 12) / 2}, text);
    if (list) {
      const int32_t x = r.Right - 10, y = (r.Top + r.Bottom) / 2;
      canvas.SetPen(colours::kBlack, 1);
      canvas.SetBrush(colours::kBlack);
      canvas.Polygon({Point{x - 3, y - 2}, Point{x + 3, y - 2}, Point{x, y + 2}});
    }
  };
  // A radio button or check box: a small mark and its text.
  auto option = [&](const Rect& r, const std::string& text, bool on, bool round) {
    const int32_t y = (r.Top + r.Bottom) / 2;
    const Rect mark{r.Left, y - 6, r.Left + 12, y + 6};
    canvas.SetPen(colours::kGrey, 1);
    canvas.SetBrush(colours::kWhite);
    if (round)
      canvas.Ellipse(mark);
    else
      canvas.Rectangle(mark);
    if (on) {
      canvas.SetPen(colours::kBlack, 1);
      canvas.SetBrush(colours::kBlack);
      const Rect dot{mark.Left + 3, mark.Top + 3, mark.Right - 3, mark.Bottom - 3};
      if (round)
        canvas.Ellipse(dot);
      else
        canvas.Rectangle(dot);
    }
    canvas.SetTextColour(colours::kBlack);
    canvas.Text(Point{r.Left + 16, y - 6}, text);
  };
  // The frame starts 6 px below top, and a face-coloured box behind the caption breaks its upper
  // line.
  auto group = [&](int32_t top, int32_t bottom, const char* caption) {
    const int32_t l = width - kPanelWidth + 2, r = width - 2;
    canvas.SetPen(colours::kGrey, 1);
    canvas.SetBrush(face, true);
    canvas.Rectangle(Rect{l, top + 6, r, bottom});
    canvas.SetPen(face, 1);
    canvas.SetBrush(face);
    canvas.Rectangle(Rect{l + 6, top, l + 10 + canvas.TextWidth(caption), top + 12});
    canvas.SetTextColour(colours::kBlack);
    canvas.Text(Point{l + 8, top}, caption);
  };

  if (ToolsVisible) {
    group(28, 144, "Trigger");
    group(148, 240, "Timebase");
    // The progress indicator.
    const int32_t l = width - kPanelWidth + 8, r = width - 8;
    const Rect bar{l, 120, r, 134};
    canvas.SetPen(colours::kGrey, 1);
    canvas.SetBrush(colours::kWhite);
    canvas.Rectangle(bar);
    // The fill is proportional to the percentage; e.g. the bar is 134 px wide, 132 inside, so 50
    // fills 66 px.
    if (Progress() > 0) {
      canvas.SetPen(Rgb(0, 0, 160), 1);
      canvas.SetBrush(Rgb(0, 0, 160));
      canvas.Rectangle(Rect{bar.Left + 1, bar.Top + 1, bar.Left + 1 + (bar.Right - bar.Left - 2) * Progress() / 100,
                            bar.Bottom - 1});
    }
  }
  const std::vector<std::string> triggers = TriggerTexts();
  // Painting walks the same list as hit testing, so what is drawn is what can be pressed.
  for (const ControlArea& a : Controls(width, height)) {
    switch (a.Kind) {
      case Control::Print: box(a.Area, "Print", false, false); break;
      case Control::Tools: box(a.Area, ToolsVisible ? ">>" : "<<", false, ToolsVisible); break;
      // Clamped so an index beyond the list still shows an entry.
      case Control::TriggerList: box(a.Area, triggers[std::clamp(TriggerIndex, 0, TriggerCount() - 1)], true, false); break;
      case Control::Slope: box(a.Area, TriggerPositiv ? "Trigger pos." : "Trigger neg.", false, false); break;
      case Control::ManualTrigger: box(a.Area, "Trigger", false, ManualTrigger); break;
      case Control::SysMode: option(a.Area, "Sys", mode_ == ClockMode::Sys, true); break;
      case Control::SysList: box(a.Area, DivisorTexts()[sysIndex_], true, false); break;
      case Control::TimeMode: option(a.Area, "Time", mode_ == ClockMode::Time, true); break;
      case Control::TimeList: box(a.Area, TimeTexts()[timeIndex_], true, false); break;
      case Control::ExtMode: option(a.Area, "Ext", mode_ == ClockMode::Ext, true); break;
      case Control::Fill: option(a.Area, "Flächen füllen", Fill, false); break;
      case Control::None: break;
    }
  }
}

// ---- controls ----------------------------------------------------------------------------

std::vector<std::string> TMyAnalyser::ListOf(Control c) const {
  // With ListIndex and ChooseFromList, this gives a list control's entries, its current index and
  // the way to set a choice; any other control yields an empty list, -1 and no change.
  switch (c) {
    case Control::TriggerList: return TriggerTexts();
    case Control::SysList: return DivisorTexts();
    case Control::TimeList: return TimeTexts();
    default: return {};
  }
}

int32_t TMyAnalyser::ListIndex(Control c) const {
  switch (c) {
    case Control::TriggerList: return TriggerIndex;
    case Control::SysList: return sysIndex_;
    case Control::TimeList: return timeIndex_;
    default: return -1;
  }
}

void TMyAnalyser::ChooseFromList(Control c, int32_t index) {
  switch (c) {
    case Control::TriggerList: SetTriggerIndex(index); break;
    case Control::SysList: SetSysClockIndex(index); break;
    case Control::TimeList: SetTimeClockIndex(index); break;
    default: break;
  }
}

// Returns whether the press did anything. Print counts even without OnPrint; the manual trigger
// acts only while the trigger index is kManual.
bool TMyAnalyser::PressButton(Control c) {
  switch (c) {
    case Control::Print:
      if (OnPrint) OnPrint();
      return true;
    case Control::Tools: SetToolsVisible(!ToolsVisible); return true;
    case Control::Slope: SetTriggerPositiv(!TriggerPositiv); return true;
    case Control::ManualTrigger:
      if (TriggerIndex != kManual) return false;
      // Stays set until StartCapture or Reset clears it.
      ManualTrigger = true;
      InvalidateAll();
      return true;
    case Control::SysMode: SetClockMode(ClockMode::Sys); return true;
    case Control::TimeMode: SetClockMode(ClockMode::Time); return true;
    case Control::ExtMode: SetClockMode(ClockMode::Ext); return true;
    case Control::Fill: SetFill(!Fill); return true;
    default: return false;
  }
}

// ---- the measuring line ------------------------------------------------------------------

bool TMyAnalyser::PressDisplay(Point p, bool left, int32_t width, int32_t height) {
  const Rect d = DisplayRect(width, height);
  // Only a press with another button than the left one, inside the display, places the measuring
  // line.
  if (left || p.X < d.Left || p.X >= d.Right || p.Y < d.Top || p.Y >= d.Bottom) return false;
  MeasureX = p.X;
  InvalidateAll();
  return true;
}

void TMyAnalyser::MoveMeasure(Point p, int32_t width, int32_t height) {
  if (!MeasureX) return;
  const Rect d = DisplayRect(width, height);
  // Clamped to the display while dragging; nothing happens unless a press placed the line first.
  MeasureX = std::clamp(p.X, d.Left, d.Right - 1);
  InvalidateAll();
}

void TMyAnalyser::ReleaseMeasure() {
  // Releasing without a line changes nothing and repaints nothing.
  if (!MeasureX) return;
  MeasureX.reset();
  InvalidateAll();
}

}  // namespace telvarin
