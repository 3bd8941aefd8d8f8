// The oscilloscope and the logic analyser: their lists, the sweep and the
// capture as the components drive them (trigger, pacing by the performance
// counter, the analyser's clocks), the windows' storage and settings keys,
// the recording tables and the dialogs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "core/clock_service.h"
#include "core/recording_canvas.h"
#include "core/dialog_seam.h"
#include "core/language.h"
#include "core/registry.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/scopes.h"
#include "frontpanel/settings_ini.h"
#include "project/project_file.h"
#include "tests/support/circuit_fixture.h"
#include "tests/support/language_guard.h"

namespace telvarin {
namespace {

using test::CircuitFixture;
using test::TTestSource;

// A fake clock in use for the lifetime of the guard.
struct ClockGuard {
  // Converts seconds to counter ticks with rounding, so Seconds reads back the sum of the advances
  // to within one tick each.
  FakeClock clock;
  ClockGuard() { SetClock(&clock); }
  ~ClockGuard() { SetClock(nullptr); }
  void Advance(double seconds) { clock.counter += std::llround(seconds * static_cast<double>(clock.frequency)); }
  double Seconds() const { return static_cast<double>(clock.counter) / static_cast<double>(clock.frequency); }
};

// A dialog host that lets a test fill the dialog and answers OK (or Cancel).
class FillingHost : public DialogHost {
 public:
  // Becomes the dialog host on construction and stops being it on destruction. Execute counts each
  // dialog and records its class and caption before the test's fill decides OK or Cancel.
  explicit FillingHost(std::function<bool(DialogModel&)> fill) : fill_(std::move(fill)) { SetDialogHost(this); }
  ~FillingHost() override { SetDialogHost(nullptr); }
  bool Execute(DialogModel& model) override {
    ++opened;
    last = std::string(model.DialogClass());
    DialogForm form;
    model.Describe(form);
    caption = form.Caption.Get();
    return fill_(model);
  }
  int opened = 0;
  std::string last, caption;

