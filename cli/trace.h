// Per-step traces of the probes: CSV rows and a Value Change Dump. Both are
// sampled at the same steps, so they agree row for row.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/probes.h"

namespace telvarin::cli {

class CsvTrace {
 public:
  CsvTrace(std::FILE* f, const std::vector<Probe>& probes);
  void Row(uint64_t step);

 private:
  std::FILE* f_;
  const std::vector<Probe>& probes_;
};

// Logic outputs become 1-bit wires, the others reals; one time unit per
// step; only changes are written. One scope per macro level, named as in
// the probe REFs ("RING:1"), the variables named as the REF's last part.
class VcdTrace {
 public:
  VcdTrace(std::FILE* f, const std::vector<Probe>& probes);
  void Sample(uint64_t step);
  // The final time, so that viewers show the whole run.
  void End(uint64_t step);

 private:
  void Emit(size_t i);
  std::FILE* f_;
  const std::vector<Probe>& probes_;
  std::vector<std::string> ids_;
  std::vector<Value> last_;
  bool first_ = true;
  uint64_t stamped_ = 0;
};

// A REF part as a VCD name: printable ASCII without blanks.
std::string VcdName(const std::string& ref);

}  // namespace telvarin::cli
