// Per-step traces of the probes: CSV rows and a Value Change Dump.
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
// step; only changes are written.
class VcdTrace {
 public:
  VcdTrace(std::FILE* f, const std::vector<Probe>& probes);
  void Sample(uint64_t step);

 private:
  void Emit(size_t i);
  std::FILE* f_;
  const std::vector<Probe>& probes_;
  std::vector<std::string> ids_;
  std::vector<Value> last_;
  bool first_ = true;
};

// "UHR:1/CNT1.2" as a plain identifier: UHR_1_CNT1_2.
std::string VcdName(const std::string& ref);

}  // namespace telvarin::cli