 private:
  std::function<bool(DialogModel&)> fill_;
};

// A scope whose inputs A, B and Trg come from source outputs 0, 1 and 2.
struct ScopeRig {
  // The members are set up in the order they are declared. The source and the scope need the
  // fixture f, and w needs element, so this order must stay.
  CircuitFixture f;
  TTestSource* src = f.Source(3);
  TIOBauteil* scope = f.Add("TBT_Scope");
  TFP_Scope& element = static_cast<TFP_Scope&>(*scope->FrontElement);
  TOscillograph& w = element.Window();
  explicit ScopeRig(bool wireB = true) {
    f.Wire(src, 0, scope, 0);
    if (wireB) f.Wire(src, 1, scope, 1);
    f.Wire(src, 2, scope, 2);
  }
  // Steps with the clock moving `seconds` per step until the running sweep
  // ends; answers the steps taken.
  int RunSweep(ClockGuard& c, double seconds, int limit = 100000) {
    // The loop is do/while, so it takes at least one step even when no sweep is running. The limit
    // stops it if no sweep ever ends.
    int steps = 0;
    do {
      c.Advance(seconds);
      f.Step();
      ++steps;
    } while (w.Aufnahme && steps < limit);
    return steps;
  }
};

// An analyser whose D0..D7, |Trg and |Ext come from source outputs 0..9.
struct AnalyserRig {
  // Outputs 0..7 drive D0..D7, output 8 drives |Trg and output 9 drives |Ext. The members depend
  // on each other in declaration order, as in ScopeRig.
  CircuitFixture f;
  TTestSource* src = f.Source(10);
  TIOBauteil* analyser = f.Add("TBT_Analyser");
  TFP_Analyser& element = static_cast<TFP_Analyser&>(*analyser->FrontElement);
  TMyAnalyser& w = element.Window();
  AnalyserRig() {
    for (int i = 0; i < 10; ++i) f.Wire(src, i, analyser, i);
  }
  void Pattern(uint8_t p) {
    // Bit i of p goes to output i; for example, 0b101 sets D0 and D2 high.
    for (int i = 0; i < 8; ++i) src->SetLogic(i, (p >> i) & 1);
  }
};

// ---- lists -----------------------------------------------------------------------------

TEST(ScopeLists, VoltsPerDivisionByIndex) {
  // The ranges follow 1, 2, 5 steps from 1 µV: index 9 is 1 mV and index 18 is 1 V. Any negative
  // index gives the "no entry" value of 5 V.
  struct Case {
    int32_t index;
    const char* text;
    double volts;
  };
  const Case cases[] = {{0, "1 µV", 1e-6},  {1, "2 µV", 2e-6},   {2, "5 µV", 5e-6},  {3, "10 µV", 1e-5},
                        {8, "500 µV", 5e-4}, {9, "1 mV", 1e-3},  {18, "1 V", 1},     {20, "5 V", 5},
                        {22, "20 V", 20},    {33, "100 kV", 1e5}, {-1, "5 V", 5},    {-40, "5 V", 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(TOscillograph::RangeText(c.index), c.text) << c.index;
    EXPECT_NEAR(TOscillograph::RangeOfIndex(c.index), c.volts, c.volts * 1e-9) << c.index;
  }
  EXPECT_EQ(TOscillograph::RangeTexts().size(), static_cast<size_t>(TOscillograph::kRangeCount));
  // A window keeps "no entry" for a negative index, and any other index inside the list.
  TOscillograph w;
  w.SetRangeAIndex(-5);
  EXPECT_EQ(w.RangeA, 5.0);
  EXPECT_EQ(w.RangeAIndex(), -1);
  w.SetRangeBIndex(1000);
  EXPECT_EQ(w.RangeBIndex(), TOscillograph::kRangeCount - 1);
}

TEST(ScopeLists, TimeBasesAndCaptions) {
  // The 13 scope time bases end at 10 s, and an index past the end gives that last value. Analyser
  // divisor index 9 stores one cycle in 1000. Time index 6 ("5 s") is 100 ticks.
  const auto& texts = TOscillograph::TimeBaseTexts();
  ASSERT_EQ(texts.size(), 13u);
  EXPECT_EQ(texts[5], "50 ms");
  EXPECT_EQ(TOscillograph::TimeBaseMs(5), 50);
  EXPECT_EQ(texts[12], "10 s");
  EXPECT_EQ(TOscillograph::TimeBaseMs(12), 10000);
  EXPECT_EQ(TOscillograph::TimeBaseMs(99), 10000);
  EXPECT_EQ(TMyAnalyser::DivisorTexts()[1], "1/2 ");
  EXPECT_EQ(TMyAnalyser::DivisorOf(9), 1000);
  EXPECT_EQ(TMyAnalyser::TimeTexts()[6], "5 s");
  EXPECT_EQ(TMyAnalyser::TicksOf(6), 100);

  TOscillograph scope;
  EXPECT_EQ(scope.Caption, "Oszillogramm");
  EXPECT_FALSE(scope.CloseQuery());
  TMyAnalyser analyser;
  EXPECT_EQ(analyser.Caption, "8-Kanal-DigiScope");
  EXPECT_FALSE(analyser.CloseQuery());
  // SetNumber rebuilds each caption in the current language and adds the number in brackets.
  for (int lang : {0, 1}) {
    LanguageGuard guard(lang);
    scope.SetNumber(3);
    analyser.SetNumber(4);
    EXPECT_EQ(scope.Caption, lang ? "2-Channel-Scope [3]" : "2-Kanal-Scope [3]");
    EXPECT_EQ(analyser.Caption, lang ? "Logic analyser [4]" : "8-Kanal-Analyser [4]");
  }
}

TEST(AnalyserLists, TriggerListFollowsTheChannelNames) {
  // The list holds three fixed entries and then one per channel name, so channel 5's name is entry
  // 8. A long name is cut to 30 characters. An index of 42 is clamped to the last entry, 10.
  TMyAnalyser w;
  w.SetChannelName(2, "Takt mit einem sehr langen Namen, der abgeschnitten wird");
  w.SetChannelName(5, "Z\xE4hler");
  const std::vector<std::string> list = w.TriggerTexts();
  ASSERT_EQ(list.size(), 11u);
  EXPECT_EQ(list[0], "Manuell");
  EXPECT_EQ(list[1], "Loop");
  EXPECT_EQ(list[2], "Extern");
  EXPECT_EQ(list[3], "Data 0");
  EXPECT_EQ(w.ChannelName(2).size(), 30u);
  EXPECT_EQ(list[8], "Zähler");
  w.SetTriggerIndex(42);
  EXPECT_EQ(w.TriggerIndex, 10);
}

// ---- the oscilloscope's sweep -------------------------------------------------------------

TEST(ScopeSweep, TriggerCrossingsPerSlope) {
  // The level is 1 in every case. A sweep starts when the input moves across or onto the level in
  // the chosen slope's direction: 0 to 1 counts when rising and 2 to 1 when falling. A move that
  // stops short of the level does not start one, and neither does a move the other way.
  struct Case {
    int32_t mode;
    bool positive;
    double from, to;
    bool starts;
  };
  // Level 1 throughout.
  const Case cases[] = {
      {TOscillograph::kChannelA, true, 0, 2, true},     {TOscillograph::kChannelA, true, 2, 0, false},
      {TOscillograph::kChannelA, true, 0, 1, true},     {TOscillograph::kChannelA, true, 0, 0.5, false},
      {TOscillograph::kChannelA, false, 2, 0, true},    {TOscillograph::kChannelA, false, 0, 2, false},
      {TOscillograph::kChannelA, false, 2, 1, true},    {TOscillograph::kChannelA, false, 2, 1.5, false},
      {TOscillograph::kChannelB, true, 0, 2, true},     {TOscillograph::kChannelB, true, 2, 0, false},
      {TOscillograph::kTriggerInput, true, 0, 2, true}, {TOscillograph::kTriggerInput, false, 2, 0, true},
      {TOscillograph::kTriggerInput, false, 0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.positive ? " rising " : " falling ") << c.from
                                    << " -> " << c.to);
    ClockGuard clock;
    ScopeRig rig;
    rig.w.SetTriggerIndex(c.mode);
    rig.w.SetTriggerPositiv(c.positive);
    rig.w.TriggerLevel = 1;
    rig.w.SetTimeBaseIndex(0);
    // Picks the source output that feeds the watched input: 0 for A, 1 for B, 2 for Trg.
    const int input = c.mode == TOscillograph::kChannelA ? 0 : c.mode == TOscillograph::kChannelB ? 1 : 2;
    rig.src->SetAnalog(input, c.from);
    rig.f.Start();
    // Settle on `from`: any sweep its first value started runs out.
    rig.RunSweep(clock, 0.001);
    rig.RunSweep(clock, 0.001);
    ASSERT_FALSE(rig.w.Aufnahme);
    rig.src->SetAnalog(input, c.to);
    clock.Advance(0.001);
    rig.f.Step();
    EXPECT_EQ(rig.w.Aufnahme, c.starts);
  }
}

TEST(ScopeSweep, ManualTriggerStartsOneSweep) {
  // In manual mode no sweep starts by itself. A press sets ManualTrigger, and the next step starts
  // one sweep and clears the flag. With the trigger off there is no button to press.
  ClockGuard clock;
  ScopeRig rig;
  rig.w.SetTriggerIndex(TOscillograph::kManual);
  rig.f.Start();
  rig.RunSweep(clock, 0.001);
  EXPECT_FALSE(rig.w.Aufnahme);
  // The button exists only in this mode.
  ASSERT_TRUE(rig.w.PressButton(TOscillograph::Control::ManualTrigger));
  rig.f.Step();
  EXPECT_TRUE(rig.w.Aufnahme);
  EXPECT_FALSE(rig.w.ManualTrigger);
  rig.RunSweep(clock, 0.001);
  rig.f.Step();
  EXPECT_FALSE(rig.w.Aufnahme);
  rig.w.SetTriggerIndex(TOscillograph::kOff);
  EXPECT_FALSE(rig.w.PressButton(TOscillograph::Control::ManualTrigger));
}

TEST(ScopeSweep, FreeRunningSweepsFollowWithoutPause) {
  // At 1 ms per division, a sweep is 100 samples 0.1 ms apart, about 100 steps here, so 350 steps
  // end three sweeps. The next sweep starts in the very next step and takes its first sample
  // there, so SampleIndex is 1.
  ClockGuard clock;
  ScopeRig rig;
  rig.w.SetTimeBaseIndex(0);  // 1 ms per division: a sample every 0.1 ms
  rig.f.Start();
  int ended = 0;
  for (int step = 0; step < 350; ++step) {
    const bool before = rig.w.Aufnahme;
    clock.Advance(0.0001);
    rig.f.Step();
    if (before && !rig.w.Aufnahme) {
      ++ended;
      // The next cycle starts the next sweep and samples at once.
      clock.Advance(0.0001);
      rig.f.Step();
      ++step;
      ASSERT_TRUE(rig.w.Aufnahme);
      EXPECT_EQ(rig.w.SampleIndex(), 1);
    }
  }
  EXPECT_EQ(ended, 3);
}

// The counter paces the sweep: 50 ms per division take 0.5 s for 100
// samples however fast the cycles come; slower cycles stretch it.
TEST(ScopeSweep, PacedByThePerformanceCounter) {
  // At 50 ms per division, 100 samples are 5 ms apart. Steps of 0.1 ms need about 5000 steps and
  // steps of 1 ms about 500. Steps of 8 ms take one sample each, so 100 steps take 0.8 s.
  struct Case {
    double stepSeconds, sweepSeconds;
    int minSteps, maxSteps;
  };
  const Case cases[] = {{0.0001, 0.5, 4990, 5010}, {0.001, 0.5, 499, 501}, {0.008, 0.8, 100, 101}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stepSeconds);
    ClockGuard clock;
    ScopeRig rig;
    rig.w.SetTimeBaseIndex(5);
    rig.f.Start();
    const double start = clock.Seconds();
    const int steps = rig.RunSweep(clock, c.stepSeconds);
    EXPECT_FALSE(rig.w.Aufnahme);
    EXPECT_NEAR(clock.Seconds() - start, c.sweepSeconds, c.stepSeconds + 1e-9);
    EXPECT_GE(steps, c.minSteps);
    EXPECT_LE(steps, c.maxSteps);
    EXPECT_TRUE(rig.w.HasCompletedSweep());
  }
}

// Time bases 0 to 4 repaint the whole display width once, when the sweep ends. Time base 5
// repaints a strip under 20 pixels wide for each of its 100 samples.
TEST(ScopeSweep, FastTimeBasesRepaintOnceAtTheEndSlowOnesPerSample) {
  struct Case {
    int32_t timeBase;
    size_t repaints;
  };
  for (const Case& c : {Case{0, 1}, Case{4, 1}, Case{5, 100}}) {
    SCOPED_TRACE(c.timeBase);
    ClockGuard clock;
    ScopeRig rig;
    rig.w.SetTimeBaseIndex(c.timeBase);
    rig.f.Start();
    std::vector<Rect> areas;
    rig.w.OnInvalidate = [&](const Rect& r) { areas.push_back(r); };
    rig.RunSweep(clock, 0.01);
    ASSERT_EQ(areas.size(), c.repaints);
    const Rect display = rig.w.DisplayRect(rig.element.Width, rig.element.Height);
    if (c.repaints == 1) {
      EXPECT_EQ(areas[0].Left, display.Left);
      EXPECT_EQ(areas[0].Right, display.Right);
    } else {
      for (const Rect& r : areas) EXPECT_LT(r.Right - r.Left, 20);
    }
    rig.w.OnInvalidate = nullptr;  // the run's end repaints too, after `areas` is gone
  }
}

TEST(ScopeSweep, RunStartClearsTheTraceAndOnlyConnectedChannelsAreTaken) {
  // B is not wired, so its flag is false and its samples are 0 even though the source gives 7 V. A
  // new start empties the points, and no sweep is running right after it.
  ClockGuard clock;
  ScopeRig rig(/*wireB=*/false);
  rig.src->SetAnalog(0, 1.25);
  rig.src->SetAnalog(1, 7);
  rig.f.Start();
  rig.RunSweep(clock, 0.001);
  EXPECT_TRUE(rig.w.CompletedChannels()[0]);
  EXPECT_FALSE(rig.w.CompletedChannels()[1]);
  EXPECT_EQ(rig.w.CompletedSweep()[0][50], 1.25f);
  EXPECT_EQ(rig.w.CompletedSweep()[1][50], 0.0f);
  rig.f.Stop();
  rig.f.Start();
  EXPECT_FALSE(rig.w.Aufnahme);
  EXPECT_EQ(rig.w.Points[0][50], 0.0f);
}

// The y of channel A's trace at sample 50 as the window paints it (none: not drawn).
std::optional<int32_t> TraceYAt50(const TOscillograph& w) {
  // Paints into a 1000 × 100 display and returns the y of point 50 of the polyline drawn in the
  // trace colour.
  RecordingCanvas canvas;
  const Rect d{0, 0, 1000, 100};
  w.PaintDisplay(canvas, d);
  for (const auto& item : canvas.Items())
    if (item.Kind == RecordingCanvas::Op::Polyline && item.With.Pen == w.TraceColour()) return item.Points[50].Y;
  return std::nullopt;
}

TEST(ScopeSweep, FastSweepShowsThePreviousOneUntilCompleteAndStopKeepsTheTrace) {
  // In a 100-high display the middle is y 50 and a division is 10 pixels, so 2 V gives y 30 and -1
  // V gives y 60. No trace is drawn before the first sweep completes. During a fast sweep the
  // previous one stays shown.
  ClockGuard clock;
  ScopeRig rig(/*wireB=*/false);
  rig.w.SetTimeBaseIndex(0);
  rig.src->SetAnalog(0, 2);  // 2 V at 1 V per division: y 30 of 100
  rig.f.Start();
  EXPECT_FALSE(TraceYAt50(rig.w));
  rig.RunSweep(clock, 0.001);
  EXPECT_EQ(TraceYAt50(rig.w), 30);
  rig.src->SetAnalog(0, -1);
  for (int i = 0; i < 60; ++i) {
    clock.Advance(0.001);
    rig.f.Step();
  }
  ASSERT_TRUE(rig.w.Aufnahme);
  EXPECT_EQ(TraceYAt50(rig.w), 30);
  rig.f.Stop();
  EXPECT_FALSE(rig.w.Aufnahme);
  EXPECT_EQ(TraceYAt50(rig.w), 30);
  // Slow sweeps draw each sample at once.
  rig.w.SetTimeBaseIndex(5);
  rig.src->SetAnalog(0, 2);
  rig.f.Start();
  rig.RunSweep(clock, 0.01);
  EXPECT_EQ(TraceYAt50(rig.w), 30);
  rig.src->SetAnalog(0, -1);
  for (int i = 0; i < 60; ++i) {
    clock.Advance(0.01);
    rig.f.Step();
  }
  EXPECT_EQ(TraceYAt50(rig.w), 60);
}

// ---- the analyser's capture --------------------------------------------------------------

TEST(AnalyserCapture, SysDivisorStoresEveryNthCycle) {
  // Each pair is a divisor index and the cycles per stored sample. The pattern is the cycle
  // number, so sample k holds (k+1) × cycles cut to 8 bits. For example, index 1 stores cycles 2,
  // 4, 6 and so on. After total - 1 cycles, 99 samples are stored.
  struct Case {
    int32_t index, cycles;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{3, 10}, Case{9, 1000}}) {
    SCOPED_TRACE(c.cycles);
    AnalyserRig rig;
    rig.w.SetTriggerIndex(TMyAnalyser::kLoop);
    rig.w.SetSysClockIndex(c.index);
    rig.f.Start();
    const int total = 100 * c.cycles;
    for (int cycle = 1; cycle <= total; ++cycle) {
      rig.Pattern(static_cast<uint8_t>(cycle));
      rig.f.Step();
      if (cycle == total - 1) {
        ASSERT_TRUE(rig.w.Aufnahme);
        EXPECT_EQ(rig.w.SampleIndex(), 99);
      }
    }
    ASSERT_TRUE(rig.w.HasCompletedCapture());
    const auto& capture = rig.w.CompletedCapture();
    for (int k = 0; k < 100; ++k) ASSERT_EQ(capture[k], static_cast<uint8_t>((k + 1) * c.cycles)) << k;
  }
}

