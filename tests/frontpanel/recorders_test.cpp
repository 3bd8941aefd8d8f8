// The Y-t and XY recorders: time bases, storage, the settings dialog, the
// components' edges, sampling on their own timer, and the XY slots.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "core/clock_service.h"
#include "core/recording_canvas.h"
#include "core/timer_service.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/grf_file.h"
#include "frontpanel/recorders.h"
#include "tests/support/circuit_fixture.h"
#include "tests/support/language_guard.h"

namespace telvarin {
namespace {

using test::CircuitFixture;

// Index 14 is 60 s and is named "1 Min."; index 19 is 1800 s and is named "30 Min.".
TEST(YtRecorder, TimeBaseTable) {
  const double expected[kTimeBaseCount] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1,  0.2,  0.5,  1,
                                           2,     5,     10,    30,   60,   120,  300,  600,  1200, 1800};
  for (int i = 0; i < kTimeBaseCount; ++i) EXPECT_EQ(TimeBaseSeconds(i), expected[i]) << i;
  EXPECT_STREQ(TimeBaseName(0), "1 ms");
  EXPECT_STREQ(TimeBaseName(14), "1 Min.");
  EXPECT_STREQ(TimeBaseName(19), "30 Min.");
}

// Each expected text matches 72000 samples times the time base, with the leftover seconds dropped.
// Index 10 gives 2 s × 72000 = 144000 s, which is 1 day and 16 h. Index 0 gives 72 s, which shows
// as 1 minute. Index 19 gives 1800 s × 72000 = 1500 days.
TEST(YtRecorder, RecordingDurationText) {
  struct Case {
    int index, language;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, "0 Tage, 0 Std., 1 Min."},  {0, 1, "0 days, 0 h, 1 m"},
      {6, 0, "0 Tage, 2 Std., 0 Min."},  {9, 0, "0 Tage, 20 Std., 0 Min."},
      {10, 0, "1 Tage, 16 Std., 0 Min."}, {19, 1, "1500 days, 0 h, 0 m"},
  };
  for (const Case& c : cases) {
    // Language 0 gives the German words and language 1 the English ones. The guard holds that
    // language for one case only.
    LanguageGuard lang(c.language);
    EXPECT_EQ(RecordingDurationText(c.index), c.text) << c.index;
  }
}

// The default size is 300 wide and 200 plus the control strip high. A too-small SetSize is raised
// to the control's width and twice the strip's height. While idle, commands 1, 5, 6, 7 and 8 are
// on and 2 is off; recording turns those off and 2, 9, 10, 11 and 12 on.
TEST(YtRecorder, SizesAndCommandRules) {
  TFPGraf e;
  EXPECT_EQ(e.Width, 300);
  EXPECT_EQ(e.Height, 200 + TYT_Control::kHeight);
  e.SetSize(10, 10);
  EXPECT_EQ(e.Width, TYT_Control::Width());
  EXPECT_EQ(e.Height, 2 * TYT_Control::kHeight);
  for (int cmd : {1, 5, 6, 7, 8}) EXPECT_TRUE(e.CommandEnabled(cmd)) << cmd;
  EXPECT_FALSE(e.CommandEnabled(2));
  e.SetRecording(true);
  for (int cmd : {1, 5, 6, 7, 8}) EXPECT_FALSE(e.CommandEnabled(cmd)) << cmd;
  for (int cmd : {2, 9, 10, 11, 12}) EXPECT_TRUE(e.CommandEnabled(cmd)) << cmd;
}

// Commands 6, 7, 8 and 10 reach OnViewCommand in the order given; 11 is handled elsewhere and is
// not passed on.
TEST(YtRecorder, ViewCommandsGoToTheView) {
  TFPGraf e;
  std::vector<int> seen;
  e.OnViewCommand = [&](int n) { seen.push_back(n); };
  for (int cmd : {6, 7, 8, 10, 11}) e.Command(cmd);
  EXPECT_EQ(seen, (std::vector<int>{6, 7, 8, 10}));
}

