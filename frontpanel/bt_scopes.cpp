// The oscilloscope and the logic analyser: components with an instrument
// window. The component creates the window and owns it; its element only
// hosts it, so deleting the component frees the window.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/clock_service.h"
#include "core/language.h"
#include "core/registry.h"
#include "core/stream.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/scopes.h"

namespace telvarin {
namespace {

// Formats a number with ten significant digits; the sample index is also passed through here.
std::string CellText(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// Two-channel scope. While not recording, each cycle checks the trigger and, on a hit, starts a
// sweep for whichever of A and B have a source. While recording, samples are paced against the
// performance counter.
class TBT_Scope : public TBTFront {
 public:
  TBT_Scope() : window_(std::make_shared<TOscillograph>()) {
    Setup(*this, "TFP_Scope", "SCP", Tr("2-Kanal-Scope", "2-Channel-Scope"), 18075);
    Pins({"A", "B", "Trg"}, {});
  }
  const char* ClassName() const override { return "TBT_Scope"; }
  // The window is attached only if the element really is a TFP_Scope. The number formatter is
  // installed in either case.
  void LinkElement() override {
    if (auto* e = dynamic_cast<TFP_Scope*>(FrontElement)) e->AttachWindow(window_);
    window_->SetNumber(Number);
  }
  // Fields serves both saving and loading, so the const object is cast to call it.
  void SaveData(TWriter& w) const override {
    TBTFront::SaveData(w);
    const_cast<TBT_Scope*>(this)->Fields(FieldIO(w));
  }
  void LoadData(TReader& r, int version) override {
    TBTFront::LoadData(r, version);
    Fields(FieldIO(r, version));
  }

  // lastSample_ is 0 after a reset or stop, so the first elapsed value passed to SampleDue is the
  // raw counter reading.
  void Calculate() override {
    TOscillograph& w = *window_;
    const double a = static_cast<double>(GetAnalogInput(0)), b = static_cast<double>(GetAnalogInput(1));
    if (!w.Aufnahme) {
      if (!Triggered(w, a, b)) return;
      w.StartSweep(InputSource(0) != nullptr, InputSource(1) != nullptr);
    }
    // The counter is read once per cycle while recording: a sample is taken
    // at most once per cycle, so a slow simulation stretches the sweep.
    const int64_t now = Clock().PerformanceCounter();
    if (!w.SampleDue(now - lastSample_, Clock().PerformanceFrequency())) return;
    lastSample_ = now;
    w.StoreSample(a, b);
  }
  // The formatter is installed again after the window's Reset, as LinkElement does.
  void ResetState() override {
    window_->Reset();
    window_->SetNumber(Number);
    lastSample_ = 0;
    previous_ = 0;
  }
  // After a run the last trace stays on view; the next start clears it.
  void SimulationStop() override {
    window_->Stop();
    lastSample_ = 0;
    previous_ = 0;
  }

  bool IsInstrument() const override { return true; }
  // Only a completed sweep is listed, with kSamples rows. A channel that was not recording shows
  // "0"; with no completed sweep only the header is returned.
  std::vector<std::vector<std::string>> RecordingTable() const override {
    std::vector<std::vector<std::string>> table{{"index", "A", "B"}};
    const TOscillograph& w = *window_;
    if (!w.HasCompletedSweep()) return table;
    const auto& sweep = w.CompletedSweep();
    const auto& on = w.CompletedChannels();
    for (int k = 0; k < TOscillograph::kSamples; ++k)
      table.push_back({CellText(k), on[0] ? CellText(sweep[0][k]) : "0", on[1] ? CellText(sweep[1][k]) : "0"});
    return table;
  }

 private:
  // Whether a sweep may start in this cycle (not recording).
  bool Triggered(TOscillograph& w, double a, double b) {
    // Off starts every cycle and manual follows the window's flag. Other indices watch A, B or the
    // Trg input for a level crossing. Example, level 1.0 rising: previous 0.8, now 1.2 gives a
    // start. previous_ is updated only in these edge modes.
    switch (w.TriggerIndex) {
      case TOscillograph::kOff: return true;  // free running
      case TOscillograph::kManual: return w.ManualTrigger;
      default: {
        const double s = w.TriggerIndex == TOscillograph::kChannelA   ? a
                         : w.TriggerIndex == TOscillograph::kChannelB ? b
                                                                      : static_cast<double>(GetAnalogInput(2));
        const double level = w.TriggerLevel;
        const bool crossed = w.TriggerPositiv ? (previous_ < level && s >= level) : (previous_ >= level && s <= level);
        previous_ = s;
        return crossed;
      }
    }
  }

  // The order of the io calls is the file layout: window position and size, time base, trigger,
  // slope, level as a 10-byte extended value, both ranges, then style. When writing it stops after
  // the calls; when reading it applies the values.
  void Fields(FieldIO&& io) {
    TOscillograph& w = *window_;
    int32_t timeBase = w.TimeBaseIndex(), trigger = w.TriggerIndex, rangeA = w.RangeAIndex(),
            rangeB = w.RangeBIndex(), style = w.FarbStil;
    bool positive = w.TriggerPositiv;
    // The level is written back as read unless it was changed since.
    Extended10 level = static_cast<double>(DecodeExtended(levelBytes_)) == w.TriggerLevel
                           ? levelBytes_
                           : EncodeExtended(static_cast<Value>(w.TriggerLevel));
    io.Integer(w.Left);
    io.Integer(w.Top);
    io.Integer(w.Width);
    io.Integer(w.Height);
    io.Integer(timeBase);
    io.Integer(trigger);
    io.Boolean(positive);
    io.Float(level);
    io.Integer(rangeA);
    io.Integer(rangeB);
    io.Integer(style);
    if (!io.Reading()) return;
    // Applied through the setters, which keep every index inside its list.
    w.SetTimeBaseIndex(timeBase);
    w.SetTriggerIndex(trigger);
    w.SetTriggerPositiv(positive);
    w.SetRangeAIndex(rangeA);
    w.SetRangeBIndex(rangeB);
    w.SetFarbStil(style);
    // A non-finite level read from the file is dropped, keeping both the previous level and its
    // bytes. levelBytes_ lets an unedited level round-trip byte for byte despite the pass through
    // double.
    const double value = static_cast<double>(DecodeExtended(level));
    if (std::isfinite(value)) {
      w.TriggerLevel = value;
      levelBytes_ = level;
    }
  }

  std::shared_ptr<TOscillograph> window_;
  // Until a file is read, the kept bytes encode 0.0001. On save, a TriggerLevel that differs from
  // them is encoded afresh.
  Extended10 levelBytes_ = EncodeExtended(static_cast<Value>(0.0001));
  int64_t lastSample_ = 0;
  // The trigger signal from the previous edge-mode check, used to detect a crossing.
  double previous_ = 0;
};

// Eight-channel logic analyser: D0–D7 are packed into one byte with Di as bit i, |Trg can trigger,
// and |Ext can clock. The timer counts ticks only while capturing, for the time clock mode.
class TBT_Analyser : public TBTFront {
 public:
  TBT_Analyser() : window_(std::make_shared<TMyAnalyser>()) {
    Setup(*this, "TFP_Analyser", "AN", Tr("8-Kanal-Analyser", "Logic analyser"), 18080);
    WantsTimer = true;
    Pins({"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "|Trg", "|Ext"}, {});
  }
  const char* ClassName() const override { return "TBT_Analyser"; }
  void LinkElement() override {
    if (auto* e = dynamic_cast<TFP_Analyser*>(FrontElement)) e->AttachWindow(window_);
    window_->SetNumber(Number);
    SizeElement();
  }
  void SaveData(TWriter& w) const override {
    TBTFront::SaveData(w);
    const_cast<TBT_Analyser*>(this)->Fields(FieldIO(w));
  }
  void LoadData(TReader& r, int version) override {
    TBTFront::LoadData(r, version);
    Fields(FieldIO(r, version));
  }

  // Triggered is evaluated before lastTrg_ and lastPattern_ are updated, because it compares this
  // cycle with the previous one. Clock mode, divisor and tick count are latched at capture start,
  // so changing them in the window mid-capture has no effect.
  void Calculate() override {
    TMyAnalyser& w = *window_;
    const bool trg = GetInput(8), ext = GetInput(9);
    uint8_t pattern = 0;
    for (int i = 0; i < 8; ++i)
      if (GetInput(i)) pattern |= static_cast<uint8_t>(1u << i);
    if (Triggered(w, trg, pattern) && !w.Aufnahme) {
      mode_ = w.Mode();
      divisor_ = TMyAnalyser::DivisorOf(w.SysClockIndex());
      ticks_ = TMyAnalyser::TicksOf(w.TimeClockIndex());
      cycles_ = 0;
      tickCount_ = 0;
      w.StartCapture();
    }
    // The Ext edge is tracked every cycle, even when idle, so the first external-clock sample
    // needs a real falling edge seen during capture.
    const bool extFalling = lastExt_ && !ext;
    lastExt_ = ext;
    lastTrg_ = trg;
    lastPattern_ = pattern;
    if (!w.Aufnahme) return;
    bool due = false;
    switch (mode_) {
      case TMyAnalyser::ClockMode::Sys:
        // Every divisor-th cycle, counting the trigger cycle as the first:
        // 100 samples at "1/10" cover 1000 cycles.
        due = ++cycles_ >= divisor_;
        break;
      // tickCount_ rises in TimerTick. Both counters restart after every sample, so spacing is
      // measured from the previous sample.
      case TMyAnalyser::ClockMode::Time: due = tickCount_ >= ticks_; break;
      case TMyAnalyser::ClockMode::Ext: due = extFalling; break;
    }
    if (!due) return;
    cycles_ = 0;
    tickCount_ = 0;
    w.StoreSample(pattern);
  }
  void TimerTick() override {
    if (window_->Aufnahme) ++tickCount_;
  }
  void ResetState() override {
    window_->Reset();
    window_->SetNumber(Number);
    lastExt_ = lastTrg_ = false;
    lastPattern_ = 0;
    cycles_ = tickCount_ = 0;
  }

  bool IsInstrument() const override { return true; }
  // Each row holds the index, then bits 0 to 7 as "1" or "0". Example: capture value 5 gives D0=1,
  // D1=0, D2=1 and the rest 0.
  std::vector<std::vector<std::string>> RecordingTable() const override {
    std::vector<std::vector<std::string>> table{{"index", "D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7"}};
    if (!window_->HasCompletedCapture()) return table;
    const auto& capture = window_->CompletedCapture();
    for (int k = 0; k < TMyAnalyser::kSamples; ++k) {
      std::vector<std::string> row{CellText(k)};
      for (int bit = 0; bit < 8; ++bit) row.push_back((capture[k] >> bit) & 1 ? "1" : "0");
      table.push_back(std::move(row));
    }
    return table;
  }

 private:
  // Manual follows the window's flag and loop always starts. Otherwise channel is TriggerIndex
  // minus kFirstChannel, and a negative result selects the Trg pin. Positive slope means low last
  // cycle and high now; negative is the reverse.
  bool Triggered(TMyAnalyser& w, bool trg, uint8_t pattern) const {
    switch (w.TriggerIndex) {
      case TMyAnalyser::kManual: return w.ManualTrigger;
      case TMyAnalyser::kLoop: return true;
      default: {
        const int channel = w.TriggerIndex - TMyAnalyser::kFirstChannel;
        const bool before = channel < 0 ? lastTrg_ : ((lastPattern_ >> channel) & 1) != 0;
        const bool now = channel < 0 ? trg : ((pattern >> channel) & 1) != 0;
        return w.TriggerPositiv ? (!before && now) : (before && !now);
      }
    }
  }

  // The raw settings block comes first. Files older than version 3 end there, and on load they get
  // trigger 0, no fill, a 300×165 window and green channels. Newer files add trigger, size, fill
  // and one raw colour per channel.
  void Fields(FieldIO&& io) {
    TMyAnalyser& w = *window_;
    std::array<uint8_t, TMyAnalyser::kBlockSize> block = w.SettingsBlock();
    io.Raw(block);
    if (io.Reading()) w.TakeSettingsBlock(block);
    if (io.Version() < 3) {
      if (io.Reading()) {
        w.SetTriggerIndex(0);
        w.SetFill(false);
        w.Width = 300;
        w.Height = 165;
        w.ChannelColours.fill(colours::kGreen);
        SizeElement();
      }
      return;
    }
    int32_t trigger = w.TriggerIndex;
    bool fill = w.Fill;
    // The window fills the element: its size is the element's.
    int32_t width = FrontElement && !io.Reading() ? FrontElement->Width : w.Width;
    int32_t height = FrontElement && !io.Reading() ? FrontElement->Height : w.Height;
    io.Integer(trigger);
    io.Integer(width);
    io.Integer(height);
    io.Boolean(fill);
    for (Colour& c : w.ChannelColours) io.Raw(c);
    if (!io.Reading()) return;
    w.SetTriggerIndex(trigger);
    w.SetFill(fill);
    w.Width = width;
    w.Height = height;
    SizeElement();
  }

  // The element has no size of its own in the file: it takes the window's.
  void SizeElement() {
    // Each side is held to 40..4000. Example: a 5000×20 window gives a 4000×40 element.
    if (FrontElement)
      FrontElement->SetSize(std::clamp(window_->Width, 40, 4000), std::clamp(window_->Height, 40, 4000));
  }

  std::shared_ptr<TMyAnalyser> window_;
  TMyAnalyser::ClockMode mode_ = TMyAnalyser::ClockMode::Sys;
  // divisor_ and ticks_ are latched at capture start; cycles_ and tickCount_ count since the last
  // stored sample.
  int32_t divisor_ = 1, ticks_ = 1, cycles_ = 0, tickCount_ = 0;
  bool lastExt_ = false, lastTrg_ = false;
  uint8_t lastPattern_ = 0;
};

const RegisterClass<TBT_Scope> kRegScope("anzeigen.bib");
const RegisterClass<TBT_Analyser> kRegAnalyser("anzeigen.bib");

}  // namespace
}  // namespace telvarin