TEST(AnalyserCapture, LoopRestartsAtOnce) {
  // One hundred steps fill a capture. In loop mode the next step starts a new capture and stores
  // its first sample at once.
  AnalyserRig rig;
  rig.w.SetTriggerIndex(TMyAnalyser::kLoop);
  rig.f.Start();
  rig.f.Step(100);
  EXPECT_FALSE(rig.w.Aufnahme);
  EXPECT_TRUE(rig.w.HasCompletedCapture());
  rig.f.Step();
  EXPECT_TRUE(rig.w.Aufnahme);
  EXPECT_EQ(rig.w.SampleIndex(), 1);
}

TEST(AnalyserCapture, ExtClockSamplesOnFallingEdges) {
  // Samples are taken only when output 9 falls; rising steps and plain cycles add nothing. The
  // pattern set before edge 37 is what sample 37 holds.
  AnalyserRig rig;
  rig.w.SetTriggerIndex(TMyAnalyser::kLoop);
  rig.w.SetClockMode(TMyAnalyser::ClockMode::Ext);
  rig.f.Start();
  rig.f.Step(5);
  EXPECT_EQ(rig.w.SampleIndex(), 0);
  for (int edge = 0; edge < 100; ++edge) {
    rig.Pattern(static_cast<uint8_t>(edge));
    rig.src->SetLogic(9, true);
    rig.f.Step();  // rising: nothing
    if (edge < 99) {
      EXPECT_EQ(rig.w.SampleIndex(), edge);
    }
    rig.src->SetLogic(9, false);
    rig.f.Step();
  }
  ASSERT_TRUE(rig.w.HasCompletedCapture());
  EXPECT_EQ(rig.w.CompletedCapture()[37], 37);
}