// Version 2 counted the time bases from "100 ms".
TEST(YtRecorder, OldIndexIsShiftedBySix) {
  // Each triple is file version, stored index and expected index. Version 2 adds six (0 gives 6, 3
  // gives 9), and version 3 keeps the stored index.
  for (const auto& [version, stored, index] : {std::tuple{2, 0, 6}, std::tuple{3, 0, 0}, std::tuple{2, 3, 9}}) {
    TWriter w;
    // The older layout starts with a fixed three-byte block. The newer one starts with five typed
    // fields.
    if (version < 3) {
      const uint8_t base[] = {0x02, 1, 0x08};
      w.Write(base, sizeof base);
    } else {
      w.WriteInteger(1);
      w.WriteBoolean(false);
      w.WriteInteger(0);
      w.WriteString("");
      w.WriteBoolean(false);
    }
    // Next come two 16-bit sizes and three 6-byte reals (time base, y minimum, y maximum). Then an
    // 11-byte unit text, one flag byte and a 16-bit index.
    const int16_t size[] = {320, 240};
    w.Write(size, sizeof size);
    const Real48Bytes tb = DoubleToReal48(0.5), lo = DoubleToReal48(-2), hi = DoubleToReal48(8);
    w.Write(tb.data(), 6);
    w.Write(lo.data(), 6);
    w.Write(hi.data(), 6);
    const RawText<11> unit("V");
    w.Write(unit.Bytes.data(), 11);
    const uint8_t soft = 1;
    w.Write(&soft, 1);
    const auto idx = static_cast<int16_t>(stored);
    w.Write(&idx, 2);
    TFPGraf e;
    double announced = 0;
    e.OnTimeBase = [&](double t) { announced = t; };
    TReader r(w.Bytes());
    e.LoadData(r, version);
    // AtEnd shows that LoadData reads exactly these bytes in both layouts. TimeBase then comes
    // from the index, not from the stored 0.5.
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(e.TimeBaseIndex, index) << version << " " << stored;
    EXPECT_NEAR(Real48ToDouble(e.TimeBase), TimeBaseSeconds(index), 1e-12);
    EXPECT_EQ(announced, TimeBaseSeconds(index));
    EXPECT_EQ(e.Width, 320);
    EXPECT_EQ(e.Graf.Window().YFrom, -2);
    EXPECT_EQ(e.Graf.Window().YTo, 8);
    EXPECT_EQ(e.Graf.YLabel, "V");
  }
}

// Runs the test's Act on the model and then always answers OK.
class ScriptedHost : public DialogHost {
 public:
  std::function<void(DialogModel&)> Act;
  bool Execute(DialogModel& m) override {
    if (Act) Act(m);
    return true;
  }
};

// Installs the scripted host for each test and removes it afterwards, so no other test opens a
// dialog through it.
class WithDialogHost : public ::testing::Test {
 protected:
  void SetUp() override { SetDialogHost(&host); }
  void TearDown() override { SetDialogHost(nullptr); }
  ScriptedHost host;
};

// The minimum is typed with a decimal comma ("-1,5") and the maximum with a point, and both are
// read. The unit is cut to its first ten characters, giving "Millivolt ". Both the stored unit and
// the chart's y label get that cut text.
TEST_F(WithDialogHost, SettingsDialogTakesRangeUnitAndIndex) {
  TFPGraf e;
  std::string duration;
  host.Act = [&](DialogModel& m) {
    auto& d = dynamic_cast<GrafSettingsDialog&>(m);
    DialogForm form;
    d.Describe(form);
    EXPECT_EQ(std::string(form.Caption.German), "Einstellungen");
    d.TimeBaseIndex = 0;
    // The field with a TitleOf function shows the recording duration for the index it follows. It
    // is read after the index is set to 0.
    for (const DialogField& f : form.Fields)
      if (f.TitleOf) duration = f.TitleOf(*f.TitleFollows);
    d.Min = "-1,5";
    d.Max = "2.5";
    d.Unit = "Millivolt pro Sekunde";
    d.SoftScroll = false;
  };
  LanguageGuard lang(0);
  ASSERT_TRUE(e.EditSettings());
  EXPECT_NE(duration.find("0 Tage, 0 Std., 1 Min."), std::string::npos) << duration;
  EXPECT_EQ(e.TimeBaseIndex, 0);
  EXPECT_EQ(Real48ToDouble(e.YMin), -1.5);
  EXPECT_EQ(e.Graf.Window().YTo, 2.5);
  EXPECT_EQ(e.Unit.Get(), "Millivolt ");
  EXPECT_EQ(e.Graf.YLabel, "Millivolt ");
  EXPECT_FALSE(e.SoftScroll);
}

