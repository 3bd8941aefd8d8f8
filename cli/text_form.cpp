/*
 * Converts a project between its binary form and a JSON text with one object per line. Export
 * records what each object, page and the window write through a TWriter journal, lifts the leading
 * fields of each kind into named JSON fields and keeps the rest as a typed value list. Import
 * parses the text under depth and field limits, then writes the same binary record in the same
 * order, filling omitted fields from a freshly created object. It then loads those bytes to check
 * them and saves the loaded project. A load fault is reported at the JSON path whose bytes held
 * the failing offset.
 */
#include "cli/text_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>
#include <nlohmann/json.hpp>

#include "cli/errors.h"
#include "cli/load.h"
#include "core/bt_makro.h"
#include "core/bt_pin.h"
#include "core/encoding.h"
#include "core/registry.h"
#include "core/text.h"

namespace telvarin::cli {

using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kFormat = "telvarin project text 1";

// ---- values: bytes and their JSON form ------------------------------------
//
// integer: a JSON integer; Boolean: true/false; string: a JSON string (as
// bytes when a Windows-1252 text does not survive the trip through UTF-8);
// list: a JSON array; extended: {"ext": "0.05"}, the shortest decimal that
// reads back to the same 80 bits; raw writes: {"int16": n}, {"int32": n},
// {"byte": n}, {"bytes": "hex"}, {"raw_ext": "0.5"} (an 80-bit value
// written as ten raw bytes), {"short": "text", "capacity": c}.

std::string Hex(const uint8_t* p, size_t n) {
  // Two lowercase digits per byte, high nibble first; HexBytes reads them back and also accepts
  // capitals.
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

// A Windows-1252 text stays a readable string only if converting it to UTF-8 and back gives the
// same bytes. Otherwise its raw bytes go out as hex under bytesKey. With a null key the string is
// bare.
Json TextOrBytes(const std::string& cp1252, const char* key, const char* bytesKey) {
  const std::string utf8 = Cp1252ToUtf8(cp1252);
  if (Utf8ToCp1252(utf8) == cp1252) return key ? Json{{key, utf8}} : Json(utf8);
  return Json{{bytesKey, Hex(reinterpret_cast<const uint8_t*>(cp1252.data()), cp1252.size())}};
}

// Tries 1 to 21 significant digits and keeps the first string that encodes back to the very same
// ten bytes, so 0.05 prints as "0.05" rather than its full expansion. Infinities get names; a NaN,
// or a value no tried string reproduces, is kept as the hex of its bytes under ext_bytes.
Json ExtendedJson(const Extended10& b) {
  const Value v = DecodeExtended(b);
  char buf[64];
  if (std::isinf(v)) return Json{{"ext", v < 0 ? "-inf" : "inf"}};
  if (!std::isnan(v))
    for (int digits = 1; digits <= 21; ++digits) {
      std::snprintf(buf, sizeof buf, "%.*Lg", digits, v);
      if (EncodeExtended(std::strtold(buf, nullptr)) == b) return Json{{"ext", buf}};
    }
  return Json{{"ext_bytes", Hex(b.data(), b.size())}};
}

// The same shortest-string search for a four-byte float, up to 9 digits, comparing bit patterns so
// -0 stays "-0"; a pattern no decimal reproduces goes out as hex.
Json SingleJson(const uint8_t* p) {
  float f;
  std::memcpy(&f, p, 4);
  char buf[64];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
    const float back = std::strtof(buf, nullptr);
    if (std::memcmp(&back, &f, 4) == 0) return Json{{"single", buf}};
  }
  return Json{{"bytes_single", Hex(p, 4)}};
}

// The values the journal lists from index i on, up to end; lists nest.
Json Values(const std::vector<uint8_t>& bytes, const std::vector<WrittenValue>& j, size_t& i, size_t end) {
  Json out = Json::array();
  for (; i < end; ++i) {
    const WrittenValue& v = j[i];
    // Each reader sees only the bytes of its own entry, so a read cannot run into the next value.
    TReader r(bytes.data() + v.Begin, v.End - v.Begin);
    const uint8_t* p = bytes.data() + v.Begin;
    switch (v.What) {
      case Written::Integer: out.push_back(r.ReadInteger()); break;
      case Written::Boolean: out.push_back(r.ReadBoolean()); break;
      case Written::String: out.push_back(TextOrBytes(r.ReadString(), nullptr, "string_bytes")); break;
      case Written::Float: out.push_back(ExtendedJson(r.ReadExtendedBytes())); break;
      // p + 1 skips the tag byte ahead of the four float bytes; on import, bytes_single writes
      // Tag::Single before its bytes for the same layout.
      case Written::Single: out.push_back(SingleJson(p + 1)); break;
      case Written::ListBegin: {
        // i is shared with the nested call, which returns with i on the matching ListEnd; this
        // loop's ++i then steps past it.
        ++i;
        out.push_back(Values(bytes, j, i, end));
        break;
      }
      case Written::ListEnd: return out;
      case Written::Raw: {
        // Ten raw bytes are an 80-bit value in nearly every class that writes them.
        Json e;
        if (v.End - v.Begin == 10) {
          Extended10 b;
          std::memcpy(b.data(), p, 10);
          e = ExtendedJson(b);
        }
        // Ten bytes that are no reproducible extended value, and raw writes of any other length,
        // are kept as plain hex.
        if (e.is_object() && e.contains("ext"))
          out.push_back(Json{{"raw_ext", e["ext"]}});
        else
          out.push_back(Json{{"bytes", Hex(p, v.End - v.Begin)}});
        break;
      }
      case Written::Byte: out.push_back(Json{{"byte", p[0]}}); break;
      case Written::Int16Raw: out.push_back(Json{{"int16", r.ReadInt16Raw()}}); break;
      case Written::Int32Raw: out.push_back(Json{{"int32", r.ReadInt32Raw()}}); break;
      case Written::ShortString: {
        Json s = TextOrBytes(r.ReadShortStringRaw(v.Capacity), "short", "short_bytes");
        s["capacity"] = v.Capacity;
        out.push_back(s);
        break;
      }
    }
  }
  return out;
}

// What an object, a page or the window wrote, value by value.
struct Recorded {
  std::vector<uint8_t> Bytes;
  std::vector<WrittenValue> Journal;
  // The journal is attached only while write runs and is detached before the bytes are taken, so
  // each entry's offsets index Bytes.
  template <typename F>
  explicit Recorded(F&& write) {
    TWriter w;
    w.SetJournal(&Journal);
    write(w);
    w.SetJournal(nullptr);
    Bytes = w.Take();
  }
  // Values from entry first to the end; export uses it to skip the entries already shown as named
  // fields.
  Json From(size_t first) const {
    size_t i = first;
    return Values(Bytes, Journal, i, Journal.size());
  }
  // The plain value of entry i (a named field).
  Json Plain(size_t i) const {
    size_t k = i;
    Json v = Values(Bytes, Journal, k, i + 1).at(0);
    // A short string gives its text, and one without a UTF-8 form becomes {"string_bytes": hex} as
    // TextField reads it. Any other one-field object gives its inner value, so {"int16": 12}
    // becomes 12.
    if (v.is_object()) {
      if (v.contains("short")) return v["short"];
      if (v.contains("short_bytes")) return Json{{"string_bytes", v["short_bytes"]}};
      if (v.contains("string_bytes")) return v;
      return v.begin().value();  // {"int16": n} and the like
    }
    return v;
  }
};

// ---- export ------------------------------------------------------------------

Json ExportCircuit(const TPlatine& c);

// Macros are described field by field, with their inner circuit as nested objects and their page
// data as values. Other objects keep their SaveData record, minus the fields the importer can
// name.
Json ExportObject(const TBauteil& o, const CircuitHost& host) {
  Json j;
  j["class"] = o.ClassName();
  size_t own = 1;  // the journal entries of the base records (the kind first)
  if (o.IsMacro) {
    const auto& m = static_cast<const TMakro&>(o);
    const Recorded base([&](TWriter& w) { m.TIOBauteil::SaveData(w); });
    j["x"] = m.X;
    j["y"] = m.Y;
    j["inputs"] = m.InputCount;
    j["outputs"] = m.OutputCount;
    if (m.Rotated) j["rotated"] = true;
    j["macro"] = TextOrBytes(m.MacroName.str(), nullptr, "string_bytes");
    const MacroPage& page = *m.Page;
    j["page"] = Json{{"z", page.ZOrderNo}, {"transparent", page.BisteTransparent}, {"left", page.Left},
                     {"top", page.Top},   {"width", page.Width},                {"height", page.Height},
                     {"panel", page.FrontplattenNR}};
    j["objects"] = ExportCircuit(*m.InnerCircuit());
    const Recorded data([&](TWriter& w) { page.WritePageData(w); });
    j["page_data"] = data.From(0);
  } else {
    const Recorded rec([&](TWriter& w) { o.SaveData(w); });
    if (o.HasPins) {
      const auto& p = static_cast<const TIOBauteil&>(o);
      if (!p.Designator().empty()) j["designator"] = Cp1252ToUtf8(p.Designator());
      j["x"] = p.X;
      j["y"] = p.Y;
      j["inputs"] = p.InputCount;
      j["outputs"] = p.OutputCount;
      if (p.Rotated) j["rotated"] = true;
      // Six entries (kind, x, y, both counts, rotation), then one inversion flag per pin: 3 inputs
      // and 1 output give 10. A macro pin's name takes the next entry.
      own = 6 + static_cast<size_t>(p.InputCount + p.OutputCount);
      Json in = Json::array(), out = Json::array();
      for (int32_t i = 0; i < p.InputCount; ++i)
        if (p.InputInverted(i)) in.push_back(i);
      for (int32_t k = 0; k < p.OutputCount; ++k)
        if (p.OutputInverted(k)) out.push_back(k);
      if (!in.empty()) j["inverted_inputs"] = in;
      if (!out.empty()) j["inverted_outputs"] = out;
      if (o.IsMacroPin) j["pin_name"] = rec.Plain(own++);
    } else if (o.Kind == kKindSegment && dynamic_cast<const TSegment*>(&o)) {
      const char* names[] = {"x1", "y1", "x2", "y2", "dot_start", "dot_end"};
      for (size_t k = 0; k < 6; ++k) {
        // Entries 1 to 6 are the endpoints and the two dot flags; a flag is written only when
        // true, since the importer defaults both to false.
        const Json v = rec.Plain(1 + k);
        if (k < 4 || v == true) j[names[k]] = v;
      }
      own = 7;
    } else if (dynamic_cast<const TText*>(&o)) {
      // The text record holds the font in entries 1 to 4, the position in 5 and 6 and the text in
      // 7, the order Builder::Object writes them back in.
      j["x"] = rec.Plain(5);
      j["y"] = rec.Plain(6);
      j["text"] = rec.Plain(7);
      j["font"] = Json{{"name", rec.Plain(1)}, {"height", rec.Plain(2)}, {"style", rec.Plain(3)}, {"color", rec.Plain(4)}};
      own = 8;
    }
    const Json data = rec.From(own);
    if (!data.empty()) j["data"] = data;
  }
  if (o.HasPins) {
    const Recorded element([&](TWriter& w) {
      const_cast<CircuitHost&>(host).WriteElementPart(static_cast<const TIOBauteil&>(o), w);
    });
    const Json e = element.From(0);
    // The element part is dropped when it is the single false that the importer writes for a
    // missing "element".
    if (e != Json::array({false})) j["element"] = e;
  }
  return j;
}

Json ExportCircuit(const TPlatine& c) {
  Json objects = Json::array();
  for (const auto& o : c.Objects) {
    if (o->Kind == kKindSegment && static_cast<const TSegment&>(*o).IsStub()) continue;
    objects.push_back(ExportObject(*o, c.Host()));
  }
  return objects;
}

// One object per line, the inner objects of macros on lines of their own:
// a change shows as the lines of the objects it touched.
void Print(const Json& j, int indent, std::string& out) {
  const std::string pad(static_cast<size_t>(indent), ' ');
  // Arrays of objects with a "class" break into one line per object, indented two more spaces per
  // macro level. An object holding "objects" stays on its line but recurses, so its inner list
  // breaks too. Anything else is dumped compact, without ASCII escaping and throwing on invalid
  // UTF-8.
  if (j.is_array() && !j.empty() && j.front().is_object() && j.front().contains("class")) {
    out += "[\n";
    for (size_t i = 0; i < j.size(); ++i) {
      out += pad + "  ";
      Print(j[i], indent + 2, out);
      out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += pad + "]";
    return;
  }
  if (j.is_object() && j.contains("objects")) {
    out += "{";
    bool first = true;
    // Json is ordered_json, so fields print in the order the exporter set them.
    for (const auto& [k, v] : j.items()) {
      out += first ? "" : ", ";
      first = false;
      out += Json(k).dump() + ": ";
      Print(v, indent, out);
    }
    out += "}";
    return;
  }
  out += j.dump(-1, ' ', false, Json::error_handler_t::strict);
}

}  // namespace

// The object's "data" list, with a macro pin's name put back in front, where it was written; a
// macro gives an empty list. The element part is not included.
nlohmann::ordered_json OwnRecord(const TBauteil& object) {
  if (object.IsMacro) return Json::array();
  Json j = ExportObject(object, DefaultCircuitHost());
  Json data = j.contains("data") ? j["data"] : Json::array();
  if (j.contains("pin_name")) data.insert(data.begin(), j["pin_name"]);
  return data;
}

// The top fields go one per line in the order format, objects, panel_page, panel_window, each
// printed through Print, so the circuit's objects sit on lines indented by four spaces.
std::string ExportText(const Project& project) {
  Json top;
  top["format"] = kFormat;
  top["objects"] = ExportCircuit(project.Root);
  const Recorded page([&](TWriter& w) { project.Panel.MainPage.WritePageData(w); });
  top["panel_page"] = page.From(0);
  const Recorded window([&](TWriter& w) { project.Panel.WriteWindowRecord(w); });
  top["panel_window"] = window.From(0);
  std::string out = "{\n";
  bool first = true;
  for (const auto& [k, v] : top.items()) {
    out += first ? "" : ",\n";
    first = false;
    out += "  " + Json(k).dump() + ": ";
    Print(v, 2, out);
  }
  return out + "\n}\n";
}

// ---- import ------------------------------------------------------------------

namespace {

// A text nests a few JSON levels for each macro level (macros nest at most
// kMaxMacroDepth deep) and a few for a value list; far deeper is no text of
// a project, and reading it must not walk it recursively.
constexpr size_t kMaxJsonDepth = 512;

// An object of the text form has a handful of fields. Ordered objects find a
// field by a linear search, so an object of a million fields would take
// hours to read.
constexpr size_t kMaxFields = 64;

// All the pins a text may describe. Pin counts left out of a text cost it
// nothing, so without a limit a few bytes of text would ask for gigabytes.
constexpr size_t kMaxPins = 1 << 20;

// JSON paths as a tree of segments: a value names its parent, and the text
// of a path is made only when a fault is reported (copying whole paths at
// every level would cost the square of the depth). A field's name is a
// field name of this form or a key of the JSON being read, which outlives
// the tree.
class Paths {
 public:
  using Id = uint32_t;  // 0 is the top
  // Node 0 is the top and its own parent, which ends Text's walk. Ids index nodes_, which only
  // grows, so an id stays valid for the tree's life.
  Paths() { nodes_.push_back({0, 0, nullptr}); }
  Id Child(Id parent, const char* key) { return Add({parent, 0, key}); }
  Id Child(Id parent, size_t index) { return Add({parent, static_cast<uint32_t>(index), nullptr}); }
  // Walks up to the top and prints the segments in reverse, so objects, 3, class gives
  // "/objects/3/class"; the top alone is "/".
  std::string Text(Id id) const {
    std::vector<const Node*> segments;
    for (; id != 0; id = nodes_[id].Parent) segments.push_back(&nodes_[id]);
    std::string text;
    for (auto s = segments.rbegin(); s != segments.rend(); ++s)
      text += "/" + ((*s)->Key ? std::string((*s)->Key) : std::to_string((*s)->Index));
    return text.empty() ? "/" : text;
  }

