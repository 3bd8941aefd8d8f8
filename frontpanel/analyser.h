// TMyAnalyser: the eight-channel logic analyser's instrument window as a
// GUI-free model: the capture (100 samples of 8 bits), channel names and
// colours, the clock modes with their lists, the trigger list, the fill
// option, the progress and the measuring line. It lays out and paints the
// display and the controls through the canvas; a view opens the lists as
// menus and hands the chosen entry back.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "core/geometry.h"
#include "frontpanel/field_io.h"

namespace telvarin {

class TMyAnalyser {
 public:
  static constexpr int kSamples = 100;
  static constexpr int kChannels = 8;
  static constexpr int kDivisorCount = 10;
  static constexpr int kTimeCount = 7;
  static constexpr std::size_t kBlockSize = 260;
  enum class ClockMode : uint8_t { Sys, Time, Ext };
  enum TriggerKind : int32_t { kManual = 0, kLoop = 1, kExtern = 2, kFirstChannel = 3 };
  enum class Control : uint8_t {
    None, Print, Tools, TriggerList, Slope, ManualTrigger, SysMode, SysList, TimeMode, TimeList, ExtMode, Fill
  };
  struct ControlArea {
    Control Kind;
    Rect Area;
  };

  TMyAnalyser();

  // ---- lists ----
  static const std::vector<std::string>& DivisorTexts();
  // Cycles from one sample to the next; an index outside the list gives the nearest entry.
  static int32_t DivisorOf(int32_t index);
  static const std::vector<std::string>& TimeTexts();
  // 50 ms ticks from one sample to the next.
  static int32_t TicksOf(int32_t index);
  // "Manuell", "Loop", "Extern" and the channel names (UTF-8).
  std::vector<std::string> TriggerTexts() const;
  int32_t TriggerCount() const { return kFirstChannel + kChannels; }

  // ---- settings (indices out of range are brought into it) ----
  // Names are Windows-1252, at most 30 characters.
  void SetChannelName(int channel, const std::string& name);
  std::string ChannelName(int channel) const { return names_[channel].Get(); }
  void SetTriggerIndex(int32_t index);
  void SetSysClockIndex(int32_t index);
  void SetTimeClockIndex(int32_t index);
  void SetClockMode(ClockMode mode);
  void SetFill(bool fill);
  void SetToolsVisible(bool visible);
  void SetTriggerPositiv(bool positive);
  int32_t SysClockIndex() const { return sysIndex_; }
  int32_t TimeClockIndex() const { return timeIndex_; }
  ClockMode Mode() const { return mode_; }
  void SetNumber(int32_t number);

  // The stored settings block: names, clock flags and indices, window position.
  std::array<uint8_t, kBlockSize> SettingsBlock() const;
  void TakeSettingsBlock(const std::array<uint8_t, kBlockSize>& block);

  // ---- the capture ----
  void StartCapture();
  // Stores the pattern at the sample index; after the last sample the
  // capture ends. Answers whether it ended with this one.
  bool StoreSample(uint8_t pattern);
  void Reset();
  int32_t SampleIndex() const { return sampleIndex_; }
  // Per cent of the running capture.
  int32_t Progress() const { return Aufnahme ? sampleIndex_ * 100 / kSamples : 0; }
  bool HasCompletedCapture() const { return hasCapture_; }
  const std::array<uint8_t, kSamples>& CompletedCapture() const { return lastCapture_; }

  bool CloseQuery() const { return false; }

  // ---- layout and painting in window units ----
  Rect DisplayRect(int32_t width, int32_t height) const;
  std::vector<ControlArea> Controls(int32_t width, int32_t height) const;
  Control ControlAt(Point p, int32_t width, int32_t height) const;
  Rect ControlRect(Control c, int32_t width, int32_t height) const;
  void Paint(Canvas& canvas, int32_t width, int32_t height) const;
  void PaintDisplay(Canvas& canvas, const Rect& display) const;
  static int32_t SampleX(const Rect& traces, int32_t k);
  // The part of the display right of the channel names.
  static Rect TraceRect(const Rect& display);

  // ---- controls ----
  std::vector<std::string> ListOf(Control c) const;
  int32_t ListIndex(Control c) const;
  void ChooseFromList(Control c, int32_t index);
  bool PressButton(Control c);

  // ---- the measuring line: a press of a button other than the left one
  // on the display shows it; it follows the mouse until release ----
  bool PressDisplay(Point p, bool left, int32_t width, int32_t height);
  void MoveMeasure(Point p, int32_t width, int32_t height);
  void ReleaseMeasure();
  std::optional<int32_t> MeasureX;

  // ---- published ----
  bool Aufnahme = false;
  bool TriggerPositiv = true;
  bool ToolsVisible = true;
  int32_t TriggerIndex = kManual;

  bool ManualTrigger = false;
  bool Fill = false;
  std::array<uint8_t, kSamples> Samples{};
  std::array<Colour, kChannels> ChannelColours{};
  std::string Caption = "8-Kanal-DigiScope";
  int32_t Left = 40, Top = 40, Width = 400, Height = 310;

  std::function<void(const Rect&)> OnInvalidate;
  std::function<Point()> OnSize;
  std::function<void()> OnPrint;

 private:
  void InvalidateAll() const;
  void Invalidate(const Rect& r) const;
  Point Size() const;
  std::array<RawText<31>, kChannels> names_;
  ClockMode mode_ = ClockMode::Sys;
  int32_t sysIndex_ = 0, timeIndex_ = 0;
  uint8_t spare_ = 0;  // the block's unused byte, kept as read
  int32_t sampleIndex_ = 0;
  std::array<uint8_t, kSamples> lastCapture_{};
  bool hasCapture_ = false;
};

}  // namespace telvarin