// The comment is {"alt", 1, 2, 3, 4}. "&Standardtext" builds the text from its position x=1 and
// y=2. Moving x from 1 to 2 moves the label by the same step, from 3 to 4.
TEST_F(WithDialogHost, CommentDialogEditsAndDeletes) {
  TFPGraf e;
  e.Graf.SetWindow({0, 10, 0, 10});
  e.Graf.Comments.push_back({"alt", 1, 2, 3, 4});
  host.Act = [](DialogModel& m) {
    auto& d = dynamic_cast<CommentDialog&>(m);
    DialogForm form;
    d.Describe(form);
    EXPECT_TRUE(form.Press("&Standardtext"));
    EXPECT_EQ(d.Text, "x=1 ; 2");
    d.X = "2";
  };
  ASSERT_TRUE(e.EditComment(0));
  EXPECT_EQ(e.Graf.Comments[0].Text, "x=1 ; 2");
  EXPECT_EQ(e.Graf.Comments[0].X, 2);
  EXPECT_EQ(e.Graf.Comments[0].LabelX, 4) << "the label keeps its distance";
  // Setting Delete in the dialog removes the comment instead of editing it.
  host.Act = [](DialogModel& m) { dynamic_cast<CommentDialog&>(m).Delete = true; };
  ASSERT_TRUE(e.EditComment(0));
  EXPECT_TRUE(e.Graf.Comments.empty());
}

// The lines reach the dialog joined by "\n". On the way back, "\r\n" counts as one break and the
// empty line between breaks is kept.
TEST_F(WithDialogHost, CaptionLinesForPrinting) {
  TGraf chart;
  chart.Captions = {"eins", "zwei"};
  host.Act = [](DialogModel& m) {
    auto& d = dynamic_cast<CaptionDialog&>(m);
    EXPECT_EQ(d.Lines, "eins\nzwei");
    d.Title = "Versuch 3";
    d.Lines = "a\r\n\nb";
  };
  ASSERT_TRUE(EditCaptions(chart));
  EXPECT_EQ(chart.Title, "Versuch 3");
  EXPECT_EQ(chart.Captions, (std::vector<std::string>{"a", "", "b"}));
}

// A Y-t recorder in a circuit with a source on RUN, STP and E1; E2..E4 open.
class YtCircuit : public ::testing::Test {
 protected:
  // Source outputs 0, 1 and 2 drive RUN, STP and E1. RUN and STP start high, so a later low step
  // is a falling edge.
  void SetUp() override {
    SetClock(&clock);
    yt = f.Add("TBTGraf");
    src = f.Source(3);
    f.Wire(src, 0, yt, 0);
    f.Wire(src, 1, yt, 1);
    f.Wire(src, 2, yt, 2);
    e = static_cast<TFPGraf*>(yt->FrontElement);
    src->SetLogic(0, true);
    src->SetLogic(1, true);
  }
  void TearDown() override {
    // The run is stopped before the fake clock is removed, since a running recorder still uses the
    // clock.
    if (f.Running()) f.Stop();
    SetClock(nullptr);
  }
  // Starts the run and lets one step see RUN and STP high.
  void Run() {
    // The first step lets the recorder see RUN and STP high, so the first Pulse makes a real edge.
    f.Start();
    f.Step();
  }
  // Drops the pin for one step and raises it for the next. The falling half is what starts (RUN)
  // or stops (STP) a recording.
  void Pulse(int pin) {
    src->SetLogic(pin, false);
    f.Step();
    src->SetLogic(pin, true);
    f.Step();
  }
  // Lets `ms` milliseconds pass, polling the timers each millisecond.
  void Pass(int ms) {
    // Polls once per simulated millisecond, so a 1 ms time base gets one timer tick per pass of
    // the loop.
    for (int i = 0; i < ms; ++i) {
      clock.AdvanceSeconds(0.001);
      Timers().Poll();
    }
  }
  FakeClock clock;
  CircuitFixture f;
  TIOBauteil* yt = nullptr;
  test::TTestSource* src = nullptr;
  TFPGraf* e = nullptr;
};

// The first sample is stamped 0, so the 72000th is at 71999 × 0.001 s. The extra 50 ms show that
// nothing is added once the channel is full. Input E2 is open, so its curve has nothing to draw.
TEST_F(YtCircuit, FullChannelStopsAt72000SamplesWithOneMillisecond) {
  e->TimeBaseIndex = 0;
  Run();
  Pulse(0);
  ASSERT_TRUE(e->Recording);
  src->SetAnalog(2, 1.25);
  f.Step();
  Pass(72000 + 50);
  EXPECT_FALSE(e->Recording);
  EXPECT_EQ(e->Channel(0).size(), 72000u);
  EXPECT_EQ(e->Channel(0).back(), Sample(71999 * 0.001, 1.25));
  EXPECT_TRUE(e->Channel(1).empty()) << "an open input records nothing";
  RecordingCanvas c;
  e->Paint(c);
  EXPECT_TRUE(e->Graf.Curves[1].Drawn.empty());
  EXPECT_FALSE(e->Graf.Curves[0].Drawn.empty());
}

