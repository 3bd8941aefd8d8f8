// Probe references of the headless runner: "AND1", "CNT4.2", "UHR:1/CNT1.2".
#pragma once

#include <string>
#include <vector>

#include "core/schaltung.h"

namespace telvarin::cli {

struct Probe {
  std::string Ref;
  TIOBauteil* Component = nullptr;
  int32_t Output = 0;
  Value Cell() const { return Component->OutputValue(Output); }
  bool IsLogic() const { return !Component->OutputIsAnalog(Output); }
};

// Resolves a reference; false when the circuit has no such output.
bool ResolveProbe(TPlatine& root, const std::string& ref, Probe& probe);

// Every designator of the circuit, macro paths included, in drawing order.
std::vector<std::string> ListDesignators(const TPlatine& root);

// Every output of every component with a designator, as probes.
std::vector<Probe> AllProbes(TPlatine& root);

// A value as the runner prints it: up to 10 significant digits, C locale.
std::string FormatValue(Value v);

}  // namespace telvarin::cli
