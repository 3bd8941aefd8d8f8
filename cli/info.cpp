/*
 * Builds the "info" listing of a circuit in two forms, indented text and one-object-per-line JSON.
 * Nets first prepares the circuit's nets, then walks it, macro inner circuits included, recording
 * for each net number the names of the outputs that drive it and of the inputs that read it.
 * Objects and Object turn each listed object into a JSON record and look those names up per pin.
 * Text and Print then render the same records, so both forms always agree on content.
 */
#include "cli/info.h"

#include <map>
#include <nlohmann/json.hpp>

#include "cli/probes.h"
#include "cli/text_form.h"
#include "core/bt_makro.h"
#include "core/encoding.h"
#include "core/text.h"

namespace telvarin::cli {

using Json = nlohmann::ordered_json;

namespace {

bool Listed(const TBauteil& o) {
  // Stub segments are left out of the listing; every other object is listed.
  return !(o.Kind == kKindSegment && static_cast<const TSegment&>(o).IsStub());
}

// A pin with no stub counts as net 0, which Walk never records, so such a pin shows as
// unconnected.
int32_t NetOf(const TPin& pin) { return pin.Stub ? pin.Stub->NetNumber : 0; }

// Display names come from the program's own (UTF-8) texts; a name that is
// not UTF-8 is taken as Windows-1252.
std::string DisplayText(const std::string& s) {
  // Dumping a JSON string throws type_error when its bytes are not valid UTF-8, and that throw
  // decides which conversion is used.
  try {
    (void)Json(s).dump();
    return s;
  } catch (const Json::type_error&) {
    return Cp1252ToUtf8(s);
  }
}

// An input as a reader of a net: its label, or its number where it has none.
std::string InputName(const TIOBauteil& p, int32_t i) {
  const std::string label = Cp1252ToUtf8(p.InputPins[i].Label.str());
  // An unlabelled input 2 reads "in 2".
  return label.empty() ? "in " + std::to_string(i) : label;
}

std::string PinText(const Json& pin, const char* side) {
  const std::string label = pin["label"];
  // Number 3 with label "CLK" on the "out" side gives "out 3 CLK"; with an empty label it gives
  // "out 3".
  return std::string(side) + " " + std::to_string(pin["number"].get<int>()) + (label.empty() ? "" : " " + label);
}

// Who drives and who reads each net, across macro boundaries.
struct Nets {
  std::map<const TIOBauteil*, std::string> Names;
  // These pointers point into All, so All must not grow or be reassigned after the constructor
  // fills it.
  std::map<const TIOBauteil*, const Named*> NamedOf;
  std::map<int32_t, std::vector<std::string>> Drivers, Readers;
  std::vector<Named> All;

  explicit Nets(TPlatine& root) {
    // The nets are prepared before Walk reads any pin's net number.
    root.Prepare();
    All = NamedComponents(root);
    for (const Named& n : All) {
      Names[n.Component] = n.Name;
      NamedOf[n.Component] = &n;
    }
    Walk(root, "");
  }

  std::string OutputName(const TIOBauteil& p, const std::string& name, int32_t j) const {
    // Outputs are numbered only when there are several: with two outputs, "AND1.0" and "AND1.1";
    // with one, just "AND1".
    return p.OutputCount > 1 ? name + "." + std::to_string(j) : name;
  }

  // Objects without pins and macro pins are skipped. A macro records nothing itself, but its inner
  // circuit is walked with the path extended by the macro name, ":", its number and "/", so nested
  // components get prefixed names.
  void Walk(const TPlatine& c, const std::string& path) {
    for (const auto& o : c.Objects) {
      if (!o->HasPins || o->IsMacroPin) continue;
      const auto& p = static_cast<const TIOBauteil&>(*o);
      if (p.IsMacro) {
        const auto& m = static_cast<const TMakro&>(p);
        if (m.InnerCircuit())
          Walk(*m.InnerCircuit(), path + m.MacroName.str() + ":" + std::to_string(m.Number) + "/");
        continue;
      }
      auto it = Names.find(&p);
      // A component that NamedComponents did not name is given the macro path plus its class name,
      // and that name is stored so later lookups find it.
      if (it == Names.end()) it = Names.emplace(&p, Cp1252ToUtf8(path) + p.ClassName()).first;
      for (int32_t j = 0; j < p.OutputCount; ++j)
        if (const int32_t net = NetOf(p.OutputPins[j])) Drivers[net].push_back(OutputName(p, it->second, j));
      for (int32_t i = 0; i < p.InputCount; ++i)
        if (const int32_t net = NetOf(p.InputPins[i]))
          Readers[net].push_back(it->second + " " + InputName(p, i));
    }
  }

