// Decorations (label, frame, area, picture, scale), the counter, table,
// stopwatch, alarm clock, time switches and projector; the 6-byte reals
// that the instruments' elements store too.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "frontpanel/fp_element.h"

namespace telvarin {

using Real48Bytes = std::array<uint8_t, 6>;
double Real48ToDouble(const Real48Bytes& b);
Real48Bytes DoubleToReal48(double v);

// ---- decorations ----
class TDecoration : public TFP_Element {
 public:
  bool IsDecoration() const override { return true; }
};

class TBeschriftung : public TDecoration {
 public:
  TBeschriftung();
  const char* ClassName() const override { return "TBeschriftung"; }
  void Paint(Canvas& canvas) override;
  RawText<32> FontName{"Arial"};
  int16_t FontHeight = 12;
  uint8_t FontStyle = 0;
  Colour FontColour = colours::kBlack;
  int32_t AlignmentStored = 0;  // as stored; applied when 0..2
  int32_t Alignment = 0;        // 0 left, 1 right, 2 centre
  RawText<61> Text{"Text"};
 protected:
  void StoredFields(FieldIO& io) override;
};

class TRahmen : public TDecoration {
 public:
  TRahmen();
  const char* ClassName() const override { return "TRahmen"; }
  uint8_t Shape = 0, Style = 0;
 protected:
  void StoredFields(FieldIO& io) override;
};

class TFlaeche : public TDecoration {
 public:
  TFlaeche();
  const char* ClassName() const override { return "TFlaeche"; }
  uint8_t Shape = 0;
  Colour FillColour = colours::kWhite, PenColour = colours::kBlack;
  int16_t PenWidth = 1;
 protected:
  void StoredFields(FieldIO& io) override;
};

class TLogo : public TDecoration {
 public:
  TLogo();
  const char* ClassName() const override { return "TLogo"; }
  bool GetBisteHSkalierbar() const override { return false; }
  bool GetBisteVSkalierbar() const override { return false; }
  RawText<256> Path;
 protected:
  void StoredFields(FieldIO& io) override;
};

class TSkale : public TDecoration {
 public:
  TSkale();
  const char* ClassName() const override { return "TSkale"; }
  int16_t SKTeile = 20, SKGrossStart = 1, SKGrossSchritt = 5;
  uint8_t SKOrientierung = 2;
 protected:
  void StoredFields(FieldIO& io) override;
};

// ---- component elements ----
// The counter element keeps its stored class name; the components' counter
// family already has a class of that name, so this one lives in fp::.
namespace fp {
class TCounter : public TFP_Element {
 public:
  TCounter();
  const char* ClassName() const override { return "TCounter"; }
  void RestoreInitialState() override { SetCZaehlerstand(Preset); }
  void SaveSettings(SettingsIni& ini, const std::string& prefix) const override;
  bool LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) override;
  // The count wraps within the digits shown.
  void SetCZaehlerstand(int64_t v);
  void CountUp() { SetCZaehlerstand(int64_t{CZaehlerstand} + 1); }
  void CountDown() { SetCZaehlerstand(int64_t{CZaehlerstand} - 1); }
  int16_t CStellen = 4;
  int32_t CZaehlerstand = 0;
  int32_t Preset = 0;
 protected:
  void StoredFields(FieldIO& io) override;
  void AfterLoad(int version) override { SetCZaehlerstand(Preset); }
};
}  // namespace fp

class TTabelle : public TFP_Element {
 public:
  static constexpr size_t kMaxRows = 29999;  // 30000 with the heading row
  TTabelle();
  const char* ClassName() const override { return "TTabelle"; }
  void SetKanal(int32_t n);  // 1..10; the width follows
  void AppendRow(const std::vector<double>& values);
  void ClearRows() { Rows.clear(); }
  int16_t Kanal = 1;
  std::vector<RawText<5>> Headings = std::vector<RawText<5>>(1);
  Colour TextColour = colours::kBlack, Background = colours::kWhite;
  std::vector<std::vector<double>> Rows;
 protected:
  void StoredFields(FieldIO& io) override;
};

class TStopUhr : public TFP_Element {
 public:
  TStopUhr();
  const char* ClassName() const override { return "TStopUhr"; }
  int32_t Tenths = 0;
  Colour TextColour = colours::kBlack, Background = kButtonShadow;
  std::function<void()> OnStart, OnStop, OnReset;
 protected:
  void StoredFields(FieldIO& io) override;
};

class TSchaltUhr : public TFP_Element {
 public:
  TSchaltUhr();
  const char* ClassName() const override { return "TSchaltUhr"; }
  void SaveSettings(SettingsIni& ini, const std::string& prefix) const override;
  bool LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) override;
  // The alarm time as seconds of the day.
  int32_t AlarmSeconds() const;
  double AlarmTime = 0;  // fraction of a day
  int32_t Weekday = 0;   // 0 every day, 1 Sunday .. 7 Saturday
  Colour TextColour = colours::kBlack, AlarmColour = Rgb(128, 0, 0), Background = kButtonShadow;
  std::function<void()> OnReset;
 protected:
  void StoredFields(FieldIO& io) override;
};

struct TSchaltZeit {
  int16_t Hour = 0, Minute = 0, Second = 0, Weekday = 0;
  uint8_t Action = 0;
  bool Done = false, SelectedInDialog = false;
  int32_t Seconds() const { return Hour * 3600 + Minute * 60 + Second; }
};

class TWochenSchaltuhr : public TFP_Element {
 public:
  TWochenSchaltuhr();
  const char* ClassName() const override { return "TWochenSchaltuhr"; }
  void SaveSettings(SettingsIni& ini, const std::string& prefix) const override;
  bool LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) override;
  // Re-evaluates the switching state for a time of day (seconds) and weekday.
  void Reevaluate(int32_t nowSeconds, int32_t weekday);
  // Once a second: entries passed since the last check switch the output.
  void Evaluate(int32_t nowSeconds, int32_t weekday);
  std::vector<TSchaltZeit> Entries;
  bool OutputState = false;
  int32_t NextIndex = 0, LastWeekday = 0, LastCheck = 0;
  int32_t Tag = 0;
  Colour TextColour = colours::kBlack, Background = kButtonShadow;
 protected:
  void StoredFields(FieldIO& io) override;
  bool Applies(const TSchaltZeit& t, int32_t weekday) const { return t.Weekday == 0 || t.Weekday == weekday; }
};

class TTagesSchaltuhr : public TWochenSchaltuhr {
 public:
  TTagesSchaltuhr();
  const char* ClassName() const override { return "TTagesSchaltuhr"; }
};

class TProjektor : public TFP_Element {
 public:
  TProjektor();
  const char* ClassName() const override { return "TProjektor"; }
  void SetSize(int32_t width, int32_t height) override;
  void SetPictureIndex(int32_t i);
  std::vector<std::string> Pictures;
  int32_t PictureIndex = 0;
 protected:
  void StoredFields(FieldIO& io) override;
};

}  // namespace telvarin
