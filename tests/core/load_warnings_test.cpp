// Stored settings an object cannot run with: the object gets runnable values
// and a warning, and the load reads on to the end of the file.
#include <gtest/gtest.h>

#include <functional>

#include "components/clocks.h"
#include "components/flipflops.h"
#include "components/formula.h"
#include "components/mux_arith.h"
#include "components/timed_analog.h"
#include "core/extended.h"
#include "project/project_file.h"
#include "core/registry.h"
#include "core/runner.h"

namespace telvarin {
namespace {

using Bytes = std::vector<uint8_t>;

struct OddCase {
  const char* Name;
  const char* Class;
  int32_t X, Inputs, Outputs;
  std::vector<int32_t> Settings;  // tagged integers after the pin record
  Bytes Raw;                      // raw bytes after them
  const char* Warning;            // part of the expected warning; none: the record is kept
  std::function<void(const TIOBauteil&)> Check;  // the values the object runs with
};

void PrintTo(const OddCase& c, std::ostream* os) { *os << c.Name; }

void WriteObject(TWriter& w, const TIOBauteil& o) {
  w.WriteString(o.ClassName());
  o.SaveData(w);
  w.WriteBoolean(false);
}

// A project file: an AND gate, the odd record, an inverter, then the main
// page and a window record that differs from the defaults.
Bytes OddProject(const OddCase& c, TFrontplatte& panel) {
  TWriter w;
  const Bytes header = FileHeader();
  w.Write(header.data(), header.size());
  w.WriteInteger(3);
  auto before = ClassRegistry::Instance().Create("TBTAnd");
  WriteObject(w, static_cast<TIOBauteil&>(*before));
  w.WriteString(c.Class);
  w.WriteInteger(kKindComponent);
  w.WriteInteger(c.X);
  w.WriteInteger(0);
  w.WriteInteger(c.Inputs);
  w.WriteInteger(c.Outputs);
  w.WriteBoolean(false);
  for (int64_t i = 0; i < int64_t{std::max(c.Inputs, 0)} + std::max(c.Outputs, 0); ++i) w.WriteBoolean(i == 0);
  for (int32_t v : c.Settings) w.WriteInteger(v);
  w.Write(c.Raw.data(), c.Raw.size());
  w.WriteBoolean(false);
  auto after = ClassRegistry::Instance().Create("TBTInverter");
  static_cast<TIOBauteil&>(*after).X = 900;
  WriteObject(w, static_cast<TIOBauteil&>(*after));
  panel.WindowLeft = 123;
  panel.SetTitle("odd");
  panel.MainPage.WritePageData(w);
  panel.WriteWindowRecord(w);
  return w.Take();
}

Bytes Converter(Value lo, Value hi) {
  Bytes b(20);
  const Extended10 a = EncodeExtended(lo), z = EncodeExtended(hi);
  std::copy(a.begin(), a.end(), b.begin());
  std::copy(z.begin(), z.end(), b.begin() + 10);
  return b;
}

Bytes MeanValue(int16_t index) {
  // 0.1 s as the 6-byte real, then the list index.
  return {0x7d, 0xcd, 0xcc, 0xcc, 0xcc, 0x4c, static_cast<uint8_t>(index), static_cast<uint8_t>(index >> 8)};
}

template <typename T>
std::function<void(const TIOBauteil&)> As(std::function<void(const T&)> f) {
  return [f](const TIOBauteil& o) {
    const T* t = dynamic_cast<const T*>(&o);
    ASSERT_NE(t, nullptr);
    f(*t);
  };
}

auto Pins(int32_t in, int32_t out) {
  return [=](const TIOBauteil& o) {
    EXPECT_EQ(o.InputCount, in);
    EXPECT_EQ(o.OutputCount, out);
  };
}

class OddSettings : public ::testing::TestWithParam<OddCase> {};

TEST_P(OddSettings, LoadWholeAndRunnable) {
  const OddCase& c = GetParam();
  TFrontplatte stored;
  const Bytes bytes = OddProject(c, stored);
  Project p;
  ASSERT_NO_THROW(LoadProjectBytes(bytes, p));

  // Every object, the panel and the window record arrived.
  std::vector<TIOBauteil*> pinned;
  for (auto& o : p.Root.Objects)
    if (o->HasPins) pinned.push_back(static_cast<TIOBauteil*>(o.get()));
  ASSERT_EQ(pinned.size(), 3u);
  EXPECT_STREQ(pinned[0]->ClassName(), "TBTAnd");
  EXPECT_STREQ(pinned[1]->ClassName(), c.Class);
  EXPECT_STREQ(pinned[2]->ClassName(), "TBTInverter");
  EXPECT_EQ(p.Panel.WindowLeft, 123);
  EXPECT_EQ(p.Panel.Title(), "odd");

  // One warning, naming the object, or none.
  if (c.Warning) {
    ASSERT_EQ(p.Warnings.size(), 1u);
    EXPECT_EQ(p.Warnings[0].Object, pinned[1]->Designator());
    EXPECT_EQ(p.Warnings[0].ClassName, c.Class);
    EXPECT_NE(p.Warnings[0].Text.find(c.Warning), std::string::npos) << p.Warnings[0].Line();
  } else {
    EXPECT_TRUE(p.Warnings.empty()) << p.Warnings[0].Line();
  }
  c.Check(*pinned[1]);
  if (c.Inputs > 0) {
    EXPECT_TRUE(pinned[1]->InputInverted(0));  // the stored flags apply
  }

  // It runs, and what is written now loads again without a warning and
  // writes the same bytes.
  SimulationRunner runner(p.Root);
  runner.SetTickSource(SimulationRunner::TickSource::EveryKSteps, 1);
  runner.Start();
  runner.Loop(50);
  runner.Stop();
  const Bytes once = SaveProjectBytes(p);
  Project again;
  LoadProjectBytes(once, again);
  EXPECT_TRUE(again.Warnings.empty());
  EXPECT_EQ(SaveProjectBytes(again), once);
}

INSTANTIATE_TEST_SUITE_P(
    Families, OddSettings,
    ::testing::Values(
        // Gates and arithmetic loop over their actual inputs.
        OddCase{"and_1_input", "TBTAnd", 0, 1, 1, {}, {}, nullptr, Pins(1, 1)},
        OddCase{"and_17_inputs", "TBTAnd", 0, 17, 1, {}, {}, nullptr, Pins(17, 1)},
        OddCase{"and_2_outputs", "TBTAnd", 0, 2, 2, {}, {}, "2 \xE2\x86\x92 1", Pins(2, 1)},
        OddCase{"and_negative", "TBTAnd", 0, -1, 1, {}, {}, "-1 \xE2\x86\x92 0", Pins(0, 1)},
        OddCase{"add_17_inputs", "TBTAdd", 0, 17, 1, {}, {}, nullptr, Pins(17, 1)},
        OddCase{"add_no_input", "TBTAdd", 0, 0, 1, {}, {}, "0 \xE2\x86\x92 2", Pins(2, 1)},
        OddCase{"bus_width_7", "TBTBustreiber", 0, 8, 7, {}, {}, "7 \xE2\x86\x92 8", Pins(9, 8)},
        // Fixed-count classes get their counts.
        OddCase{"jk_two_inputs", "TBTJKFF", 0, 2, 2, {}, {}, "2 \xE2\x86\x92 5", Pins(5, 2)},
        OddCase{"counter_narrow", "TBTCNT8", 0, 5, 5, {}, {}, "5 \xE2\x86\x92 9", Pins(5, 9)},
        // Timing: long times are long pulses; what never ends is brought in.
        OddCase{"monoflop_10000", "TBTMonoFlop", 0, 2, 2, {10000}, {}, nullptr,
                As<TBTMonoFlop>([](const TBTMonoFlop& m) { EXPECT_EQ(m.Time, 10000); })},
        OddCase{"monoflop_0", "TBTMonoFlop", 0, 2, 2, {0}, {}, "0 \xE2\x86\x92 1",
                As<TBTMonoFlop>([](const TBTMonoFlop& m) { EXPECT_EQ(m.Time, 1); })},
        OddCase{"onoff_beyond_dialog", "TBTOnOffDelay", 0, 1, 1, {20000, 5}, {}, nullptr,
                As<TBTOnOffDelay>([](const TBTOnOffDelay& d) { EXPECT_EQ(d.OnDelay, 20000); })},
        OddCase{"onoff_negative", "TBTOnOffDelay", 0, 1, 1, {-3, -4}, {}, "-4 \xE2\x86\x92 0",
                As<TBTOnOffDelay>([](const TBTOnOffDelay& d) {
                  EXPECT_EQ(d.OnDelay, 0);
                  EXPECT_EQ(d.OffDelay, 0);
                })},
        OddCase{"delay_line_overruns_ring", "TBTVerzoegerung", 0, 1, 1, {11}, {}, "11 \xE2\x86\x92 10",
                As<TBTVerzoegerung>([](const TBTVerzoegerung& d) { EXPECT_EQ(d.Cycles, 10); })},
        // Multiplexers and decoders.
        OddCase{"address_decoder_17", "TBTAdressdekoder", 0, 17, 1, {}, Bytes(8, 0), nullptr, Pins(17, 1)},
        OddCase{"mux_wrong_width", "TBTMUX4", 0, 5, 2, {}, {}, "5 \xE2\x86\x92 7", Pins(7, 2)},
        // Clocks: a random generator whose outputs do not match its mode.
        OddCase{"random_analog_8_outputs", "TBTRandom", 0, 0, 8, {}, {8, 2, 0, 3, 0xFF, 0}, nullptr, Pins(0, 8)},
        OddCase{"random_40_outputs", "TBTRandom", 0, 0, 40, {}, {9, 2, 0, 3, 0xFF, 0}, "40 \xE2\x86\x92 31", Pins(0, 31)},
        // Formula, converters, mean value, correction table.
        OddCase{"formula_17_inputs", "TBTFormel", 0, 17, 1, {}, {6, 2, 'E', '0'}, "17 \xE2\x86\x92 16", Pins(16, 1)},
        OddCase{"adc_beyond_pins", "TBTADC", 0, 1, 20, {}, Converter(0, 5), "20 \xE2\x86\x92 16", Pins(1, 16)},
        OddCase{"dac_no_input", "TBTDAC", 0, 0, 1, {}, Converter(0, 5), "0 \xE2\x86\x92 2", Pins(2, 1)},
        OddCase{"mean_value_n_0", "TBTMittelwert", 0, 1, 1, {}, [] {
                  Bytes b = MeanValue(0);
                  b.insert(b.end(), {2, 0});  // N = 0
                  return b;
                }(), "0 \xE2\x86\x92 2",
                As<TBTMittelwert>([](const TBTMittelwert& m) { EXPECT_EQ(m.Samples, 2); })},
        OddCase{"mean_value_n_5000", "TBTMittelwert", 0, 1, 1, {}, [] {
                  Bytes b = MeanValue(0);
                  b.insert(b.end(), {3, 0x88, 0x13});  // N = 5000
                  return b;
                }(), nullptr,
                As<TBTMittelwert>([](const TBTMittelwert& m) { EXPECT_EQ(m.Samples, 5000); })},
        OddCase{"correction_one_point", "TBTKorrekturtabelle", 0, 1, 1, {1, 0, 0}, {}, "Standardtabelle",
                As<TBTKorrekturtabelle>([](const TBTKorrekturtabelle& t) {
                  EXPECT_EQ(t.Points(), DefaultCorrectionTable());
                })},
        // Coordinates at the integer limit.
        OddCase{"x_at_int_max", "TBTInverter", INT32_MAX, 1, 1, {}, {}, "X 2147483647",
                [](const TIOBauteil& o) {
                  EXPECT_EQ(o.X, kMaxCoordinate);
                  Rect r;
                  o.GetBounds(r);
                  EXPECT_GT(r.Right, r.Left);
                }},
        OddCase{"x_at_int_min", "TBTInverter", INT32_MIN, 1, 1, {}, {}, "X -2147483648",
                [](const TIOBauteil& o) { EXPECT_EQ(o.X, -kMaxCoordinate); }}),
    [](const auto& info) { return std::string(info.param.Name); });

// Several adjustments of one object share its one warning; objects inside
// macros are named by their path.
TEST(LoadWarnings, OnePerObjectNamedAsDrawn) {
  LoadWarnings w;
  w.Add("outside");
  {
    LoadWarnings::ObjectScope macro(w, "RING:1/", "TMakro");
    {
      LoadWarnings::ObjectScope inner(w, "RING:1/MF1", "TBTMonoFlop");
      EXPECT_EQ(w.Clamped(0, 1, 10, "Zeit"), 1);
      EXPECT_EQ(w.Clamped(5, 1, 10, "Zeit"), 5);
      w.Changed("Eingänge", 3, 2);
    }
  }
  ASSERT_EQ(w.List().size(), 2u);
  EXPECT_EQ(w.List()[0].Line(), "outside");
  EXPECT_EQ(w.List()[1].Line(), "RING:1/MF1 (TBTMonoFlop): Zeit 0 \xE2\x86\x92 1; Eingänge 3 \xE2\x86\x92 2");
}

}  // namespace
}  // namespace telvarin