// With n = 100, the window moves at the first sample and then after each further 100 samples.
// After 101 samples XTo is 0.1.
TEST_F(YtCircuit, SamplesOnItsOwnTimerAndRedrawsEveryNSamples) {
  e->TimeBaseIndex = 0;  // 1 ms: n = 100
  Run();
  Pulse(0);
  Pass(1);
  EXPECT_EQ(e->Channel(0).size(), 1u);
  EXPECT_DOUBLE_EQ(e->Graf.Window().XTo, 0) << "the first sample scrolls at once";
  Pass(99);
  EXPECT_DOUBLE_EQ(e->Graf.Window().XTo, 0) << "no scroll before n more samples";
  Pass(1);
  EXPECT_DOUBLE_EQ(e->Graf.Window().XTo, 0.1);
  EXPECT_EQ(e->Channel(0).size(), 101u);

  // 0.5 s: a tick every 500 ms, redrawn every sample.
  Pulse(1);
  e->TimeBaseIndex = 8;
  Pulse(0);
  Pass(1499);
  EXPECT_EQ(e->Channel(0).size(), 2u);
  EXPECT_DOUBLE_EQ(e->Channel(0)[1].first, 0.5);
}

// With the default time base these tests get one sample per 100 ms: 300 ms give 3 samples.
TEST_F(YtCircuit, RunAndStopEdges) {
  Run();
  src->SetLogic(0, false);  // RUN falls and stays low
  f.Step(3);
  ASSERT_TRUE(e->Recording);
  Pass(300);
  const size_t first = e->Channel(0).size();
  EXPECT_EQ(first, 3u);
  Pulse(1);  // STP
  EXPECT_FALSE(e->Recording);
  f.Step(5);
  // A level does not start a recording; only a change from high to low does.
  EXPECT_FALSE(e->Recording) << "RUN held low starts nothing";
  Pass(300);
  EXPECT_EQ(e->Channel(0).size(), first) << "stopped: no samples";
  // RUN must go high and then low again to make the second edge.
  src->SetLogic(0, true);
  f.Step();
  src->SetLogic(0, false);
  f.Step();
  EXPECT_TRUE(e->Recording) << "a second falling edge starts again";
  EXPECT_TRUE(e->Channel(0).empty()) << "and clears the old data";
  // A second STP edge while already stopped leaves the recorder stopped.
  Pulse(1);
  Pulse(1);
  EXPECT_FALSE(e->Recording);
}

// Stopping the circuit ends the recording but keeps its 5 samples. The next start of the circuit
// clears them.
TEST_F(YtCircuit, RunStopKeepsTheDataUntilTheNextRun) {
  Run();
  Pulse(0);
  Pass(500);
  f.Stop();
  EXPECT_FALSE(e->Recording);
  EXPECT_EQ(e->Channel(0).size(), 5u);
  Pass(500);
  EXPECT_EQ(e->Channel(0).size(), 5u);
  Run();
  EXPECT_TRUE(e->Channel(0).empty());
}

// Command 1 starts the recording and command 2 stops it. They act through the component just like
// the RUN and STP edges.
TEST_F(YtCircuit, ButtonsStartAndStopThroughTheComponent) {
  Run();
  e->Command(1);
  EXPECT_TRUE(e->Recording);
  Pass(200);
  EXPECT_EQ(e->Channel(0).size(), 2u);
  e->Command(2);
  EXPECT_FALSE(e->Recording);
  Pass(200);
  EXPECT_EQ(e->Channel(0).size(), 2u);
}

// Only E1 is wired, so the header is "t" and "E1". Samples at 0 and 0.1 s hold the analog values
// set just before each 100 ms pass.
TEST_F(YtCircuit, RecordingTableHasOneColumnPerConnectedChannel) {
  Run();
  Pulse(0);
  src->SetAnalog(2, 0.1);
  f.Step();
  Pass(100);
  src->SetAnalog(2, 2.5);
  f.Step();
  Pass(100);
  Pulse(1);
  auto* front = dynamic_cast<TBTFront*>(yt);
  ASSERT_TRUE(front && front->IsInstrument());
  const auto table = front->RecordingTable();
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0], (std::vector<std::string>{"t", "E1"}));
  EXPECT_EQ(table[1], (std::vector<std::string>{"0", "0.1"}));
  EXPECT_EQ(table[2], (std::vector<std::string>{"0.1", "2.5"}));
  // The instrument's data file is the element's own file, and ReadGrf reads it without throwing.
  EXPECT_EQ(front->RecordingDataFile(), e->DataFile());
  EXPECT_NO_THROW(ReadGrf(front->RecordingDataFile()));
}

