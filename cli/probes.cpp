#include "cli/probes.h"

#include <cstdio>
#include <cstdlib>

#include "core/bt_makro.h"
#include "core/encoding.h"

namespace telvarin::cli {

namespace {

std::string MacroStep(const TMakro& m) { return m.MacroName.str() + ":" + std::to_string(m.Number) + "/"; }

template <typename F>
void ForEachPinned(const TPlatine& c, const std::string& path, F&& f) {
  for (const auto& o : c.Objects) {
    if (!o->HasPins) continue;
    auto& p = static_cast<TIOBauteil&>(*o);
    if (p.IsMacro) {
      const auto& m = static_cast<const TMakro&>(p);
      if (m.InnerCircuit()) ForEachPinned(*m.InnerCircuit(), path + MacroStep(m), f);
    } else {
      f(p, path);
    }
  }
}

}  // namespace

std::string FormatValue(Value v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10Lg", v);
  return buf;
}

bool ResolveProbe(TPlatine& root, const std::string& ref, Probe& probe) {
  TPlatine* circuit = &root;
  std::string rest = Utf8ToCp1252(ref);  // names in the model are Windows-1252
  // Macro levels: NAME:NUMBER/
  for (size_t slash; (slash = rest.find('/')) != std::string::npos;) {
    const std::string level = rest.substr(0, slash);
    rest = rest.substr(slash + 1);
    const size_t colon = level.rfind(':');
    if (colon == std::string::npos) return false;
    const std::string name = level.substr(0, colon);
    char* end = nullptr;
    const long number = std::strtol(level.c_str() + colon + 1, &end, 10);
    if (*end != '\0' || colon + 1 == level.size()) return false;
    TPlatine* next = nullptr;
    for (const auto& o : circuit->Objects) {
      if (!o->IsMacro) continue;
      const auto& m = static_cast<const TMakro&>(*o);
      if (m.MacroName.str() == name && m.Number == number && m.InnerCircuit()) {
        next = m.InnerCircuit();
        break;
      }
    }
    if (!next) return false;
    circuit = next;
  }
  // DESIGNATOR[.OUTPUT]
  std::string designator = rest;
  int32_t output = 0;
  if (const size_t dot = rest.rfind('.'); dot != std::string::npos) {
    char* end = nullptr;
    const long n = std::strtol(rest.c_str() + dot + 1, &end, 10);
    if (*end != '\0' || dot + 1 == rest.size() || n < 0) return false;
    designator = rest.substr(0, dot);
    output = static_cast<int32_t>(n);
  }
  for (const auto& o : circuit->Objects) {
    if (!o->HasPins || o->IsMacro) continue;
    auto& p = static_cast<TIOBauteil&>(*o);
    if (p.Designator().empty() || p.Designator() != designator) continue;
    if (output >= p.OutputCount) return false;
    probe = Probe{ref, &p, output};
    return true;
  }
  return false;
}

std::vector<std::string> ListDesignators(const TPlatine& root) {
  std::vector<std::string> out;
  ForEachPinned(root, "", [&](const TIOBauteil& p, const std::string& path) {
    if (!p.Designator().empty()) out.push_back(Cp1252ToUtf8(path + p.Designator()));
  });
  return out;
}

std::vector<Probe> AllProbes(TPlatine& root) {
  std::vector<Probe> out;
  ForEachPinned(root, "", [&](TIOBauteil& p, const std::string& path) {
    if (p.Designator().empty()) return;
    for (int32_t j = 0; j < p.OutputCount; ++j) {
      std::string ref = Cp1252ToUtf8(path + p.Designator());
      if (p.OutputCount > 1) ref += "." + std::to_string(j);
      out.push_back(Probe{ref, &p, j});
    }
  });
  return out;
}

}  // namespace telvarin::cli
