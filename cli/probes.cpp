/*
 * Resolves the runner's references to components and outputs of a loaded circuit. NamedComponents
 * names each designated component, including those in macros' inner circuits, by macro path,
 * designator and, where one sheet shares a designator, "@CLASS". ResolveProbes either matches a
 * glob against every output's REF or parses a single reference. SetPanelValue resolves a reference
 * the same way before operating a front-panel element. Faults are CliErrors that list the known
 * names.
 */
#include "cli/probes.h"

#include "frontpanel/bt_front.h"

#include <fnmatch.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "cli/errors.h"
#include "core/bt_makro.h"
#include "core/encoding.h"

namespace telvarin::cli {

namespace {

std::string MacroStep(const TMakro& m) { return m.MacroName.str() + ":" + std::to_string(m.Number) + "/"; }

// Inner sheets are appended where their macro stands, so names keep drawing order. Objects without
// pins, macro pins and empty designators are skipped. seen counts designators of this sheet only,
// so one designator on two sheets is not shared. Naming waits until the whole sheet has been
// counted.
void Collect(TPlatine& c, const std::string& path, std::vector<Named>& out) {
  const size_t first = out.size();
  std::map<std::string, int> seen;
  for (const auto& o : c.Objects) {
    if (!o->HasPins || o->IsMacroPin) continue;
    auto& p = static_cast<TIOBauteil&>(*o);
    if (p.IsMacro) {
      const auto& m = static_cast<const TMakro&>(p);
      if (m.InnerCircuit()) Collect(*m.InnerCircuit(), path + MacroStep(m), out);
      continue;
    }
    if (p.Designator().empty()) continue;
    ++seen[p.Designator()];
    out.push_back(Named{&p, path, "", false});
  }
  for (size_t i = first; i < out.size(); ++i) {
    Named& n = out[i];
    if (n.Path != path) continue;  // an inner sheet's, named there
    n.Shared = seen[n.Component->Designator()] > 1;
    n.Name = Cp1252ToUtf8(path + n.Component->Designator());
    // Only the path and designator go through Cp1252ToUtf8; the class name is appended as it
    // stands.
    if (n.Shared) n.Name += std::string("@") + n.Component->ClassName();
  }
}

bool IsPattern(const std::string& ref) { return ref.find_first_of("*?[") != std::string::npos; }

std::string Known(TPlatine& root) {
  std::string known;
  for (const Named& n : NamedComponents(root)) known += (known.empty() ? "" : " ") + n.Name;
  return known.empty() ? "(none)" : known;
}

[[noreturn]] void Unknown(TPlatine& root, const std::string& ref, const char* what) {
  throw CliError{what + ref + " in this circuit; designators: " + Known(root)};
}

// Splits from the right: the path runs to the last slash, a number after the last dot of the rest
// is the output, and the class follows the first @. "UHR:1/CNT1.2" gives path "UHR:1/", designator
// "CNT1" and output 2. A dot followed by nothing, by more than a number, or by a value above
// 1048576 counts as unknown.
TIOBauteil* Resolve(TPlatine& root, const std::string& ref, int32_t* output, const char* what) {
  // PATH/DESIGNATOR[@CLASS][.OUTPUT], names in the model are Windows-1252.
  const std::string text = Utf8ToCp1252(ref);
  const size_t slash = text.rfind('/');
  const std::string path = slash == std::string::npos ? "" : text.substr(0, slash + 1);
  std::string rest = text.substr(path.size());
  *output = -1;
  if (const size_t dot = rest.rfind('.'); dot != std::string::npos) {
    char* end = nullptr;
    const long n = std::strtol(rest.c_str() + dot + 1, &end, 10);
    if (*end != '\0' || dot + 1 == rest.size() || n < 0 || n > 1 << 20) Unknown(root, ref, what);
    *output = static_cast<int32_t>(n);
    rest.resize(dot);
  }
  std::string designator = rest, cls;
  if (const size_t at = rest.find('@'); at != std::string::npos) {
    designator = rest.substr(0, at);
    cls = rest.substr(at + 1);
  }
  std::vector<Named> candidates;
  for (Named& n : NamedComponents(root))
    if (n.Path == path && n.Component->Designator() == designator && (cls.empty() || cls == n.Component->ClassName()))
      candidates.push_back(n);
  if (candidates.empty()) Unknown(root, ref, what);
  // A designator that two components of one sheet share, given without @CLASS, ends here, and the
  // message lists their full names to pick from.
  if (candidates.size() > 1) {
    std::string list;
    for (const Named& n : candidates) list += (list.empty() ? "" : " ") + n.Name;
    throw CliError{ref + " names " + std::to_string(candidates.size()) +
                   " components; pick one with DESIGNATOR@CLASS: " + list};
  }
  return candidates.front().Component;
}

}  // namespace

std::string FormatValue(Value v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10Lg", v);
  return buf;
}

std::vector<Named> NamedComponents(TPlatine& root) {
  std::vector<Named> out;
  Collect(root, "", out);
  return out;
}

std::string OutputRef(const Named& n, int32_t output) {
  return n.Component->OutputCount > 1 ? n.Name + "." + std::to_string(output) : n.Name;
}

std::vector<Probe> AllProbes(TPlatine& root) {
  std::vector<Probe> out;
  for (const Named& n : NamedComponents(root))
    for (int32_t j = 0; j < n.Component->OutputCount; ++j) out.push_back(Probe{OutputRef(n, j), n.Component, j});
  return out;
}

// fnmatch runs without flags, so '*' also crosses the slashes of macro paths. "ZDEK1.*" matches
// each numbered output of ZDEK1, but not a one-output component, whose REF has no dot.
std::vector<Probe> ResolveProbes(TPlatine& root, const std::string& ref) {
  if (IsPattern(ref)) {
    std::vector<Probe> out;
    for (Probe& p : AllProbes(root))
      if (::fnmatch(ref.c_str(), p.Ref.c_str(), 0) == 0) out.push_back(std::move(p));
    if (out.empty()) throw CliError{"no output matches " + ref + "; designators: " + Known(root)};
    return out;
  }
  int32_t output = -1;
  TIOBauteil* c = ResolveComponent(root, ref, &output);
  // A display component without outputs (and one that shows more than its
  // output) is probed for what its element shows.
  if (output < 0)
    if (auto* front = dynamic_cast<TBTFront*>(c);
        front && front->FrontElement && (c->OutputCount == 0 || front->ProbesElement()))
      return {Probe{ref, c, 0, front}};
  // Without a suffix the first output is probed; a suffix past the last output is reported as
  // unknown.
  if (output < 0) output = 0;
  if (output >= c->OutputCount) Unknown(root, ref, "no output ");
  return {Probe{ref, c, output}};
}

TIOBauteil* ResolveComponent(TPlatine& root, const std::string& ref, int32_t* output) {
  return Resolve(root, ref, output, "no output ");
}

std::string ProbeText(const Probe& p) { return p.Display ? p.Display->ShownValue() : FormatValue(p.Cell()); }

void SetPanelValue(TPlatine& root, const std::string& assignment) {
  const size_t eq = assignment.find('=');
  if (eq == std::string::npos || eq == 0) throw CliError{"--set needs REF=VALUE, not \"" + assignment + "\""};
  const std::string ref = assignment.substr(0, eq), text = assignment.substr(eq + 1);
  int32_t output = -1;
  TIOBauteil* c = Resolve(root, ref, &output, "--set: no component ");
  auto* front = dynamic_cast<TBTFront*>(c);
  if (output >= 0 || !front || !front->FrontElement || !front->FrontElement->IsOperating())
    throw CliError{"--set: " + ref + " is not an operating element"};
  // A comma counts as the decimal point, so "2,5" sets 2.5. strtod must consume the whole text,
  // and any non-empty reply of OperateElement becomes the error.
  std::string t = text;
  for (char& ch : t)
    if (ch == ',') ch = '.';
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (t.empty() || *end != '\0') throw CliError{"--set: " + ref + " needs a number, not \"" + text + "\""};
  if (std::string e = front->OperateElement(v); !e.empty()) throw CliError{"--set: " + ref + " " + e + ", not " + text};
}

}  // namespace telvarin::cli