// X runs from -10 to 10 across W columns, so one column is 20 / W wide. A point's column decides
// its slot. An equal x replaces the old point, and an identical point does not repaint. x = 10
// would land in column W and is refused, as are points outside the range. Points come back ordered
// by slot.
TEST(XyRecorder, SlotRules) {
  TFPXY e;  // X -10 .. 10
  const double w = static_cast<double>(e.Slots().size());
  ASSERT_GT(w, 10);
  int repaints = 0;
  e.OnInvalidate = [&](TFP_Element*) { ++repaints; };
  e.AddPoint(0, 1);
  e.AddPoint(0, 2);  // the same x replaces
  EXPECT_EQ(e.Points(), (std::vector<Sample>{{0, 2}}));
  repaints = 0;
  e.AddPoint(0, 2);  // the same y changes nothing
  EXPECT_EQ(repaints, 0);
  e.AddPoint(10, 5);  // x == Xto would be column W
  e.AddPoint(10.5, 5);
  e.AddPoint(-10.5, 5);
  EXPECT_EQ(e.PointCount(), 1u);
  e.AddPoint(-10, 3);  // column 0
  e.AddPoint(5, 4);
  EXPECT_EQ(e.Points(), (std::vector<Sample>{{-10, 3}, {0, 2}, {5, 4}})) << "in slot order";
  // Two x values in one column share the slot.
  const double column = 20.0 / w;
  // 0.2 of a column past 5 is still in 5's column, so the count stays 3.
  e.AddPoint(5 + column * 0.2, 7);
  EXPECT_EQ(e.PointCount(), 3u);
  e.ClearPlot();
  EXPECT_EQ(e.PointCount(), 0u);
}

TEST(XyRecorder, RangeWithEqualEndsTakesNoPoint) {
  // With both ends equal, no point is taken. The chart window still gets XFrom below XTo, and
  // Paint runs with that window.
  TFPXY e;
  e.XFrom = e.XTo = DoubleToReal48(1);
  e.ClearPlot();
  e.AddPoint(1, 1);
  EXPECT_EQ(e.PointCount(), 0u);
  EXPECT_LT(e.Graf.Window().XFrom, e.Graf.Window().XTo);
  RecordingCanvas c;
  e.Paint(c);
}

TEST(XyRecorder, MinimumSize) {
  // SetSize raises 20 × 20 to the minimum of 115 × 92.
  TFPXY e;
  EXPECT_EQ(e.Width, 300);
  EXPECT_EQ(e.Height, 200);
  e.SetSize(20, 20);
  EXPECT_EQ(e.Width, 115);
  EXPECT_EQ(e.Height, 92);
}

// Outputs 0 and 1 give x and y. A falling edge on output 2 takes a point, and one on output 3
// clears the plot. Two takes give (1.5, -2) and (-3, 4). The marker shows the last point after a
// tick, and the table lists points by x slot, so -3 comes first.
TEST(XyRecorder, ComponentEdgesMarkerAndTable) {
  CircuitFixture f;
  TIOBauteil* xy = f.Add("TBTXY");
  auto* src = f.Source(4);
  for (int i = 0; i < 4; ++i) f.Wire(src, i, xy, i);
  auto& e = static_cast<TFPXY&>(*xy->FrontElement);
  src->SetLogic(2, true);
  src->SetLogic(3, true);
  f.Start();
  auto pulse = [&](int pin) {
    src->SetLogic(pin, false);
    f.Step();
    src->SetLogic(pin, true);
    f.Step();
  };
  src->SetAnalog(0, 1.5);
  src->SetAnalog(1, -2);
  f.Step();
  EXPECT_EQ(e.PointCount(), 0u);
  pulse(2);
  src->SetAnalog(0, -3);
  src->SetAnalog(1, 4);
  pulse(2);
  f.Tick();
  EXPECT_EQ(e.MarkX, -3);
  EXPECT_EQ(e.MarkY, 4);
  const auto table = dynamic_cast<TBTFront*>(xy)->RecordingTable();
  EXPECT_EQ(table, (std::vector<std::vector<std::string>>{{"x", "y"}, {"-3", "4"}, {"1.5", "-2"}}));
  EXPECT_NO_THROW(ReadGrf(dynamic_cast<TBTFront*>(xy)->RecordingDataFile()));
  pulse(3);
  EXPECT_EQ(e.PointCount(), 0u);
  f.Stop();
}

}  // namespace
}  // namespace telvarin
