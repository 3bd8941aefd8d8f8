// The Y-t and XY recorders: components that feed their chart elements.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/language.h"
#include "core/registry.h"
#include "core/stream.h"
#include "core/timer_service.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/grf_file.h"
#include "frontpanel/recorders.h"

namespace telvarin {
namespace {

// Y(t) recorder with four analog channels E1–E4, started and stopped by edges on |RUN and |STP or
// by the element's own controls. Samples are taken by a timer, not once per simulation cycle.
class TBTGraf : public TBTFront {
 public:
  // The timer's handler calls Sample, so the recording pace is set by the timer interval that
  // Start derives from the time base.
  TBTGraf() {
    Setup(*this, "TFPGraf", "YT", Tr("Y(t)-Schreiber", "Y(t)-plotter"), 18065);
    Pins({"|RUN", "|STP", "E1", "E2", "E3", "E4"}, {});
    timer_.SetHandler([this] { Sample(); });
  }
  const char* ClassName() const override { return "TBTGraf"; }
  // Sends the element's start, stop and time-base callbacks into the same Start, Stop and
  // TakeTimeBase that the pins use, so panel buttons and pins act on one shared state.
  void LinkElement() override {
    TFPGraf* e = El<TFPGraf>();
    e->OnStart = [this] { Start(); };
    e->OnStop = [this] { Stop(); };
    e->OnTimeBase = [this](double tb) { TakeTimeBase(tb); };
  }
  // Both edge detectors are stepped before the FrontElement check, so their Last state stays
  // current without an element. While recording only STP counts; while idle only RUN counts, so a
  // RUN edge during a recording is ignored.
  void Calculate() override {
    const bool run = run_.Step(GetInput(0));
    const bool stp = stp_.Step(GetInput(1));
    if (!FrontElement) return;
    if (recording_) {
      if (stp) Stop();
    } else if (run) {
      Start();
    }
  }
  // Takes a fresh snapshot of which E inputs have a source; Sample reads only those channels.
  // Start calls this too, so every recording begins with empty data and the current time base on
  // the element.
  void ResetState() override {
    timer_.SetEnabled(false);
    recording_ = false;
    samples_ = redraw_ = 0;
    for (int i = 0; i < 4; ++i) connected_[i] = InputSource(2 + i) != nullptr;
    run_.Last = stp_.Last = false;
    if (TFPGraf* e = El<TFPGraf>()) {
      e->TimeBase = DoubleToReal48(timeBase_);
      e->Graf.TimeBase = timeBase_;
      e->SetRecording(false);
      e->ClearData();
    }
  }
  // The run ends the recording; what was recorded stays on show until the
  // next start.
  void SimulationStop() override {
    timer_.SetEnabled(false);
    recording_ = false;
    run_.Last = stp_.Last = false;
    if (TFPGraf* e = El<TFPGraf>()) e->SetRecording(false);
  }

  bool IsInstrument() const override { return true; }
  // One column per channel that holds data, and as many rows as the longest channel. Example: E1
  // holds 5 samples and E3 holds 3, giving the header t, E1, E3 and five rows; the last two rows
  // have an empty E3 cell.
  std::vector<std::vector<std::string>> RecordingTable() const override {
    std::vector<std::vector<std::string>> rows;
    const TFPGraf* e = El<TFPGraf>();
    if (!e) return rows;
    std::vector<int> used;
    size_t n = 0;
    for (int i = 0; i < 4; ++i)
      if (!e->Channel(i).empty()) {
        used.push_back(i);
        n = std::max(n, e->Channel(i).size());
      }
    std::vector<std::string> header{"t"};
    for (int i : used) header.push_back("E" + std::to_string(i + 1));
    rows.push_back(std::move(header));
    for (size_t k = 0; k < n; ++k) {
      std::vector<std::string> row;
      // The time of the first channel that has this sample.
      double t = 0;
      for (int i : used)
        if (k < e->Channel(i).size()) {
          t = e->Channel(i)[k].first;
          break;
        }
      row.push_back(Number(t));
      for (int i : used) row.push_back(k < e->Channel(i).size() ? Number(e->Channel(i)[k].second) : std::string());
      rows.push_back(std::move(row));
    }
    return rows;
  }
  std::string RecordingDataFile() const override {
    const TFPGraf* e = El<TFPGraf>();
    return e ? e->DataFile() : std::string();
  }

