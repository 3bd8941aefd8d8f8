#include "cli/probes.h"

#include <cstdio>
#include <cstdlib>

#include "core/bt_makro.h"
#include "core/encoding.h"
#include "frontpanel/bt_front.h"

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

TIOBauteil* FindComponent(TPlatine& root, const std::string& ref, int32_t* output) {
  TPlatine* circuit = &root;
  std::string rest = Utf8ToCp1252(ref);  // names in the model are Windows-1252
  // Macro levels: NAME:NUMBER/
  for (size_t slash; (slash = rest.find('/')) != std::string::npos;) {
    const std::string level = rest.substr(0, slash);
    rest = rest.substr(slash + 1);
    const size_t colon = level.rfind(':');
    if (colon == std::string::npos) return nullptr;
    const std::string name = level.substr(0, colon);
    char* end = nullptr;
    const long number = std::strtol(level.c_str() + colon + 1, &end, 10);
    if (*end != '\0' || colon + 1 == level.size()) return nullptr;
    TPlatine* next = nullptr;
    for (const auto& o : circuit->Objects) {
      if (!o->IsMacro) continue;
      const auto& m = static_cast<const TMakro&>(*o);
      if (m.MacroName.str() == name && m.Number == number && m.InnerCircuit()) {
        next = m.InnerCircuit();
        break;
      }
    }
    if (!next) return nullptr;
    circuit = next;
  }
  // DESIGNATOR[.OUTPUT]
  std::string designator = rest;
  *output = -1;
  if (const size_t dot = rest.rfind('.'); dot != std::string::npos) {
    char* end = nullptr;
    const long n = std::strtol(rest.c_str() + dot + 1, &end, 10);
    if (*end != '\0' || dot + 1 == rest.size() || n < 0) return nullptr;
    designator = rest.substr(0, dot);
    *output = static_cast<int32_t>(n);
  }
  for (const auto& o : circuit->Objects) {
    if (!o->HasPins || o->IsMacro) continue;
    auto& p = static_cast<TIOBauteil&>(*o);
    if (p.Designator().empty() || p.Designator() != designator) continue;
    return &p;
  }
  return nullptr;
}

bool ResolveProbe(TPlatine& root, const std::string& ref, Probe& probe) {
  int32_t output = -1;
  TIOBauteil* p = FindComponent(root, ref, &output);
  if (!p) return false;
  // A display component without outputs is probed for what its element shows.
  if (output < 0 && p->OutputCount == 0) {
    auto* front = dynamic_cast<TBTFront*>(p);
    if (!front || !front->FrontElement) return false;
    probe = Probe{ref, p, 0, front};
    return true;
  }
  if (output < 0) output = 0;
  if (output >= p->OutputCount) return false;
  probe = Probe{ref, p, output};
  return true;
}

std::string SetPanelValue(TPlatine& root, const std::string& assignment) {
  const size_t eq = assignment.find('=');
  if (eq == std::string::npos || eq == 0) return "--set needs REF=VALUE, not \"" + assignment + "\"";
  const std::string ref = assignment.substr(0, eq), text = assignment.substr(eq + 1);
  int32_t output = -1;
  TIOBauteil* p = FindComponent(root, ref, &output);
  if (!p || output >= 0) return "--set: no component " + ref + " in this circuit";
  auto* front = dynamic_cast<TBTFront*>(p);
  if (!front || !front->FrontElement || !front->FrontElement->IsOperating())
    return "--set: " + ref + " is not an operating element";
  std::string t = text;
  for (char& c : t)
    if (c == ',') c = '.';
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (t.empty() || *end != '\0') return "--set: " + ref + " needs a number, not \"" + text + "\"";
  if (std::string e = front->OperateElement(v); !e.empty()) return "--set: " + ref + " " + e + ", not " + text;
  return {};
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
