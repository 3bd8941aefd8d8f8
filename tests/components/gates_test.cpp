#include <gtest/gtest.h>

#include "components/gates.h"
#include "tests/support/circuit_fixture.h"

namespace telvarin {
namespace {

using test::CircuitFixture;

struct GateCase {
  const char* Class;
  std::vector<bool> Inputs;
  bool Expected;
};

class GateTruthTable : public ::testing::TestWithParam<GateCase> {};

TEST_P(GateTruthTable, Output) {
  const GateCase& c = GetParam();
  CircuitFixture f;
  auto* src = f.Source(static_cast<int32_t>(c.Inputs.size()));
  TIOBauteil* g = f.Add(c.Class);
  if (g->InputCount != static_cast<int32_t>(c.Inputs.size())) g->SetInputCount(static_cast<int32_t>(c.Inputs.size()));
  for (size_t i = 0; i < c.Inputs.size(); ++i) {
    f.Wire(src, static_cast<int32_t>(i), g, static_cast<int32_t>(i));
    src->SetLogic(static_cast<int32_t>(i), c.Inputs[i]);
  }
  f.Start();
  f.Step();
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
