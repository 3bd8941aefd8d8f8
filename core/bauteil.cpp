#include "core/bauteil.h"

namespace telvarin {

void TBauteil::SaveData(TWriter& w) const { w.WriteInteger(Kind); }

void TBauteil::LoadData(TReader& r, int version) {
  // The stored kind is read past; the constructor already set the true one,
  // and a file cannot turn a gate into a wire.
  (void)r.ReadInteger();
}

}  // namespace telvarin
