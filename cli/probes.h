// Probe references of the headless runner: "AND1", "CNT4.2", "UHR:1/CNT1.2".
#pragma once

#include <string>
#include <vector>

#include "core/schaltung.h"

namespace telvarin {
class TBTFront;
}

namespace telvarin::cli {

struct Probe {
  std::string Ref;
  TIOBauteil* Component = nullptr;
  int32_t Output = 0;
  // A display component: what its element shows is printed instead.
  TBTFront* Display = nullptr;
  Value Cell() const { return Component->OutputValue(Output); }
  bool IsLogic() const { return !Component->OutputIsAnalog(Output); }
};

// The component a reference names (macro path and designator); output is
// the ".N" suffix or -1 without one.
TIOBauteil* FindComponent(TPlatine& root, const std::string& ref, int32_t* output);

// Resolves a reference; false when the circuit has no such output. A
// display component without outputs resolves to what its element shows.
bool ResolveProbe(TPlatine& root, const std::string& ref, Probe& probe);

// Operates an element as the user would: "REF=VALUE". Empty when done,
// else the reason (an unknown REF, not an operating element, a value the
// element cannot take).
std::string SetPanelValue(TPlatine& root, const std::string& assignment);

// Every designator of the circuit, macro paths included, in drawing order.
std::vector<std::string> ListDesignators(const TPlatine& root);

// Every output of every component with a designator, as probes.
std::vector<Probe> AllProbes(TPlatine& root);

// A value as the runner prints it: up to 10 significant digits, C locale.
std::string FormatValue(Value v);

}  // namespace telvarin::cli
