#include "tools/examples.h"

#include "tools/circuit_gen.h"

namespace telvarin::gen {

namespace {

// Two fixed levels into every gate: each gate shows its truth-table row for
// inputs 1 and 0.
void GateTruthTable(TPlatine& sheet) {
  TIOBauteil* vcc = Place(sheet, "TBTVcc", 200, 200);
  TIOBauteil* gnd = Place(sheet, "TBTMasse", 200, 600);
  const char* gates[] = {"TBTAnd", "TBTNand", "TBTOr", "TBTNor", "TBTExor"};
  int32_t y = 100;
  int32_t column = 500;
  for (const char* cls : gates) {
    TIOBauteil* g = Place(sheet, cls, 800, y);
    Route(sheet, vcc, 0, g, 0, column);
    Route(sheet, gnd, 0, g, 1, column + 20);
    column += 40;
    y += 200;
  }
  TIOBauteil* inv = Place(sheet, "TBTInverter", 800, y);
  Route(sheet, vcc, 0, inv, 0, column);
}

void RingOscillator(TPlatine& sheet) { BuildInverterRing(sheet, 3); }

void GateChain(TPlatine& sheet) { BuildGateChain(sheet, 1000, 1, true); }

}  // namespace

const std::vector<Example>& Examples() {
  static const std::vector<Example> examples = {
      {"gate_truth_table.prj", GateTruthTable},
      {"ring_oscillator.prj", RingOscillator},
      {"gate_chain_1000.prj", GateChain},
  };
  return examples;
}

}  // namespace telvarin::gen
