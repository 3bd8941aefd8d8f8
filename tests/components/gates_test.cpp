/*
 * Tests the logic gates and bus drivers through CircuitFixture: a test source is wired to the
 * inputs, Start runs before any Step, and one Step is enough for the outputs to follow the inputs.
 * The truth tables, open inputs, fixed levels and bus-driver channel mapping are checked directly.
 * Edits go through a ScriptedHost that is installed as the global dialog host and removed again at
 * the end of each test. A seeded random sweep varies pin inversions, input counts and shared nets,
 * so that every kernel the step loop can choose is compared with a plain rule.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "components/gates.h"
#include "tools/circuit_gen.h"
#include "tests/support/circuit_fixture.h"

namespace telvarin {
namespace {

using test::CircuitFixture;

// Class is the name given to CircuitFixture::Add, the length of Inputs is both the input count and
// the levels applied, and Expected is output 0 after one step.
struct GateCase {
  const char* Class;
  std::vector<bool> Inputs;
  bool Expected;
};

class GateTruthTable : public ::testing::TestWithParam<GateCase> {};

TEST_P(GateTruthTable, Output) {
  const GateCase& c = GetParam();
  CircuitFixture f;
  // One source output per gate input, so that source output i can drive gate input i.
  auto* src = f.Source(static_cast<int32_t>(c.Inputs.size()));
  TIOBauteil* g = f.Add(c.Class);
  // The count is changed only when the class default differs, so the two-input cases run with the
  // gate as created.
  if (g->InputCount != static_cast<int32_t>(c.Inputs.size())) g->SetInputCount(static_cast<int32_t>(c.Inputs.size()));
  for (size_t i = 0; i < c.Inputs.size(); ++i) {
    f.Wire(src, static_cast<int32_t>(i), g, static_cast<int32_t>(i));
    src->SetLogic(static_cast<int32_t>(i), c.Inputs[i]);
  }
  f.Start();
  f.Step();
  // Val returns the analog level of output 0, which is compared with the kHigh and kLow constants
  // rather than with a bool.
  EXPECT_EQ(CircuitFixture::Val(g, 0), c.Expected ? kHigh : kLow);
}

INSTANTIATE_TEST_SUITE_P(
    Gates, GateTruthTable,
    ::testing::Values(GateCase{"TBTAnd", {true, true}, true}, GateCase{"TBTAnd", {true, false}, false},
                      GateCase{"TBTAnd", {false, false}, false}, GateCase{"TBTNand", {true, true}, false},
                      GateCase{"TBTNand", {false, true}, true}, GateCase{"TBTOr", {false, false}, false},
                      GateCase{"TBTOr", {false, true}, true}, GateCase{"TBTNor", {false, false}, true},
                      GateCase{"TBTNor", {true, false}, false}, GateCase{"TBTExor", {true, false}, true},
                      GateCase{"TBTExor", {true, true}, false},
                      // parity, not "exactly one", for more inputs
                      GateCase{"TBTExor", {true, true, true}, true},
                      GateCase{"TBTExor", {true, true, false}, false},
                      GateCase{"TBTAnd", {true, true, true, true, false}, false},
                      GateCase{"TBTOr", {false, false, false, false, false, false, false, false, false, false, false,
                                         false, false, false, false, true},
                               true},
                      GateCase{"TBTInverter", {true}, false}, GateCase{"TBTInverter", {false}, true}));

}  // namespace
}  // namespace telvarin

namespace telvarin {
namespace {

using test::CircuitFixture;

// With nothing wired, every input reads high. AND and OR of two or three highs give 1, NAND and
// NOR give 0, and EXOR gives 1 for three highs and 0 for four, following the parity of the high
// inputs.
TEST(Gates, UnconnectedInputsReadHigh) {
  struct Case {
    const char* Class;
    int32_t Inputs;
    bool Expected;
  } cases[] = {{"TBTAnd", 2, true},  {"TBTNand", 2, false}, {"TBTOr", 3, true},
               {"TBTNor", 4, false}, {"TBTExor", 3, true},  {"TBTExor", 4, false}};
  for (const Case& c : cases) {
    CircuitFixture f;
    TIOBauteil* g = f.Add(c.Class);
    g->SetInputCount(c.Inputs);
    f.Start();
    f.Step();
    EXPECT_EQ(CircuitFixture::High(g, 0), c.Expected) << c.Class << " " << c.Inputs;
  }
}

// Inverting open input 1 turns its high into a low, so the two-input AND sees 1 and 0 and its
// output is low.
TEST(Gates, AnInvertedOpenInputReadsLow) {
  CircuitFixture f;
  TIOBauteil* g = f.Add("TBTAnd");
  g->SetInputInverted(1, true);
  f.Start();
  f.Step();
  EXPECT_FALSE(CircuitFixture::High(g, 0));
}

// There is no Step here, because the fixed sources already hold their levels after Start. High is
// 5.0, and an inverted Vcc output gives 0.0.
TEST(Gates, FixedLevels) {
  CircuitFixture f;
  TIOBauteil* vcc = f.Add("TBTVcc");
  TIOBauteil* vccInv = f.Add("TBTVcc");
  TIOBauteil* gnd = f.Add("TBTMasse");
  vccInv->SetOutputInverted(0, true);
  f.Start();
  EXPECT_EQ(CircuitFixture::Val(vcc, 0), 5.0L);
  EXPECT_EQ(CircuitFixture::Val(vccInv, 0), 0.0L);
  EXPECT_EQ(CircuitFixture::Val(gnd, 0), 0.0L);
}

// The default driver has 9 inputs, D0 to D7 and then EN as input 8, and its outputs are labelled
// in reverse, with D7 on output 0.
TEST(Gates, BusDriverLabelsAndPassThrough) {
  CircuitFixture f;
  auto* bus = f.AddAs<TBTBustreiber>("TBTBustreiber");
  ASSERT_EQ(bus->InputCount, 9);
  EXPECT_EQ(bus->InputPins[0].Label, "D0");
  EXPECT_EQ(bus->InputPins[8].Label, "EN");
  EXPECT_EQ(bus->OutputPins[0].Label, "D7");
  EXPECT_EQ(bus->OutputPins[7].Label, "D0");

  // After SetChannels(4), inputs 0 to 3 are data and input 4 is EN, so the source needs 5 outputs.
  bus->SetChannels(4);
  auto* src = f.Source(5);
  for (int i = 0; i < 5; ++i) f.Wire(src, i, bus, i);
  src->SetLogic(0, true);  // D0
  src->SetLogic(2, true);  // D2
  src->SetLogic(4, true);  // EN
  bus->SetOutputInverted(1, true);
  f.Start();
  f.Step();
  // Output j carries input 3 - j: D0 at output 3, D2 at output 1 (inverted pin)
  EXPECT_EQ(CircuitFixture::Val(bus, 3), 5.0L);
  // Output 2 carries D1, which stays low.
  EXPECT_EQ(CircuitFixture::Val(bus, 2), 0.0L);
  EXPECT_EQ(CircuitFixture::Val(bus, 1), 0.0L);
  src->SetLogic(4, false);  // disabled: every output 0.0 whatever its inversion
  f.Step();
  for (int j = 0; j < 4; ++j) EXPECT_EQ(CircuitFixture::Val(bus, j), 0.0L) << j;
}

// With two channels, input 2 is EN and output 1 carries D0, so both drivers put their D0 on the
// one net read by the OR gate's input 0.
TEST(Gates, TwoBusDriversOnOneNetFollowTheEnabledOne) {
  CircuitFixture f;
  auto* src = f.Source(4);
  auto* a = f.AddAs<TBTBustreiber>("TBTBustreiber");
  auto* b = f.AddAs<TBTBustreiber>("TBTBustreiber");
  a->SetChannels(2);
  b->SetChannels(2);
  f.Wire(src, 0, a, 0);  // a: D0
  f.Wire(src, 1, a, 2);  // a: EN
  f.Wire(src, 2, b, 0);  // b: D0
  f.Wire(src, 3, b, 2);  // b: EN
  TIOBauteil* reader = f.Add("TBTOr");
  f.Wire(a, 1, reader, 0);  // both "D0" outputs on one net
  f.Wire(b, 1, reader, 0);
  src->SetLogic(0, true);   // a would drive 1 but is off
  src->SetLogic(1, false);
  src->SetLogic(2, false);  // b drives 0
  src->SetLogic(3, true);
  f.Start();
  f.Step();
  // Only b is enabled, and it drives 0, so a's D0 of 1 does not reach the net.
  EXPECT_FALSE(reader->GetInput(0));
  src->SetLogic(1, true);  // now a drives 1 and b is off
  src->SetLogic(2, true);
  src->SetLogic(3, false);
  f.Step();
  EXPECT_TRUE(reader->GetInput(0));
  src->SetLogic(0, false);
  f.Step();
  // Once a is enabled alone, the net follows a's D0 both up and down.
  EXPECT_FALSE(reader->GetInput(0));
}

// Every case fits the largest power of two not above the input count minus one. For example, 12
// inputs give 11 and then 8 channels, and 17 inputs give 16.
TEST(Gates, ChannelsFromInputCount) {
  EXPECT_EQ(ChannelsFromInputs(3), 2);
  EXPECT_EQ(ChannelsFromInputs(5), 4);
  EXPECT_EQ(ChannelsFromInputs(17), 16);
  EXPECT_EQ(ChannelsFromInputs(9), 8);
  EXPECT_EQ(ChannelsFromInputs(12), 8);
}

// A dialog host that answers like a user would.
class ScriptedHost : public DialogHost {
 public:
  // This must be set before EditProperties runs. Its return value is the dialog result: true for
  // OK, false for cancel.
  std::function<bool(DialogModel&)> Answer;
  bool Execute(DialogModel& m) override { return Answer(m); }
};

TEST(Gates, InputCountDialog) {
  ScriptedHost host;
  // The host is global and lives on this test's stack, so it is reset to nullptr before the test
  // returns.
  SetDialogHost(&host);
  TBTAnd gate;
  int changed = 0;
  gate.OnChanged = [&](TIOBauteil*) { ++changed; };
  host.Answer = [](DialogModel& m) {
    auto& d = dynamic_cast<InputCountDialog&>(m);
    EXPECT_EQ(d.Inputs, 2);  // preset from the gate
    d.Inputs = 2;
    return true;
  };
  gate.EditProperties();
  // changed counts OnChanged calls, and confirming the count the gate already has does not raise
  // one.
  EXPECT_EQ(changed, 0);  // the same count leaves pins and wires alone
  host.Answer = [](DialogModel& m) {
    dynamic_cast<InputCountDialog&>(m).Inputs = 7;
    return false;  // cancelled
  };
  gate.EditProperties();
  // Cancelling throws away the 7 typed into the dialog.
  EXPECT_EQ(gate.InputCount, 2);
  host.Answer = [](DialogModel& m) {
    dynamic_cast<InputCountDialog&>(m).Inputs = 7;
    return true;
  };
  gate.EditProperties();
  EXPECT_EQ(gate.InputCount, 7);
  SetDialogHost(nullptr);
}

TEST(Gates, ChannelDialogPresetsFromTheInputCount) {
  ScriptedHost host;
  SetDialogHost(&host);
  TBTBustreiber bus;
  bus.SetChannels(16);
  int preset = 0;
  host.Answer = [&](DialogModel& m) {
    auto& d = dynamic_cast<ChannelDialog&>(m);
    preset = d.Channels;
    d.Channels = 4;
    return true;
  };
  // The dialog was preset with 16 channels. Confirming 4 leaves 5 inputs (4 data plus EN) and 4
  // outputs.
  bus.EditProperties();
  EXPECT_EQ(preset, 16);
  EXPECT_EQ(bus.InputCount, 5);
  EXPECT_EQ(bus.OutputCount, 4);
  SetDialogHost(nullptr);
}

}  // namespace
}  // namespace telvarin

namespace telvarin {
namespace {

// The step loop runs a gate through a kernel chosen for its pin flags and
// whether its output shares a net; every combination must compute what the
// plain rules say.
TEST(Gates, EveryKernelVariantFollowsTheRules) {
  struct Kind {
    const char* Class;
    bool (*Rule)(const std::vector<bool>&);
  };
  // Each rule works on the levels the gate sees after its input inversions, so inversion is
  // applied before the rule.
  const Kind kinds[] = {
      {"TBTAnd", [](const std::vector<bool>& v) { return std::all_of(v.begin(), v.end(), [](bool b) { return b; }); }},
      {"TBTNand", [](const std::vector<bool>& v) { return !std::all_of(v.begin(), v.end(), [](bool b) { return b; }); }},
      {"TBTOr", [](const std::vector<bool>& v) { return std::any_of(v.begin(), v.end(), [](bool b) { return b; }); }},
      {"TBTNor", [](const std::vector<bool>& v) { return !std::any_of(v.begin(), v.end(), [](bool b) { return b; }); }},
      {"TBTExor", [](const std::vector<bool>& v) { return std::count(v.begin(), v.end(), true) % 2 == 1; }},
  };
  std::mt19937 rng(11);
  for (const Kind& k : kinds)
    for (int round = 0; round < 40; ++round) {
      // n runs from 2 to 5, and about half the rounds put the output on a shared net.
      const int32_t n = 2 + static_cast<int32_t>(rng() % 4);
      const bool shared = rng() % 2;
      CircuitFixture f;
      // The extra output n is never set, so it is the second driver held at 0 on the shared net.
      auto* src = f.Source(n + 1);
      TIOBauteil* g = f.Add(k.Class);
      g->SetInputCount(n);
      std::vector<bool> invIn(n);
      for (int32_t i = 0; i < n; ++i) {
        f.Wire(src, i, g, i);
        invIn[i] = rng() % 3 == 0;
        g->SetInputInverted(i, invIn[i]);
      }
      const bool invOut = rng() % 2;
      g->SetOutputInverted(0, invOut);
      // A shared output: the gate and a source output held at 0 on one net.
      if (shared) gen::Wire(f.Root(), g->OutputPins[0].Tip, src->OutputPins[n].Tip);
      f.Start();
      for (int step = 0; step < 4; ++step) {
        std::vector<bool> in(n), seen(n);
        for (int32_t i = 0; i < n; ++i) {
          in[i] = rng() % 2;
          src->SetLogic(i, in[i]);
          // seen is the input XOR its inversion flag. For example, a high input with inversion on
          // is seen as low.
          seen[i] = in[i] != invIn[i];
        }
        f.Step();
        // A non-null Group marks the output as part of a shared net, so this checks that the
        // shared-net path was the one exercised.
        ASSERT_EQ(g->Output(0).Group != nullptr, shared);
        // The output inversion flips the rule's result. For example, NAND with seen {1,1} gives
        // false, and with invOut set the output is expected high.
        const bool expected = k.Rule(seen) != invOut;
        ASSERT_EQ(CircuitFixture::High(g, 0), expected) << k.Class << " n=" << n << " round " << round;
      }
    }
}

}  // namespace
}  // namespace telvarin
