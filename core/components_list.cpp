/*
 * Counts a circuit's components per palette kind and renders the counts as indented text lines.
 * LoadCatalogue reads each library file named by the library table into a scratch palette and
 * keeps its kinds in table order. AppendList then walks that catalogue, counting the circuit's
 * matching objects for each kind. Afterwards it groups the macros by name, recursing into their
 * inner circuits with three more spaces of indent when detailed macros are asked for.
 */
#include "core/components_list.h"

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/bibo.h"
#include "core/bt_makro.h"
#include "core/encoding.h"
#include "core/language.h"
#include "core/schaltung.h"

namespace telvarin {

namespace {

// Kinds listed once per pin count, with the count's word after the name.
constexpr std::array<const char*, 6> kPerInputCount{"TBTAnd", "TBTNand", "TBTOr", "TBTNor", "TBTExor", "TBTDAC"};
constexpr const char* kPerOutputCount = "TBTADC";
constexpr int32_t kMinPins = 2;
constexpr int32_t kMaxPins = 16;

std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\r') c = ' ';
  return s;
}

// A menu caption's "&&" is a plain "&" in the list.
std::string WithoutMenuAmpersands(std::string s) {
  // Searching again from at + 1 skips the '&' just kept, so "&&&&" becomes "&&" rather than "&".
  for (size_t at = s.find("&&"); at != std::string::npos; at = s.find("&&", at + 1)) s.erase(at, 1);
  return s;
}

struct Kind {
  std::string ClassName;
  std::string Device;  // hardware components: the device class; empty otherwise
  bool Hardware = false;
  std::string Name;    // display name, UTF-8, on one line
};

struct Library {
  std::string Name;
  std::vector<Kind> Kinds;
};

// The kinds of every library of the table whose file can be read, each
// library file once (the table names one file twice) and each kind once.
std::vector<Library> LoadCatalogue(const ComponentsListOptions& options) {
  std::vector<Library> catalogue;
  std::set<std::string> files;
  std::set<std::pair<std::string, std::string>> kinds;
  TBibo palette;
  for (const LibraryEntry& entry : LibraryTable()) {
    // A file already seen is skipped before loading, so a library file named twice is read and
    // headed once.
    if (!files.insert(entry.File).second) continue;
    if (!palette.LoadLibrary(options.LibraryFolder + entry.File)) continue;
    Library library{WithoutMenuAmpersands(entry.Name()), {}};
    for (const auto& item : palette.Items) {
      if (item->IsMacro) continue;  // macros are listed by name below
      Kind k{item->ClassName(), {}, item->IsHardware, OneLine(AsUtf8(item->DisplayName))};
      if (k.Hardware && options.DeviceClass) k.Device = options.DeviceClass(*item);
      // A class and device pair already taken from an earlier library is not added again, so each
      // object is counted under the first library that lists its kind.
      if (kinds.insert({k.ClassName, k.Device}).second) library.Kinds.push_back(std::move(k));
    }
    catalogue.push_back(std::move(library));
  }
  palette.TakeMessages();  // missing libraries are left out without a word
  return catalogue;
}

bool IsKind(const TBauteil& object, const Kind& kind, const ComponentsListOptions& options) {
  if (!object.HasPins || object.IsMacro || kind.ClassName != object.ClassName()) return false;
  // The device decides only when the kind and the object are both hardware and a DeviceClass is
  // given; otherwise the class name alone matches.
  if (!kind.Hardware || !object.IsHardware || !options.DeviceClass) return true;
  return options.DeviceClass(static_cast<const TIOBauteil&>(object)) == kind.Device;
}

void AppendList(std::string& out, const TPlatine& circuit, int indent, const std::vector<Library>& catalogue,
                const ComponentsListOptions& options) {
  const std::string prefix(static_cast<size_t>(std::max(indent, 0)), ' ');
  auto line = [&](int count, const std::string& name) {
    out += prefix + std::to_string(count) + "x " + name + "\n";
  };

  for (const Library& library : catalogue) {
    bool headed = false;
    // The library heading is written lazily before its first line, so a library none of whose
    // kinds occur in the circuit leaves no heading.
    auto headline = [&] {
      if (headed || !options.GroupHeadlines) return;
      headed = true;
      out += "\n" + prefix + "--- " + library.Name + " ---\n";
    };
    for (const Kind& kind : library.Kinds) {
      // Per pin count for the gates and converters, else one total.
      std::array<int, kMaxPins + 1> perPins{};
      int total = 0;
      // Kinds in kPerInputCount are split by InputCount and kPerOutputCount by OutputCount. For
      // example, three TBTAnd objects with 2, 2 and 3 inputs give "2x name, 2 Eingänge" and "1x
      // name, 3 Eingänge".
      const bool byInputs = std::find_if(kPerInputCount.begin(), kPerInputCount.end(), [&](const char* n) {
                              return kind.ClassName == n;
                            }) != kPerInputCount.end();
      const bool byOutputs = kind.ClassName == kPerOutputCount;
      for (const auto& object : circuit.Objects) {
        if (!IsKind(*object, kind, options)) continue;
        ++total;
        const auto& pinned = static_cast<const TIOBauteil&>(*object);
        const int32_t n = byInputs ? pinned.InputCount : pinned.OutputCount;
        if (n >= kMinPins && n <= kMaxPins) ++perPins[n];
      }
      if (total == 0) continue;
      if (!byInputs && !byOutputs) {
        headline();
        line(total, kind.Name);
        continue;
      }
      const char* word = byInputs ? " Eingänge" : " Ausgänge";
      for (int32_t n = kMinPins; n <= kMaxPins; ++n) {
        if (perPins[n] == 0) continue;
        headline();
        line(perPins[n], kind.Name + ", " + std::to_string(n) + word);
      }
    }
  }

  // Macros by name, in the drawing order of the first of each name.
  const size_t beforeMacros = out.size();
  // The macro heading is written first and cut off again at beforeMacros when the circuit holds no
  // macro.
  if (options.GroupHeadlines) out += "\n" + prefix + Tr("--- Makros ---", "--- Macros ---") + "\n";
  bool anyMacro = false;
  std::vector<const TMakro*> macros;
  for (const auto& object : circuit.Objects)
    if (object->IsMacro) macros.push_back(static_cast<const TMakro*>(object.get()));
  std::vector<bool> listed(macros.size(), false);
  // Each unlisted macro counts itself and every later one of the same name, marking them listed.
  // Each name therefore gives one line, at the position of its first occurrence.
  for (size_t i = 0; i < macros.size(); ++i) {
    if (listed[i]) continue;
    int count = 0;
    for (size_t k = i; k < macros.size(); ++k) {
      if (listed[k] || !(macros[k]->MacroName == macros[i]->MacroName)) continue;
      listed[k] = true;
      ++count;
    }
    anyMacro = true;
    line(count, Cp1252ToUtf8(macros[i]->MacroName.str()));
    if (options.DetailedMacros && macros[i]->InnerCircuit()) {
      // The inner list reuses the same catalogue, so the library files are read once per
      // BuildComponentsList call, however deep the nesting.
      AppendList(out, *macros[i]->InnerCircuit(), indent + 3, catalogue, options);
      out += "\n";
    }
  }
  if (!anyMacro) out.resize(beforeMacros);
}

}  // namespace

std::string BuildComponentsList(const TPlatine& circuit, int indent, const ComponentsListOptions& options) {
  const std::vector<Library> catalogue = LoadCatalogue(options);
  std::string out;
  AppendList(out, circuit, indent, catalogue, options);
  return out;
}

}  // namespace telvarin