  Json List(const std::map<int32_t, std::vector<std::string>>& m, int32_t net) const {
    const auto it = m.find(net);
    // An unknown net gives an empty array, which Text prints as "open" for an input and "nothing"
    // for an output.
    return it == m.end() ? Json::array() : Json(it->second);
  }
};

// Declared ahead because Object recurses through Objects for a macro's inner circuit.
Json Objects(const TPlatine& c, const Nets& nets);

Json Object(const TBauteil& o, const Nets& nets) {
  Json j;
  j["class"] = o.ClassName();
  if (o.HasPins) {
    const auto& p = static_cast<const TIOBauteil&>(o);
    // Macros get no designator; a name from NamedComponents is preferred over the stored
    // designator.
    if (!p.IsMacro && !p.Designator().empty()) {
      const auto n = nets.NamedOf.find(&p);
      j["designator"] = n != nets.NamedOf.end() ? n->second->Name : Cp1252ToUtf8(p.Designator());
    }
    j["number"] = p.Number;
    j["x"] = p.X;
    j["y"] = p.Y;
    j["inputs"] = p.InputCount;
    j["outputs"] = p.OutputCount;
    j["name"] = DisplayText(p.DisplayName);
    if (p.Rotated) j["rotated"] = true;
    if (p.IsMacro) {
      const auto& m = static_cast<const TMakro&>(p);
      j["macro"] = Cp1252ToUtf8(m.MacroName.str());
      j["objects"] = m.InnerCircuit() ? Objects(*m.InnerCircuit(), nets) : Json::array();
      // Macro records end here, with no pin lists or settings; Text and Print recognise them by
      // the "macro" and "objects" keys.
      return j;
    }
    Json ins = Json::array(), outs = Json::array();
    for (int32_t i = 0; i < p.InputCount; ++i) {
      Json pin{{"number", i}, {"label", Cp1252ToUtf8(p.InputPins[i].Label.str())}};
      if (p.InputInverted(i)) pin["inverted"] = true;
      pin["from"] = nets.List(nets.Drivers, NetOf(p.InputPins[i]));
      ins.push_back(pin);
    }
    // This output's own name is removed from its net's drivers below, so shared_with holds only
    // the other drivers. For example, if net 5 is driven by "U1" and "U2", U1's output lists
    // shared_with ["U2"].
    const std::string self = nets.Names.count(&p) ? nets.Names.at(&p) : p.ClassName();
    for (int32_t k = 0; k < p.OutputCount; ++k) {
      Json pin{{"number", k}, {"label", Cp1252ToUtf8(p.OutputPins[k].Label.str())}};
      if (p.OutputInverted(k)) pin["inverted"] = true;
      pin["to"] = nets.List(nets.Readers, NetOf(p.OutputPins[k]));
      Json shared = Json::array();
      for (const auto& d : nets.List(nets.Drivers, NetOf(p.OutputPins[k])))
        if (d != nets.OutputName(p, self, k)) shared.push_back(d);
      if (!shared.empty()) pin["shared_with"] = shared;
      outs.push_back(pin);
    }
    j["input_pins"] = ins;
    j["output_pins"] = outs;
    const Json settings = OwnRecord(o);
    // The settings key appears only when OwnRecord gives something, and Text prints a settings
    // line only then.
    if (!settings.empty()) j["settings"] = settings;
  } else if (o.Kind == kKindSegment) {
    const auto& s = static_cast<const TSegment&>(o);
    j["x1"] = s.X1;
    j["y1"] = s.Y1;
    j["x2"] = s.X2;
    j["y2"] = s.Y2;
  } else if (const auto* t = dynamic_cast<const TText*>(&o)) {
    j["x"] = t->X;
    j["y"] = t->Y;
    j["text"] = Cp1252ToUtf8(t->Text.str());
  }
  return j;
}

Json Objects(const TPlatine& c, const Nets& nets) {
  Json out = Json::array();
  for (const auto& o : c.Objects)
    if (Listed(*o)) out.push_back(Object(*o, nets));
  return out;
}

// A setting as a person reads it: numbers plain, texts quoted.
std::string Setting(const Json& v) {
  // A one-key object tagged ext, raw_ext or single prints as its bare string. Arrays print element
  // by element inside brackets, and anything else prints as its JSON dump, so plain texts stay
  // quoted.
  if (v.is_object() && v.size() == 1 && (v.contains("ext") || v.contains("raw_ext") || v.contains("single")))
    return v.begin().value().get<std::string>();
  if (v.is_array()) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + Setting(v[i]);
    return s + "]";
  }
  return v.dump();
}

std::string Joined(const Json& list, const char* none) {
  // none is the word printed for an empty list.
  if (list.empty()) return none;
  std::string s;
  for (size_t i = 0; i < list.size(); ++i) s += (i ? ", " : "") + list[i].get<std::string>();
  return s;
}

void Text(const Json& objects, int depth, std::string& out) {
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  for (const Json& o : objects) {
    const std::string cls = o["class"];
    // The record's keys decide the line format and match the shapes Object produces: macro,
    // component with pins, segment, text, and anything else as its class alone.
    if (o.contains("macro")) {
      out += indent + cls + " " + o["macro"].get<std::string>() + ":" + std::to_string(o["number"].get<int>()) +
             " at " + std::to_string(o["x"].get<int>()) + "," + std::to_string(o["y"].get<int>()) + " in " +
             std::to_string(o["inputs"].get<int>()) + " out " + std::to_string(o["outputs"].get<int>()) + "\n";
      // Inner objects are indented two spaces more per macro level.
      Text(o["objects"], depth + 1, out);
    } else if (o.contains("input_pins")) {
      out += indent + cls + " " + (o.contains("designator") ? o["designator"].get<std::string>() : "-") + " at " +
             std::to_string(o["x"].get<int>()) + "," + std::to_string(o["y"].get<int>()) + " in " +
             std::to_string(o["inputs"].get<int>()) + " out " + std::to_string(o["outputs"].get<int>()) + " (" +
             o["name"].get<std::string>() + ")" + (o.contains("rotated") ? " rotated" : "") + "\n";
      for (const Json& pin : o["input_pins"])
        out += indent + "  " + PinText(pin, "in") +
               (pin.contains("inverted") ? " inverted" : "") + " <- " + Joined(pin["from"], "open") + "\n";
      for (const Json& pin : o["output_pins"]) {
        out += indent + "  " + PinText(pin, "out") +
               (pin.contains("inverted") ? " inverted" : "") + " -> " + Joined(pin["to"], "nothing");
        if (pin.contains("shared_with")) out += " (net shared with " + Joined(pin["shared_with"], "") + ")";
        out += "\n";
      }
      if (o.contains("settings")) {
        out += indent + "  settings";
        for (const Json& v : o["settings"]) out += " " + Setting(v);
        out += "\n";
      }
    } else if (o.contains("x1")) {
      out += indent + cls + " " + std::to_string(o["x1"].get<int>()) + "," + std::to_string(o["y1"].get<int>()) +
             "-" + std::to_string(o["x2"].get<int>()) + "," + std::to_string(o["y2"].get<int>()) + "\n";
    } else if (o.contains("text")) {
      out += indent + cls + " at " + std::to_string(o["x"].get<int>()) + "," + std::to_string(o["y"].get<int>()) +
             " " + Json(o["text"]).dump() + "\n";
    } else {
      out += indent + cls + "\n";
    }
  }
}

// One object per line; a macro's inner objects on lines of their own.
void Print(const Json& objects, int depth, std::string& out) {
  // Every record is dumped on one line. A macro record is dumped without its objects, and its
  // inner records follow on their own lines, recursively.
  out += "[";
  for (size_t i = 0; i < objects.size(); ++i) {
    out += i ? ",\n" : "\n";
    const Json& o = objects[i];
    if (!o.contains("objects")) {
      out += o.dump();
      continue;
    }
    Json head = o;
    head.erase("objects");
    std::string h = head.dump();
    // The dumped head always ends in '}', because every record has at least "class"; removing that
    // brace lets "objects" be appended before the macro's record is closed.
    h.pop_back();
    out += h + ",\"objects\":";
    Print(o["objects"], depth + 1, out);
    out += "}";
  }
  // An empty list prints as "[]" with no line break.
  out += objects.empty() ? "]" : "\n]";
}

}  // namespace

std::string InfoText(TPlatine& root) {
  const Nets nets(root);
  std::string out;
  Text(Objects(root, nets), 0, out);
  return out;
}

std::string InfoJson(TPlatine& root) {
  const Nets nets(root);
  std::string out;
  Print(Objects(root, nets), 0, out);
  return out + "\n";
}

}  // namespace telvarin::cli
