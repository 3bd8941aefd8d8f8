/*
 * Writes probe values per simulation step in two formats. CsvTrace prints a header of probe refs,
 * then one row per Row call. VcdTrace builds a Value Change Dump header from a scope tree of the
 * refs, then writes only values that changed. Both keep a reference to the caller's probe vector,
 * whose positions serve as columns and identifier indices, so it must outlive them. VcdTrace
 * expects its constructor, Sample once per step and End once.
 */
#include "cli/trace.h"

#include <cmath>
#include <cstring>
#include <map>

namespace telvarin::cli {

CsvTrace::CsvTrace(std::FILE* f, const std::vector<Probe>& probes) : f_(f), probes_(probes) {
  std::fputs("step", f_);
  for (const Probe& p : probes_) std::fprintf(f_, ",%s", p.Ref.c_str());
  std::fputc('\n', f_);
}

void CsvTrace::Row(uint64_t step) {
  std::fprintf(f_, "%llu", static_cast<unsigned long long>(step));
  for (const Probe& p : probes_) std::fprintf(f_, ",%s", FormatValue(p.Cell()).c_str());
  std::fputc('\n', f_);
}

std::string VcdName(const std::string& ref) {
  std::string s;
  // Bytes outside '!'..'~' become '_', so each ref part stays one VCD token; an empty part gives
  // "_".
  for (const char c : ref) s += (c > ' ' && c < 0x7F) ? c : '_';
  return s.empty() ? "_" : s;
}

namespace {

// Short identifier codes from the printable range '!'..'~'.
std::string Code(size_t n) {
  std::string s;
  // Base-94 digits, least significant first, give each index its own code: 0 gives "!", 93 gives
  // "~", and 94 gives "!" followed by a double quote.
  do {
    s += static_cast<char>('!' + n % 94);
    n /= 94;
  } while (n > 0);
  return s;
}

// The probes grouped by macro level, for the scope tree of the header.
struct Scope {
  std::string Name;
  std::vector<size_t> Vars;
  std::vector<Scope> Children;
  Scope& Child(const std::string& name) {
    for (Scope& s : Children)
      if (s.Name == name) return s;
    Children.push_back(Scope{name, {}, {}});
    return Children.back();
  }
};

}  // namespace

VcdTrace::VcdTrace(std::FILE* f, const std::vector<Probe>& probes) : f_(f), probes_(probes) {
  Scope top;
  std::vector<std::string> leaf(probes_.size());
  for (size_t i = 0; i < probes_.size(); ++i) {
    ids_.push_back(Code(i));
    Scope* s = &top;
    std::string ref = probes_[i].Ref;
    // Each part before a slash descends one scope, created on first use, and the rest names the
    // variable: "A/B/x" puts x in scope B inside A, and a ref without a slash stays in the top
    // scope.
    for (size_t slash; (slash = ref.find('/')) != std::string::npos; ref.erase(0, slash + 1))
      s = &s->Child(ref.substr(0, slash));
    s->Vars.push_back(i);
    leaf[i] = ref;
  }
  std::fputs("$version telvarin-cli $end\n$timescale 1 us $end\n", f_);
  auto write = [&](auto& self, const std::string& name, const Scope& s) -> void {
    std::fprintf(f_, "$scope module %s $end\n", VcdName(name).c_str());
    for (const size_t i : s.Vars)
      std::fprintf(f_, probes_[i].IsLogic() ? "$var wire 1 %s %s $end\n" : "$var real 64 %s %s $end\n",
                   ids_[i].c_str(), VcdName(leaf[i]).c_str());
    for (const Scope& c : s.Children) self(self, c.Name, c);
    std::fputs("$upscope $end\n", f_);
  };
  write(write, "circuit", top);
  std::fputs("$enddefinitions $end\n", f_);
  last_.assign(probes_.size(), 0);
}

void VcdTrace::Emit(size_t i) {
  const Value v = probes_[i].Cell();
  if (probes_[i].IsLogic())
    std::fprintf(f_, "%c%s\n", IsHigh(v) ? '1' : '0', ids_[i].c_str());
  else
    std::fprintf(f_, "r%.17g %s\n", static_cast<double>(v), ids_[i].c_str());
  last_[i] = v;
}

void VcdTrace::Sample(uint64_t step) {
  if (first_) {
    std::fprintf(f_, "#%llu\n$dumpvars\n", static_cast<unsigned long long>(step));
    for (size_t i = 0; i < probes_.size(); ++i) Emit(i);
    std::fputs("$end\n", f_);
    first_ = false;
    stamped_ = step;
    return;
  }
  // The time stamp is written once, before the first changed probe, and not at all when nothing
  // changed.
  bool stamped = false;
  for (size_t i = 0; i < probes_.size(); ++i) {
    const Value v = probes_[i].Cell();
    const bool changed = probes_[i].IsLogic() ? IsHigh(v) != IsHigh(last_[i])
                                              : std::memcmp(&v, &last_[i], 10) != 0;
    if (!changed) continue;
    if (!stamped) std::fprintf(f_, "#%llu\n", static_cast<unsigned long long>(step));
    stamped = true;
    stamped_ = step;
    Emit(i);
  }
}

void VcdTrace::End(uint64_t step) {
  // Without a sample yet, the initial dump comes first; a final stamp is added only past the last
  // one written, so a last change at 40 and End(100) writes #100.
  if (first_) Sample(step);
  if (step > stamped_) std::fprintf(f_, "#%llu\n", static_cast<unsigned long long>(step));
  stamped_ = step;
}

}  // namespace telvarin::cli