TEST(AnalyserCapture, TimeClockCountsTicksWhileRecording) {
  // Index 1 is 0.1 s, which is two ticks, so after tick t there are t / 2 samples; tick 7 gives 3.
  // Ticks before the trigger are not counted, and cycles alone take no sample. After 200 ticks the
  // 100 samples are full and the capture ends.
  AnalyserRig rig;
  rig.w.SetTriggerIndex(TMyAnalyser::kManual);
  rig.w.SetClockMode(TMyAnalyser::ClockMode::Time);
  rig.w.SetTimeClockIndex(1);  // 0.1 s: two ticks
  rig.f.Start();
  rig.f.Tick(5);  // not recording: not counted
  rig.w.ManualTrigger = true;
  rig.f.Step();
  ASSERT_TRUE(rig.w.Aufnahme);
  EXPECT_EQ(rig.w.SampleIndex(), 0);
  rig.f.Step(50);  // cycles alone take no sample
  EXPECT_EQ(rig.w.SampleIndex(), 0);
  for (int tick = 1; tick <= 200; ++tick) {
    rig.f.Tick();
    rig.f.Step();
    if (tick < 200) {
      ASSERT_EQ(rig.w.SampleIndex(), tick / 2) << tick;
    }
  }
  EXPECT_FALSE(rig.w.Aufnahme);
  EXPECT_TRUE(rig.w.HasCompletedCapture());
}

