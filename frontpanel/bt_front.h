// Panel-linked components: simulated components that own one front-panel
// element. Operating elements feed the outputs, display elements show the
// inputs; a small change cache per class decides whether anything is sent
// in a cycle. The element is created, named and stored by the circuit's
// host (project/panel_host.h); LinkElement does the class-specific wiring.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/grundbt.h"
#include "frontpanel/fp_element.h"

namespace telvarin {

class TBTFront : public TGrundBT {
 public:
  TBTFront();
  const char* ClassName() const override { return "TBTFront"; }
  void NameInputs() override;
  void NameOutputs() override;

  // The element was created for this component (before its stored data is
  // read): the class-specific wiring.
  virtual void LinkElement() {}
  // Scripted operation (telvarin-cli --set): what the user would have done
  // at the start of the run. Empty when accepted, else the reason.
  virtual std::string OperateElement(double value) { return "not an operating element"; }
  // What the element shows, for probing; empty when it shows nothing.
  virtual std::string ShownValue() const { return {}; }
  // A probe of the component itself prints what its element shows rather
  // than its output: always for components without outputs, and for those
  // whose element counts finer than the output (the stopwatch's tenths).
  virtual bool ProbesElement() const { return false; }
  // What the instrument holds, for telvarin-cli --save-recording: a table
  // (header row first, then one row per sample, numbers as text) and, for
  // the recorders, their data file's text. IsInstrument false: nothing to
  // record (not an instrument).
  virtual bool IsInstrument() const { return false; }
  virtual std::vector<std::vector<std::string>> RecordingTable() const { return {}; }
  // The data file's text (".GRF") or empty when the instrument has none.
  virtual std::string RecordingDataFile() const { return {}; }
  // The recorders write their data file for a ".grf" name only; an
  // instrument whose data file is its usual export (the table) writes it
  // for any name but ".csv".
  virtual bool DataFileByDefault() const { return false; }

 protected:
  // Element class, designator prefix, display name and help topic.
  static void Setup(TBTFront& c, const char* element, const char* prefix, std::string name, int help);
  // Pin counts and labels ("" = unlabelled).
  void Pins(std::vector<std::string> in, std::vector<std::string> out);
  template <typename E>
  E* El() const {
    return static_cast<E*>(FrontElement);
  }
  std::vector<std::string> inLabels_, outLabels_;
};

// Edge helper: a falling edge is high in the previous cycle and low now.
struct FallingEdge {
  bool Last = false;
  bool Step(bool now) {
    const bool edge = Last && !now;
    Last = now;
    return edge;
  }
};

}  // namespace telvarin
