// Display elements: they show what their components feed them. Every
// setter repaints only when the value changed.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/extended.h"
#include "frontpanel/fp_element.h"
#include "frontpanel/number_format.h"

namespace telvarin {

// The value model of the LED bar and the luminous bar: the target index
// (1..N + 1, counted from the far end; N + 1 lights nothing), the shown
// index that follows it under attack and decay, and the peak.
struct BarLevel {
  int32_t Target = 0, Shown = 0, Peak = 0;
  int attackElapsed = 0, decayElapsed = 0;
  // Percentage of x in the range (0 when the ends are equal), 0..100.
  static int32_t Percent(double x, double from, double to);
  // A new value: the target, the peak, and the shown index when there is
  // no attack (rising) or decay (falling) time.
  void Set(int32_t percent, int32_t n, int attack, int decay);
  // Moves the shown index towards the target; true while it moves.
  bool Tick(int ms, int attack, int decay);
};

class TPLED : public TFP_Element {
 public:
  TPLED();
  const char* ClassName() const override { return "TPLED"; }
  void SetEingeschaltet(bool on);
  // 1..3 the colour shown; above 3 becomes 0 (off).
  void SetDuoLEDStatus(int32_t s);
  // 1..200; other sizes are ignored. The element takes the shape's size.
  void SetGroesse(int32_t size);
  void SetShape(uint8_t shape);
  bool Lit() const { return Duo ? DuoLEDStatus != 0 && Eingeschaltet : Eingeschaltet; }
  Colour LitColour() const;
  void Paint(Canvas& canvas) override;
  void EditProperties() override;

  bool Eingeschaltet = false;
  int32_t DuoLEDStatus = 1;
  bool Duo = false;
  Colour Colour1 = colours::kGreen;
  Colour Background = kButtonFace;
  uint8_t Shape = 0;
  int16_t Groesse = 15;
  Colour Colour2 = colours::kRed;
  Colour Colour3 = Rgb(255, 255, 0);

 protected:
  void StoredFields(FieldIO& io) override;
  void AfterLoad(int version) override;
};

class TDuoLED : public TPLED {
 public:
  TDuoLED() { Duo = true; }
  const char* ClassName() const override { return "TDuoLED"; }
};

class TPLampe : public TFP_Element {
 public:
  TPLampe();
  const char* ClassName() const override { return "TPLampe"; }
  // |v| limited to 0 .. 2 * nominal; anything not >= 0 becomes 0.
  void SetIstSpannung(double v);
  // The face colour at the applied voltage.
  Colour ShownColour() const;
  void Paint(Canvas& canvas) override;
  void SetSize(int32_t width, int32_t height) override;
  void EditProperties() override;

  double IstSpannung = 5;
  Colour BaseColour = colours::kRed;
  uint8_t Shape = 0;
  int32_t Angle = 0;
  int32_t BorderWidth = 1;
  uint8_t BorderStyle = 0;
  Extended10 NennSpannung = EncodeExtended(5.0L);

 protected:
  void StoredFields(FieldIO& io) override;
};

class TLEDBAR : public TFP_Element {
 public:
  TLEDBAR();
  const char* ClassName() const override { return "TLEDBAR"; }
  // Sets the value; attack, decay and peak hold shape how it is shown.
  void SetWert(double v);
  // Shows v at once: attack, decay and peak hold off for this one update.
  void SetWertAtOnce(double v);
  int32_t Count() const { return std::clamp<int32_t>(LEDAnzahl, 3, 100); }
  // Whether LED i (1..N, counted from the far end) is lit now.
  bool LedLit(int32_t i) const;
  // Its colour from the zone of (N - i) * 100 / N.
  Colour LedColour(int32_t i) const;
  bool Tick(int ms) override;
  void Paint(Canvas& canvas) override;
  bool GetBisteHSkalierbar() const override { return false; }
  bool GetBisteVSkalierbar() const override { return false; }
  // The bar's size follows its LEDs.
  void FitSize();
  void EditProperties() override;

  double Wert = 0;
  Colour Colour2 = Rgb(255, 255, 0), Colour3 = Rgb(255, 128, 0), Colour4 = colours::kRed, Colour1 = Rgb(128, 255, 0);
  int16_t T1 = 40, T2 = 60, T3 = 80;
  uint8_t LEDShape = 0;
  int16_t LEDAnzahl = 10;
  uint8_t LEDModus = 0;
  uint8_t LEDPeakHold = 1;
  int16_t LEDAttack = 0, LEDDecay = 50;
  uint8_t LEDOrientation = 0;
  int16_t LEDSize = 15;
  double Von = 0, Bis = 100;
  BarLevel Level;

