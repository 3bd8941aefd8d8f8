// The Y-t and XY recorders' front-panel elements.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frontpanel/elements_misc.h"
#include "frontpanel/fp_element.h"

namespace telvarin {

class TFPGraf : public TFP_Element {
 public:
  TFPGraf();
  const char* ClassName() const override { return "TFPGraf"; }
  void StartRecording();
  void StopRecording();
  void AddSamples(double t, const std::array<double, 4>& values);
  Real48Bytes TimeBase = DoubleToReal48(0.1), YMin = DoubleToReal48(-10), YMax = DoubleToReal48(10);
  RawText<11> Unit{"mV"};
  bool SoftScroll = true;
  int16_t TimeBaseIndex = 6;
  bool Recording = false;
  std::array<std::vector<std::pair<double, double>>, 4> Channels;
  std::function<void(double)> OnTimeBase;
  std::function<void()> OnStart, OnStop;
 protected:
  void StoredFields(FieldIO& io) override;
};

class TFPXY : public TFP_Element {
 public:
  TFPXY();
  const char* ClassName() const override { return "TFPXY"; }
  void StartRun() override { ClearPlot(); }
  void SaveSettings(SettingsIni& ini, const std::string& prefix) const override;
  bool LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) override;
  void ClearPlot() { Points.clear(); }
  void AddPoint(double x, double y);
  Real48Bytes YFrom = DoubleToReal48(-10), YTo = DoubleToReal48(10), XFrom = DoubleToReal48(-10),
              XTo = DoubleToReal48(10);
  RawText<11> YUnit{"mA"}, XUnit{"mV"};
  std::vector<std::pair<double, double>> Points;
  double MarkX = 0, MarkY = 0;
 protected:
  void StoredFields(FieldIO& io) override;
};

}  // namespace telvarin
