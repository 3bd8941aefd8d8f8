// The oscilloscope's and the logic analyser's front-panel elements.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frontpanel/elements_misc.h"
#include "frontpanel/fp_element.h"

namespace telvarin {

class TFP_Scope : public TFP_Element {
 public:
  TFP_Scope();
  const char* ClassName() const override { return "TFP_Scope"; }
 protected:
  void StoredFields(FieldIO& io) override;
};

class TFP_Analyser : public TFP_Element {
 public:
  TFP_Analyser();
  const char* ClassName() const override { return "TFP_Analyser"; }
};

}  // namespace telvarin