TEST(AnalyserCapture, TriggerKinds) {
  // Extern watches output 8, and kFirstChannel + n watches Dn. A change on any other signal, or
  // any change in manual mode, starts nothing. The Ext clock never ticks here, so Aufnahme shows
  // only whether a capture started.
  struct Case {
    int32_t trigger;
    bool positive;
    int input;  // source output carrying the trigger signal
    bool from, to, starts;
  };
  const Case cases[] = {
      {TMyAnalyser::kExtern, true, 8, false, true, true},        {TMyAnalyser::kExtern, true, 8, true, false, false},
      {TMyAnalyser::kExtern, false, 8, true, false, true},       {TMyAnalyser::kExtern, false, 8, false, true, false},
      {TMyAnalyser::kFirstChannel + 3, true, 3, false, true, true},
      {TMyAnalyser::kFirstChannel + 3, true, 3, true, false, false},
      {TMyAnalyser::kFirstChannel + 7, false, 7, true, false, true},
      {TMyAnalyser::kFirstChannel + 7, true, 8, false, true, false},  // another signal
      {TMyAnalyser::kManual, true, 8, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "trigger " << c.trigger << " input " << c.input << " " << c.from << "->"
                                    << c.to);
    AnalyserRig rig;
    rig.w.SetTriggerIndex(c.trigger);
    rig.w.SetTriggerPositiv(c.positive);
    rig.w.SetClockMode(TMyAnalyser::ClockMode::Ext);  // a capture waits for clock edges
    rig.src->SetLogic(c.input, c.from);
    rig.f.Start();
    rig.f.Step(3);
    // Reset drops a capture that the starting value may have begun, so only the edge made below is
    // judged.
    rig.w.Reset();  // a capture the first value started
    rig.f.Step();
    ASSERT_FALSE(rig.w.Aufnahme);
    rig.src->SetLogic(c.input, c.to);
    rig.f.Step();
    EXPECT_EQ(rig.w.Aufnahme, c.starts);
  }
}

// ---- storage -------------------------------------------------------------------------------

TEST(ScopeStorage, SettingsTravelWithTheProjectByteForByte) {
  // Saves a project holding both instruments, loads it into a new one and checks every setting.
  // Saving the loaded project must give the same bytes again. Range B set to -1 comes back as the
  // 5 V "no entry" value, and the analyser's size is stored with its window.
  Project p;
  auto* scope = static_cast<TIOBauteil*>(p.Root.Add(ClassRegistry::Instance().Create("TBT_Scope")));
  auto* analyser = static_cast<TIOBauteil*>(p.Root.Add(ClassRegistry::Instance().Create("TBT_Analyser")));
  ASSERT_NE(scope->FrontElement, nullptr);
  TOscillograph& s = static_cast<TFP_Scope&>(*scope->FrontElement).Window();
  s.SetTimeBaseIndex(7);
  s.SetTriggerIndex(TOscillograph::kChannelB);
  s.SetTriggerPositiv(false);
  s.TriggerLevel = 1.5;
  s.SetRangeAIndex(4);
  s.SetRangeBIndex(-1);
  s.SetFarbStil(2);
  TMyAnalyser& a = static_cast<TFP_Analyser&>(*analyser->FrontElement).Window();
  a.SetChannelName(1, "Clock");
  a.SetClockMode(TMyAnalyser::ClockMode::Time);
  a.SetSysClockIndex(4);
  a.SetTimeClockIndex(6);
  a.SetTriggerIndex(9);
  a.SetFill(true);
  a.ChannelColours[3] = Rgb(1, 2, 3);
  a.Left = -20;
  analyser->FrontElement->SetSize(520, 230);  // the file keeps it as the window's size
  const std::vector<uint8_t> bytes = SaveProjectBytes(p);

  Project q;
  LoadProjectBytes(bytes, q);
  TIOBauteil *scope2 = nullptr, *analyser2 = nullptr;
  for (const auto& o : q.Root.Objects)
    if (auto* c = dynamic_cast<TIOBauteil*>(o.get()))
      (std::string(c->ClassName()) == "TBT_Scope" ? scope2 : analyser2) = c;
  ASSERT_TRUE(scope2 && analyser2 && scope2->FrontElement && analyser2->FrontElement);
  const TOscillograph& s2 = static_cast<TFP_Scope&>(*scope2->FrontElement).Window();
  EXPECT_EQ(s2.TimeBaseIndex(), 7);
  EXPECT_EQ(s2.TriggerIndex, TOscillograph::kChannelB);
  EXPECT_FALSE(s2.TriggerPositiv);
  EXPECT_EQ(s2.TriggerLevel, 1.5);
  EXPECT_EQ(s2.RangeAIndex(), 4);
  EXPECT_EQ(s2.RangeB, 5.0);
  EXPECT_EQ(s2.FarbStil, 2);
  const TMyAnalyser& a2 = static_cast<TFP_Analyser&>(*analyser2->FrontElement).Window();
  EXPECT_EQ(a2.ChannelName(1), "Clock");
  EXPECT_EQ(a2.Mode(), TMyAnalyser::ClockMode::Time);
  EXPECT_EQ(a2.SysClockIndex(), 4);
  EXPECT_EQ(a2.TimeClockIndex(), 6);
  EXPECT_EQ(a2.TriggerIndex, 9);
  EXPECT_TRUE(a2.Fill);
  EXPECT_EQ(a2.ChannelColours[3], Rgb(1, 2, 3));
  EXPECT_EQ(a2.Left, -20);
  EXPECT_EQ(analyser2->FrontElement->Width, 520);
  EXPECT_EQ(analyser2->FrontElement->Height, 230);
  EXPECT_EQ(SaveProjectBytes(q), bytes);
}

// Channel names are length-prefixed fields 31 bytes apart. Bytes 248..250 are the Sys, Time and
// Ext flags. The indices are 16-bit little-endian at 251 and 253. Left and Top are 16-bit
// little-endian at 256 and 258. For example, 300 is 0x012C, so the bytes are 0x2C, 0x01, and -2
// becomes 0xFE, 0xFF.
TEST(AnalyserStorage, SettingsBlockLayout) {
  TMyAnalyser w;
  w.SetClockMode(TMyAnalyser::ClockMode::Ext);
  w.SetSysClockIndex(9);
  w.SetTimeClockIndex(5);
  w.Left = 300;
  w.Top = -2;
  const auto b = w.SettingsBlock();
  const uint8_t name0[] = {6, 'D', 'a', 't', 'a', ' ', '0', 0};
  EXPECT_TRUE(std::equal(std::begin(name0), std::end(name0), b.begin()));
  EXPECT_EQ(b[31], 6);
  EXPECT_EQ(b[31 + 6], '1');
  EXPECT_EQ(b[248], 0);  // Sys
  EXPECT_EQ(b[249], 0);  // Time
  EXPECT_EQ(b[250], 1);  // Ext
  EXPECT_EQ(b[251], 9);
  EXPECT_EQ(b[252], 0);
  EXPECT_EQ(b[253], 5);
  EXPECT_EQ(b[255], 0);
  EXPECT_EQ(b[256], 300 & 0xFF);
  EXPECT_EQ(b[257], 300 >> 8);
  EXPECT_EQ(b[258], 0xFE);
  EXPECT_EQ(b[259], 0xFF);
}

