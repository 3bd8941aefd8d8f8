#include "cli/info.h"

#include <cstdio>

#include "core/bt_makro.h"
#include "core/encoding.h"
#include "core/text.h"

namespace telvarin::cli {

namespace {

bool Listed(const TBauteil& o) {
  return !(o.Kind == kKindSegment && static_cast<const TSegment&>(o).IsStub());
}

void Text(const TPlatine& c, int depth, std::string& out) {
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  for (const auto& o : c.Objects) {
    if (!Listed(*o)) continue;
    char line[256];
    if (o->HasPins) {
      const auto& p = static_cast<const TIOBauteil&>(*o);
      const std::string d = p.IsMacro ? static_cast<const TMakro&>(p).MacroName.str() + ":" + std::to_string(p.Number)
                                      : p.Designator();
      std::snprintf(line, sizeof line, "%s%s %s at %d,%d in %d out %d\n", indent.c_str(), o->ClassName(),
                    d.empty() ? "-" : Cp1252ToUtf8(d).c_str(), p.X, p.Y, p.InputCount, p.OutputCount);
      out += line;
      if (p.IsMacro)
        if (const TPlatine* inner = static_cast<const TMakro&>(p).InnerCircuit()) Text(*inner, depth + 1, out);
    } else if (o->Kind == kKindSegment) {
      const auto& s = static_cast<const TSegment&>(*o);
      std::snprintf(line, sizeof line, "%sTSegment %d,%d-%d,%d\n", indent.c_str(), s.X1, s.Y1, s.X2, s.Y2);
      out += line;
    } else if (const auto* t = dynamic_cast<const TText*>(o.get())) {
      std::snprintf(line, sizeof line, "%sTText at %d,%d \"", indent.c_str(), t->X, t->Y);
      out += line + Cp1252ToUtf8(t->Text.str()) + "\"\n";
    } else {
      out += indent + o->ClassName() + "\n";
    }
  }
}

std::string JsonString(const std::string& utf8) {
  std::string s = "\"";
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      s += '\\';
      s += ch;
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      s += buf;
    } else {
      s += ch;
    }
  }
  return s + "\"";
}

void Json(const TPlatine& c, std::string& out) {
  out += "[";
  bool first = true;
  for (const auto& o : c.Objects) {
    if (!Listed(*o)) continue;
    out += first ? "\n{" : ",\n{";
    first = false;
    out += "\"class\":" + JsonString(o->ClassName());
    if (o->HasPins) {
      const auto& p = static_cast<const TIOBauteil&>(*o);
      if (!p.IsMacro && !p.Designator().empty()) out += ",\"designator\":" + JsonString(Cp1252ToUtf8(p.Designator()));
      out += ",\"number\":" + std::to_string(p.Number);
      out += ",\"x\":" + std::to_string(p.X) + ",\"y\":" + std::to_string(p.Y);
      out += ",\"inputs\":" + std::to_string(p.InputCount) + ",\"outputs\":" + std::to_string(p.OutputCount);
      if (p.IsMacro) {
        const auto& m = static_cast<const TMakro&>(p);
        out += ",\"macro\":" + JsonString(Cp1252ToUtf8(m.MacroName.str()));
        out += ",\"objects\":";
        if (m.InnerCircuit())
          Json(*m.InnerCircuit(), out);
        else
          out += "[]";
      }
    } else if (o->Kind == kKindSegment) {
      const auto& s = static_cast<const TSegment&>(*o);
      out += ",\"x1\":" + std::to_string(s.X1) + ",\"y1\":" + std::to_string(s.Y1) +
             ",\"x2\":" + std::to_string(s.X2) + ",\"y2\":" + std::to_string(s.Y2);
    } else if (const auto* t = dynamic_cast<const TText*>(o.get())) {
      out += ",\"x\":" + std::to_string(t->X) + ",\"y\":" + std::to_string(t->Y);
      out += ",\"text\":" + JsonString(Cp1252ToUtf8(t->Text.str()));
    }
    out += "}";
  }
  out += first ? "]" : "\n]";
}

}  // namespace

std::string InfoText(const TPlatine& root) {
  std::string out;
  Text(root, 0, out);
  return out;
}

std::string InfoJson(const TPlatine& root) {
  std::string out;
  Json(root, out);
  return out + "\n";
}

}  // namespace telvarin::cli
