// The Y-t and XY recorders: components that feed their chart elements.
#include <algorithm>

#include "core/language.h"
#include "core/registry.h"
#include "core/stream.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/recorders.h"

namespace telvarin {
namespace {

class TBTGraf : public TBTFront {
 public:
  TBTGraf() {
    Setup(*this, "TFPGraf", "YT", Tr("Y(t)-Schreiber", "Y(t)-plotter"), 18065);
    WantsTimer = true;
    Pins({"|RUN", "|STP", "E1", "E2", "E3", "E4"}, {});
  }
  const char* ClassName() const override { return "TBTGraf"; }
  void Calculate() override {
    if (!FrontElement) return;
    if (run_.Step(GetInput(0))) {
      El<TFPGraf>()->StartRecording();
      t_ = 0;
    }
    if (stp_.Step(GetInput(1))) El<TFPGraf>()->StopRecording();
  }
  void TimerTick() override {
    if (!FrontElement || !El<TFPGraf>()->Recording) return;
    t_ += 0.05;
    El<TFPGraf>()->AddSamples(t_, {double(GetAnalogInput(2)), double(GetAnalogInput(3)), double(GetAnalogInput(4)),
                                   double(GetAnalogInput(5))});
  }
  void ResetState() override {
    if (FrontElement) El<TFPGraf>()->StopRecording();
    run_.Last = stp_.Last = false;
  }

 private:
  double t_ = 0;
  FallingEdge run_, stp_;
};

class TBTXY : public TBTFront {
 public:
  TBTXY() {
    Setup(*this, "TFPXY", "XY", Tr("X/Y-Schreiber", "X/Y plotter"), 18070);
    WantsTimer = true;
    Pins({"Xin", "Yin", "|Add", "|RST"}, {});
  }
  const char* ClassName() const override { return "TBTXY"; }
  // Older projects stored three inputs; they get the fourth.
  PinCounts RunnablePinCounts(PinCounts stored) const override { return {std::clamp(stored.Inputs, 3, 4), 0}; }
  void LoadData(TReader& r, int version) override {
    TBTFront::LoadData(r, version);
    if (InputCount == 3) SetInputCount(4);
  }
  void Calculate() override {
    if (!FrontElement) return;
    if (rst_.Step(GetInput(3))) El<TFPXY>()->ClearPlot();
    if (add_.Step(GetInput(2)))
      El<TFPXY>()->AddPoint(static_cast<double>(GetAnalogInput(0)), static_cast<double>(GetAnalogInput(1)));
  }
  void TimerTick() override {
    if (!FrontElement) return;
    El<TFPXY>()->MarkX = static_cast<double>(GetAnalogInput(0));
    El<TFPXY>()->MarkY = static_cast<double>(GetAnalogInput(1));
  }
  void ResetState() override { add_.Last = rst_.Last = false; }
  std::string ShownValue() const override {
    return FrontElement ? std::to_string(El<TFPXY>()->Points.size()) : std::string();
  }

 private:
  FallingEdge add_, rst_;
};

const RegisterClass<TBTGraf> kRegGraf("anzeigen.bib");
const RegisterClass<TBTXY> kRegXY("anzeigen.bib");

}  // namespace
}  // namespace telvarin