// Stored indices outside their lists give safe values; names longer than
// their field are cut.
TEST(AnalyserStorage, HostileBlockValuesAreChecked) {
  // A length of 200 is cut to 30. The divisor index 0xFFFF and the time index 0x1010 both come
  // back as 0, and the mode comes back as Sys.
  TMyAnalyser w;
  auto b = w.SettingsBlock();
  b[0] = 200;      // name length beyond the field
  b[251] = 0xFF;   // divisor index -1
  b[252] = 0xFF;
  b[253] = 0x10;   // time index 0x1010
  b[254] = 0x10;
  b[248] = 0;
  w.TakeSettingsBlock(b);
  EXPECT_EQ(w.ChannelName(0).size(), 30u);
  EXPECT_EQ(w.SysClockIndex(), 0);
  EXPECT_EQ(w.TimeClockIndex(), 0);
  EXPECT_EQ(w.Mode(), TMyAnalyser::ClockMode::Sys);
}

TEST(AnalyserStorage, OldVersionsStoreOnlyTheBlock) {
  // A version 2 record holds only the component fields and the settings block. The trigger, fill
  // and colours set before loading go back to their defaults: trigger 0, no fill, channel 7 green.
  // The window becomes 300 × 165.
  CircuitFixture f;
  TIOBauteil* c = f.Add("TBT_Analyser");
  TMyAnalyser& w = static_cast<TFP_Analyser&>(*c->FrontElement).Window();
  w.SetTriggerIndex(5);
  w.SetFill(true);
  w.ChannelColours.fill(colours::kRed);
  TMyAnalyser source;
  source.SetChannelName(0, "Old");
  source.SetTimeClockIndex(2);
  TWriter wr;
  wr.WriteInteger(0);  // kind
  wr.WriteInteger(400);
  wr.WriteInteger(300);
  wr.WriteInteger(10);
  wr.WriteInteger(0);
  wr.WriteBoolean(false);
  const auto block = source.SettingsBlock();
  wr.Write(block.data(), block.size());
  const std::vector<uint8_t> bytes = wr.Take();
  TReader r(bytes);
  c->LoadData(r, 2);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(w.ChannelName(0), "Old");
  EXPECT_EQ(w.TimeClockIndex(), 2);
  EXPECT_EQ(w.TriggerIndex, 0);
  EXPECT_FALSE(w.Fill);
  EXPECT_EQ(w.Width, 300);
  EXPECT_EQ(w.Height, 165);
  EXPECT_EQ(c->FrontElement->Width, 300);
  EXPECT_EQ(w.ChannelColours[7], colours::kGreen);
}

// The scope's record after the component's own data, in file order; indices
// from a file are brought into their lists.
TEST(ScopeStorage, RecordOrderAndCheckedIndices) {
  // The lambda rebuilds the scope's tail of the record. That is six integers, a flag, an extended
  // trigger level, two ranges and a colour style. The default tail must equal the end of the saved
  // bytes, which fixes their order. The bad values come back clamped: time base 77 gives 12,
  // trigger -3 gives 0, range A 500 gives the last entry, range B -9 gives 5 V and style 12 gives
  // 2.
  CircuitFixture f;
  TIOBauteil* c = f.Add("TBT_Scope");
  TWriter saved;
  c->SaveData(saved);
  const std::vector<uint8_t> bytes = saved.Take();
  auto tail = [](int32_t timeBase, int32_t trigger, int32_t rangeA, int32_t rangeB, int32_t style) {
    TWriter t;
    for (int32_t v : {40, 40, 400, 310, timeBase, trigger}) t.WriteInteger(v);
    t.WriteBoolean(true);
    t.WriteExtendedBytes(EncodeExtended(static_cast<Value>(0.0001)));
    for (int32_t v : {rangeA, rangeB, style}) t.WriteInteger(v);
    return t.Take();
  };
  const std::vector<uint8_t> defaults = tail(0, 0, 18, 18, 0);
  ASSERT_GE(bytes.size(), defaults.size());
  ASSERT_TRUE(std::equal(defaults.begin(), defaults.end(), bytes.end() - defaults.size()));

  std::vector<uint8_t> hostile(bytes.begin(), bytes.end() - defaults.size());
  const std::vector<uint8_t> bad = tail(77, -3, 500, -9, 12);
  hostile.insert(hostile.end(), bad.begin(), bad.end());
  TReader r(hostile);
  c->LoadData(r, 3);
  const TOscillograph& w = static_cast<TFP_Scope&>(*c->FrontElement).Window();
  EXPECT_EQ(w.TimeBaseIndex(), 12);
  EXPECT_EQ(w.TriggerIndex, 0);
  EXPECT_EQ(w.RangeAIndex(), TOscillograph::kRangeCount - 1);
  EXPECT_EQ(w.RangeB, 5.0);
  EXPECT_EQ(w.FarbStil, 2);
}

// ---- settings files --------------------------------------------------------------------------

