// The front-panel page a macro owns, as far as the circuit stream needs it:
// its place on the parent page and its own data. The front panel extends it
// with elements; without a front panel the page holds none.
#pragma once

#include <cstdint>
#include <string>

#include "core/stream.h"

namespace telvarin {

// What every front-panel item has in common and the circuit stream reads
// and writes of a macro's page: stacking position, transparency, bounds on
// its page, page number and name. A virtual base, so that a page that is
// also an element (the front panel's TDesign) holds these once.
struct PanelItem {
  virtual ~PanelItem() = default;
  int32_t ZOrderNo = 0;
  bool BisteTransparent = false;
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t FrontplattenNR = 0;
  std::string ElementName;  // "LED5"; for a macro page "Makro 3: NAME"
};

class MacroPage : public virtual PanelItem {
 public:
  MacroPage() {
    Left = 6;
    Top = 6;
    Width = 60;
    Height = 90;
  }

  // The page's data after the inner circuit: its decoration list.
  virtual void ReadPageData(TReader& r, int version);
  virtual void WritePageData(TWriter& w) const;
  virtual int32_t ElementCount() const { return 0; }
  // Sizes the page to its elements' bounding rectangle plus 12.
  virtual void FitToElements() {}

  bool IsVisible = true;
};

}  // namespace telvarin