 protected:
  void StoredFields(FieldIO& io) override;
  void AfterLoad(int version) override { FitSize(); }
};

class TLeuchtbalken : public TFP_Element {
 public:
  TLeuchtbalken();
  const char* ClassName() const override { return "TLeuchtbalken"; }
  void SetWert(double v);
  void SetWertAtOnce(double v);
  bool Tick(int ms) override;
  void Paint(Canvas& canvas) override;
  void EditProperties() override;
  // The bar moves in steps of one per cent.
  static constexpr int32_t kSteps = 100;

  double Wert = 0;
  Colour Colour2 = Rgb(255, 255, 0), Colour3 = Rgb(255, 128, 0), Colour4 = colours::kRed, Colour1 = Rgb(128, 255, 0);
  int16_t T1 = 40, T2 = 60, T3 = 80;
  uint8_t LEDModus = 0;
  int16_t LEDAttack = 0, LEDDecay = 50;
  uint8_t LEDOrientation = 0;
  double Von = 0, Bis = 100;
  BarLevel Level;

 protected:
  void StoredFields(FieldIO& io) override;
};

class TNumDisplay : public TFP_Element {
 public:
  TNumDisplay();
  const char* ClassName() const override { return "TNumDisplay"; }
  void SetNDValue(double v);
  void SetNDUserText(const std::string& t);
  // What the display shows: the text in text mode, else the value.
  std::string Shown() const;
  // The unit shown after the digits (with its prefix under autorange).
  std::string ShownUnit() const;
  void Paint(Canvas& canvas) override;
  void EditProperties() override;
  // The characters drawn last, by cell; a paint redraws only changed cells
  // when the view keeps the previous picture.
  std::string DrawnCells;

  double NDValue = 0;
  std::string NDUserText;
  bool TextMode = false;
  bool NDEingeschaltet = true;
  RawText<32> FontName{"Arial"};
  int16_t FontHeight = 20;
  uint8_t FontStyle = kFontBold;
  Colour FontColour = colours::kBlack;
  Colour Background = kButtonShadow;
  uint8_t Autorange = 0;
  RawText<256> NDEinheit{"V"};
  uint8_t NDFormat = kNumFloating;
  int16_t NDVorKomma = 6, NDNachKomma = 2;

 protected:
  void StoredFields(FieldIO& io) override;
};

class THexDisplay : public TFP_Element {
 public:
  THexDisplay();
  const char* ClassName() const override { return "THexDisplay"; }
  void SetStand(int32_t v);
  void Paint(Canvas& canvas) override;
  void EditProperties() override;

  int32_t Stand = 0;
  Colour ZeichenFarbe = colours::kGreen;
  Colour BKFarbe = colours::kBlack;

 protected:
  void StoredFields(FieldIO& io) override;
};

class T7Segment : public TFP_Element {
 public:
  T7Segment();
  const char* ClassName() const override { return "T7Segment"; }
  // Segments a..g as bits 0..6, repainted once.
  void SetSegments(int32_t pattern);
  bool SegmentLit(int k) const { return (Segments >> k) & 1; }
  // Segment k (0 = a .. 6 = g) as a polygon in the digit cell, which starts
  // at (2, 2).
  std::vector<Point> SegmentPolygon(int k) const;
  void Paint(Canvas& canvas) override;
  void SetSize(int32_t width, int32_t height) override;
  void EditProperties() override;

  int32_t Segments = 0;
  Colour LitColour = colours::kGreen;
  Colour UnlitColour = Rgb(0, 128, 0);
  Colour BackColour = colours::kBlack;

 protected:
  void StoredFields(FieldIO& io) override;
};

// A read-only text field with a vertical scroll bar at its right edge.
// While scrolled to the end it follows new text; scrolled up, it stays on
// the lines the user chose. Scrolling counts whole lines; the line height
// is the one the last paint measured with the canvas's font.
class TASCII_Display : public TFP_Element {
 public:
  TASCII_Display();
  const char* ClassName() const override { return "TASCII_Display"; }
  void Append(uint8_t code);
  // Empties the field and scrolls back to the start.
  void ClearText();
  // Set by the view: the system beep for code 7.
  std::function<void()> OnBeep;
  void Paint(Canvas& canvas) override;
  void EditProperties() override;

