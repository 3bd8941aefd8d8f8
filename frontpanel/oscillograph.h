// TOscillograph: the two-channel oscilloscope's instrument window as a
// GUI-free model. It holds the sweep (two channels of 101 samples), the
// settings the control panel shows (trigger, time base, volts per division,
// colours), lays out the display and the controls, paints both through the
// canvas and tells its host which area to repaint when. A view opens the
// lists of the controls as menus and hands the chosen entry back.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "core/geometry.h"

namespace telvarin {

class TOscillograph {
 public:
  static constexpr int kSamples = 100;
  static constexpr int kTimeBaseCount = 13;
  static constexpr int kRangeCount = 36;
  static constexpr int kFastLimitMs = 20;  // up to this, a sweep is drawn once it is complete
  enum TriggerMode : int32_t { kOff = 0, kManual = 1, kChannelA = 2, kChannelB = 3, kTriggerInput = 4 };

  // The controls of the window; lists open as menus in the view.
  enum class Control : uint8_t {
    None, Print, Tools, TriggerMode, Slope, TriggerVolt, ManualTrigger, TimeBase, RangeA, RangeB
  };
  struct ControlArea {
    Control Kind;
    Rect Area;
  };

  TOscillograph();

  // ---- lists and their values ----
  static const std::vector<std::string>& TimeBaseTexts();
  static int32_t TimeBaseMs(int32_t index);  // an index outside the list gives the nearest entry
  static const std::vector<std::string>& TriggerTexts();
  // Volts per division of list index i; a negative index (no entry chosen) gives 5.
  static double RangeOfIndex(int32_t index);
  // "1 µV" ... (UTF-8); a negative index gives the text of 5 V.
  static std::string RangeText(int32_t index);
  static const std::vector<std::string>& RangeTexts();

  // ---- settings (indices out of range are brought into it) ----
  void SetTimeBaseIndex(int32_t index);
  void SetTriggerIndex(int32_t index);
  void SetRangeAIndex(int32_t index);
  void SetRangeBIndex(int32_t index);
  void SetFarbStil(int32_t style);
  void SetToolsVisible(bool visible);
  void SetTriggerPositiv(bool positive);
  int32_t TimeBaseIndex() const { return timeBaseIndex_; }
  int32_t RangeAIndex() const { return rangeAIndex_; }
  int32_t RangeBIndex() const { return rangeBIndex_; }
  // The caption for the component with this number (language at the time).
  void SetNumber(int32_t number);

  // ---- the sweep ----
  // Starts a sweep with the channels whose inputs are connected.
  void StartSweep(bool channelA, bool channelB);
  // Seconds that must pass between two samples of the running sweep
  // (T / 10000 for T ms per division: 100 samples span 10 divisions).
  double SamplePeriodSeconds() const { return sweepMs_ / 10000.0; }
  // Whether a sample is due after `elapsed` counts of a counter of this frequency.
  bool SampleDue(int64_t elapsed, int64_t frequency) const {
    return static_cast<double>(elapsed) * 10000.0 >= static_cast<double>(sweepMs_) * static_cast<double>(frequency);
  }
  // Stores one sample of each enabled channel; after the last one the sweep
  // ends. Answers whether the sweep ended with it.
  bool StoreSample(double a, double b);
  // Back to the state of a run start: no sweep, the trace cleared.
  void Reset();
  // The run stops: a running sweep is dropped, the trace stays in view.
  void Stop();
  int32_t SampleIndex() const { return sampleIndex_; }
  // The last completed sweep (for recordings); empty before the first one.
  bool HasCompletedSweep() const { return hasSweep_; }
  const std::array<std::array<float, 101>, 2>& CompletedSweep() const { return lastSweep_; }
  const std::array<bool, 2>& CompletedChannels() const { return lastChannels_; }

  // A close request of the window: it belongs to the panel and stays.
  bool CloseQuery() const { return false; }

  // ---- layout and painting in window units (the window fills width x height) ----
  Rect DisplayRect(int32_t width, int32_t height) const;
  std::vector<ControlArea> Controls(int32_t width, int32_t height) const;
  Control ControlAt(Point p, int32_t width, int32_t height) const;
  Rect ControlRect(Control c, int32_t width, int32_t height) const;
  void Paint(Canvas& canvas, int32_t width, int32_t height) const;
  // The trace of the channels in a display area (also for printing).
  void PaintDisplay(Canvas& canvas, const Rect& display) const;
  // Colours of the current style.
  Colour TraceColour() const;
  Colour EraseColour() const;
  // Where sample k and value v of a channel lie in a display area.
  static int32_t SampleX(const Rect& display, int32_t k);
  int32_t ValueY(const Rect& display, double value, int channel) const;

  // ---- controls ----
  // The entries of a list control (UTF-8), and which one is chosen.
  std::vector<std::string> ListOf(Control c) const;
  int32_t ListIndex(Control c) const;
  void ChooseFromList(Control c, int32_t index);
  // Buttons: the tool button, the slope, the manual trigger and the trigger
  // voltage (a value dialog through the dialog seam). Answers whether a
  // button was pressed.
  bool PressButton(Control c);
  // The trigger voltage dialog; true on OK with a number.
  bool EditTriggerVoltage();

  // ---- published ----
  bool Aufnahme = false;
  bool TriggerPositiv = true;
  bool ToolsVisible = true;
  int32_t TriggerIndex = kOff;
  double RangeA = 1.0, RangeB = 1.0;
  int32_t FarbStil = 0;

  double TriggerLevel = 0.0001;
  bool ManualTrigger = false;
  std::array<std::array<float, 101>, 2> Points{};
  std::array<bool, 2> ChannelOn{};
  std::string Caption = "Oszillogramm";
  // The stored window geometry (the window itself fills its element).
  int32_t Left = 40, Top = 40, Width = 400, Height = 310;

  // The area of the window to repaint, in window units relative to a window
  // of the given size; the host answers with its own size (empty: headless).
  std::function<void(const Rect&)> OnInvalidate;
  std::function<Point()> OnSize;
  // The print button (the view shows the print preview).
  std::function<void()> OnPrint;

 private:
  void Invalidate(const Rect& r) const;
  void InvalidateAll() const;
  Point Size() const;
  int32_t timeBaseIndex_ = 0;
  int32_t rangeAIndex_ = 18, rangeBIndex_ = 18;
  int32_t sampleIndex_ = 0;
  int32_t sweepMs_ = 1;
  std::array<std::array<float, 101>, 2> lastSweep_{};
  std::array<bool, 2> lastChannels_{};
  bool hasSweep_ = false;
  bool showLast_ = false;  // a fast sweep runs: the display shows the one before
};

}  // namespace telvarin
