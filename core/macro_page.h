// The front-panel page a macro owns, as far as the circuit stream needs it:
// its place on the parent page and its own data. The front panel extends it
// with elements; without a front panel the page holds none.
#pragma once

#include <cstdint>
#include <string>

#include "core/stream.h"

namespace telvarin {

class MacroPage {
 public:
  virtual ~MacroPage() = default;

  // The page's data after the inner circuit: its decoration list.
  virtual void ReadPageData(TReader& r, int version);
  virtual void WritePageData(TWriter& w) const;
  virtual int32_t ElementCount() const { return 0; }
  // Sizes the page to its elements' bounding rectangle plus 12.
  virtual void FitToElements() {}

  int32_t ZOrderNo = 0;
  bool BisteTransparent = false;
  int32_t Left = 6;
  int32_t Top = 6;
  int32_t Width = 60;
  int32_t Height = 90;
  int32_t FrontplattenNR = 0;
  bool IsVisible = true;
  std::string ElementName;  // "Makro 3: NAME"
};

}  // namespace telvarin
