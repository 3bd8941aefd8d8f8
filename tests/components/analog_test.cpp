/*
 * Checks the analog blocks through a small circuit. The parameterized table gives each block a
 * source with one output per listed input and wires every input except the open ones. It then runs
 * one Start and one Step and compares a single output. Separate tests cover sample-and-hold
 * timing, demultiplexer channel switching, pin labels and widths, the raw storage of the set
 * value, widths kept through a project round trip, the fixed-value dialog's parsing, and
 * registration of every class.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "components/analog.h"
#include "core/extended.h"
#include "core/registry.h"
#include "tests/support/circuit_fixture.h"

namespace telvarin {
namespace {

using test::CircuitFixture;

// A NaN entry in a case's inputs is never wired, so the block sees that pin unconnected.
constexpr Value kOpen = std::numeric_limits<Value>::quiet_NaN();  // input left unconnected
constexpr Value H = kHigh;

struct AnalogCase {
  const char* Name;
  const char* Class;
  std::vector<Value> In;  // logic inputs as 5.0 / 0.0
  int32_t Output;
  Value Expected;
  // Copied only into blocks that are TValueSetting, which are the trigger and the fixed value in
  // the table.
  Value Setting = 0;      // threshold or fixed value
  int32_t Channels = 0;   // multiplexers: width, else 0
};

// Lets gtest name each failing instance by the case's Name instead of dumping the struct.
void PrintTo(const AnalogCase& c, std::ostream* os) { *os << c.Name; }

class AnalogBlocks : public ::testing::TestWithParam<AnalogCase> {};

TEST_P(AnalogBlocks, Output) {
  const AnalogCase& c = GetParam();
  CircuitFixture f;
  const int32_t n = static_cast<int32_t>(c.In.size());
  // The source has at least one output, so the "fixed" case, which has no inputs, still gets a
  // source.
  auto* src = f.Source(std::max(n, 1));
  TIOBauteil* b = f.Add(c.Class);
  // Widths are set before the pin count is checked. For example, mux16 has EN, S0 to S3 and I0 to
  // I15, which is 21 inputs, the same as its table row.
  if (auto* mux = dynamic_cast<TAnalogMuxBase*>(b); mux && c.Channels) mux->SetChannels(c.Channels);
  // Arithmetic blocks take as many inputs as the case lists, so "sub3" computes 10 - 3 - 2 = 5.
  if (auto* arith = dynamic_cast<TArithmeticBlock*>(b)) arith->SetInputCount(n);
  if (auto* v = dynamic_cast<TValueSetting*>(b)) v->Setting = c.Setting;
  // A table row whose input count differs from the block's pins stops here instead of wiring to
  // pins that do not exist.
  ASSERT_EQ(b->InputCount, n) << c.Name;
  for (int32_t i = 0; i < n; ++i) {
    if (std::isnan(c.In[i])) continue;
    src->SetAnalog(i, c.In[i]);
    f.Wire(src, i, b, i);
  }
  f.Start();
  f.Step();
  // In "mux16_I5", S0 and S2 are high and S1 and S3 are low, which selects channel 1 + 4 = 5. I5
  // carries 5.
  EXPECT_EQ(CircuitFixture::Val(b, c.Output), c.Expected) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Analog, AnalogBlocks,
    ::testing::Values(
        AnalogCase{"add", "TBTAdd", {1.5L, 2.25L}, 0, 3.75L}, AnalogCase{"sub3", "TBTSub", {10, 3, 2}, 0, 5},
        AnalogCase{"sub_open", "TBTSub", {10, kOpen, 2}, 0, 8}, AnalogCase{"mul", "TBTMul", {2, -3, 0.5L}, 0, -3},
        AnalogCase{"div", "TBTDiv", {10, 4}, 0, 2.5L}, AnalogCase{"div_zero", "TBTDiv", {10, 0, 5}, 0, 1e12L},
        // whatever the sign of the dividend
        AnalogCase{"div_zero_negative", "TBTDiv", {-10, 0, 5}, 0, 1e12L},
        AnalogCase{"div_zero_late", "TBTDiv", {-10, 4, 0}, 0, 1e12L},
        AnalogCase{"div_zero_open", "TBTDiv", {10, kOpen}, 0, 1e12L},
        AnalogCase{"amp", "TBTVerstaerker", {2, 3, 1}, 0, 7},
        AnalogCase{"amp_gain_open", "TBTVerstaerker", {2, kOpen, 1}, 0, 1},
        AnalogCase{"amp_clamped", "TBTVerstaerker", {1e30L, 1e15L, 0}, 0, 1e20L},
        AnalogCase{"amp_infinite", "TBTVerstaerker", {std::numeric_limits<Value>::infinity(), 0, 1}, 0, 1},
        AnalogCase{"lim_high_A", "TBTLimiter", {H, 12, 10, 0}, 2, 10},
        AnalogCase{"lim_high_ClpH", "TBTLimiter", {H, 12, 10, 0}, 1, H},
        AnalogCase{"lim_high_ClpL", "TBTLimiter", {H, 12, 10, 0}, 0, 0},
        AnalogCase{"lim_en_open", "TBTLimiter", {kOpen, 12, 10, 0}, 2, 10},
        AnalogCase{"lim_off", "TBTLimiter", {0, 12, 10, 0}, 2, 12},
        AnalogCase{"lim_off_flag", "TBTLimiter", {0, 12, 10, 0}, 1, 0},
        AnalogCase{"lim_crossed", "TBTLimiter", {H, 4, 3, 5}, 2, 5},
        AnalogCase{"cmp_less", "TBTAnalogVgl", {1, 1}, 0, 0}, AnalogCase{"cmp_equal", "TBTAnalogVgl", {1, 1}, 1, H},
        AnalogCase{"cmp_greater", "TBTAnalogVgl", {1, 1}, 2, 0},
        AnalogCase{"cmp_a_below", "TBTAnalogVgl", {-1, 1}, 0, H},
        AnalogCase{"trg_at", "TBTTrigger", {2.5L}, 0, 0, 2.5L},
        AnalogCase{"trg_above", "TBTTrigger", {2.6L}, 0, H, 2.5L},
        AnalogCase{"rel_sel", "TBTRelais", {1, 2, H}, 0, 2}, AnalogCase{"rel_unsel", "TBTRelais", {1, 2, 0}, 0, 1},
        AnalogCase{"rel_sel_open", "TBTRelais", {1, 2, kOpen}, 0, 2},
        AnalogCase{"rel2_A1", "TBTRelais_2", {3, H}, 0, 3}, AnalogCase{"rel2_A0", "TBTRelais_2", {3, H}, 1, 0},
        AnalogCase{"rel2_off_A0", "TBTRelais_2", {3, 0}, 1, 3},
        AnalogCase{"fixed", "TBTFest", {}, 0, 1.5L, 1.5L},
        AnalogCase{"mux16_I5", "TBTAnalogMux", {H, H, 0, H, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 0, 5,
                   0, 16},
        AnalogCase{"mux16_off", "TBTAnalogMux", {0, H, 0, H, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 0,
                   0, 0, 16},
        AnalogCase{"mux2_I1", "TBTAnalogMux", {H, H, 7, 8}, 0, 8, 0, 2},
        // demultiplexer, 4 channels: output j is "A" followed by 3 - j
        AnalogCase{"demux_A2", "TBTAnalogDemux", {H, 9, 0, H}, 1, 9, 0, 4},
        AnalogCase{"demux_other", "TBTAnalogDemux", {H, 9, 0, H}, 0, 0, 0, 4},
        AnalogCase{"demux_off", "TBTAnalogDemux", {0, 9, 0, H}, 1, 0, 0, 4}));

// The sample follows the input while Hld is high. With Hld low it keeps 4 even though the input
// moved to 7, and it takes 7 once Hld rises again.
TEST(AnalogBlocks, SampleAndHoldHoldsWhileHldIsLow) {
  CircuitFixture f;
  auto* src = f.Source(2);
  TIOBauteil* sh = f.Add("TBTSample");
  f.Wire(src, 0, sh, 0);
  f.Wire(src, 1, sh, 1);
  src->SetAnalog(0, 4);
  src->SetLogic(1, true);
  f.Start();
  f.Step();
  EXPECT_EQ(CircuitFixture::Val(sh, 0), 4);
  src->SetLogic(1, false);
  src->SetAnalog(0, 7);
  f.Step();
  EXPECT_EQ(CircuitFixture::Val(sh, 0), 4);
  src->SetLogic(1, true);
  f.Step();
  EXPECT_EQ(CircuitFixture::Val(sh, 0), 7);
}

// Switching the channel rewrites every output in the same cycle; with the
// same channel only the selected output follows "IN".
TEST(AnalogBlocks, DemultiplexerSwitchesChannelsInOneCycle) {
  CircuitFixture f;
  // The source's outputs are wired one to one onto the demultiplexer's inputs in this order.
  auto* src = f.Source(5);  // EN, IN, S0, S1, S2
  auto* d = f.AddAs<TBTAnalogDemux>("TBTAnalogDemux");
  ASSERT_EQ(d->Channels(), 8);
  for (int32_t i = 0; i < 5; ++i) f.Wire(src, i, d, i);
  // Bit b of the channel drives S b, so channel 5 sets S0 and S2 high and S1 low.
  auto select = [&](int s) {
    for (int b = 0; b < 3; ++b) src->SetLogic(2 + b, (s >> b) & 1);
  };
  // Channel c sits on output 7 - c: on 8 channels, A7 is output 0.
  auto out = [&](int channel) { return CircuitFixture::Val(d, 7 - channel); };
  src->SetLogic(0, true);
  src->SetAnalog(1, 2.5L);
  select(3);
  f.Start();
  f.Step();
  EXPECT_EQ(out(3), 2.5L);
  select(5);
  src->SetAnalog(1, 6);
  f.Step();
  // The channel left behind drops to 0 in the same step that the new one takes IN.
  EXPECT_EQ(out(3), 0);
  EXPECT_EQ(out(5), 6);
  src->SetAnalog(1, -1);
  f.Step();
  EXPECT_EQ(out(5), -1);
  // EN low clears all eight outputs, whichever channel is selected.
  src->SetLogic(0, false);
  f.Step();
  for (int c = 0; c < 8; ++c) EXPECT_EQ(out(c), 0) << c;
}

TEST(AnalogBlocks, LabelsAndWidths) {
  TBTAnalogMux mux;
  // Eight channels by default: EN, S0 to S2 and I0 to I7 make 12 inputs.
  EXPECT_EQ(mux.InputCount, 12);
  EXPECT_EQ(mux.InputPins[0].Label.str(), "EN");
  EXPECT_EQ(mux.InputPins[3].Label.str(), "S2");
  EXPECT_EQ(mux.InputPins[11].Label.str(), "I7");
  mux.SetChannels(16);
  EXPECT_EQ(mux.InputCount, 21);
  EXPECT_EQ(mux.InputPins[20].Label.str(), "I15");
  TBTAnalogDemux demux;
  demux.SetChannels(2);
  // Two channels need only EN, IN and S0.
  EXPECT_EQ(demux.InputCount, 3);
  EXPECT_EQ(demux.OutputPins[1].Label.str(), "A0");
  EXPECT_EQ(demux.OutputPins[0].Label.str(), "A1");
  TBTLimiter lim;
  EXPECT_EQ(lim.OutputPins[0].Label.str(), "ClpL");
  EXPECT_TRUE(lim.OutputIsAnalog(2));
  EXPECT_FALSE(lim.OutputIsAnalog(0));
}

// The threshold and the fixed value follow the pin record as the 10 raw
// bytes of the 80-bit value, without a tag.
TEST(AnalogBlocks, ValueSettingIsStoredRaw) {
  TBTFest fixed;
  fixed.Setting = 1.5L;
  TWriter w;
  fixed.SaveData(w);
  const std::vector<uint8_t>& b = w.Bytes();
  ASSERT_GE(b.size(), 10u);
  // The value is the last 10 bytes of the saved record, whatever comes before it.
  const std::vector<uint8_t> tail(b.end() - 10, b.end());
  EXPECT_EQ(tail, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F}));

  TBTFest back;
  TReader r(b);
  back.LoadData(r, 3);
  EXPECT_EQ(back.Setting, 1.5L);
  // AtEnd shows that loading consumes exactly the bytes that saving wrote.
  EXPECT_TRUE(r.AtEnd());

  // Cut short: the reader's error, not a read past the end.
  std::vector<uint8_t> cut(b.begin(), b.end() - 3);
  TReader rc(cut);
  TBTFest other;
  EXPECT_THROW(other.LoadData(rc, 3), StreamError);
}

TEST(AnalogBlocks, WidthsComeBackFromTheFileAndOthersGiveTheDefault) {
  CircuitFixture f;
  auto* mux = f.AddAs<TBTAnalogMux>("TBTAnalogMux");
  mux->SetChannels(16);
  auto* add = f.AddAs<TBTAdd>("TBTAdd");
  add->SetInputCount(5);
  // Both the multiplexer's channel count and the adder's input count must come back from the saved
  // bytes.
  auto copy = test::RoundTrip(f.GetProject());
  int found = 0;
  for (auto& o : copy->Root.Objects) {
    if (auto* m = dynamic_cast<TBTAnalogMux*>(o.get())) {
      EXPECT_EQ(m->Channels(), 16);
      ++found;
    }
    if (auto* a = dynamic_cast<TBTAdd*>(o.get())) {
      EXPECT_EQ(a->InputCount, 5);
      ++found;
    }
  }
  EXPECT_EQ(found, 2);

  // A pin record with 13 inputs is no multiplexer width: a new block's 8
  // channels, with a warning.
  TWriter w;
  // A hand-built pin record claiming 13 inputs and 1 output, followed by its booleans. The mux can
  // only have 12 or 21 inputs for 8 or 16 channels, so 13 matches neither.
  w.WriteInteger(kKindComponent);
  w.WriteInteger(0);
  w.WriteInteger(0);
  w.WriteInteger(13);
  w.WriteInteger(1);
  w.WriteBoolean(false);
  for (int i = 0; i < 14; ++i) w.WriteBoolean(false);
  TReader r(w.Bytes());
  TBTAnalogMux held;
  held.LoadData(r, 3);
  // The whole record is still consumed even though its width is rejected.
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(held.Channels(), 8);
  EXPECT_EQ(r.Warnings().List().size(), 1u);
}

struct EntryCase {
  const char* Text;
  Value Stored;
};

class FestwertDialog : public ::testing::TestWithParam<EntryCase> {};

// Comma decimals ("1,5") and a trailing unit ("12V") are accepted. Text with no leading number,
// and empty text, store 0.
TEST_P(FestwertDialog, Ok) { EXPECT_EQ(FestwertDlgOk(GetParam().Text), GetParam().Stored); }

INSTANTIATE_TEST_SUITE_P(Analog, FestwertDialog,
                         ::testing::Values(EntryCase{"1,5", 1.5L}, EntryCase{"-2.5E3", -2500}, EntryCase{"12V", 12},
                                           EntryCase{"abc", 0}, EntryCase{"", 0}));

TEST(AnalogBlocks, EveryClassIsRegistered) {
  for (const char* name : {"TBTAdd", "TBTSub", "TBTMul", "TBTDiv", "TBTVerstaerker", "TBTLimiter", "TBTAnalogVgl",
                           "TBTTrigger", "TBTSample", "TBTRelais", "TBTRelais_2", "TBTFest", "TBTAnalogMux",
                           "TBTAnalogDemux"}) {
    // Each name must create a component whose ClassName gives the same name back, so save and load
    // find the same class.
    auto o = ClassRegistry::Instance().Create(name);
    auto* c = dynamic_cast<TIOBauteil*>(o.get());
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(std::string(c->ClassName()), name);
    EXPECT_NE(c->HelpContext, 1000) << name;
    EXPECT_FALSE(c->DisplayName.empty()) << name;
  }
}

}  // namespace
}  // namespace telvarin