 private:
  // The divisor is the number of samples per view scroll, about 0.1 s worth and at least 1.
  // Example: tb 0.01 gives 10; tb 0.5 gives 0.2, which rounds to 0 and is raised to 1. Setting
  // redraw_ to divisor-1 makes the next sample scroll, unless ResetState zeroes it first.
  void TakeTimeBase(double tb) {
    timeBase_ = tb;
    divisor_ = std::max<int64_t>(1, static_cast<int64_t>(std::nearbyint(0.1 / tb)));
    redraw_ = divisor_ - 1;
  }
  // The interval is the time base in milliseconds, rounded, with a minimum of 1. Example: 0.1 s
  // gives 100 ms; 0.0002 s gives 0.2, which rounds to 0 and becomes 1 ms.
  void Start() {
    TFPGraf* e = El<TFPGraf>();
    if (!e) return;
    ResetState();
    e->ApplyTimeBase();
    timer_.SetInterval(static_cast<int32_t>(std::max(1.0, std::nearbyint(timeBase_ * 1000))));
    timer_.SetEnabled(true);
    recording_ = true;
    e->SetRecording(true);
  }
  void Stop() {
    timer_.SetEnabled(false);
    recording_ = false;
    if (TFPGraf* e = El<TFPGraf>()) e->SetRecording(false);
  }
  // Time stamps are nominal (sample count times time base), not measured. When any channel reports
  // full, the view scrolls once more and the element ends the recording.
  void Sample() {
    TFPGraf* e = El<TFPGraf>();
    if (!recording_ || !e) return;
    const double t = static_cast<double>(samples_) * timeBase_;
    bool any = false, full = false;
    for (int i = 0; i < 4; ++i) {
      if (!connected_[i]) continue;
      if (e->AppendSample(i, t, static_cast<double>(GetAnalogInput(2 + i)))) any = true;
      if (e->ChannelFull(i)) full = true;
    }
    ++samples_;
    // redraw_ keeps counting when no append succeeded, so the scroll happens at the next sample
    // that does append.
    if (++redraw_ >= divisor_ && any) {
      e->ScrollView();
      redraw_ = 0;
    }
    if (full) {
      e->ScrollView();
      e->StopRecording();
    }
  }
  // Ten significant digits, e.g. 0.1 prints as 0.1 and 1/3 prints as 0.3333333333.
  static std::string Number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
  }

  PeriodicTimer timer_;
  double timeBase_ = 0.1;
  // samples_ counts timer ticks since Start and sets each time stamp; redraw_ counts toward
  // divisor_.
  int64_t divisor_ = 1, redraw_ = 0, samples_ = 0;
  bool recording_ = false;
  bool connected_[4] = {false, false, false, false};
  FallingEdge run_, stp_;
};

// XY plotter: an edge on |Add stores the point (Xin, Yin), an edge on |RST clears the plot, and
// each timer tick moves the marker to the current inputs.
class TBTXY : public TBTFront {
 public:
  TBTXY() {
    Setup(*this, "TFPXY", "XY", Tr("X/Y-Schreiber", "X/Y plotter"), 18070);
    WantsTimer = true;
    Pins({"Xin", "Yin", "|Add", "|RST"}, {});
  }
  const char* ClassName() const override { return "TBTXY"; }
  // Older projects stored three inputs; they get the fourth.
  PinCounts RunnablePinCounts(PinCounts stored) const override { return {std::clamp(stored.Inputs, 3, 4), 0}; }
  // A three-input project is widened to four, matching RunnablePinCounts.
  void LoadData(TReader& r, int version) override {
    TBTFront::LoadData(r, version);
    if (InputCount == 3) SetInputCount(4);
  }
  // RST is handled before Add, so when both fire in one cycle the plot is cleared first and the
  // new point survives.
  void Calculate() override {
    const bool rst = rst_.Step(GetInput(3));
    const bool add = add_.Step(GetInput(2));
    if (!FrontElement) return;
    if (rst) El<TFPXY>()->ClearPlot();
    if (add) El<TFPXY>()->AddPoint(static_cast<double>(GetAnalogInput(0)), static_cast<double>(GetAnalogInput(1)));
  }
  void TimerTick() override {
    if (!FrontElement) return;
    El<TFPXY>()->SetMarker(static_cast<double>(GetAnalogInput(0)), static_cast<double>(GetAnalogInput(1)));
  }
  void ResetState() override { add_.Last = rst_.Last = false; }
  std::string ShownValue() const override {
    return FrontElement ? std::to_string(El<TFPXY>()->PointCount()) : std::string();
  }
  bool IsInstrument() const override { return true; }
  std::vector<std::vector<std::string>> RecordingTable() const override {
    std::vector<std::vector<std::string>> rows{{"x", "y"}};
    if (!FrontElement) return rows;
    char x[40], y[40];
    for (const Sample& p : El<TFPXY>()->Points()) {
      std::snprintf(x, sizeof x, "%.10g", p.first);
      std::snprintf(y, sizeof y, "%.10g", p.second);
      rows.push_back({x, y});
    }
    return rows;
  }
  std::string RecordingDataFile() const override {
    // Writes the element's chart 0 as GRF content.
    return FrontElement ? WriteGrf(ChartContent(El<TFPXY>()->Graf, 0)) : std::string();
  }

 private:
  FallingEdge add_, rst_;
};

// Both recorders register in the same library, anzeigen.bib.
const RegisterClass<TBTGraf> kRegGraf("anzeigen.bib");
const RegisterClass<TBTXY> kRegXY("anzeigen.bib");

}  // namespace
}  // namespace telvarin