  // ---- scrolling (lines) ----
  int32_t LineCount() const;
  // Whole lines the text area shows.
  int32_t VisibleLines() const;
  int32_t MaxTopLine() const { return std::max(0, LineCount() - VisibleLines()); }
  int32_t TopLine() const { return followEnd_ ? MaxTopLine() : std::min(top_, MaxTopLine()); }
  bool FollowsEnd() const { return followEnd_; }
  // Limited to 0..MaxTopLine; the last position follows the end again.
  void ScrollTo(int32_t top);
  void ScrollBy(int32_t lines) { ScrollTo(TopLine() + lines); }
  int32_t LineHeight() const;

  // The scroll bar's parts in element coordinates (right and bottom
  // exclusive). Thumb is empty when the bar is disabled (everything fits)
  // or its track is too short for a thumb.
  struct ScrollBarParts {
    Rect Bar, Up, Down, Track, Thumb;
    bool Enabled = false;
  };
  ScrollBarParts ScrollBar() const;
  static constexpr int32_t kBarWidth = 16;
  static constexpr int32_t kMinThumb = 8;
  static constexpr int32_t kWheelLines = 3;
  // A held arrow or track press repeats after this delay, once per tick.
  static constexpr int kRepeatDelayMs = 400;

  // Run-mode mouse: arrows scroll a line, the track a page, the thumb
  // follows the mouse; the wheel scrolls kWheelLines.
  bool PressMouse(Point local, bool left) override;
  void MoveMouse(Point local) override;
  void ReleaseMouse(Point local, bool left) override;
  bool TurnWheel(int steps) override;
  bool Tick(int ms) override;

  std::string Text;
  std::string FontName = "Courier New";
  int32_t FontHeight = 10;
  uint8_t FontStyle = 0;
  Colour FontColour = Rgb(0, 128, 128);
  Colour FieldColour = Rgb(183, 234, 9);

 protected:
  void StoredFields(FieldIO& io) override;

 private:
  enum class Part : uint8_t { None, Up, Down, PageUp, PageDown, Thumb };
  Part PartAt(Point local) const;
  // One step of a held arrow or track press.
  void StepPressed();

  bool followEnd_ = true;
  int32_t top_ = 0;         // first line shown while not following the end
  int32_t lineHeight_ = 0;  // measured by the last paint; 0 before it
  Part pressed_ = Part::None;
  Point mouse_{};           // where the held button is now
  int32_t dragY_ = 0, dragTop_ = 0;
  int heldMs_ = 0;
};

class TMeter : public TFP_Element {
 public:
  TMeter();
  const char* ClassName() const override { return "TMeter"; }
  void SetMWert(double v);
  // Ignored when it would make both ends equal.
  void SetMLinks(double v);
  void SetMRechts(double v);
  // Sets the three preset colours (text, needle, background).
  void SetFarbStil(uint8_t style);
  // The angle of value v (3pi/4 .. 5pi/4; 5pi/4 is the left end).
  double AngleOf(double v) const;
  double TargetAngle() const { return target_; }
  double ShownAngle() const { return shown_; }
  // The needle's end points (pivot side first).
  std::pair<Point, Point> Needle() const;
  double AspectRatio() const override;
  void SetSize(int32_t width, int32_t height) override;
  bool Tick(int ms) override;
  void Paint(Canvas& canvas) override;
  void EditProperties() override;
  static constexpr int kTickMs = 50;

  double MWert = 0;
  double MLinks = 0, MRechts = 100;
  RawText<256> MEinheit{"mA"};
  RawText<21> Caption{"Instrument"};
  int16_t MTraegheit = 20, MSkalenteile = 20, MGrossStart = 1, MGrossSchritt = 5;
  uint8_t FarbStil = 1;
  Colour TextColour = colours::kBlack, NeedleColour = colours::kRed, MirrorColour = kButtonFace,
         BackColour = colours::kWhite;
  int32_t DialStyle = 0, MCharacteristic = 0, ScaleDivision = 0;
  // The style drawn: a stored style this program does not know draws as 0.
  int32_t Dial() const { return DialStyle >= 0 && DialStyle <= 7 ? DialStyle : 0; }

 protected:
  void StoredFields(FieldIO& io) override;
  void AfterLoad(int version) override;

 private:
  double target_ = 1.25 * 3.14159265358979323846;
  double shown_ = 1.25 * 3.14159265358979323846;
  int elapsed_ = 0;
};

}  // namespace telvarin
