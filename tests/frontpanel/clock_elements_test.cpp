// The counter, table, stopwatch, alarm clock, time switches and projector:
// their models, their components in a circuit, settings files and storage.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/clock_service.h"
#include "core/folders.h"
#include "core/language.h"
#include "core/picture_file.h"
#include "core/recording_canvas.h"
#include "core/stream.h"
#include "core/system_formats.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/element_dialogs.h"
#include "frontpanel/elements_misc.h"
#include "frontpanel/settings_ini.h"
#include "tests/support/circuit_fixture.h"
#include "tests/support/language_guard.h"
#include "tests/support/temp_folder.h"

namespace telvarin {
namespace {

using test::CircuitFixture;

// The clock every element and component reads; restored afterwards.
class FakeTime : public ::testing::Test {
 protected:
  // Installs the fixture's clock before the test body runs, so every element and component built
  // in the test reads clock.now. The destructor clears it again, so no later test reads a clock
  // that no longer exists.
  FakeTime() { SetClock(&clock); }
  ~FakeTime() override { SetClock(nullptr); }
  // Changes only the weekday and the time of day, and leaves any other field of clock.now as it
  // was. Weekdays are numbered as in the constants below, with Sunday as 1.
  void At(int weekday, int h, int m, int s) {
    clock.now.DayOfWeek = weekday;
    clock.now.Hour = h;
    clock.now.Minute = m;
    clock.now.Second = s;
  }
  FakeClock clock;
};

// TimerRun steps the weekday from 7 back to 1, so the day after 7 is kSunday. Weekday 0 is used by
// alarms and day-timer entries that belong to no particular day.
constexpr int kSunday = 1, kMonday = 2, kWednesday = 4, kFriday = 6;

// ---- counter -------------------------------------------------------------------------------

TEST(CounterElement, WrapsRoundTheDigits) {
  // Step 0 only sets the start, to check how it is held to the digits. With four digits, 10000
  // reads as 0 and -5 as 9999, the same values that counting past the top or the bottom gives.
  struct Case {
    int Digits;
    int64_t Start;
    int Step;  // +1 up, -1 down, 0 set Start only
    int32_t Count;
    const char* Text;
  } cases[] = {
      {4, 9999, +1, 0, "0000"},         {4, 0, -1, 9999, "9999"},
      {4, 42, 0, 42, "0042"},           {4, 10000, 0, 0, "0000"},
      {4, -5, 0, 9999, "9999"},         {1, 9, +1, 0, "0"},
      {8, 99999999, +1, 0, "00000000"}, {8, 0, -1, 99999999, "99999999"},
  };
  // Each case uses a fresh counter. The digits are set before the start because the start is held
  // to the range those digits allow.
  for (const Case& c : cases) {
    fp::TCounter e;
    e.SetCStellen(c.Digits);
    e.SetCZaehlerstand(c.Start);
    if (c.Step > 0) e.CountUp();
    if (c.Step < 0) e.CountDown();
    EXPECT_EQ(e.CZaehlerstand, c.Count) << c.Digits << " digits from " << c.Start;
    EXPECT_EQ(e.DigitText(), c.Text) << c.Digits << " digits from " << c.Start;
  }
}

TEST(CounterElement, FewerDigitsKeepTheCountUntilTheNextChange) {
  fp::TCounter e;
  e.SetCStellen(5);
  e.SetCZaehlerstand(12345);
  // Lowering the digits leaves the stored count as it is, and only the text drops the leading
  // digit. The next step wraps, since 12346 no longer fits in four digits.
  e.SetCStellen(4);
  EXPECT_EQ(e.CZaehlerstand, 12345);
  EXPECT_EQ(e.DigitText(), "2345");
  e.CountUp();
  EXPECT_EQ(e.DigitText(), "0000");
  // Digits are held to 1..8, so 0 becomes 1 and 12 becomes 8.
  e.SetCStellen(0);
  EXPECT_EQ(e.CStellen, 1);
  e.SetCStellen(12);
  EXPECT_EQ(e.CStellen, 8);
}

TEST(CounterElement, SettingsKeyCount) {
  fp::TCounter e;
  e.ElementName = "Z1";
  e.Preset = 7;
  SettingsIni ini;
  EXPECT_FALSE(e.LoadSettings(ini, "FP", true)) << "checking requires the key";
  e.SetCZaehlerstand(123);
  e.SaveSettings(ini, "FP");
  // The copy takes the same ElementName because the settings section is built from the prefix and
  // the element name, as "FP.W1" in the time-switch test shows. Its count comes back as 123, not
  // the original's preset of 7.
  fp::TCounter copy;
  copy.ElementName = "Z1";
  EXPECT_TRUE(copy.LoadSettings(ini, "FP", true));
  EXPECT_TRUE(copy.LoadSettings(ini, "FP", false));
  EXPECT_EQ(copy.CZaehlerstand, 123);
}

TEST(CounterComponent, CountsOnFallingEdgesAndResetsToThePreset) {
  CircuitFixture f;
  // Inputs are wired one to one: 0 counts up, 1 counts down, and 2 is the active-low reset.
  TBTFront* co = dynamic_cast<TBTFront*>(f.Add("TBTCounter"));
  ASSERT_TRUE(co);
  auto& e = static_cast<fp::TCounter&>(*co->FrontElement);
  e.Preset = 9998;
  auto* src = f.Source(3);
  for (int i = 0; i < 3; ++i) f.Wire(src, i, co, i);
  // The reset line is raised before the start, so the counter is not held at the preset during the
  // first step.
  src->SetLogic(2, true);
  f.Start();
  f.Step();
  // Each pulse is a high step followed by a low step, so the count moves once per pulse, on the
  // falling edge.
  auto pulse = [&](int input) {
    src->SetLogic(input, true);
    f.Step();
    src->SetLogic(input, false);
    f.Step();
  };
  pulse(0);
  pulse(0);
  pulse(0);
  // ShownValue gives the plain number, without the leading zeros that DigitText adds. Output 0
  // carries the same count as a value.
  EXPECT_EQ(co->ShownValue(), "3");
  EXPECT_EQ(CircuitFixture::Val(co, 0), 3);
  pulse(1);
  EXPECT_EQ(co->ShownValue(), "2");
  src->SetLogic(2, false);  // /RST low: the preset
  f.Step();
  // While reset is low the count is the preset, 9998. Two up-pulses after release go through 9999
  // and wrap to 0 with the default four digits.
  EXPECT_EQ(co->ShownValue(), "9998");
  src->SetLogic(2, true);
  pulse(0);
  pulse(0);
  EXPECT_EQ(co->ShownValue(), "0") << "past 9999 the count wraps";
  f.Stop();
}

// ---- stopwatch -------------------------------------------------------------------------------

TEST(StopwatchElement, TextOfTheTenths) {
  // 37234 tenths are 3723 seconds, which is 1 h 2 min 3 s, plus 4 tenths. Hours are not held to
  // two digits: 3600001 tenths are 100 hours and one tenth.
  const std::pair<int32_t, const char*> cases[] = {
      {0, "00:00:00:0"}, {37234, "01:02:03:4"}, {599, "00:00:59:9"}, {36000 * 100 + 1, "100:00:00:1"}};
  for (const auto& [tenths, text] : cases) EXPECT_EQ(TStopUhr::TimeText(tenths), text) << tenths;
}

TEST(StopwatchComponent, RunsInTenthsStopsAndResets) {
  CircuitFixture f;
  TBTFront* st = dynamic_cast<TBTFront*>(f.Add("TBTStopUhr"));
  ASSERT_TRUE(st);
  auto& e = static_cast<TStopUhr&>(*st->FrontElement);
  auto* src = f.Source(3);
  // Input 0 starts the stopwatch, 1 stops it and 2 resets it, each on a pulse.
  for (int i = 0; i < 3; ++i) f.Wire(src, i, st, i);
  f.Start();
  f.Step();
  auto pulse = [&](int input) {
    src->SetLogic(input, true);
    f.Step();
    src->SetLogic(input, false);
    f.Step();
  };
  // Ten ticks before any start pulse must leave the count at zero.
  f.Tick(10);
  EXPECT_EQ(e.Tenths, 0) << "not running yet";
  pulse(0);
  f.Tick(21);  // every second tick is a tenth
  // 21 ticks after the start pulse give 10 tenths, not 11.
  EXPECT_EQ(e.Tenths, 10);
  EXPECT_EQ(st->ShownValue(), "10");
  EXPECT_EQ(e.Text(), "00:00:01:0");
  // Output 0 carries the time in seconds, so 10 tenths read as 1.0 while ShownValue shows the
  // tenths.
  EXPECT_DOUBLE_EQ(static_cast<double>(CircuitFixture::Val(st, 0)), 1.0);
  pulse(1);
  f.Tick(10);
  EXPECT_EQ(e.Tenths, 10) << "stopped";
  // The context menu's items reach the component.
  e.OnStart();
  // Four ticks are two tenths, so the count goes from 10 to 12. After OnStop, four more ticks
  // change nothing.
  f.Tick(4);
  EXPECT_EQ(e.Tenths, 12);
  e.OnStop();
  f.Tick(4);
  EXPECT_EQ(e.Tenths, 12);
  // OnReset zeroes both the count and output 0 at once, without a tick.
  e.OnReset();
  EXPECT_EQ(e.Tenths, 0);
  EXPECT_EQ(CircuitFixture::Val(st, 0), 0);
  pulse(0);
  f.Tick(2);
  pulse(2);  // RST: back to 0 and stopped
  f.Tick(4);
  EXPECT_EQ(e.Tenths, 0);
  f.Stop();
}

// ---- table -----------------------------------------------------------------------------------

class TableTest : public FakeTime {};

TEST_F(TableTest, TwoAdditionsExportThreeLines) {
  LanguageGuard german(0);
  At(kMonday, 12, 34, 56);
  TTabelle t;
  t.Headings[0].Set("U1");
  // Values are written with at most eight significant digits, so pi becomes 3.1415927. Each row
  // takes its time of day from the fake clock when it is appended, which is why changing the
  // second between the two calls gives 56 and 57.
  t.AppendRow({3.14159265358979});
  clock.now.Second = 57;
  t.AppendRow({-0.5});
  // Language 0 gives the German time heading "Zeit". Columns are separated by ';' and every line,
  // the heading row included, ends in CR LF.
  EXPECT_EQ(t.ExportText(), "U1;Zeit\r\n3.1415927;12:34:56\r\n-0.5;12:34:57\r\n");
  // The system's decimal separator replaces "." in the data lines only.
  Formats().DecimalSeparator = ',';
  t.Headings[0].Set("a.b");
  const std::string comma = t.ExportText();
  // The separator is put back before the check, so a failed expectation cannot leave ',' in place
  // for later tests.
  Formats().DecimalSeparator = '.';
  EXPECT_EQ(comma, "a.b;Zeit\r\n3,1415927;12:34:56\r\n-0,5;12:34:57\r\n");
  // Cleared: the heading row and one empty data row.
  t.ClearRows();
  // With no rows left, the export still writes one data row holding only the separators.
  EXPECT_EQ(t.ExportText(), "a.b;Zeit\r\n;\r\n");
}

TEST_F(TableTest, ChannelsHeadingsAndTheRowLimit) {
  LanguageGuard english(1);
  TTabelle t;
  // Three channels give a width of 61 per channel plus 73, which is 256.
  t.SetKanal(3);
  EXPECT_EQ(t.Width, 3 * 61 + 73);
  t.Headings[1].Set("I");
  // A value too small or too large for plain notation switches to exponent form with eight
  // significant digits and a two-digit exponent: 2e-9 gives "2E-09" and 123456789 gives
  // "1.2345679E+08".
  t.AppendRow({1, 2e-9, 123456789});
  const auto grid = t.GridRows();
  ASSERT_EQ(grid.size(), 2u);
  // Channels without a heading show an empty cell, and language 1 gives the English "Time".
  EXPECT_EQ(grid[0], (std::vector<std::string>{"", "I", "", "Time"}));
  EXPECT_EQ(grid[1][1], "2E-09");
  EXPECT_EQ(grid[1][2], "1.2345679E+08");
  // SetKanal holds the channel count to 1..10.
  t.SetKanal(0);
  EXPECT_EQ(t.Kanal, 1);
  t.SetKanal(11);
  EXPECT_EQ(t.Kanal, 10);
  // Appending past kMaxRows leaves Rows at kMaxRows rather than growing further.
  for (size_t i = 0; i < TTabelle::kMaxRows + 5; ++i) t.AppendRow({1});
  EXPECT_EQ(t.Rows.size(), TTabelle::kMaxRows) << "30000 rows with the heading";
}

TEST_F(TableTest, ComponentAddsResetsAndRecords) {
  LanguageGuard german(0);
  At(kMonday, 8, 0, 0);
  CircuitFixture f;
  TBTFront* tab = dynamic_cast<TBTFront*>(f.Add("TBTTabelle"));
  ASSERT_TRUE(tab && tab->IsInstrument());
  auto* src = f.Source(3);
  for (int i = 0; i < 3; ++i) f.Wire(src, i, tab, i);  // E1, Add, /RST
  // /RST is raised before starting so that the reset does not hold the table while the rows are
  // added.
  src->SetLogic(2, true);
  f.Start();
  f.Step();
  // E1 is set first and Add is pulsed after it, so the value is in place when Add acts.
  auto add = [&](double v) {
    src->SetAnalog(0, v);
    src->SetLogic(1, true);
    f.Step();
    src->SetLogic(1, false);
    f.Step();
  };
  add(1.5);
  add(2);
  EXPECT_EQ(tab->ShownValue(), "2");
  // The recording's data file has the same form as ExportText. There is an empty heading for the
  // unnamed channel, then the time heading, and both rows carry the fixed time 08:00:00.
  EXPECT_EQ(tab->RecordingDataFile(), ";Zeit\r\n1.5;08:00:00\r\n2;08:00:00\r\n");
  EXPECT_EQ(tab->RecordingTable(),
            (std::vector<std::vector<std::string>>{{"", "Zeit"}, {"1.5", "08:00:00"}, {"2", "08:00:00"}}));
  src->SetLogic(2, false);
  f.Step();
  // After /RST goes low, ShownValue reads 0 again.
  EXPECT_EQ(tab->ShownValue(), "0");
  f.Stop();
}

// ---- time switches ---------------------------------------------------------------------------

TSchaltZeit Entry(int weekday, int h, int m, int s, bool on) {
  // Builds one time-switch entry, with Action 1 to switch on and 0 to switch off. Day-timer
  // entries are given weekday 0.
  TSchaltZeit t;
  t.Weekday = static_cast<int16_t>(weekday);
  t.Hour = static_cast<int16_t>(h);
  t.Minute = static_cast<int16_t>(m);
  t.Second = static_cast<int16_t>(s);
  t.Action = on ? 1 : 0;
  return t;
}

// Drives a timer second by second as its component does, from a start
// (weekday, second of the day), recording each change of the output.
struct TimerRun {
  TWochenSchaltuhr& Timer;
  int Weekday;
  int Second;
  std::vector<std::string> Changes;

