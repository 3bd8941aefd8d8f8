// The counter, table, stopwatch, alarm clock, time switches and projector;
// the 6-byte reals that the instruments' elements store too. The
// decorations (decorations.h) come with it.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "frontpanel/decorations.h"
#include "frontpanel/fp_element.h"

namespace telvarin {

using Real48Bytes = std::array<uint8_t, 6>;
double Real48ToDouble(const Real48Bytes& b);
Real48Bytes DoubleToReal48(double v);

// ---- component elements ----
// The counter element keeps its stored class name; the components' counter
// family already has a class of that name, so this one lives in fp::.
namespace fp {
class TCounter : public TFP_Element {
 public:
  TCounter();
  const char* ClassName() const override { return "TCounter"; }
  void EditProperties() override;
  void RestoreInitialState() override { SetCZaehlerstand(Preset); }
  void SaveSettings(SettingsIni& ini, const std::string& prefix) const override;
  bool LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) override;
  // Above the largest count the digits can show the count becomes 0, below 0
  // it becomes that largest count: counting wraps round the display.
  void SetCZaehlerstand(int64_t v);
  void CountUp() { SetCZaehlerstand(int64_t{CZaehlerstand} + 1); }
  void CountDown() { SetCZaehlerstand(int64_t{CZaehlerstand} - 1); }
  // 1..8; the count is kept, even when it has more digits than cells.
  void SetCStellen(int32_t n);
  // The digits in use: a stored count out of 1..8 is kept as stored and
  // read as the nearest count of cells.
  int32_t Digits() const { return CStellen < 1 ? 1 : CStellen > 8 ? 8 : CStellen; }
  int64_t MaxCount() const;
  // The cells' text: the count's last Digits() digits, zeros in front.
  std::string DigitText() const;
  void Paint(Canvas& canvas) override;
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
  void EditProperties() override;
  void SetKanal(int32_t n);  // 1..10; the width follows
  // One row: each channel's value in the general form, then the time of day
  // from the clock service.
  void AppendRow(const std::vector<double>& values);
  void ClearRows();
  // The heading of the time column in the chosen language.
  static std::string TimeHeading();
  // The grid's lines as cells: the heading row, then the data rows; a table
  // without rows shows one empty data row.
  std::vector<std::vector<std::string>> GridRows() const;
  // The text file "Exportieren" writes: cells each followed by ";" and then
  // the time, CR LF line ends, the system's decimal separator in the data.
  std::string ExportText() const;
  void Paint(Canvas& canvas) override;
  int16_t Kanal = 1;
  std::vector<RawText<5>> Headings = std::vector<RawText<5>>(1);
  Colour TextColour = colours::kBlack, Background = colours::kWhite;
  // Each row: the channel texts as appended, then the time text.
  std::vector<std::vector<std::string>> Rows;
 protected:
  void StoredFields(FieldIO& io) override;
};

class TStopUhr : public TFP_Element {
 public:
  TStopUhr();
  const char* ClassName() const override { return "TStopUhr"; }
  void EditProperties() override;
  // hh:mm:ss:t, hours, minutes and seconds at least two digits.
  static std::string TimeText(int32_t tenths);
  std::string Text() const { return TimeText(Tenths); }
  void Paint(Canvas& canvas) override;
  int32_t Tenths = 0;
  Colour TextColour = colours::kBlack, Background = kButtonShadow;
  // The context menu's "Start", "Stop" and "Reset".
  std::function<void()> OnStart, OnStop, OnReset;
 protected:
  void StoredFields(FieldIO& io) override;
};

class TSchaltUhr : public TFP_Element {
 public:
  TSchaltUhr();
  const char* ClassName() const override { return "TSchaltUhr"; }
  void EditProperties() override;
  void SaveSettings(SettingsIni& ini, const std::string& prefix) const override;
  bool LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) override;
  // The alarm time as seconds of the day.
  int32_t AlarmSeconds() const;
  void Paint(Canvas& canvas) override;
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
  // A settings file's entry count beyond this is refused, not allocated.
  static constexpr int32_t kMaxSettingsEntries = 100000;
  TWochenSchaltuhr();
  const char* ClassName() const override { return "TWochenSchaltuhr"; }
  void EditProperties() override;
  void SaveSettings(SettingsIni& ini, const std::string& prefix) const override;
  bool LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) override;
  // The day timer compares times only; the week timer weekday first.
  virtual bool PerWeekday() const { return true; }
  // Switch-time order: weekday, then time, then off before on.
  bool Precedes(const TSchaltZeit& a, const TSchaltZeit& b) const;
  void SortEntries();
  // Sets the switching state for a time of day (seconds) and today's
  // weekday (1 Sunday .. 7 Saturday) from the entries before it.
  void Reevaluate(int32_t nowSeconds, int32_t weekday);
  // Once a second: entries due since the last check switch the output.
  void Evaluate(int32_t nowSeconds, int32_t weekday);
  void Paint(Canvas& canvas) override;
  std::vector<TSchaltZeit> Entries;
  bool OutputState = false;
  int32_t NextIndex = 0, LastWeekday = 0;
  TSchaltZeit Previous;
  int32_t Tag = 0;
  Colour TextColour = colours::kBlack, Background = kButtonShadow;
 protected:
  void StoredFields(FieldIO& io) override;
  // "now" as a record. It compares as a switch-on entry, so that entries due
  // at this very second, off or on, count as passed.
  TSchaltZeit NowRecord(int32_t nowSeconds, int32_t weekday) const;
};

class TTagesSchaltuhr : public TWochenSchaltuhr {
 public:
  TTagesSchaltuhr();
  const char* ClassName() const override { return "TTagesSchaltuhr"; }
  bool PerWeekday() const override { return false; }
};

class TProjektor : public TFP_Element {
 public:
  TProjektor();
  const char* ClassName() const override { return "TProjektor"; }
  void EditProperties() override;
  void SetSize(int32_t width, int32_t height) override;
  // Limited to the number of pictures; 0 or less hides the picture.
  void SetPictureIndex(int32_t i);
  // Reads picture PictureIndex (from 1) from its path, looked for in the
  // program and projects folders first; anything but a readable picture
  // file leaves it hidden. A picture of known size sets the width to keep
  // its proportions.
  void LoadPicture();
  void Paint(Canvas& canvas) override;
  std::vector<std::string> Pictures;
  int32_t PictureIndex = 0;
  // The shown picture; no data: hidden.
  Picture Shown;
 protected:
  void StoredFields(FieldIO& io) override;
};

}  // namespace telvarin
