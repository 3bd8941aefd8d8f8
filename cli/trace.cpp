#include "cli/trace.h"

#include <cmath>
#include <cstring>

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
  for (const char c : ref) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    s += plain ? c : '_';
  }
  return s;
}

namespace {
// Short identifier codes from the printable range '!'..'~'.
std::string Code(size_t n) {
  std::string s;
  do {
    s += static_cast<char>('!' + n % 94);
    n /= 94;
  } while (n > 0);
  return s;
}
}  // namespace

VcdTrace::VcdTrace(std::FILE* f, const std::vector<Probe>& probes) : f_(f), probes_(probes) {
  std::fputs("$version telvarin-cli $end\n$timescale 1 us $end\n$scope module circuit $end\n", f_);
  for (size_t i = 0; i < probes_.size(); ++i) {
    ids_.push_back(Code(i));
    if (probes_[i].IsLogic())
      std::fprintf(f_, "$var wire 1 %s %s $end\n", ids_[i].c_str(), VcdName(probes_[i].Ref).c_str());
    else
      std::fprintf(f_, "$var real 64 %s %s $end\n", ids_[i].c_str(), VcdName(probes_[i].Ref).c_str());
  }
  std::fputs("$upscope $end\n$enddefinitions $end\n", f_);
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
    return;
  }
  bool stamped = false;
  for (size_t i = 0; i < probes_.size(); ++i) {
    const Value v = probes_[i].Cell();
    const bool changed = probes_[i].IsLogic() ? IsHigh(v) != IsHigh(last_[i])
                                              : std::memcmp(&v, &last_[i], 10) != 0;
    if (!changed) continue;
    if (!stamped) std::fprintf(f_, "#%llu\n", static_cast<unsigned long long>(step));
    stamped = true;
    Emit(i);
  }
}

}  // namespace telvarin::cli
