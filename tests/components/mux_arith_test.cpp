/*
 * Checks the multiplexer, demultiplexer, decoder, adder, comparator and address decoder classes by
 * building each in a CircuitFixture, driving chosen inputs from a test source and reading outputs
 * by label. Bench does the wiring: source output k feeds the input named by the k-th entry of a
 * Levels list, and later Set calls reuse that mapping. Table suites check outputs after Start and
 * one Step, outputs left by Start alone, outputs that are rewritten only when the selection
 * changes, and which stored pin counts LoadData accepts. The address decoder tests also cover hex
 * bound text, the dialog, the raw byte layout and a project round trip.
 */
#include "components/mux_arith.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/registry.h"
#include "tests/support/circuit_fixture.h"

namespace telvarin {
namespace {

using test::CircuitFixture;
using Levels = std::vector<std::pair<std::string, bool>>;

// Linear search by label. A miss records a non-fatal failure and returns 0, so the test goes on
// but wires or reads pin 0.
int32_t InputIndex(const TIOBauteil* c, const std::string& label) {
  for (int32_t i = 0; i < c->InputCount; ++i)
    if (c->InputPins[i].Label.str() == label) return i;
  ADD_FAILURE() << c->ClassName() << " has no input " << label;
  return 0;
}

// Same search as InputIndex, over the output pins.
int32_t OutputIndex(const TIOBauteil* c, const std::string& label) {
  for (int32_t j = 0; j < c->OutputCount; ++j)
    if (c->OutputPins[j].Label.str() == label) return j;
  ADD_FAILURE() << c->ClassName() << " has no output " << label;
  return 0;
}

// The bits of a number on labelled inputs: Word("A", 4, 5) is A0=1, A1=0,
// A2=1, A3=0.
Levels Word(const char* letter, int bits, unsigned value) {
  Levels l;
  // Bit i of value goes to letter+i, least significant first, and bits at or above `bits` are
  // dropped. For example Word("S", 4, 10) gives S0=0, S1=1, S2=0, S3=1.
  for (int i = 0; i < bits; ++i) l.push_back({letter + std::to_string(i), ((value >> i) & 1) != 0});
  return l;
}

// Appends b after a and keeps the order. Because a is taken by value, neither operand the caller
// passed is changed.
Levels operator+(Levels a, const Levels& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A component with the listed inputs driven from a test source; the rest
// stay open (and so read 1).
struct Bench {
  CircuitFixture f;
  test::TTestSource* src = nullptr;
  TIOBauteil* c = nullptr;
  std::vector<std::string> driven;

  // The source gets one output per listed level, and output k is wired to the input labelled
  // in[k].first. driven keeps those labels at the same indices, so Set can find output k again.
  // Set(in) then puts the initial levels on.
  Bench(const char* cls, const Levels& in) {
    src = f.Source(static_cast<int32_t>(in.size()));
    c = f.Add(cls);
    for (size_t k = 0; k < in.size(); ++k) {
      f.Wire(src, static_cast<int32_t>(k), c, InputIndex(c, in[k].first));
      driven.push_back(in[k].first);
    }
    Set(in);
  }
  // Each level drives every source output whose recorded label matches. A label that was not
  // listed at construction matches nothing and is silently ignored.
  void Set(const Levels& in) {
    for (const auto& [label, high] : in) {
      for (size_t k = 0; k < driven.size(); ++k)
        if (driven[k] == label) src->SetLogic(static_cast<int32_t>(k), high);
    }
  }
  bool Out(const std::string& label) const { return CircuitFixture::High(c, OutputIndex(c, label)); }
};

// ---- combinational outputs ---------------------------------------------------

struct LogicCase {
  // Used as the test-name suffix, so it must be unique and made only of letters, digits and
  // underscores.
  const char* Name;
  const char* Class;
  Levels In;
  // Only these outputs are checked; outputs that are not listed may hold any level.
  Levels Out;
};

// Lets gtest print a case as its name rather than as raw bytes.
void PrintTo(const LogicCase& c, std::ostream* os) { *os << c.Name; }

class CombinationalTable : public ::testing::TestWithParam<LogicCase> {};

// One Step after Start is enough for these combinational classes to settle.
TEST_P(CombinationalTable, Outputs) {
  const LogicCase& c = GetParam();
  Bench b(c.Class, c.In);
  b.f.Start();
  b.f.Step();
  for (const auto& [label, expected] : c.Out) EXPECT_EQ(b.Out(label), expected) << label;
}

// Only Q0 to Q14, so that dmux16_open can add Q15 as high. Open selects read 1, which selects
// channel 15.
const Levels kAllQ16Low = [] {
  Levels l;
  for (int k = 0; k < 15; ++k) l.push_back({"Q" + std::to_string(k), false});
  return l;
}();

// Inputs and outputs can share labels (the comparators' "A<B"), since InputIndex and OutputIndex
// search separate pin lists. Worked sums: 15+1=16 sets only C4; 3+3+1=7 sets C2, S1 and S0;
// 200+100=300=256+44, and 44 is binary 00101100, so C8, S5, S3 and S2 are high; 5+6=11 is binary
// 1011. With open inputs (value 15) the seven-segment outputs stay dark, and 12 lights no BCD
// output. For equal words, the expected outputs make A>B win over A<B, make A=B win over both, and
// give A=B when no cascade input is high.
INSTANTIATE_TEST_SUITE_P(
    MuxArith, CombinationalTable,
    ::testing::Values(
        // multiplexers
        LogicCase{"mux_open_selects_highest", "TBTMUX2", {}, {{"Q", true}, {"/Q", false}}},
        LogicCase{"mux4_selects_d2", "TBTMUX4", {{"S0", false}, {"S1", true}, {"D2", false}}, {{"Q", false}, {"/Q", true}}},
        LogicCase{"mux4_d2_high", "TBTMUX4",
                  {{"S0", false}, {"S1", true}, {"D0", false}, {"D1", false}, {"D2", true}, {"D3", false}},
                  {{"Q", true}}},
        LogicCase{"mux16_selects_d10", "TBTMUX16", Word("S", 4, 10) + Levels{{"D10", false}}, {{"Q", false}}},
        LogicCase{"mux8_disabled", "TBTMUX8", {{"EN", false}}, {{"Q", false}, {"/Q", true}}},
        // demultiplexers
        LogicCase{"dmux4_disabled", "TBTDMUX4", {{"EN", false}},
                  {{"Q0", false}, {"Q1", false}, {"Q2", false}, {"Q3", false}}},
        LogicCase{"dmux4_selects_q2", "TBTDMUX4", {{"EN", true}, {"S0", false}, {"S1", true}},
                  {{"Q0", false}, {"Q1", false}, {"Q2", true}, {"Q3", false}}},
        LogicCase{"dmux2_selects_q0", "TBTDMUX2", {{"S0", false}}, {{"Q0", true}, {"Q1", false}}},
        LogicCase{"dmux16_open", "TBTDMUX16", {}, kAllQ16Low + Levels{{"Q15", true}}},
        // decoders
        LogicCase{"bcd_seven", "TBTBCDDekoder", Word("B", 4, 7),
                  {{"D0", false}, {"D6", false}, {"D7", true}, {"D8", false}, {"D9", false}}},
        LogicCase{"bcd_twelve_dark", "TBTBCDDekoder", Word("B", 4, 12),
                  {{"D0", false}, {"D2", false}, {"D4", false}, {"D8", false}, {"D9", false}}},
        LogicCase{"seg7_two", "TBTSeg7Decoder", Word("S", 4, 2),
                  {{"a", true}, {"b", true}, {"c", false}, {"d", true}, {"e", true}, {"f", false}, {"g", true}}},
        LogicCase{"seg7_nine", "TBTSeg7Decoder", Word("S", 4, 9),
                  {{"a", true}, {"b", true}, {"c", true}, {"d", true}, {"e", false}, {"f", true}, {"g", true}}},
        LogicCase{"seg7_fifteen_dark", "TBTSeg7Decoder", {},
                  {{"a", false}, {"b", false}, {"c", false}, {"d", false}, {"e", false}, {"f", false}, {"g", false}}},
        // adders: the carry is bit w of A + B + C0
        LogicCase{"add4_carry_out", "TBTADD4", Word("A", 4, 15) + Word("B", 4, 1) + Levels{{"C0", false}},
                  {{"C4", true}, {"S0", false}, {"S1", false}, {"S2", false}, {"S3", false}}},
        LogicCase{"add2_carry_in", "TBTADD2", Word("A", 2, 3) + Word("B", 2, 3) + Levels{{"C0", true}},
                  {{"C2", true}, {"S1", true}, {"S0", true}}},
        LogicCase{"add8_300", "TBTADD8", Word("A", 8, 200) + Word("B", 8, 100) + Levels{{"C0", false}},
                  {{"C8", true}, {"S7", false}, {"S6", false}, {"S5", true}, {"S4", false}, {"S3", true},
                   {"S2", true}, {"S1", false}, {"S0", false}}},
        LogicCase{"add4_no_carry", "TBTADD4", Word("A", 4, 5) + Word("B", 4, 6) + Levels{{"C0", false}},
                  {{"C4", false}, {"S3", true}, {"S2", false}, {"S1", true}, {"S0", true}}},
        // comparators: the words decide, then the cascade inputs
        LogicCase{"vgl4_less", "TBTVGL4", Word("A", 4, 3) + Word("B", 4, 9),
                  {{"A<B", true}, {"A>B", false}, {"A=B", false}}},
        LogicCase{"vgl8_greater", "TBTVGL8", Word("A", 8, 200) + Word("B", 8, 100),
                  {{"A<B", false}, {"A>B", true}, {"A=B", false}}},
        LogicCase{"vgl4_cascade_lt", "TBTVGL4",
                  Word("A", 4, 6) + Word("B", 4, 6) + Levels{{"A<B", true}, {"A>B", false}, {"A=B", false}},
                  {{"A<B", true}, {"A>B", false}, {"A=B", false}}},
        LogicCase{"vgl4_cascade_lt_and_gt", "TBTVGL4",
                  Word("A", 4, 6) + Word("B", 4, 6) + Levels{{"A<B", true}, {"A>B", true}, {"A=B", false}},
                  {{"A<B", false}, {"A>B", true}, {"A=B", false}}},
        LogicCase{"vgl4_cascade_eq_wins", "TBTVGL4",
                  Word("A", 4, 6) + Word("B", 4, 6) + Levels{{"A<B", true}, {"A>B", true}, {"A=B", true}},
                  {{"A<B", false}, {"A>B", false}, {"A=B", true}}},
        LogicCase{"vgl8_cascade_none", "TBTVGL8",
                  Word("A", 8, 77) + Word("B", 8, 77) + Levels{{"A<B", false}, {"A>B", false}, {"A=B", false}},
                  {{"A<B", false}, {"A>B", false}, {"A=B", true}}},
        LogicCase{"vgl4_cascade_open", "TBTVGL4", Word("A", 4, 6) + Word("B", 4, 6),
                  {{"A<B", false}, {"A>B", false}, {"A=B", true}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- what the start leaves on the outputs ------------------------------------

struct ResetCase {
  // Registry name of the class under test.
  const char* Class;
  // Expected level of each output before any Step, listed in pin order.
  std::vector<bool> Outputs;  // by index
};

class ResetTable : public ::testing::TestWithParam<ResetCase> {};

// No inputs are wired and no Step runs, so this sees only what Start writes. The count is asserted
// first so the loop below stays within Outputs.
TEST_P(ResetTable, OutputsBeforeFirstStep) {
  CircuitFixture f;
  TIOBauteil* c = f.Add(GetParam().Class);
  f.Start();
  ASSERT_EQ(static_cast<size_t>(c->OutputCount), GetParam().Outputs.size());
  for (int32_t j = 0; j < c->OutputCount; ++j) EXPECT_EQ(CircuitFixture::High(c, j), GetParam().Outputs[j]) << j;
}

INSTANTIATE_TEST_SUITE_P(MuxArith, ResetTable,
                         ::testing::Values(ResetCase{"TBTMUX4", {true, false}},
                                           ResetCase{"TBTDMUX4", {false, false, false, false}},
                                           ResetCase{"TBTBCDDekoder", std::vector<bool>(10, true)},
                                           ResetCase{"TBTSeg7Decoder", std::vector<bool>(7, true)},
                                           ResetCase{"TBTADD2", {false, false, false}},
                                           ResetCase{"TBTVGL4", {false, false, false}}));

// ---- outputs written only when the selection changes -------------------------

struct OnChangeCase {
  // Registry name of the class under test.
  const char* Class;
  // First is the selection applied at construction; Second is the new selection that must cause a
  // rewrite.
  Levels First;
  Levels Second;
  const char* Watched;  // an output that is low in both states
};

void PrintTo(const OnChangeCase& c, std::ostream* os) { *os << c.Class; }

class WritesOnChange : public ::testing::TestWithParam<OnChangeCase> {};

// The Watched output is low after the first selection. It is then forced high on its cell, and
// several Steps with unchanged inputs must leave it high. Moving to the Second selection must
// write every output again, so it returns low. For TBTDMUX4, S=1 and then S=2 both leave Q3 low.
TEST_P(WritesOnChange, LeavesOutputsAloneWhileTheInputHolds) {
  const OnChangeCase& c = GetParam();
  Bench b(c.Class, c.First);
  b.f.Start();
  b.f.Step();
  const int32_t j = OutputIndex(b.c, c.Watched);
  // Something else put 5.0 on the cell (as a second writer on the net would):
  // an unchanged selection must not rewrite it.
  b.c->Output(j).Cell.Set(kHigh);
  b.f.Step(3);
  EXPECT_TRUE(b.Out(c.Watched));
  b.Set(c.Second);
  b.f.Step();
  EXPECT_FALSE(b.Out(c.Watched));
}

// Segment a is off for both digit 1 and digit 4, so only the rewrite can bring it back low.
INSTANTIATE_TEST_SUITE_P(MuxArith, WritesOnChange,
                         ::testing::Values(OnChangeCase{"TBTDMUX4", Word("S", 2, 1), Word("S", 2, 2), "Q3"},
                                           OnChangeCase{"TBTSeg7Decoder", Word("S", 4, 1), Word("S", 4, 4), "a"}));

// S=5 is S0=1, S1=0, S2=1. Turning EN back on must rewrite Q5 even though the selection never
// changed, and Selection() keeps the value 5 throughout.
TEST(DigitalDemux, DisableThenEnableRewrites) {
  Bench b("TBTDMUX8", Levels{{"EN", true}} + Word("S", 3, 5));
  b.f.Start();
  b.f.Step();
  EXPECT_TRUE(b.Out("Q5"));
  b.Set({{"EN", false}});
  b.f.Step();
  EXPECT_FALSE(b.Out("Q5"));
  b.Set({{"EN", true}});
  b.f.Step();
  EXPECT_TRUE(b.Out("Q5"));
  EXPECT_EQ(static_cast<TDigitalDemux*>(b.c)->Selection(), 5);
}

// ---- address decoder ----------------------------------------------------------

TEST(AddressDecoder, HexBoundText) {
  // The cases fix the parsing rules: lowercase digits are accepted, and only the last four digits
  // count ("12345" gives 0x2345). Both "1G" giving 0x10 and "-1" giving 1 fit a non-hex character
  // being counted as the digit 0.
  struct Case {
    const char* Text;
    int32_t Value;
  };
  for (const Case& c : {Case{"0010", 0x10}, Case{"001F", 0x1F}, Case{"001f", 0x1F}, Case{"12345", 0x2345},
                        Case{"xyz", 0}, Case{"", 0}, Case{"1G", 0x10}, Case{"FFFF", 65535}, Case{"-1", 1}})
    EXPECT_EQ(ParseHexBound(c.Text), c.Value) << c.Text;
  // Output is always four uppercase digits, padded with zeros on the left.
  EXPECT_EQ(HexBoundText(0x1F), "001F");
  EXPECT_EQ(HexBoundText(0xABCD), "ABCD");
}

// The bounds are inclusive: with 0x10 to 0x1F, addresses 16 and 31 select while 15 and 32 do not.
// The dialog is filled before the bounds are edited, so its other fields keep the decoder's
// current values when applied.
TEST(AddressDecoder, ChipSelectWithinBounds) {
  for (const auto& [address, cs] : std::vector<std::pair<unsigned, bool>>{
           {15, false}, {16, true}, {20, true}, {31, true}, {32, false}, {255, false}}) {
    // A fresh Bench for each address keeps the cases independent of one another.
    Bench b("TBTAdressdekoder", Word("A", 8, address));
    auto* d = static_cast<TBTAdressdekoder*>(b.c);
    AddressDecoderDialog dlg;
    d->FillDialog(dlg);
    dlg.From = "0010";
    dlg.To = "001F";
    d->ApplyDialog(dlg);
    b.f.Start();
    b.f.Step();
    EXPECT_EQ(b.Out("CS"), cs) << address;
  }
}

// Open inputs read 1, so the address is 0xFF. With the default upper bound of 0 (the dialog test
// shows To as "0000"), that address lies outside the range and output 0 stays low.
TEST(AddressDecoder, NewDecoderWithOpenInputsIsOff) {
  CircuitFixture f;
  TIOBauteil* d = f.Add("TBTAdressdekoder");
  f.Start();
  f.Step();
  EXPECT_FALSE(CircuitFixture::High(d, 0));
}

// FillDialog shows the bounds as hex text and the width as 8. ApplyDialog sets the input count and
// relabels the pins A0 upwards, then parses the bounds through the same rules as ParseHexBound.
TEST(AddressDecoder, DialogSetsWidthAndBounds) {
  TBTAdressdekoder d;
  d.LowerBound = 0x1A;
  AddressDecoderDialog dlg;
  d.FillDialog(dlg);
  EXPECT_EQ(dlg.Inputs, 8);
  EXPECT_EQ(dlg.From, "001A");
  EXPECT_EQ(dlg.To, "0000");
  dlg.Inputs = 4;
  dlg.From = "12345";
  dlg.To = "ff";
  d.ApplyDialog(dlg);
  EXPECT_EQ(d.InputCount, 4);
  EXPECT_EQ(d.InputPins[3].Label.str(), "A3");
  EXPECT_EQ(d.OutputCount, 1);
  EXPECT_EQ(d.LowerBound, 0x2345);
  EXPECT_EQ(d.UpperBound, 0xFF);
  // Widths other than 2, 4 and 16 show as 8.
  d.SetInputCount(5);
  d.FillDialog(dlg);
  EXPECT_EQ(dlg.Inputs, 8);
}

// SaveData writes the two bounds last, as 32-bit little-endian values: 0x10 becomes 10 00 00 00
// and 0x1234 becomes 34 12 00 00. Loading with version 3 must consume the stream exactly, leaving
// nothing unread.
TEST(AddressDecoder, BoundsStoredAsRawBytesAfterThePins) {
  TBTAdressdekoder d;
  d.LowerBound = 0x0010;
  d.UpperBound = 0x1234;
  TWriter w;
  d.SaveData(w);
  const auto& bytes = w.Bytes();
  ASSERT_GE(bytes.size(), 8u);
  const std::vector<uint8_t> tail(bytes.end() - 8, bytes.end());
  EXPECT_EQ(tail, (std::vector<uint8_t>{0x10, 0, 0, 0, 0x34, 0x12, 0, 0}));

  TBTAdressdekoder back;
  TReader r(bytes);
  back.LoadData(r, 3);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(back.LowerBound, 0x10);
  EXPECT_EQ(back.UpperBound, 0x1234);
}

// The decoder is found among the copied root objects by dynamic_cast. If several matched, the last
// one would win, but only one was added.
TEST(AddressDecoder, SurvivesProjectRoundTrip) {
  CircuitFixture f;
  auto* d = static_cast<TBTAdressdekoder*>(f.Add("TBTAdressdekoder"));
  d->SetInputCount(16);
  d->UpperBound = 0xFFFF;
  auto copy = test::RoundTrip(f.GetProject());
  TBTAdressdekoder* back = nullptr;
  for (auto& o : copy->Root.Objects)
    if (auto* a = dynamic_cast<TBTAdressdekoder*>(o.get())) back = a;
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->InputCount, 16);
  EXPECT_EQ(back->UpperBound, 0xFFFF);
}

// ---- stored pin counts the classes cannot run with ---------------------------

struct CountCase {
  // Registry name of the class under test.
  const char* Class;
  // Pin counts written to the stream; Kept says whether LoadData must accept them.
  int32_t Inputs;
  int32_t Outputs;
  bool Kept;  // else the class's counts, with a warning
};

class MuxStoredCounts : public ::testing::TestWithParam<CountCase> {};

// Builds by hand the stream LoadData reads: kind, two zero integers, the input and output counts,
// a boolean, one boolean per pin, then two raw 32-bit values. A warning must appear exactly when
// the stored counts are rejected.
TEST_P(MuxStoredCounts, KeptWhenRunnable) {
  const CountCase& c = GetParam();
  TWriter w;
  w.WriteInteger(kKindComponent);
  w.WriteInteger(0);
  w.WriteInteger(0);
  w.WriteInteger(c.Inputs);
  w.WriteInteger(c.Outputs);
  w.WriteBoolean(false);
  // One boolean per pin, so the stream length follows the stored counts.
  for (int32_t i = 0; i < c.Inputs + c.Outputs; ++i) w.WriteBoolean(false);
  w.WriteInt32Raw(0);  // the address decoder's bounds; ignored by the others
  w.WriteInt32Raw(0);
  auto obj = ClassRegistry::Instance().Create(c.Class);
  auto& part = static_cast<TIOBauteil&>(*obj);
  // The class's own counts are read before loading, to compare against when the stored counts are
  // refused.
  const int32_t classInputs = part.InputCount, classOutputs = part.OutputCount;
  TReader r(w.Bytes());
  obj->LoadData(r, 3);
  EXPECT_EQ(r.Warnings().Empty(), c.Kept);
  EXPECT_EQ(part.InputCount, c.Kept ? c.Inputs : classInputs);
  EXPECT_EQ(part.OutputCount, c.Kept ? c.Outputs : classOutputs);
}

// TBTADD8 keeps 17 inputs (A0 to A7, B0 to B7 and C0) and 9 outputs (S0 to S7 and C8) but refuses
// 9 and 5. The address decoder keeps any input count listed here, from 3 to 40, but refuses a
// second output.
INSTANTIATE_TEST_SUITE_P(MuxArith, MuxStoredCounts,
                         ::testing::Values(CountCase{"TBTMUX4", 7, 2, true}, CountCase{"TBTMUX4", 5, 2, false},
                                           CountCase{"TBTDMUX16", 3, 16, false}, CountCase{"TBTADD8", 17, 9, true},
                                           CountCase{"TBTADD8", 9, 5, false}, CountCase{"TBTVGL8", 11, 3, false},
                                           CountCase{"TBTAdressdekoder", 16, 1, true},
                                           CountCase{"TBTAdressdekoder", 3, 1, true},
                                           CountCase{"TBTAdressdekoder", 17, 1, true},
                                           CountCase{"TBTAdressdekoder", 40, 1, true},
                                           CountCase{"TBTAdressdekoder", 8, 2, false}));

// ---- designators ---------------------------------------------------------------

TEST(MuxArithDesignators, PrefixesAsDrawn) {
  // Apart from the 16-channel multiplexer, which shares "8MUX" with the
  // 8-channel one (as the comparators share theirs), every class has its own.
  const char* classes[] = {"TBTMUX2",  "TBTMUX4",          "TBTMUX8",       "TBTDMUX2",
                           "TBTDMUX4", "TBTDMUX8",         "TBTDMUX16",     "TBTAdressdekoder", "TBTBCDDekoder",
                           "TBTSeg7Decoder", "TBTADD2",    "TBTADD4",       "TBTADD8"};
  // Each prefix must be absent from seen before it is added, so every listed class has a distinct
  // prefix. TBTMUX16 is left out of the list and checked on its own below.
  std::vector<std::string> seen;
  for (const char* cls : classes) {
    auto obj = ClassRegistry::Instance().Create(cls);
    const std::string prefix = static_cast<TIOBauteil&>(*obj).Prefix.str();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), prefix), 0) << cls << " " << prefix;
    seen.push_back(prefix);
  }
  TBTMUX16 m;
  EXPECT_EQ(m.Prefix.str(), "8MUX");
}

}  // namespace
}  // namespace telvarin
