// Memory text files: the first byte chooses the memory size (256 bytes to
// 64 KiB), the rest is the file. What is read is written and read again to
// the same content.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "components/memory.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_sandbox.h"

using namespace telvarin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Input input;
  if (size < 1) return 0;
  const size_t bytes = size_t{1} << (8 + data[0] % 9);
  std::vector<uint8_t> content(bytes, 0x55);
  const int32_t read = ParseMemoryText(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), content);
  fuzz::Check(content.size() == bytes, "the memory keeps its size");
  fuzz::Check(read >= 0 && static_cast<size_t>(read) <= bytes, "no more bytes read than fit");

  const std::string file = fuzz::SandboxFolder() + "memory.txt";
  fuzz::Check(SaveMemoryText(file, content), "the content is written");
  std::vector<uint8_t> again(bytes);
  fuzz::Check(LoadMemoryText(file, again) == static_cast<int32_t>(bytes), "every byte reads back");
  fuzz::Check(again == content, "the content reads back the same");
  return 0;
}