TEST(InstrumentSettings, KeysWrittenCheckedAndRead) {
  // Keys go in a section named prefix, dot, element name. A load with the check flag only reports
  // whether every key is present and changes nothing; a load without it applies the values.
  TFP_Scope scope;
  scope.ElementName = "SCP1";
  scope.Window().SetTimeBaseIndex(3);
  scope.Window().TriggerLevel = -2.5;
  TFP_Analyser analyser;
  analyser.ElementName = "AN1";
  analyser.Window().SetChannelName(4, "Bus");
  analyser.Window().SetClockMode(TMyAnalyser::ClockMode::Ext);
  SettingsIni ini;
  scope.SaveSettings(ini, "P");
  analyser.SaveSettings(ini, "P");
  for (const char* k : {"TimebaseIndex", "TriggerSignal", "TriggerPositiv", "RangeAIndex", "RangeBIndex",
                        "ToolsVisible", "Triggervoltage"})
    EXPECT_TRUE(ini.KeyExists("P.SCP1", k)) << k;
  for (const char* k : {"TriggerSignal", "TriggerPositiv", "ToolsVisible", "SysClock", "TimeClock", "ExtClock",
                        "SysClockIndex", "TimeClockIndex", "ChName4", "ChColour7"})
    EXPECT_TRUE(ini.KeyExists("P.AN1", k)) << k;

  TFP_Scope scope2;
  scope2.ElementName = "SCP1";
  TFP_Analyser analyser2;
  analyser2.ElementName = "AN1";
  EXPECT_TRUE(scope2.LoadSettings(ini, "P", true));
  EXPECT_TRUE(analyser2.LoadSettings(ini, "P", true));
  EXPECT_EQ(scope2.Window().TimeBaseIndex(), 0);  // checking changes nothing
  EXPECT_TRUE(scope2.LoadSettings(ini, "P", false));
  EXPECT_TRUE(analyser2.LoadSettings(ini, "P", false));
  EXPECT_EQ(scope2.Window().TimeBaseIndex(), 3);
  EXPECT_EQ(scope2.Window().TriggerLevel, -2.5);
  EXPECT_EQ(analyser2.Window().ChannelName(4), "Bus");
  EXPECT_EQ(analyser2.Window().Mode(), TMyAnalyser::ClockMode::Ext);

  // A check-only load needs every key.
  for (const char* missing : {"Triggervoltage", "TimebaseIndex"}) {
    SettingsIni without;
    for (const char* k : {"TimebaseIndex", "TriggerSignal", "TriggerPositiv", "RangeAIndex", "RangeBIndex",
                          "ToolsVisible", "Triggervoltage"})
      if (std::string(k) != missing) without.WriteString("P.SCP1", k, *ini.Read("P.SCP1", k));
    EXPECT_FALSE(scope2.LoadSettings(without, "P", true)) << missing;
  }
  // The analyser needs eight fixed keys plus a name and a colour key for each of the eight
  // channels, 24 in all.
  std::vector<std::string> analyserKeys{"TriggerSignal", "TriggerPositiv", "ToolsVisible",  "SysClock",
                                        "TimeClock",     "ExtClock",       "SysClockIndex", "TimeClockIndex"};
  for (int i = 0; i < 8; ++i) {
    analyserKeys.push_back("ChName" + std::to_string(i));
    analyserKeys.push_back("ChColour" + std::to_string(i));
  }
  for (const std::string& missing : {std::string("ChName7"), std::string("ExtClock")}) {
    SettingsIni without;
    for (const std::string& k : analyserKeys)
      if (k != missing) without.WriteString("P.AN1", k, *ini.Read("P.AN1", k));
    EXPECT_FALSE(analyser2.LoadSettings(without, "P", true)) << missing;
  }
}

TEST(InstrumentSettings, IndicesOutOfRangeGiveSafeValues) {
  // Every out-of-range index is clamped into its list, and a negative range B gives the 5 V "no
  // entry" value. A trigger voltage that is not a number still leaves a finite level. For the
  // analyser, trigger 77 gives the last entry, Sys -1 gives 0 and Time 12 gives the last entry.
  const SettingsIni ini = SettingsIni::Parse(
      "[P.S]\nTimebaseIndex=99\nTriggerSignal=-4\nTriggerPositiv=0\nRangeAIndex=4000\nRangeBIndex=-2\n"
      "ToolsVisible=0\nTriggervoltage=abc\n"
      "[P.A]\nTriggerSignal=77\nSysClockIndex=-1\nTimeClockIndex=12\n");
  TFP_Scope scope;
  scope.ElementName = "S";
  scope.LoadSettings(ini, "P", false);
  const TOscillograph& s = scope.Window();
  EXPECT_EQ(s.TimeBaseIndex(), 12);
  EXPECT_EQ(s.TriggerIndex, 0);
  EXPECT_EQ(s.RangeAIndex(), TOscillograph::kRangeCount - 1);
  EXPECT_EQ(s.RangeB, 5.0);
  EXPECT_FALSE(s.ToolsVisible);
  EXPECT_TRUE(std::isfinite(s.TriggerLevel));
  TFP_Analyser analyser;
  analyser.ElementName = "A";
  analyser.LoadSettings(ini, "P", false);
  const TMyAnalyser& a = analyser.Window();
  EXPECT_EQ(a.TriggerIndex, a.TriggerCount() - 1);
  EXPECT_EQ(a.SysClockIndex(), 0);
  EXPECT_EQ(a.TimeClockIndex(), TMyAnalyser::kTimeCount - 1);
  // Painting with what was read stays inside the lists.
  EXPECT_EQ(a.ListOf(TMyAnalyser::Control::TimeList)[a.TimeClockIndex()], "5 s");
}

// ---- recordings -------------------------------------------------------------------------------

TEST(InstrumentRecording, ScopeTableOfTheLastSweep) {
  // Before any sweep the table is just the header, and there is no data file. Samples are stored
  // as float, so 0.1 prints as 0.1000000015. The unwired B column holds 0.
  ClockGuard clock;
  ScopeRig rig(/*wireB=*/false);
  auto* front = dynamic_cast<TBTFront*>(rig.scope);
  ASSERT_NE(front, nullptr);
  EXPECT_TRUE(front->IsInstrument());
  EXPECT_TRUE(front->RecordingDataFile().empty());
  rig.f.Start();
  const auto empty = front->RecordingTable();
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0], (std::vector<std::string>{"index", "A", "B"}));
  rig.src->SetAnalog(0, 0.1);
  rig.RunSweep(clock, 0.001);
  const auto table = front->RecordingTable();
  ASSERT_EQ(table.size(), 101u);
  EXPECT_EQ(table[1], (std::vector<std::string>{"0", "0.1000000015", "0"}));
  EXPECT_EQ(table[100][0], "99");
}