  TimerRun(TWochenSchaltuhr& t, int weekday, int second) : Timer(t), Weekday(weekday), Second(second) {
    // The initial state comes from Reevaluate, which looks at the entries already passed, so the
    // output is right before the next entry comes round.
    Timer.Reevaluate(Second, Weekday);
  }
  void Seconds(int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
      const bool before = Timer.OutputState;
      // At midnight the second wraps to 0 and the weekday advances, going from 7 back to 1.
      if (++Second == 86400) {
        Second = 0;
        Weekday = Weekday % 7 + 1;
      }
      // Evaluate runs once for every simulated second. Each change of the output is logged as
      // weekday, second of the day, and on or off.
      Timer.Evaluate(Second, Weekday);
      if (Timer.OutputState != before)
        Changes.push_back(std::to_string(Weekday) + " " + std::to_string(Second) + (Timer.OutputState ? " on" : " off"));
    }
  }
};

TEST(TimeSwitch, WeekTimerAcrossTheWeek) {
  TWochenSchaltuhr w;
  // The entries are given out of order, and SortEntries puts Monday's entry first.
  w.Entries = {Entry(kFriday, 17, 0, 0, false), Entry(kMonday, 8, 0, 0, true)};
  w.SortEntries();
  EXPECT_EQ(w.Entries[0].Weekday, kMonday);
  // Starting on Wednesday at noon, the last entry already passed is Monday's on.
  TimerRun run(w, kWednesday, 12 * 3600);
  EXPECT_TRUE(w.OutputState) << "Monday's on has passed";
  run.Seconds(86400LL * 7);
  // Friday 17:00 is second 61200 of day 6, and Monday 08:00 is second 28800 of day 2. A full week
  // gives exactly these two changes.
  EXPECT_EQ(run.Changes, (std::vector<std::string>{"6 61200 off", "2 28800 on"}));

  TWochenSchaltuhr sunday;
  sunday.Entries = w.Entries;
  // At 10:00 on Sunday no entry of this week has passed yet, and the output comes out as Friday's
  // off left it.
  sunday.Reevaluate(10 * 3600, kSunday);
  EXPECT_FALSE(sunday.OutputState);
}

TEST(TimeSwitch, DayTimerAcrossMidnightAndEqualTimes) {
  TTagesSchaltuhr d;
  // Day-timer entries have weekday 0 and repeat every day. On at 22:00 and off at 02:00 spans
  // midnight.
  d.Entries = {Entry(0, 22, 0, 0, true), Entry(0, 2, 0, 0, false)};
  d.SortEntries();
  TimerRun run(d, kMonday, 23 * 3600);
  EXPECT_TRUE(d.OutputState);
  run.Seconds(2 * 86400);
  // On day 3, second 7200 is the 02:00 off and 79200 is the 22:00 on. The next day repeats them.
  EXPECT_EQ(run.Changes, (std::vector<std::string>{"3 7200 off", "3 79200 on", "4 7200 off", "4 79200 on"}));

  // Off and on at the same moment: off first, so the timer ends on.
  TTagesSchaltuhr same;
  same.Entries = {Entry(0, 10, 0, 0, true), Entry(0, 10, 0, 0, false), Entry(0, 12, 0, 0, false)};
  same.SortEntries();
  // At equal times the off entry sorts first.
  EXPECT_EQ(same.Entries[0].Action, 0);
  TimerRun r2(same, kMonday, 9 * 3600);
  // At 09:00 the last entry passed is the previous day's 12:00 off.
  EXPECT_FALSE(same.OutputState);
  r2.Seconds(3600);
  // Within the hour from 09:00 only 10:00 brings a change. Its off applies first, then its on, so
  // only the on is logged.
  EXPECT_EQ(r2.Changes, (std::vector<std::string>{"2 36000 on"}));
  // The clock set back re-evaluates.
  same.Evaluate(11 * 3600, kMonday);
  // Going back to 09:00 turns the output off again, as a fresh evaluation at that time would.
  same.Evaluate(9 * 3600, kMonday);
  EXPECT_FALSE(same.OutputState);
}

TEST(TimeSwitch, SettingsRoundTripAndBadCounts) {
  TWochenSchaltuhr w;
  w.ElementName = "W1";
  w.Entries = {Entry(kMonday, 8, 0, 0, true), Entry(kFriday, 17, 30, 5, false)};
  SettingsIni ini;
  w.SaveSettings(ini, "FP");
  // Entries are stored under keys numbered from 1, so Minute2 is the minute of the second entry.
  EXPECT_EQ(ini.ReadInteger("FP.W1", "Minute2", -1), 30);
  TWochenSchaltuhr copy;
  copy.ElementName = "W1";
  EXPECT_TRUE(copy.LoadSettings(ini, "FP", true));
  EXPECT_TRUE(copy.LoadSettings(ini, "FP", false));
  ASSERT_EQ(copy.Entries.size(), 2u);
  EXPECT_EQ(copy.Entries[1].Second, 5);

  // A count that is negative, absurd or larger than the entries stored:
  // the file does not match, and loading it anyway keeps the list.
  for (const int32_t count : {-1, -2147483647, 2147483647, TWochenSchaltuhr::kMaxSettingsEntries + 1, 3}) {
    // Each count is written into a copy of the good file, so only ActionCount differs from a file
    // that loads.
    SettingsIni bad = ini;
    bad.WriteInteger("FP.W1", "ActionCount", count);
    EXPECT_FALSE(copy.LoadSettings(bad, "FP", true)) << count;
    EXPECT_FALSE(copy.LoadSettings(bad, "FP", false)) << count;
    EXPECT_EQ(copy.Entries.size(), 2u) << count;
  }
}

class AlarmTest : public FakeTime {};

TEST_F(AlarmTest, AlarmFiresOnceItsTimeHasComeAndHoldsUntilReset) {
  struct Case {
    int AlarmWeekday;
    int Alarm;        // seconds of the day
    // Start and Now are given as weekday and second of the day. They are the moments before and
    // after the alarm may fire.
    int StartDay, Start, NowDay, Now;
    bool High;
  } cases[] = {
      {0, 12 * 3600 + 5, kMonday, 12 * 3600, kMonday, 12 * 3600 + 4, false},
      {0, 12 * 3600 + 5, kMonday, 12 * 3600, kMonday, 12 * 3600 + 5, true},
      {kMonday, 12 * 3600 + 5, kMonday, 12 * 3600, kMonday, 12 * 3600 + 9, true},
      {kFriday, 12 * 3600 + 5, kMonday, 12 * 3600, kMonday, 12 * 3600 + 9, false},
      {0, 10, kMonday, 86399, kWednesday - 1, 10, true},  // across midnight
      {0, 10, kMonday, 86399, kWednesday - 1, 5, false},  // after midnight, not yet the alarm
      {0, 86398, kMonday, 86397, kWednesday - 1, 5, true},  // passed just before midnight
  };
  for (const Case& c : cases) {
    CircuitFixture f;
    TBTFront* al = dynamic_cast<TBTFront*>(f.Add("TBTSchaltUhr"));
    ASSERT_TRUE(al);
    auto& e = static_cast<TSchaltUhr&>(*al->FrontElement);
    // AlarmTime is a fraction of a day, so the seconds are divided by 86400. Weekday 0 lets the
    // alarm fire on any day.
    e.AlarmTime = c.Alarm / 86400.0;
    e.Weekday = c.AlarmWeekday;
    // Splits the second of the day into hours, minutes and seconds: 43205 gives 12:00:05.
    At(c.StartDay, c.Start / 3600, c.Start / 60 % 60, c.Start % 60);
    f.Start();
    f.Step();
    // Twenty ticks are one simulated second, at the stopwatch's two ticks per tenth. At the start
    // time the alarm has not yet come.
    f.Tick(20);
    EXPECT_FALSE(CircuitFixture::High(al, 0)) << c.Alarm << " at start " << c.Start;
    // The alarm fires only once its time lies between the start and now, and this check follows
    // the change of day. 86398, passed just before midnight, fires, while 10 fires only once it is
    // reached after midnight.
    At(c.NowDay, c.Now / 3600, c.Now / 60 % 60, c.Now % 60);
    f.Tick(20);
    EXPECT_EQ(CircuitFixture::High(al, 0), c.High) << c.Alarm << " at " << c.Now;
    if (c.High) {
      // An hour later the output is still high. OnReset then lowers it at once, without a tick.
      clock.now.Hour = (clock.now.Hour + 1) % 24;
      f.Tick(20);
      EXPECT_TRUE(CircuitFixture::High(al, 0)) << "holds until reset";
      e.OnReset();
      EXPECT_FALSE(CircuitFixture::High(al, 0));
    }
    f.Stop();
  }
}

TEST_F(AlarmTest, WeekTimerComponentFollowsTheClock) {
  CircuitFixture f;
  TBTFront* wt = dynamic_cast<TBTFront*>(f.Add("TBTWochenSchaltuhr"));
  ASSERT_TRUE(wt);
  auto& e = static_cast<TWochenSchaltuhr&>(*wt->FrontElement);
  e.Entries = {Entry(kMonday, 8, 0, 0, true), Entry(kFriday, 17, 0, 0, false)};
  // At 16:59:59 on Friday the last entry passed is Monday's on, so the output starts high.
  At(kFriday, 16, 59, 59);
  f.Start();
  f.Step();
  EXPECT_TRUE(CircuitFixture::High(wt, 0));
  At(kFriday, 17, 0, 0);
  // Nineteen ticks after the clock reaches 17:00, the off has not yet been seen. The twentieth
  // tick completes the second and the output drops.
  f.Tick(19);
  EXPECT_TRUE(CircuitFixture::High(wt, 0)) << "evaluated once a second";
  f.Tick(1);
  EXPECT_FALSE(CircuitFixture::High(wt, 0));
  f.Stop();
}

// ---- dialogs ---------------------------------------------------------------------------------

TEST(ClockDialogs, CounterPresetMustBeAWholeNumber) {
  fp::TCounter e;
  e.Preset = 5;
  const std::pair<const char*, int32_t> cases[] = {
      {"12", 12}, {" -3 ", -3}, {"1.5", 5}, {"abc", 5}, {"", 5}, {"99999999999", 5}};
  for (const auto& [text, preset] : cases) {
    e.Preset = 5;
    CounterDialog d(e);
    d.Preset = text;
    // The digits are applied whether or not the preset is refused.
    d.Digits = 3;
    d.Apply();
    EXPECT_EQ(e.Preset, preset) << text;
    EXPECT_EQ(d.PresetRefused, preset == 5) << text;
    EXPECT_EQ(e.CStellen, 3);
  }
}

TEST(ClockDialogs, AlarmClockTakesTimeAndWeekday) {
  TSchaltUhr e;
  AlarmClockDialog d(e);
  d.Hour = 7;
  d.Minute = 30;
  d.Second = 15;
  d.Weekday = 3;
  d.Apply();
  // 7:30:15 is 7 × 3600 + 30 × 60 + 15 = 27015 seconds of the day.
  EXPECT_EQ(e.AlarmSeconds(), 7 * 3600 + 30 * 60 + 15);
  EXPECT_EQ(e.Weekday, 3);
  // A new dialog reads its fields back from the element.
  AlarmClockDialog again(e);
  EXPECT_EQ(again.Minute, 30);
}

TEST(ClockDialogs, TimeSwitchListIsEditedAsACopyAndKeptSorted) {
  LanguageGuard german(0);
  TWochenSchaltuhr w;
  w.Entries = {Entry(kFriday, 17, 0, 0, false)};
  TimeSwitchDialog d(w);
  d.Hour = 8;
  d.WeekdayButton = 0;  // Monday
  d.ActionOn = 1;
  d.AddEntry();
  // Language 0 gives the German line: the short weekday, the time and the action.
  EXPECT_EQ(d.Line(d.Entries[0]), "Mo. 08:00:00 einschalten");
  // The new Monday entry sorts before Friday's, so it sits at index 0 and is the selected one.
  EXPECT_EQ(d.SelectedIndex(), 0);
  // Changing an editor changes the selected entry, sorted in again.
  d.WeekdayButton = 6;  // Sunday
  // Sunday, weekday 1, still sorts before Friday, so the edited entry stays at index 0.
  d.EditorsChanged();
  EXPECT_EQ(d.Entries[0].Weekday, kSunday);
  d.Select(1);
  // Selecting Friday's entry loads its time and its action into the editors.
  EXPECT_EQ(d.Hour, 17);
  EXPECT_EQ(d.ActionOn, 0);
  EXPECT_EQ(d.Entries.size(), 2u) << "loading the editors changes nothing";
  d.DeleteSelected();
  ASSERT_EQ(d.Entries.size(), 1u);
  EXPECT_EQ(w.Entries.size(), 1u) << "the element's list is untouched until OK";
  d.Apply();
  ASSERT_EQ(w.Entries.size(), 1u);
  EXPECT_EQ(w.Entries[0].Weekday, kSunday);
  // Apply copies the dialog's list into the element with the selection mark cleared.
  EXPECT_FALSE(w.Entries[0].SelectedInDialog);

  TTagesSchaltuhr day;
  TimeSwitchDialog dd(day);
  dd.Hour = 6;
  dd.WeekdayButton = 3;
  dd.AddEntry();
  EXPECT_EQ(dd.Entries[0].Weekday, 0) << "the day timer's entries have no weekday";
  // Without a weekday, the line starts with the time.
  EXPECT_EQ(dd.Line(dd.Entries[0]), "06:00:00 einschalten");
  dd.DeleteAll();
  EXPECT_TRUE(dd.Entries.empty());
}

// Each dialog's "Vorschau" shows the element in the colours being chosen.
TEST(ClockDialogs, PreviewsShowTheChosenBackground) {
  // Each dialog's Background is set to this colour, which its preview must then paint with.
  const Colour chosen = Rgb(1, 2, 3);
  TTabelle table;
  TStopUhr watch;
  TSchaltUhr alarm;
  TWochenSchaltuhr week;
  TableElementDialog t(table);
  StopwatchDialog s(watch);
  AlarmClockDialog a(alarm);
  TimeSwitchDialog w(week);
  // Pointers to each dialog's own Background field, so that one loop can set and check all four
  // dialogs through ElementDialog.
  const std::pair<ElementDialog*, Colour*> cases[] = {
      {&t, &t.Background}, {&s, &s.Background}, {&a, &a.Background}, {&w, &w.Background}};
  for (const auto& [dialog, background] : cases) {
    *background = chosen;
    DialogForm form;
    // Describe fills the form. The preview is found by its field kind, and its group caption must
    // be the German "Vorschau".
    dialog->Describe(form);
    const auto preview = std::find_if(form.Fields.begin(), form.Fields.end(),
                                      [](const DialogField& f) { return f.Type == DialogField::Kind::Preview; });
    ASSERT_NE(preview, form.Fields.end()) << dialog->DialogClass();
    EXPECT_EQ(std::string(preview->Group.German), "Vorschau");
    RecordingCanvas c;
    // The preview is painted into a recording canvas so the test can look for a rectangle filled
    // with the chosen colour.
    preview->PaintPreview(c, 0);
    const auto rects = c.OfKind(RecordingCanvas::Op::Rectangle);
    EXPECT_TRUE(std::any_of(rects.begin(), rects.end(), [&](const auto* r) { return r->With.Brush == chosen; }))
        << dialog->DialogClass();
  }
}

// ---- painting --------------------------------------------------------------------------------

TEST_F(TableTest, ElementsPaintWhatTheyHold) {
  At(kMonday, 9, 5, 7);
  // All four elements paint into one canvas, so each text check also sees the texts of the
  // elements painted before it.
  RecordingCanvas c;
  TStopUhr st;
  st.Tenths = 37234;
  st.Paint(c);
  EXPECT_TRUE(c.HasText("01:02:03:4"));
  fp::TCounter co;
  co.SetCZaehlerstand(42);
  co.Paint(c);
  // 42 in the default four digits paints one cell per digit, 0, 0, 4 and 2, so exactly two cells
  // read "0".
  EXPECT_EQ(c.TextsEqual("0").size(), 2u) << "four cells: 0, 0, 4, 2";
  EXPECT_TRUE(c.HasText("4") && c.HasText("2"));
  TSchaltUhr al;
  al.AlarmTime = (6 * 3600 + 30 * 60) / 86400.0;
  al.Weekday = kFriday;
  al.Paint(c);
  // The alarm clock shows the fake clock's day and time as well as its alarm's day and time.
  EXPECT_TRUE(c.HasText("Mo, ") && c.HasText("09:05:07"));
  EXPECT_TRUE(c.HasText("Fr, ") && c.HasText("06:30:00"));
  TTabelle t;
  t.AppendRow({2.5});
  t.Paint(c);
  EXPECT_TRUE(c.HasText("2.5"));
}

// ---- projector ------------------------------------------------------------------------------

TEST(Projector, IndexHeldToTheMagazineAndUnreadablePicturesHidden) {
  TempFolder dir;
  const std::string good = dir.File("slide.bmp");
  {
    std::ofstream(good, std::ios::binary) << "BM-not-decoded-here";
  }
  const std::string huge = dir.File("huge.bmp");
  {
    std::ofstream(huge, std::ios::binary).put('x');
  }
  std::filesystem::resize_file(huge, kMaxPictureFileBytes + 1);  // sparse: nothing written
  std::filesystem::create_directories(dir.File("folder.bmp"));

  TProjektor p;
  // Pictures are numbered from 1: a folder, a device, the good file, the oversized one and a
  // missing one.
  p.Pictures = {dir.File("folder.bmp"), "/dev/zero", good, huge, dir.File("missing.bmp")};
  // Index 3 loads the good file's 19 bytes as they are.
  p.SetPictureIndex(3);
  ASSERT_TRUE(p.Shown.Data);
  EXPECT_EQ(p.Shown.Data->size(), 19u);
  // Each unreadable entry can still be selected. The index is kept, but no picture data is held.
  for (const int32_t i : {1, 2, 4, 5}) {
    p.SetPictureIndex(i);
    EXPECT_EQ(p.PictureIndex, i);
    EXPECT_FALSE(p.Shown.Data) << p.Pictures[i - 1];
  }
  // With three pictures left, index 0 shows nothing and an index past the end is held to the last
  // picture.
  p.Pictures.resize(3);
  p.SetPictureIndex(3);
  p.SetPictureIndex(0);
  EXPECT_FALSE(p.Shown.Data) << "index 0 hides the picture";
  p.SetPictureIndex(5);
  EXPECT_EQ(p.PictureIndex, 3) << "five with three pictures shows the third";
  EXPECT_TRUE(p.Shown.Data);

  // A path from another machine: the projects folder's file of that name.
  const std::string saved = Folders().Projects;
  // The projects folder is pointed at the temporary folder and put back before the checks. A path
  // not found as stored falls back to the file of that name in this folder.
  Folders().Projects = dir.Path();
  TProjektor moved;
  moved.Pictures = {"C:\\Dias\\slide.bmp"};
  moved.SetPictureIndex(1);
  Folders().Projects = saved;
  EXPECT_TRUE(moved.Shown.Data);
  EXPECT_EQ(moved.Pictures[0], "C:\\Dias\\slide.bmp") << "stored as it was";
}

// A picture of known size keeps its proportions at the element's height;
// bytes the reader does not know stay dark.
TEST(Projector, PictureKeepsItsProportions) {
  TempFolder dir;
  const std::string wide = dir.File("wide.bmp"), junk = dir.File("junk.bmp");
  std::ofstream(wide, std::ios::binary) << "WIDE";
  std::ofstream(junk, std::ios::binary) << "junk";
  // The stub knows only the bytes "WIDE", as a picture 300 by 120, and rejects everything else.
  SetPictureSizeReader([](const std::vector<uint8_t>& bytes) -> std::optional<PictureSize> {
    if (std::string(bytes.begin(), bytes.end()) != "WIDE") return std::nullopt;
    return PictureSize{300, 120};
  });
  TProjektor p;  // 100 x 100
  p.Pictures = {wide, junk};
  p.SetPictureIndex(1);
  EXPECT_TRUE(p.Shown.Data);
  // The height stays at 100 and the width keeps the proportions: 300 × 100 / 120 = 250.
  EXPECT_EQ(p.Width, 250);
  EXPECT_EQ(p.Height, 100);
  p.SetPictureIndex(2);
  EXPECT_FALSE(p.Shown.Data);
  EXPECT_EQ(p.Width, 250) << "a picture that cannot be read leaves the size";
  // The stub is removed so later tests do not use it.
  SetPictureSizeReader(nullptr);
}

// ---- storage ---------------------------------------------------------------------------------

std::vector<uint8_t> Saved(const TFP_Element& e) {
  // Saves into a fresh writer and hands back the bytes written.
  TWriter w;
  e.SaveData(w);
  return w.Take();
}

TEST(ClockElementStorage, ReadAndWrittenBackUnchanged) {
  fp::TCounter co;
  co.CStellen = 20;  // odd but runnable: read as eight cells
  co.Preset = 77;
  TTabelle tab;
  tab.SetKanal(3);
  tab.Headings[2].Set("kW");
  TStopUhr st;
  st.TextColour = Rgb(1, 2, 3);
  TSchaltUhr al;
  al.AlarmTime = 0.75;
  al.Weekday = 9;
  TWochenSchaltuhr wt;
  wt.Tag = -4;
  wt.Entries = {Entry(kFriday, 17, 0, 0, false), Entry(kMonday, 30, 70, 0, true)};  // unsorted, out of range
  TTagesSchaltuhr dt;
  dt.Entries = {Entry(3, 1, 2, 3, true)};
  TProjektor pj;
  pj.Pictures = {"a.bmp", "b.gif"};
  const std::vector<const TFP_Element*> all{&co, &tab, &st, &al, &wt, &dt, &pj};
  // Each element is saved, and a new one of the same class is made through the registry and loaded
  // at version 3. The reader must stop exactly at the end with no warnings, and saving the copy
  // must give the same bytes, odd values included.
  for (const TFP_Element* e : all) {
    SCOPED_TRACE(e->ClassName());
    const std::vector<uint8_t> bytes = Saved(*e);
    auto copy = ElementRegistry::Instance().Create(e->ClassName());
    ASSERT_TRUE(copy);
    TReader r(bytes);
    copy->LoadData(r, 3);
    EXPECT_TRUE(r.AtEnd()) << e->ClassName();
    EXPECT_TRUE(r.Warnings().Empty()) << e->ClassName();
    EXPECT_EQ(Saved(*copy), bytes) << e->ClassName();
  }
  fp::TCounter co2;
  const std::vector<uint8_t> counter = Saved(co);
  TReader r(counter);
  co2.LoadData(r, 3);
  // After reading, the count starts at the preset. Digits() reports 8 while the stored CStellen of
  // 20 is kept.
  EXPECT_EQ(co2.CZaehlerstand, 77) << "the preset is the count after reading";
  EXPECT_EQ(co2.Digits(), 8);
}

TEST(ClockElementStorage, TableChannelCountOutOfRangeIsClampedWithAWarning) {
  // 0 lies below the allowed channel range and 12 above it.
  for (const int16_t stored : {0, 12}) {
    TTabelle t;
    t.SetKanal(2);
    std::vector<uint8_t> bytes = Saved(t);
    // The channel count sits right before the headings, after the base
    // data, the height and two colours.
    const size_t at = bytes.size() - 2 * 5 - 2;
    // Each heading takes five bytes, so for two channels the count starts 12 bytes from the end.
    // Only its low byte is replaced, and the high byte is still 0 from the stored 2.
    bytes[at] = static_cast<uint8_t>(stored);
    // The old headings are dropped and as many headings as the altered count claims are written
    // after it.
    bytes.resize(at + 2);
    for (int i = 0; i < stored; ++i) bytes.insert(bytes.end(), {1, 'H', 0, 0, 0});
    bytes.push_back(0xAB);  // the next record's first byte
    TTabelle copy;
    TReader r(bytes);
    ASSERT_NO_THROW(copy.LoadData(r, 3)) << stored;
    // The count is held to 1..10 and the headings are sized to match, with a warning. The reader
    // still consumes exactly the headings the file holds, which leaves the next byte in place.
    EXPECT_EQ(copy.Kanal, stored == 0 ? 1 : 10);
    EXPECT_EQ(copy.Headings.size(), static_cast<size_t>(copy.Kanal));
    EXPECT_FALSE(r.Warnings().Empty());
    EXPECT_EQ(r.ReadByte(), 0xAB) << "the stream stays in place";
  }
}

}  // namespace
}  // namespace telvarin
