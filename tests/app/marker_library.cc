// A user library whose loading leaves a mark: every time it is loaded, its
// constructor adds a line to the file beside it named as the library with
// ".ran" added. The tests copy it into a folder of their own and count the
// lines to see whether, and how often, a library's code ran.
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "telvarin_user_library.h"

namespace {

__attribute__((constructor)) void Mark() {
  Dl_info info{};
  if (!::dladdr(reinterpret_cast<void*>(&Mark), &info) || !info.dli_fname) return;
  if (std::FILE* f = std::fopen((std::string(info.dli_fname) + ".ran").c_str(), "a")) {
    std::fputs("loaded\n", f);
    std::fclose(f);
  }
}

}  // namespace

// One input, one output: the input plus one.
uint8_t NumInputs(void) { return 1; }
uint8_t NumOutputs(void) { return 1; }
void Calculate(uint8_t* in, uint8_t* out, uint8_t* user) { telvarin_set(out, 0, telvarin_get(in, 0) + 1); }
