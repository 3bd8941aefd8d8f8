// Hostile input for a file reader: every prefix of a good file, then copies
// with one to four bytes changed at random (the same copies on every run).
#pragma once

#include <cstdint>
#include <random>

namespace telvarin::test {

template <typename Bytes, typename Use>
void ForEachDamagedCopy(const Bytes& good, Use&& use, int copies = 3000, uint32_t seed = 7) {
  for (size_t n = 0; n < good.size(); ++n) use(Bytes(good.begin(), good.begin() + static_cast<long>(n)));
  if (good.empty()) return;
  std::mt19937 rng(seed);
  for (int i = 0; i < copies; ++i) {
    Bytes bad = good;
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < flips; ++k) bad[rng() % bad.size()] = static_cast<typename Bytes::value_type>(rng());
    use(bad);
  }
}

}  // namespace telvarin::test