 private:
  struct Node {
    Id Parent;
    uint32_t Index;   // in a list
    const char* Key;  // or the name of a field
  };
  Id Add(const Node& n) {
    nodes_.push_back(n);
    return static_cast<Id>(nodes_.size() - 1);
  }
  std::vector<Node> nodes_;
};

// Reads JSON into a value without recursion, refusing what is too deep,
// objects with too many fields or a field given twice; a fault names the
// JSON path where reading stopped.
class Reader {
 public:
  // A SAX handler for sax_parse: each callback places its value and returns true, and every fault
  // throws a CliError instead of returning false, so parsing stops at the first fault.
  explicit Reader(Json& top) : top_(top) {}

  bool null() { return Put(Json(nullptr)); }
  bool boolean(bool b) { return Put(Json(b)); }
  bool number_integer(Json::number_integer_t v) { return Put(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)); }
  bool number_float(Json::number_float_t v, const std::string&) { return Put(Json(v)); }
  bool string(std::string& s) { return Put(Json(std::move(s))); }
  bool binary(Json::binary_t& b) { return Put(Json(std::move(b))); }
  bool start_object(size_t) { return Open(Json::object()); }
  bool start_array(size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  // The field count is checked before the key is stored, so that fault names the object. The
  // duplicate check comes after, so it names the key, e.g. "/objects/0/x: is given twice".
  bool key(std::string& k) {
    Level& o = open_.back();
    if (o.Value->size() >= kMaxFields) Fail("has more than " + std::to_string(kMaxFields) + " fields");
    o.Key = std::move(k);
    o.HasKey = true;
    if (o.Value->contains(o.Key)) Fail("is given twice");
    return true;
  }
  // An out-of-range number reports its token; any other syntax fault carries the library's
  // message.
  bool parse_error(size_t, const std::string& token, const Json::exception& e) {
    if (dynamic_cast<const Json::out_of_range*>(&e)) Fail("the number " + token + " is out of range");
    Fail(std::string("not JSON: ") + e.what());
  }

 private:
  struct Level {
    Json* Value;
    std::string Key;  // of the field being read (objects)
    bool HasKey = false;
  };

  bool Put(Json&& v) {
    Place(std::move(v));
    return true;
  }
  // Where the next value goes.
  Json* Place(Json&& v) {
    if (open_.empty()) {
      top_ = std::move(v);
      return &top_;
    }
    Level& o = open_.back();
    if (o.Value->is_array()) {
      o.Value->push_back(std::move(v));
      return &o.Value->back();
    }
    o.HasKey = false;
    return &((*o.Value)[o.Key] = std::move(v));
  }
  bool Open(Json&& v) {
    // The check runs before the new container is placed, so 512 open levels are the most allowed.
    if (open_.size() >= kMaxJsonDepth)
      Fail("nests lists and objects more than " + std::to_string(kMaxJsonDepth) + " levels deep");
    open_.push_back({Place(std::move(v)), {}, false});
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  // The path of the value being read: the last element of each open list,
  // the current field of each open object.
  [[noreturn]] void Fail(const std::string& what) const {
    // A list that is not innermost adds the index of its last element, the open child. The
    // innermost list adds its size, the index of the value being read, so "[1, 2, x" fails at
    // "/2".
    std::string path;
    for (size_t i = 0; i < open_.size(); ++i) {
      const Level& o = open_[i];
      const bool innermost = i + 1 == open_.size();
      if (o.Value->is_array()) {
        const size_t n = o.Value->size();
        if (!innermost && n > 0) path += "/" + std::to_string(n - 1);
        if (innermost) path += "/" + std::to_string(n);
      } else if (!innermost || o.HasKey) {
        path += "/" + o.Key;
      }
    }
    throw CliError{(path.empty() ? "/" : path) + ": " + what};
  }

  Json& top_;
  std::vector<Level> open_;
};

// Read for an omitted page or font, so each of their fields takes its default.
const Json& EmptyObject() {
  static const Json empty = Json::object();
  return empty;
}

// Writes the binary project record straight from the parsed JSON, checking each value's type and
// range before it writes. marks_ ties writer offsets to JSON paths, and pins_ sums pin counts over
// the whole text.
class Builder {
 public:
  using Path = Paths::Id;

  explicit Builder(TWriter& w) : w_(w) {}

  [[noreturn]] void Fail(Path path, const std::string& what) const {
    throw CliError{paths_.Text(path) + ": " + what};
  }
  Path Child(Path parent, const char* key) { return last_ = paths_.Child(parent, key); }
  Path Child(Path parent, size_t index) { return last_ = paths_.Child(parent, index); }
  // The path last gone into: where a fault that names none happened.
  Path Last() const { return last_; }

  // Where each value went, to name the JSON path of a load error.
  void Mark(Path path) { marks_.emplace_back(w_.Size(), path); }
  // Marks are appended at never-decreasing offsets, so the last mark at or before offset holds it.
  // With marks at 100 for /objects/2/class and 118 for /objects/2/x, offset 120 gives
  // /objects/2/x.
  std::string PathAt(size_t offset) const {
    Path found = 0;
    for (const auto& [at, path] : marks_)
      if (at <= offset) found = path;
    return paths_.Text(found);
  }

  int64_t Integer(const Json& j, Path path, int64_t lo = INT32_MIN, int64_t hi = INT32_MAX) const {
    if (!j.is_number_integer()) Fail(path, "needs an integer");
    // Unsigned numbers above INT64_MAX are clamped so they fail the range check instead of
    // wrapping negative.
    const int64_t v = j.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(j.get<uint64_t>(), INT64_MAX))
                                             : j.get<int64_t>();
    if (v < lo || v > hi)
      Fail(path, "needs an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
    return v;
  }
  bool Boolean(const Json& j, Path path) const {
    if (!j.is_boolean()) Fail(path, "needs true or false");
    return j.get<bool>();
  }
  std::string Text(const Json& j, Path path) const {
    if (!j.is_string()) Fail(path, "needs a string");
    const std::string& utf8 = j.get_ref<const std::string&>();
    const std::string bytes = Utf8ToCp1252(utf8);
    // Every accepted string reads back as the same UTF-8, since anything Windows-1252 cannot carry
    // unchanged is refused.
    if (Cp1252ToUtf8(bytes) != utf8) Fail(path, "has characters without a Windows-1252 form");
    return bytes;
  }
  std::vector<uint8_t> HexBytes(const Json& j, Path path, size_t exact = 0) const {
    if (!j.is_string()) Fail(path, "needs a string of hexadecimal digits");
    const std::string& s = j.get_ref<const std::string&>();
    if (s.size() % 2) Fail(path, "needs an even number of hexadecimal digits");
    // An exact of 0 accepts any even length; otherwise the digit count must be twice exact.
    if (exact && s.size() != 2 * exact) Fail(path, "needs " + std::to_string(exact) + " bytes");
    std::vector<uint8_t> out;
    out.reserve(s.size() / 2);
    for (size_t i = 0; i < s.size(); i += 2) {
      auto digit = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        Fail(path, "needs hexadecimal digits");
      };
      out.push_back(static_cast<uint8_t>(digit(s[i]) * 16 + digit(s[i + 1])));
    }
    return out;
  }

  // A typed value list, as the exporter writes it.
  void Values(const Json& list, Path path) {
    if (!list.is_array()) Fail(path, "needs a list of values");
    Mark(path);  // an empty list that should have held values
    for (size_t i = 0; i < list.size(); ++i) Value(list[i], Child(path, i));
  }

  // Bare integers, Booleans, strings and lists write their tagged forms. An object is a typed
  // value named by its first field, so in a short string "short" or "short_bytes" must come before
  // "capacity".
  void Value(const Json& j, Path path) {
    Mark(path);
    if (j.is_number_integer()) return w_.WriteInteger(static_cast<int32_t>(Integer(j, path)));
    if (j.is_boolean()) return w_.WriteBoolean(j.get<bool>());
    if (j.is_string()) return w_.WriteString(Text(j, path));
    if (j.is_array()) {
      w_.WriteListBegin();
      Values(j, path);
      Mark(path);
      return w_.WriteListEnd();
    }
    if (!j.is_object() || j.empty()) Fail(path, "needs an integer, true, false, a string, a list or a typed value");
    const std::string& key = j.begin().key();
    const Json& v = j.begin().value();
    const size_t fields = key == "short" || key == "short_bytes" ? 2 : 1;
    if (j.size() != fields) Fail(path, "a typed value has one field" + std::string(fields == 2 ? " and its capacity" : ""));
    const Path at = Child(path, key.c_str());
    // ext writes a tagged extended value, and raw_ext writes the same ten bytes with no tag.
    // strtold must consume the whole string, and NaN is accepted only as the literal "nan", so
    // "NAN" is refused.
    if (key == "ext" || key == "raw_ext") {
      if (!v.is_string()) Fail(at, "needs a decimal number as a string");
      const std::string& s = v.get_ref<const std::string&>();
      char* end = nullptr;
      const telvarin::Value x = std::strtold(s.c_str(), &end);
      if (s.empty() || *end != '\0' || (std::isnan(x) && s != "nan")) Fail(at, "needs a decimal number, not \"" + s + "\"");
      const Extended10 e = EncodeExtended(x);
      if (key == "raw_ext") return w_.Write(e.data(), e.size());
      return w_.WriteExtendedBytes(e);
    }
    if (key == "ext_bytes") {
      const auto b = HexBytes(v, at, 10);
      Extended10 e;
      std::copy(b.begin(), b.end(), e.begin());
      return w_.WriteExtendedBytes(e);
    }
    if (key == "single") {
      if (!v.is_string()) Fail(at, "needs a decimal number as a string");
      const std::string& s = v.get_ref<const std::string&>();
      char* end = nullptr;
      const float x = std::strtof(s.c_str(), &end);
      if (s.empty() || *end != '\0') Fail(at, "needs a decimal number, not \"" + s + "\"");
      return w_.WriteSingle(x);
    }
    if (key == "bytes_single") {
      const auto b = HexBytes(v, at, 4);
      w_.WriteByte(static_cast<uint8_t>(Tag::Single));
      return w_.Write(b.data(), 4);
    }
    if (key == "string_bytes") {
      const auto b = HexBytes(v, at);
      return w_.WriteString(std::string(b.begin(), b.end()));
    }
    if (key == "bytes") {
      const auto b = HexBytes(v, at);
      return w_.Write(b.data(), b.size());
    }
    if (key == "byte") return w_.WriteByte(static_cast<uint8_t>(Integer(v, at, 0, 255)));
    if (key == "int16") return w_.WriteInt16Raw(static_cast<int16_t>(Integer(v, at, INT16_MIN, INT16_MAX)));
    if (key == "int32") return w_.WriteInt32Raw(static_cast<int32_t>(Integer(v, at)));
    if (key == "short" || key == "short_bytes") {
      if (!j.contains("capacity")) Fail(path, "a short string needs its capacity");
      // Capacity must be 1 to 255 and at least the text's length in bytes.
      const auto cap = static_cast<size_t>(Integer(j["capacity"], Child(path, "capacity"), 1, 255));
      std::string s;
      if (key == "short") {
        s = Text(v, at);
      } else {
        const auto b = HexBytes(v, at);
        s.assign(b.begin(), b.end());
      }
      if (s.size() > cap) Fail(at, "is longer than its capacity");
      return w_.WriteShortStringRaw(s, cap);
    }
    Fail(path, "unknown typed value \"" + key + "\"");
  }

  // The fields of one JSON object: each must be known; read ones are ticked.
  class Fields {
   public:
    // Every key looked up is recorded whether found or not. CheckAllKnown refuses any field never
    // asked for, so it must run after the last Get. known_ holds views of the key strings passed
    // in.
    Fields(Builder& b, const Json& j, Path path) : b_(b), j_(j), path_(path) {
      if (!j.is_object()) b.Fail(path_, "needs an object");
    }
    const Json* Get(const char* key) {
      known_.push_back(key);
      const auto found = j_.find(key);
      return found == j_.end() ? nullptr : &*found;
    }
    Path At(const char* key) const { return b_.Child(path_, key); }
    void CheckAllKnown() const {
      for (auto it = j_.begin(); it != j_.end(); ++it)
        if (std::find(known_.begin(), known_.end(), it.key()) == known_.end())
          b_.Fail(At(it.key().c_str()), "unknown field");
    }

   private:
    Builder& b_;
    const Json& j_;
    Path path_;
    std::vector<std::string_view> known_;
  };

  int32_t IntField(Fields& f, const char* key, int32_t fallback, int64_t lo = INT32_MIN, int64_t hi = INT32_MAX) {
    const Json* v = f.Get(key);
    const Path at = f.At(key);
    // The path is marked even for an omitted field, so a load fault in the default value written
    // here names this field.
    Mark(at);
    return v ? static_cast<int32_t>(Integer(*v, at, lo, hi)) : fallback;
  }
  bool BoolField(Fields& f, const char* key, bool fallback) {
    const Json* v = f.Get(key);
    const Path at = f.At(key);
    Mark(at);
    return v ? Boolean(*v, at) : fallback;
  }
  std::string TextField(Fields& f, const char* key, const std::string& fallback) {
    const Json* v = f.Get(key);
    const Path at = f.At(key);
    Mark(at);
    // An object here must be exactly {"string_bytes": hex}, the form export gives a text that
    // Windows-1252 cannot round-trip.
    if (v && v->is_object()) {
      if (v->size() != 1 || !v->contains("string_bytes")) Fail(at, "needs a string");
      const auto b = HexBytes((*v)["string_bytes"], Child(at, "string_bytes"));
      return std::string(b.begin(), b.end());
    }
    return v ? Text(*v, at) : fallback;
  }
  void ValuesField(Fields& f, const char* key) {
    if (const Json* v = f.Get(key)) Values(*v, f.At(key));
  }

  // Depth counts macro levels, the top being 0. The count written is the list size clamped to
  // INT32_MAX, and each object follows.
  void Circuit(const Json& objects, Path path, int depth) {
    if (!objects.is_array()) Fail(path, "needs a list of objects");
    if (depth > kMaxMacroDepth) Fail(path, "macros nest more than " + std::to_string(kMaxMacroDepth) + " levels deep");
    Mark(path);
    w_.WriteInteger(static_cast<int32_t>(std::min<size_t>(objects.size(), INT32_MAX)));
    for (size_t i = 0; i < objects.size(); ++i) Object(objects[i], Child(path, i), depth);
  }

  // Writes the record in file order: the class name and the kind of a freshly created object of
  // that class, then the fields of its kind (the fresh object's values fill omitted ones), then
  // "data" and, for components, "element".
  void Object(const Json& j, Path path, int depth) {
    Fields f(*this, j, path);
    const Json* cls = f.Get("class");
    if (!cls) Fail(path, "needs its \"class\"");
    const Path classPath = f.At("class");
    const std::string name = Text(*cls, classPath);
    if (!ClassRegistry::Instance().Contains(name)) Fail(classPath, ClassNotFoundMessage(name));
    const std::unique_ptr<TBauteil> fresh = ClassRegistry::Instance().Create(name);
    Mark(classPath);
    w_.WriteString(name);
    w_.WriteInteger(fresh->Kind);
    if (fresh->HasPins) {
      const auto& p = static_cast<const TIOBauteil&>(*fresh);
      // A designator is only checked to be a string; nothing is written from it here.
      if (const Json* d = f.Get("designator"); d && !d->is_string()) Fail(f.At("designator"), "needs a string");
      w_.WriteInteger(IntField(f, "x", p.X));
      w_.WriteInteger(IntField(f, "y", p.Y));
      const int32_t ni = IntField(f, "inputs", p.InputCount, 0, 4096);
      const int32_t no = IntField(f, "outputs", p.OutputCount, 0, 4096);
      pins_ += static_cast<size_t>(ni + no);
      // pins_ sums over every object in the text, so the limit of 1048576 applies to the whole
      // project.
      if (pins_ > kMaxPins) Fail(path, "makes more than " + std::to_string(kMaxPins) + " pins in all");
      w_.WriteInteger(ni);
      w_.WriteInteger(no);
      w_.WriteBoolean(BoolField(f, "rotated", false));
      for (const auto& [key, n] : {std::pair<const char*, int32_t>{"inverted_inputs", ni}, {"inverted_outputs", no}}) {
        std::vector<bool> flags(static_cast<size_t>(n), false);
        const Path listPath = f.At(key);
        if (const Json* list = f.Get(key)) {
          if (!list->is_array()) Fail(listPath, "needs a list of pin numbers");
          for (size_t k = 0; k < list->size(); ++k) {
            const Path at = Child(listPath, k);
            // An inversion list names pins 0 to n-1, each at most once; with no pins, any entry
            // fails. Inputs 3 with [0, 2] write true, false, true.
            const auto pin = static_cast<size_t>(Integer((*list)[k], at, 0, n - 1));
            if (flags[pin]) Fail(at, "names pin " + std::to_string(pin) + " twice");
            flags[pin] = true;
          }
        }
        Mark(listPath);
        for (const bool b : flags) w_.WriteBoolean(b);
      }
      if (fresh->IsMacroPin) w_.WriteString(TextField(f, "pin_name", ""));
      if (fresh->IsMacro) {
        w_.WriteString(TextField(f, "macro", "Makro"));
        const MacroPage defaults;
        const Json* pageJson = f.Get("page");
        Fields page(*this, pageJson ? *pageJson : EmptyObject(), f.At("page"));
        w_.WriteInteger(-2);
        w_.WriteInteger(IntField(page, "z", defaults.ZOrderNo));
        w_.WriteBoolean(BoolField(page, "transparent", defaults.BisteTransparent));
        w_.WriteInteger(IntField(page, "left", defaults.Left));
        w_.WriteInteger(IntField(page, "top", defaults.Top));
        w_.WriteInteger(IntField(page, "width", defaults.Width));
        w_.WriteInteger(IntField(page, "height", defaults.Height));
        w_.WriteInteger(IntField(page, "panel", defaults.FrontplattenNR));
        page.CheckAllKnown();
        static const Json none = Json::array();
        const Json* inner = f.Get("objects");
        // A macro without "objects" gets an empty inner circuit; one without "page_data" gets an
        // integer 0 in its place.
        Circuit(inner ? *inner : none, f.At("objects"), depth + 1);
        if (f.Get("page_data"))
          ValuesField(f, "page_data");
        else
          w_.WriteInteger(0);
      }
    } else if (dynamic_cast<const TSegment*>(fresh.get())) {
      const auto& s = static_cast<const TSegment&>(*fresh);
      w_.WriteInteger(IntField(f, "x1", s.X1));
      w_.WriteInteger(IntField(f, "y1", s.Y1));
      w_.WriteInteger(IntField(f, "x2", s.X2));
      w_.WriteInteger(IntField(f, "y2", s.Y2));
      w_.WriteBoolean(BoolField(f, "dot_start", false));
      w_.WriteBoolean(BoolField(f, "dot_end", false));
    } else if (const auto* t = dynamic_cast<const TText*>(fresh.get())) {
      const Json* fontJson = f.Get("font");
      Fields font(*this, fontJson ? *fontJson : EmptyObject(), f.At("font"));
      const std::string fontName = TextField(font, "name", t->Font.Name.str());
      // Font name and text are short strings of capacity 31 and 50, so longer ones fail before
      // anything is written.
      if (fontName.size() > 31) Fail(font.At("name"), "has more than 31 characters");
      w_.WriteShortStringRaw(fontName, 31);
      w_.WriteInt16Raw(static_cast<int16_t>(IntField(font, "height", t->Font.Height, INT16_MIN, INT16_MAX)));
      w_.WriteByte(static_cast<uint8_t>(IntField(font, "style", t->Font.Style, 0, 255)));
      w_.WriteInt32Raw(IntField(font, "color", static_cast<int32_t>(t->Font.Color)));
      font.CheckAllKnown();
      w_.WriteInt16Raw(static_cast<int16_t>(IntField(f, "x", t->X, INT16_MIN, INT16_MAX)));
      w_.WriteInt16Raw(static_cast<int16_t>(IntField(f, "y", t->Y, INT16_MIN, INT16_MAX)));
      const std::string text = TextField(f, "text", t->Text.str());
      if (text.size() > 50) Fail(f.At("text"), "has more than 50 characters");
      w_.WriteShortStringRaw(text, 50);
    }
    // "data" follows the named fields, the point where export cut the record.
    ValuesField(f, "data");
    if (fresh->HasPins) {
      if (f.Get("element"))
        ValuesField(f, "element");
      else
        w_.WriteBoolean(false);
    }
    f.CheckAllKnown();
  }

 private:
  TWriter& w_;
  Paths paths_;
  Path last_ = 0;
  std::vector<std::pair<size_t, Path>> marks_;
  size_t pins_ = 0;
};

}  // namespace

std::vector<uint8_t> ImportText(const std::string& text) {
  Json top;
  Reader reader(top);
  // The whole JSON is parsed first, so syntax faults come before any bytes are written.
  Json::sax_parse(text, &reader);
  TWriter w;
  Builder b(w);
  // The builder checks each value's type before it reads it; should the JSON
  // library still object, that is a fault of the text at the path last gone
  // into, not an abort.
  try {
    Builder::Fields f(b, top, 0);
    const Json* format = f.Get("format");
    if (!format || *format != kFormat) b.Fail(f.At("format"), std::string("needs \"") + kFormat + "\"");
    const std::vector<uint8_t> header = FileHeader();
    w.Write(header.data(), header.size());
    static const Json none = Json::array();
    const Json* objects = f.Get("objects");
    b.Circuit(objects ? *objects : none, f.At("objects"), 0);
    const Project defaults;
    for (const auto& [key, write] :
         {std::pair<const char*, std::function<void(TWriter&)>>{
              "panel_page", [&](TWriter& d) { defaults.Panel.MainPage.WritePageData(d); }},
          {"panel_window", [&](TWriter& d) { defaults.Panel.WriteWindowRecord(d); }}}) {
      // A panel record left out is copied from a default project, so a text holding only its
      // objects still loads.
      if (f.Get(key)) {
        b.ValuesField(f, key);
      } else {
        TWriter d;
        write(d);
        w.Write(d.Bytes().data(), d.Size());
      }
    }
    f.CheckAllKnown();
  } catch (const Json::exception& e) {
    b.Fail(b.Last(), e.what());
  }
  const std::vector<uint8_t> bytes = w.Take();
  Project project;
  try {
    LoadProjectBytes(bytes, project);
  } catch (const StreamError& e) {
    // A load fault without an offset is placed at the end of the bytes, that is, at the path
    // marked last.
    const size_t at = e.Offset == StreamError::kNoOffset ? bytes.size() : e.Offset;
    throw CliError{b.PathAt(at) + ": " + DescribeLoadError(e) + " (in the file this text describes)"};
  }
  // The loaded project is saved again, so the result is what the saver writes, not the bytes built
  // here.
  return SaveProjectBytes(project);
}

}  // namespace telvarin::cli