TEST(InstrumentRecording, AnalyserTableOfTheLastCapture) {
  // Row 5 is sample 4, whose pattern 0b10000101 sets D0, D2 and D7.
  AnalyserRig rig;
  auto* front = dynamic_cast<TBTFront*>(rig.analyser);
  ASSERT_NE(front, nullptr);
  EXPECT_TRUE(front->IsInstrument());
  rig.w.SetTriggerIndex(TMyAnalyser::kLoop);
  rig.f.Start();
  EXPECT_EQ(front->RecordingTable().size(), 1u);
  for (int i = 0; i < 100; ++i) {
    rig.Pattern(i == 4 ? 0b10000101 : 0);
    rig.f.Step();
  }
  const auto table = front->RecordingTable();
  ASSERT_EQ(table.size(), 101u);
  EXPECT_EQ(table[0], (std::vector<std::string>{"index", "D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7"}));
  EXPECT_EQ(table[5], (std::vector<std::string>{"4", "1", "0", "1", "0", "0", "0", "0", "1"}));
}

// ---- dialogs, controls and lifetime ---------------------------------------------------------

TEST(ScopeControls, TriggerVoltageDialogAndColourProperties) {
  // The fill puts the typed text into every text field and picks entry 1 in every number field.
  // "1,5" is read as 1.5, while "abc" leaves the level at 1.5. In the properties dialog, entry 1
  // selects colour style 1, with a green trace and the erase colour checked below.
  TFP_Scope e;
  TOscillograph& w = e.Window();
  std::string typed = "1,5";
  FillingHost host([&](DialogModel& m) {
    DialogForm form;
    m.Describe(form);
    for (DialogField& f : form.Fields) {
      if (f.Text) *f.Text = typed;
      if (f.Number) *f.Number = 1;  // "Grün"
    }
    return true;
  });
  EXPECT_TRUE(w.PressButton(TOscillograph::Control::TriggerVolt));
  EXPECT_EQ(host.caption, "Triggerschwelle");
  EXPECT_EQ(w.TriggerLevel, 1.5);
  typed = "abc";
  w.PressButton(TOscillograph::Control::TriggerVolt);
  EXPECT_EQ(w.TriggerLevel, 1.5);

  e.EditProperties();
  EXPECT_EQ(host.last, "TScopeDlg");
  EXPECT_EQ(w.FarbStil, 1);
  EXPECT_EQ(w.TraceColour(), Rgb(0, 255, 0));
  EXPECT_EQ(w.EraseColour(), Rgb(0, 100, 100));
}

TEST(ScopeControls, ClicksOnButtonsAndListsChooseEntries) {
  // A click on Slope switches to falling. The manual button has an empty rectangle unless the
  // trigger is manual. A click on Tools hides the tools, after which the display reaches Width - 2
  // and the point near the right edge hits no control.
  TFP_Scope e;
  TOscillograph& w = e.Window();
  const auto at = [&](TOscillograph::Control c) {
    const Rect r = w.ControlRect(c, e.Width, e.Height);
    return Point{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  };
  e.PressMouse(at(TOscillograph::Control::Slope), true);
  EXPECT_FALSE(w.TriggerPositiv);
  EXPECT_EQ(w.ControlAt(at(TOscillograph::Control::TimeBase), e.Width, e.Height), TOscillograph::Control::TimeBase);
  w.ChooseFromList(TOscillograph::Control::TimeBase, 4);
  EXPECT_EQ(w.ListIndex(TOscillograph::Control::TimeBase), 4);
  EXPECT_EQ(w.ControlRect(TOscillograph::Control::ManualTrigger, e.Width, e.Height).Right, 0);
  e.PressMouse(at(TOscillograph::Control::Tools), true);
  EXPECT_FALSE(w.ToolsVisible);
  EXPECT_EQ(w.ControlAt(Point{e.Width - 20, 60}, e.Width, e.Height), TOscillograph::Control::None);
  EXPECT_EQ(w.DisplayRect(e.Width, e.Height).Right, e.Width - 2);
}

TEST(AnalyserControls, MeasuringLineFollowsTheMouseUntilRelease) {
  // A left press on the display is not handled. A right press starts the measuring line, which
  // follows the mouse, is held at the display's left edge and is cleared on release.
  TFP_Analyser e;
  TMyAnalyser& w = e.Window();
  const Rect d = w.DisplayRect(e.Width, e.Height);
  EXPECT_FALSE(e.PressMouse(Point{d.Left + 100, d.Top + 20}, true));
  EXPECT_FALSE(w.MeasureX);
  EXPECT_TRUE(e.PressMouse(Point{d.Left + 100, d.Top + 20}, false));
  EXPECT_EQ(w.MeasureX, d.Left + 100);
  e.MoveMouse(Point{d.Left + 140, d.Top + 90});
  EXPECT_EQ(w.MeasureX, d.Left + 140);
  e.MoveMouse(Point{-500, 0});
  EXPECT_EQ(w.MeasureX, d.Left);
  e.ReleaseMouse(Point{0, 0}, false);
  EXPECT_FALSE(w.MeasureX);
  // Outside the display the right button does nothing.
  EXPECT_FALSE(e.PressMouse(Point{e.Width - 10, 5}, false));
}

TEST(InstrumentLifetime, ElementOutlivingItsWindowShowsOneOfItsOwn) {
  // The element uses the window it is given, and a change in that window repaints the element.
  // Once the window is released, the element shows a default window of its own. Deleting an
  // element clears the callback it set on a window it still held.
  TFP_Scope e;
  auto window = std::make_shared<TOscillograph>();
  window->SetTimeBaseIndex(9);
  e.AttachWindow(window);
  EXPECT_EQ(&e.Window(), window.get());
  int repaints = 0;
  e.OnInvalidate = [&](TFP_Element*) { ++repaints; };
  window->SetFarbStil(1);
  EXPECT_EQ(repaints, 1);
  window.reset();
  EXPECT_EQ(e.Window().TimeBaseIndex(), 0);
  {
    auto other = std::make_shared<TOscillograph>();
    TFP_Scope* gone = new TFP_Scope;
    gone->AttachWindow(other);
    delete gone;
    other->SetFarbStil(2);  // no element to tell any more
    EXPECT_FALSE(other->OnInvalidate);
  }
}

}  // namespace
}  // namespace telvarin
