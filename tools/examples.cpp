/*
 * Builds four example circuits in code and keeps the registry of all examples. Each
 * namespace-scope registration object, in this file or another, pushes its example into a
 * function-local static vector while static objects are being initialised. Examples() then returns
 * a copy sorted by file name. Each entry carries either a sheet builder or a project builder, with
 * the other left empty.
 */
#include "tools/examples.h"

#include <algorithm>

#include "core/bt_makro.h"
#include "core/bt_pin.h"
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
    // The supply net turns at column and the ground net at column + 20, so the two nets stay
    // apart. The first gate uses 500 and 520, the second 540 and 560.
    Route(sheet, vcc, 0, g, 0, column);
    Route(sheet, gnd, 0, g, 1, column + 20);
    column += 40;
    y += 200;
  }
  // After five gates, y is 100 + 5 × 200 = 1100, one row below the last gate.
  TIOBauteil* inv = Place(sheet, "TBTInverter", 800, y);
  Route(sheet, vcc, 0, inv, 0, column);
}

void RingOscillator(TPlatine& sheet) { BuildInverterRing(sheet, 3); }

void GateChain(TPlatine& sheet) { BuildGateChain(sheet, 1000, 1, true); }

// A ring oscillator packed into a macro; its signal leaves through a macro
// pin to an inverter outside.
void MacroRing(TPlatine& sheet) {
  TMakro* m = AddMacro(sheet, "RING");
  TPlatine& inner = *m->InnerCircuit();
  std::vector<TIOBauteil*> ring = BuildInverterRing(inner, 3);
  auto* pin = static_cast<TBTPin*>(Place(inner, "TBTPin", 1600, 800));
  pin->Rename("OUT");
  // Drops from the last inverter's output to y 840, then runs to the pin's input.
  Wire(inner, ring[2]->OutputPins[0].Tip, {ring[2]->OutputPins[0].Tip.X, 840});
  Wire(inner, {ring[2]->OutputPins[0].Tip.X, 840}, pin->InputPins[0].Tip);
  inner.TidyAll();
  inner.SelectAll(false);
  TIOBauteil* inv = Place(sheet, "TBTInverter", 800, 300);
  Wire(sheet, m->InputPins[0].Tip, inv->InputPins[0].Tip);
  sheet.SelectAll(false);
}

std::vector<Example>& Registered() {
  // A function-local static exists before the first registration uses it, whichever translation
  // unit's globals are initialised first.
  static std::vector<Example> examples;
  return examples;
}

const RegisterExample regTruthTable{"gate_truth_table.prj", GateTruthTable};
const RegisterExample regRing{"ring_oscillator.prj", RingOscillator};
const RegisterExample regChain{"gate_chain_1000.prj", GateChain};
const RegisterExample regMacro{"macro_ring.prj", MacroRing};

}  // namespace

RegisterExample::RegisterExample(std::string file, std::function<void(TPlatine&)> build) {
  // The project builder stays empty, so callers tell the kinds apart by which function is set.
  Registered().push_back({std::move(file), std::move(build), {}});
}

RegisterExample::RegisterExample(std::string file, std::function<void(Project&)> build) {
  Registered().push_back({std::move(file), {}, std::move(build)});
}

std::vector<Example> Examples() {
  // Sorting a copy leaves the registry in registration order.
  std::vector<Example> all = Registered();
  std::sort(all.begin(), all.end(), [](const Example& a, const Example& b) { return a.File < b.File; });
  return all;
}

}  // namespace telvarin::gen
