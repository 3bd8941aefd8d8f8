// Probe references of the headless runner: "AND1", "CNT4.2",
// "UHR:1/CNT1.2", "G1@TBTTaktgeber" where designators are shared, and
// patterns ("ZDEK1.*").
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
  // A display component (no outputs): what its element shows is printed.
  TBTFront* Display = nullptr;
  Value Cell() const { return Component->OutputValue(Output); }
  bool IsLogic() const { return !Component->OutputIsAnalog(Output); }
};

// A component with a designator, as probes name it.
struct Named {
  TIOBauteil* Component = nullptr;
  std::string Path;  // macro levels, "UHR:1/", Windows-1252 like the model
  std::string Name;  // UTF-8: path, designator and, where shared, "@CLASS"
  bool Shared = false;
};

// Every component with a designator, macro paths included, in drawing order.
// Designators that two components of one sheet share get "@CLASS".
std::vector<Named> NamedComponents(TPlatine& root);

// The probes a reference or pattern names. A reference that names no output
// or more than one component, or a pattern that matches nothing, is a
// CliError listing what the circuit has.
std::vector<Probe> ResolveProbes(TPlatine& root, const std::string& ref);

// The component a reference names (no patterns); output is the ".N" suffix
// or -1 without one. Unknown or shared references are CliErrors.
TIOBauteil* ResolveComponent(TPlatine& root, const std::string& ref, int32_t* output);

// What a probe prints: the value with up to 10 significant digits, or what
// a display's element shows.
std::string ProbeText(const Probe& p);

// Operates an element as the user would: "REF=VALUE". A CliError names
// the reason when REF is unknown, not an operating element, or the value
// is one the element cannot take.
void SetPanelValue(TPlatine& root, const std::string& assignment);

// Every output of every component with a designator, as probes.
std::vector<Probe> AllProbes(TPlatine& root);

// A value as the runner prints it: up to 10 significant digits, C locale.
std::string FormatValue(Value v);

// The REF of one output ("CNT1.2"; "INV1" for a component with one output).
std::string OutputRef(const Named& n, int32_t output);

}  // namespace telvarin::cli
