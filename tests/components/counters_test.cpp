#include <gtest/gtest.h>

#include "components/counters.h"
#include "project/project_file.h"
#include "core/registry.h"
#include "tests/components/sequence.h"

namespace telvarin {
namespace {

using test::ClassCase;

using test::CircuitFixture;
using test::Join;
using test::Pulses;
using test::SequenceCase;

// Outputs 0..n-1: for a counter /RCO then Q(w-1)..Q0, for the others
// Q(w-1)..Q0, so that an expected word reads as a binary number.
std::vector<int32_t> Outputs(int32_t n) {
  std::vector<int32_t> v;
  for (int32_t j = 0; j < n; ++j) v.push_back(j);
  return v;
}

// Counter inputs: 0 |CK, 1 /RST, 2 U/D, 3 /ENT, 4 /ENP, 5 /LD, 6.. D0..
class CounterSequence : public ::testing::TestWithParam<SequenceCase> {};
TEST_P(CounterSequence, Outputs) { test::RunSequence(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Counters, CounterSequence,
    ::testing::Values(
        // Open inputs: enabled, counting up, but no clock edge ever.
        SequenceCase{"CNT4_Open", "TBTCNT4", {}, Outputs(5), {":0 0000", ":0 0000", ":0 0000"}},
        // A self-looped inverter: a falling edge every other step. The run
        // ends with the clock high; the next one starts with it low: the
        // clock level carries over, so that is a falling edge and counts.
        SequenceCase{"CNT4_InverterClock",
                     "TBTCNT4",
                     {},
                     Outputs(5),
                     {":0 0000", ":0 0001", ":0 0001", ":0 0010", ":0 0010", "R", ":0 0001", ":0 0001", ":0 0010"},
                     nullptr,
                     0},
        // /RCO follows the count one cycle late.
        SequenceCase{"CNT4_UpFrom14",
                     "TBTCNT4",
                     {0},
                     Outputs(5),
                     Join({Pulses(14), {"1:0 1110", "0:0 1111", "0:1 1111", "1:1 1111", "0:1 0000", "0:0 0000"}})},
        SequenceCase{"CNT8_UpWraps",
                     "TBTCNT8",
                     {0},
                     Outputs(9),
                     Join({Pulses(255), {"1:1 11111111", "0:1 00000000", "0:0 00000000"}})},
        SequenceCase{"CNT4D_UpWraps",
                     "TBTCNT4D",
                     {0},
                     Outputs(5),
                     Join({Pulses(9), {"1:1 1001", "0:1 0000", "1:0 0000"}})},
        SequenceCase{"CNT4_DownFrom0", "TBTCNT4", {0, 2}, Outputs(5), {"10:0 0000", "00:1 1111", "10:0 1111", "00:0 1110"}},
        SequenceCase{"CNT8_DownFrom0", "TBTCNT8", {0, 2}, Outputs(9), {"10:0 00000000", "00:1 11111111"}},
        SequenceCase{"CNT16_DownFrom0",
                     "TBTCNT16",
                     {0, 2},
                     Outputs(17),
                     {"10:0 0000000000000000", "00:1 1111111111111111", "10:0 1111111111111111"}},
        SequenceCase{"CNT4D_DownFrom0", "TBTCNT4D", {0, 2}, Outputs(5), {"10:0 0000", "00:1 1001"}},
        // |CK, U/D, /ENT, /ENP: /ENP stops counting but not the carry, /ENT
        // stops both.
        SequenceCase{"CNT4_Enables",
                     "TBTCNT4",
                     {0, 2, 3, 4},
                     Outputs(5),
                     {"1011:0 0000", "0011:1 1111", "1110:0 1111", "0110:1 1111", "1101:1 1111", "0101:0 1111",
                      "1111:0 1111", "0111:1 0000"}},
        // |CK, /RST: the reset needs no clock, and an edge under it is lost.
        SequenceCase{"CNT4_Reset",
                     "TBTCNT4",
                     {0, 1},
                     Outputs(5),
                     Join({Pulses(3, "1"), {"11:0 0011", "10:0 0000", "00:0 0000", "01:0 0000", "11:0 0000", "01:0 0001"}})},
        // |CK, /LD, D0..D3: a decade counter takes 12 and wraps it to 0.
        SequenceCase{"CNTLD_Load12Up",
                     "TBTCNTLD",
                     {0, 5, 6, 7, 8, 9},
                     Outputs(5),
                     {"1 0 0011:0 1100", "1 1 0000:0 1100", "0 1 0000:0 0000"}},
        SequenceCase{"CNTLD_Load12Down",
                     "TBTCNTLD",
                     {0, 2, 5, 6, 7, 8, 9},
                     Outputs(5),
                     {"1 0 0 0011:0 1100", "1 0 1 0000:0 1100", "0 0 1 0000:0 0000"}},
        // /LD low holds the data value through clock edges.
        SequenceCase{"CNTL_LoadHolds",
                     "TBTCNTL",
                     {0, 5, 6, 7, 8, 9},
                     Outputs(5),
                     {"1 0 0101:0 1010", "0 0 0101:0 1010", "1 1 0101:0 1010", "0 1 0101:0 1011"}},
        // /RST, /LD, D0..D3: reset wins over load.
        SequenceCase{"CNTL_ResetWinsOverLoad",
                     "TBTCNTL",
                     {1, 5, 6, 7, 8, 9},
                     Outputs(5),
                     {"0 0 1111:0 0000", "1 0 1111:0 1111", "0 0 1111:1 0000"}},
        SequenceCase{"CNTL8_LoadOrder", "TBTCNTL8", {5, 6, 7, 8, 9, 10, 11, 12, 13}, Outputs(9), {"0 11000000:0 00000011"}},
        SequenceCase{"CNTL16_LoadOrder",
                     "TBTCNTL16",
                     {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21},
                     Outputs(17),
                     {"0 1100000000000000:0 0000000000000011", "0 0000000000000001:0 1000000000000000"}}),
    test::PrintCaseName);

// Register inputs: 0 /RST, 1 clock, 2.. D0..
class RegisterSequence : public ::testing::TestWithParam<SequenceCase> {};
TEST_P(RegisterSequence, Outputs) { test::RunSequence(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Registers, RegisterSequence,
    ::testing::Values(
        // Data of the rising edge, shown at the falling edge; /RST clears the
        // outputs but not the master word.
        SequenceCase{"REG4",
                     "TBTREG4",
                     {0, 1, 2, 3, 4, 5},
                     Outputs(4),
                     {"1 1 1010:0000", "1 1 0110:0000", "1 0 0110:0101", "1 0 1111:0101", "0 0 1111:0000",
                      "0 1 1111:0000", "1 1 0000:0000", "1 0 0000:0101"}},
        SequenceCase{"REG2", "TBTREG2", {0, 1, 2, 3}, Outputs(2), {"1 1 10:00", "1 0 01:01"}},
        SequenceCase{"REG8", "TBTREG8", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, Outputs(8), {"1 1 11000000:00000000", "1 0 00000000:00000011"}},
        SequenceCase{"REG16",
                     "TBTREG16",
                     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
                     Outputs(16),
                     {"1 1 0000000000000001:0000000000000000", "1 0 0000000000000000:1000000000000000"}},
        // A high clock in the first step of a run is no rising edge after a
        // run that ended with it high: nothing is sampled, and the falling
        // edge passes the cleared master word.
        SequenceCase{"REG4_Restart",
                     "TBTREG4",
                     {0, 1, 2, 3, 4, 5},
                     Outputs(4),
                     {"1 1 0000:0000", "R", "1 1 1010:0000", "1 0 1010:0000"}},
        // The latch passes its data in the same cycle while the clock is high.
        SequenceCase{"REG4_T",
                     "TBTREG4_T",
                     {0, 1, 2, 3, 4, 5},
                     Outputs(4),
                     {"1 1 1010:0101", "1 0 0000:0101", "1 1 0011:1100", "0 1 1111:0000", "1 1 1111:1111"}},
        SequenceCase{"REG2_T", "TBTREG2_T", {0, 1, 2, 3}, Outputs(2), {"1 1 01:10"}},
        SequenceCase{"REG8_T", "TBTREG8_T", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, Outputs(8), {"1 1 10000000:00000001"}},
        SequenceCase{"REG16_T",
                     "TBTREG16_T",
                     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
                     Outputs(16),
                     {"1 1 1000000000000000:0000000000000001"}}),
    test::PrintCaseName);

// Shift register inputs: 0 |CK, 1 /RST, 2 L/R, 3 DL, 4 DR, 5 /LD, 6.. D0..
class ShiftSequence : public ::testing::TestWithParam<SequenceCase> {};
TEST_P(ShiftSequence, Outputs) { test::RunSequence(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    ShiftRegisters, ShiftSequence,
    ::testing::Values(
        // |CK, L/R, DL, DR.
        SequenceCase{"SR_TowardsQ3",
                     "TBTSREG",
                     {0, 2, 3, 4},
                     Outputs(4),
                     {"1110:0000", "0110:0001", "1110:0001", "0110:0011", "1110:0011", "0110:0111", "1110:0111",
                      "0110:1111", "1100:1111", "0100:1110"}},
        SequenceCase{"SR_TowardsQ0",
                     "TBTSREG",
                     {0, 2, 3, 4},
                     Outputs(4),
                     {"1001:0000", "0001:1000", "1001:1000", "0001:1100", "1000:1100", "0000:0110", "1000:0110",
                      "0000:0011"}},
        // The serial bit is the one latched in the cycle before the edge.
        SequenceCase{"SR_LatchedBeforeEdge", "TBTSREG", {0, 2, 3, 4}, Outputs(4), {"1110:0000", "0100:0001", "1100:0001", "0110:0010"}},
        // |CK, /RST, L/R, DL: nothing is latched under /RST.
        SequenceCase{"SR_Reset",
                     "TBTSREG",
                     {0, 1, 2, 3},
                     Outputs(4),
                     {"1111:0000", "0111:0001", "1111:0001", "1010:0000", "0110:0001"}},
        SequenceCase{"SR16",
                     "TBTSREG16",
                     {0, 2, 3},
                     Outputs(16),
                     {"111:0000000000000000", "011:0000000000000001", "101:0000000000000001", "001:1000000000000000"}},
        // |CK, /RST, /LD, D0..D3: the load wins over /RST with the word
        // latched before it.
        SequenceCase{"SRL_LoadUnderReset",
                     "TBTSREGL",
                     {0, 1, 5, 6, 7, 8, 9},
                     Outputs(4),
                     {"1 1 1 1010:0000", "1 0 0 0000:0101", "1 0 1 0000:0000"}},
        SequenceCase{"SRL_LoadEveryCycle",
                     "TBTSREGL",
                     {0, 1, 5, 6, 7, 8, 9},
                     Outputs(4),
                     {"1 1 0 0011:1100", "1 1 0 1000:0001", "0 1 0 0100:0001", "0 1 0 0100:0010"}},
        // |CK, /LD, D0..D3: after a run that ended with the clock high, a low
        // clock in the first step is a falling edge, so the parallel word is
        // not latched and the load gives the cleared one; a cycle later it is.
        SequenceCase{"SRL_Restart",
                     "TBTSREGL",
                     {0, 5, 6, 7, 8, 9},
                     Outputs(4),
                     {"1 1 0000:0000", "R", "0 0 1010:0000", "0 0 1010:0101"}},
        SequenceCase{"SRL8_LoadOrder", "TBTSREGL8", {5, 6, 7, 8, 9, 10, 11, 12, 13}, Outputs(8), {"0 11000000:00000011"}},
        SequenceCase{"SRL16_LoadOrder",
                     "TBTSREGL16",
                     {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21},
                     Outputs(16),
                     {"0 0000000000000001:1000000000000000"}}),
    test::PrintCaseName);

// ---- classes and files ---------------------------------------------------------

class CounterClass : public ::testing::TestWithParam<ClassCase> {};

TEST_P(CounterClass, PinsAndNames) {
  test::ExpectClassTexts(GetParam());
}

const ClassCase kClasses[] = {
        ClassCase{"TBTCNT4", "ZBIN", 24000, "|CK /RST U/D /ENT /ENP",
                  "/RCO Q3 Q2 Q1 Q0"},
        ClassCase{"TBTCNT8", "ZBIN", 24000, "|CK /RST U/D /ENT /ENP",
                  "/RCO Q7 Q6 Q5 Q4 Q3 Q2 Q1 Q0"},
        ClassCase{"TBTCNT16", "ZBIN", 24000, "|CK /RST U/D /ENT /ENP",
                  "/RCO Q15 Q14 Q13 Q12 Q11 Q10 Q9 Q8 Q7 Q6 Q5 Q4 Q3 Q2 Q1 Q0"},
        ClassCase{"TBTCNT4D", "ZDEK", 24000, "|CK /RST U/D /ENT /ENP",
                  "/RCO Q3 Q2 Q1 Q0"},
        ClassCase{"TBTCNTLD", "ZDEKL", 24000, "|CK /RST U/D /ENT /ENP /LD D0 D1 D2 D3",
                  "/RCO Q3 Q2 Q1 Q0"},
        ClassCase{"TBTCNTL", "ZBINL", 24000, "|CK /RST U/D /ENT /ENP /LD D0 D1 D2 D3",
                  "/RCO Q3 Q2 Q1 Q0"},
        ClassCase{"TBTCNTL8", "ZBINL", 24000, "|CK /RST U/D /ENT /ENP /LD D0 D1 D2 D3 D4 D5 D6 D7",
                  "/RCO Q7 Q6 Q5 Q4 Q3 Q2 Q1 Q0"},
        ClassCase{"TBTCNTL16", "ZBINL", 24000, "|CK /RST U/D /ENT /ENP /LD D0 D1 D2 D3 D4 D5 D6 D7 D8 D9 D10 D11 D12 D13 D14 D15",
                  "/RCO Q15 Q14 Q13 Q12 Q11 Q10 Q9 Q8 Q7 Q6 Q5 Q4 Q3 Q2 Q1 Q0"},
        ClassCase{"TBTREG2", "2REG", 25000, "/RST |CK D0 D1",
                  "Q1 Q0"},
        ClassCase{"TBTREG4", "4REG", 25000, "/RST |CK D0 D1 D2 D3",
                  "Q3 Q2 Q1 Q0"},
        ClassCase{"TBTREG8", "8REG", 25000, "/RST |CK D0 D1 D2 D3 D4 D5 D6 D7",
                  "Q7 Q6 Q5 Q4 Q3 Q2 Q1 Q0"},
        ClassCase{"TBTREG16", "16REG", 25000, "/RST |CK D0 D1 D2 D3 D4 D5 D6 D7 D8 D9 D10 D11 D12 D13 D14 D15",
                  "Q15 Q14 Q13 Q12 Q11 Q10 Q9 Q8 Q7 Q6 Q5 Q4 Q3 Q2 Q1 Q0"},
        ClassCase{"TBTREG2_T", "2LAT", 25000, "/RST CK D0 D1",
                  "Q1 Q0"},
        ClassCase{"TBTREG4_T", "4LAT", 25000, "/RST CK D0 D1 D2 D3",
                  "Q3 Q2 Q1 Q0"},
        ClassCase{"TBTREG8_T", "8LAT", 25000, "/RST CK D0 D1 D2 D3 D4 D5 D6 D7",
                  "Q7 Q6 Q5 Q4 Q3 Q2 Q1 Q0"},
        ClassCase{"TBTREG16_T", "16LAT", 25000, "/RST CK D0 D1 D2 D3 D4 D5 D6 D7 D8 D9 D10 D11 D12 D13 D14 D15",
                  "Q15 Q14 Q13 Q12 Q11 Q10 Q9 Q8 Q7 Q6 Q5 Q4 Q3 Q2 Q1 Q0"},
        ClassCase{"TBTSREG", "SR-", 26000, "|CK /RST L/R DL DR",
                  "Q3 Q2 Q1 Q0"},
        ClassCase{"TBTSREG8", "SR8-", 26000, "|CK /RST L/R DL DR",
                  "Q7 Q6 Q5 Q4 Q3 Q2 Q1 Q0"},
        ClassCase{"TBTSREG16", "SR16-", 26000, "|CK /RST L/R DL DR",
                  "Q15 Q14 Q13 Q12 Q11 Q10 Q9 Q8 Q7 Q6 Q5 Q4 Q3 Q2 Q1 Q0"},
        ClassCase{"TBTSREGL", "SRL-", 26000, "|CK /RST L/R DL DR /LD D0 D1 D2 D3",
                  "Q3 Q2 Q1 Q0"},
        ClassCase{"TBTSREGL8", "SRL8-", 26000, "|CK /RST L/R DL DR /LD D0 D1 D2 D3 D4 D5 D6 D7",
                  "Q7 Q6 Q5 Q4 Q3 Q2 Q1 Q0"},
        ClassCase{"TBTSREGL16", "SRL16-", 26000, "|CK /RST L/R DL DR /LD D0 D1 D2 D3 D4 D5 D6 D7 D8 D9 D10 D11 D12 D13 D14 D15",
                  "Q15 Q14 Q13 Q12 Q11 Q10 Q9 Q8 Q7 Q6 Q5 Q4 Q3 Q2 Q1 Q0"}
};

INSTANTIATE_TEST_SUITE_P(Classes, CounterClass, ::testing::ValuesIn(kClasses));

// Every class in one file: a record read short or long would derail all
// that follow it.
TEST(CounterFile, EveryClassSurvivesSaveAndLoad) {
  CircuitFixture f;
  std::vector<std::string> names;
  for (const ClassCase& c : kClasses) {
    TIOBauteil* part = f.Add(c.Class);
    part->SetInputInverted(part->InputCount - 1, true);
    names.push_back(c.Class);
  }
  const auto copy = test::RoundTrip(f.GetProject());
  std::vector<std::string> loaded;
  for (const auto& o : copy->Root.Objects) {
    if (!o->HasPins) continue;
    const auto& part = static_cast<const TIOBauteil&>(*o);
    loaded.push_back(part.ClassName());
    EXPECT_TRUE(part.InputInverted(part.InputCount - 1)) << part.ClassName();
  }
  EXPECT_EQ(loaded, names);
}

struct CountCase {
  const char* Class;
  int32_t Inputs, Outputs;
  bool Accepted;
};

class CounterPinCounts : public ::testing::TestWithParam<CountCase> {};

// The widths follow from the class, never from the stored counts: a part
// whose stored counts do not fit its class gets the class's, with a warning,
// and the load goes on.
TEST_P(CounterPinCounts, OnlyTheClassWidth) {
  const CountCase& c = GetParam();
  CircuitFixture f;
  f.Add("TBTCNT4");
  TIOBauteil* part = f.Add(c.Class);
  part->SetInputCount(c.Inputs);  // what a damaged file could hold
  part->SetOutputCount(c.Outputs);
  const std::vector<uint8_t> bytes = SaveProjectBytes(f.GetProject());
  Project project;
  LoadProjectBytes(bytes, project);
  EXPECT_EQ(project.Warnings.size(), c.Accepted ? 0u : 1u);
  std::vector<TIOBauteil*> pinned;
  for (const auto& o : project.Root.Objects)
    if (o->HasPins) pinned.push_back(static_cast<TIOBauteil*>(o.get()));
  ASSERT_EQ(pinned.size(), 2u);
  auto fresh = ClassRegistry::Instance().Create(c.Class);
  EXPECT_EQ(pinned[1]->InputCount, static_cast<TIOBauteil&>(*fresh).InputCount);
  EXPECT_EQ(pinned[1]->OutputCount, static_cast<TIOBauteil&>(*fresh).OutputCount);
}

INSTANTIATE_TEST_SUITE_P(Files, CounterPinCounts,
                         ::testing::Values(CountCase{"TBTCNT8", 5, 9, true}, CountCase{"TBTCNT8", 5, 5, false},
                                           CountCase{"TBTCNTL16", 22, 17, true},
                                           CountCase{"TBTCNTL16", 22, 16, false},
                                           CountCase{"TBTCNTL16", 6, 17, false},
                                           CountCase{"TBTREG2_T", 4, 2, true}, CountCase{"TBTREG2_T", 4, 3, false},
                                           CountCase{"TBTSREG", 5, 4, true}, CountCase{"TBTSREG", 6, 4, false},
                                           CountCase{"TBTSREGL8", 14, 16, false}));

}  // namespace
}  // namespace telvarin
