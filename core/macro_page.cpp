#include "core/macro_page.h"

#include "core/registry.h"

namespace telvarin {

void MacroPage::ReadPageData(TReader& r, int version) {
  // A decoration list. Without element classes any entry names an unknown
  // class, which ends the load with the class lookup's message.
  const int32_t count = r.ReadCount(2);
  if (count > 0) throw StreamError(ClassNotFoundMessage(r.ReadString()));
}

void MacroPage::WritePageData(TWriter& w) const { w.WriteInteger(0); }

}  // namespace telvarin
