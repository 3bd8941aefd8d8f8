// The Y-t and XY recorders' front-panel elements. Both hold a chart (TGraf);
// the Y-t recorder adds its control bar, its time base and its data file,
// the XY recorder one slot per pixel column and a marker at the input point.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dialog_seam.h"
#include "frontpanel/elements_misc.h"
#include "frontpanel/fp_element.h"
#include "frontpanel/graf.h"

namespace telvarin {

inline constexpr size_t kRecorderMaxSamples = 72000;
inline constexpr int kTimeBaseCount = 20;
// The sampling interval of time base index i (0..19), in seconds.
double TimeBaseSeconds(int index);
// "1 ms" ... "30 Min."
const char* TimeBaseName(int index);
// 72000 samples of the interval as "D Tage, H Std., M Min." (English
// " days, ", " h, ", " m").
std::string RecordingDurationText(int index);

class TFPGraf : public TFP_Element {
 public:
  TFPGraf();
  const char* ClassName() const override { return "TFPGraf"; }
  void Paint(Canvas& canvas) override;
  void SetSize(int32_t width, int32_t height) override;
  void EditProperties() override { EditSettings(); }

  // Minimum size: the bar's width, twice its height.
  static int32_t MinWidth();
  static int32_t MinHeight();

  // ---- recording ----
  const std::vector<Sample>& Channel(int i) const { return Graf.Curves[static_cast<size_t>(i)].Samples; }
  // Appends a sample to channel i; false when the channel is full.
  bool AppendSample(int i, double t, double v);
  bool ChannelFull(int i) const { return Channel(i).size() >= kRecorderMaxSamples; }
  // Samples, drawn points and comments; the view back to YMin..YMax.
  void ClearData();
  // Takes the interval of TimeBaseIndex (see the time base table), tells
  // the component and clears the data; a running recording restarts.
  void ApplyTimeBase();
  void SetRecording(bool on);
  // The chart follows the newest sample.
  void ScrollView();
  // Start and Stop as the buttons do (through the component when linked).
  void StartRecording();
  void StopRecording();

  // ---- commands of the bar and the context menu ----
  // 1 Start, 2 Stop, 5 zoom all, 9 settings, 11 zoom +, 12 zoom -; 6 print,
  // 7 save, 8 load and 10 clipboard go to the view (OnViewCommand).
  void Command(int number);
  bool CommandEnabled(int number) const;
  bool EditSettings();
  // The comment dialog for comment i; true on OK.
  bool EditComment(size_t i);

  // ---- data file ----
  std::string DataFile() const;
  // Replaces the data with the file's; on a GrfError (rethrown) the
  // recorder is left cleared.
  void LoadDataFile(std::string_view text);

  // ---- layout (element coordinates) ----
  Rect ChartRect() const;
  Rect BarRect() const;
  Rect ToggleRect() const;
  void ToggleBar();

  // ---- run-mode mouse ----
  bool PressMouse(Point local, bool left) override;
  void MoveMouse(Point local) override;
  void ReleaseMouse(Point local, bool left) override;
  // A double-click: a new comment on the grid, or the dialog of a label.
  bool DoubleClick(Point local);

  Real48Bytes TimeBase = DoubleToReal48(0.1), YMin = DoubleToReal48(-10), YMax = DoubleToReal48(10);
  RawText<11> Unit{"mV"};
  bool SoftScroll = true;
  int16_t TimeBaseIndex = 6;
  bool Recording = false;
  bool BedienteilSichtbar = true;
  TGraf Graf;
  std::function<void(double)> OnTimeBase;
  std::function<void()> OnStart, OnStop;
  // Print, save, load, clipboard: the desktop's part.
  std::function<void(int)> OnViewCommand;

 protected:
  void StoredFields(FieldIO& io) override;
  void AfterLoad(int version) override;

 private:
  void Layout();
};

// The settings dialog ("Einstellungen") of the Y-t recorder.
class GrafSettingsDialog : public DialogModel {
 public:
  explicit GrafSettingsDialog(TFPGraf& e);
  std::string_view DialogClass() const override { return "TYT_Einstellungen"; }
  void Describe(DialogForm& form) override;
  void Apply();
  std::string Min, Max, Unit;
  int32_t TimeBaseIndex;
  bool SoftScroll;

 private:
  TFPGraf& e_;
};

// "Beschriftung bearbeiten": a comment's point, text and font.
class CommentDialog : public DialogModel {
 public:
  CommentDialog(TGraf& chart, size_t index);
  std::string_view DialogClass() const override { return "TKommentarDlg"; }
  void Describe(DialogForm& form) override;
  void Apply();
  std::string X, Y, Text;
  FontChoice Font;
  bool Delete = false;

 private:
  TGraf& chart_;
  size_t index_;
};

// "Beschriftung": the title and caption lines printed above the chart.
class CaptionDialog : public DialogModel {
 public:
  explicit CaptionDialog(TGraf& chart);
  std::string_view DialogClass() const override { return "TBeschriftungDlg"; }
  void Describe(DialogForm& form) override;
  void Apply();
  std::string Title, Lines;

 private:
  TGraf& chart_;
};
// Opens it through the dialog host; true on OK.
bool EditCaptions(TGraf& chart);

class TFPXY : public TFP_Element {
 public:
  TFPXY();
  const char* ClassName() const override { return "TFPXY"; }
  void Paint(Canvas& canvas) override;
  void SetSize(int32_t width, int32_t height) override;
  void EditProperties() override { EditRange(); }
  void StartRun() override { ClearPlot(); }
  void SaveSettings(SettingsIni& ini, const std::string& prefix) const override;
  bool LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) override;

  // Empties the slots and the comments; the view back to the ranges.
  void ClearPlot();
  // Takes a point into the slot of its pixel column (see the slot rules).
  void AddPoint(double x, double y);
  void SetMarker(double x, double y);
  size_t PointCount() const;
  // The set slots in slot order.
  std::vector<Sample> Points() const;
  bool EditRange();
  // 5 zoom all, 9 range; 6 print and 10 clipboard go to the view.
  void Command(int number);

  bool PressMouse(Point local, bool left) override;
  void MoveMouse(Point local) override;
  void ReleaseMouse(Point local, bool left) override;
  bool DoubleClick(Point local);
  bool EditComment(size_t i);

  Real48Bytes YFrom = DoubleToReal48(-10), YTo = DoubleToReal48(10), XFrom = DoubleToReal48(-10),
              XTo = DoubleToReal48(10);
  RawText<11> YUnit{"mA"}, XUnit{"mV"};
  double MarkX = 0, MarkY = 0;
  TGraf Graf;
  std::function<void(int)> OnViewCommand;

  struct Slot {
    double X = 0, Y = 0;
    bool Set = false;
  };
  const std::vector<Slot>& Slots() const { return slots_; }

 protected:
  void StoredFields(FieldIO& io) override;
  void AfterLoad(int version) override;

 private:
  void Layout();
  void RebuildCurve();
  void ResetView();
  std::vector<Slot> slots_;
};

// "Messbereich": the XY recorder's ranges and units.
class XYRangeDialog : public DialogModel {
 public:
  explicit XYRangeDialog(TFPXY& e);
  std::string_view DialogClass() const override { return "TXYBereichDlg"; }
  void Describe(DialogForm& form) override;
  void Apply();
  std::string YMin, YMax, YUnit, XMin, XMax, XUnit;

 private:
  TFPXY& e_;
};

}  // namespace telvarin
