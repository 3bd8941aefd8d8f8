#include "frontpanel/recorders.h"

#include <algorithm>

#include "core/language.h"
#include "frontpanel/settings_ini.h"

namespace telvarin {

namespace {
const RegisterElement<TFPGraf> kRegGraf;
const RegisterElement<TFPXY> kRegXY;
}  // namespace

TFPGraf::TFPGraf() {
  Width = 400;
  Height = 250;
  Hint = Tr("Y(t)-Schreiber", "Y(t)-plotter");
}

void TFPGraf::StartRecording() {
  if (Recording) return;
  Recording = true;
  for (auto& c : Channels) c.clear();
  if (OnStart) OnStart();
}

void TFPGraf::StopRecording() {
  if (!Recording) return;
  Recording = false;
  if (OnStop) OnStop();
}

void TFPGraf::AddSamples(double t, const std::array<double, 4>& values) {
  if (!Recording) return;
  for (size_t i = 0; i < 4; ++i)
    if (Channels[i].size() < 72000) Channels[i].emplace_back(t, values[i]);
  if (Channels[0].size() >= 72000) StopRecording();
}

void TFPGraf::StoredFields(FieldIO& io) {
  io.Raw16(Width);
  io.Raw16(Height);
  io.Raw(TimeBase);
  io.Raw(YMin);
  io.Raw(YMax);
  io.Raw(Unit);
  io.Raw8(SoftScroll);
  io.Raw(TimeBaseIndex);
  // Older files counted the time bases from "100 ms".
  if (io.Reading() && io.Version() < 3) TimeBaseIndex = static_cast<int16_t>(TimeBaseIndex + 6);
}

TFPXY::TFPXY() {
  Width = 300;
  Height = 200;
  Hint = Tr("XY-Schreiber", "XY-Plotter");
}

void TFPXY::AddPoint(double x, double y) {
  const double from = Real48ToDouble(XFrom), to = Real48ToDouble(XTo);
  if (!(x >= std::min(from, to) && x <= std::max(from, to))) return;
  for (auto& p : Points)
    if (p.first == x) {
      p.second = y;
      Invalidate();
      return;
    }
  Points.emplace_back(x, y);
  std::sort(Points.begin(), Points.end());
  Invalidate();
}

void TFPXY::SaveSettings(SettingsIni& ini, const std::string& prefix) const {
  const std::string s = SettingsSection(prefix);
  ini.WriteFloat(s, "yRangeLow", Real48ToDouble(YFrom));
  ini.WriteFloat(s, "yRangeHigh", Real48ToDouble(YTo));
  ini.WriteString(s, "yRangeUnit", YUnit.Get());
  ini.WriteFloat(s, "xRangeLow", Real48ToDouble(XFrom));
  ini.WriteFloat(s, "xRangeHigh", Real48ToDouble(XTo));
  ini.WriteString(s, "xRangeUnit", XUnit.Get());
}

bool TFPXY::LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) {
  const std::string s = SettingsSection(prefix);
  if (checkOnly) {
    for (const char* k : {"yRangeLow", "yRangeHigh", "yRangeUnit", "xRangeLow", "xRangeHigh", "xRangeUnit"})
      if (!ini.KeyExists(s, k)) return false;
    return true;
  }
  YFrom = DoubleToReal48(ini.ReadFloat(s, "yRangeLow", Real48ToDouble(YFrom)));
  YTo = DoubleToReal48(ini.ReadFloat(s, "yRangeHigh", Real48ToDouble(YTo)));
  YUnit.Set(ini.ReadString(s, "yRangeUnit", YUnit.Get()));
  XFrom = DoubleToReal48(ini.ReadFloat(s, "xRangeLow", Real48ToDouble(XFrom)));
  XTo = DoubleToReal48(ini.ReadFloat(s, "xRangeHigh", Real48ToDouble(XTo)));
  XUnit.Set(ini.ReadString(s, "xRangeUnit", XUnit.Get()));
  return true;
}

void TFPXY::StoredFields(FieldIO& io) {
  io.Raw16(Width);
  io.Raw16(Height);
  io.Raw(YFrom);
  io.Raw(YTo);
  io.Raw(YUnit);
  io.Raw(XFrom);
  io.Raw(XTo);
  io.Raw(XUnit);
}

}  // namespace telvarin
