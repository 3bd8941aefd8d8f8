// Operating elements: what the user works during a run. The models hold
// every stored field, the value rules their components read, the settings
// keys and the initial values; their views come with the element issues.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontpanel/fp_element.h"

namespace telvarin {

// Switch and push button.
class TSchalter : public TFP_Element {
 public:
  TSchalter();
  const char* ClassName() const override { return "TSchalter"; }
  bool IsOperating() const override { return true; }
  void RestoreInitialState() override;
  void SaveSettings(SettingsIni& ini, const std::string& prefix) const override;
  bool LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) override;

  // Made a push button by its component: on only while held.
  void SetTaster(bool on);
  void SetEingeschaltet(bool on);
  // User input: a click toggles a switch; a push button follows the press.
  void Press();
  void Release();
  // Style 0 with types 5..8 and styles 1..3 take any size; otherwise the
  // element keeps the size of its images.
  bool Resizable() const { return Style != 0 || (Typ >= 5 && Typ <= 8); }
  bool GetBisteHSkalierbar() const override { return Resizable(); }
  bool GetBisteVSkalierbar() const override { return Resizable(); }
  // The picture resource of style 0: base 12100 + 100 * colour set, + 2 *
  // type, + 1 for the on image.
  static int PictureNumber(int farbe, int typ, bool on);
  // The size of the style-0 pictures as turned by Rotation (a quarter turn
  // swaps width and height).
  Point NaturalSize() const;
  // A switch that cannot be resized takes the size of its pictures.
  void FitToPictures();
  void Paint(Canvas& canvas) override;
  bool PressMouse(Point local, bool left) override;
  void ReleaseMouse(Point local, bool left) override;
  bool TurnWheel(int steps) override;
  bool PressKey(PanelKey key, char ch) override;
  bool ReleaseKey(PanelKey key) override;
  void EditProperties() override;

  bool Eingeschaltet = false;
  bool DefaultOn = false;
  bool Taster = false;
  int16_t Style = 0;
  uint8_t Farbe = 0;
  uint8_t Typ = 4;
  uint8_t Rotation = 0;
  std::string ButtonCaption;
  Colour BeginColour = Rgb(192, 192, 192);
  Colour EndColour = Rgb(128, 128, 128);
  uint8_t GradientStyle = 0;
  uint8_t TextEffect = 0;
  RawText<32> FontName{"Arial"};
  int16_t FontHeight = 8;
  uint8_t FontStyle = 0;
  Colour FontColour = colours::kBlack;
  // Style 2: the two images as complete bitmap files.
  std::vector<uint8_t> OnImage, OffImage;
  // Style 3: the plastic lamp face.
  Colour LampColour = colours::kRed;
  uint8_t LampShape = 0;
  int32_t LampAngle = 0;
  int32_t LampBorder = 1;

 protected:
  void StoredFields(FieldIO& io) override;

 private:
  // Style 2: the pictures handed to the canvas, made again only when the
  // bytes changed.
  const Picture& UserPicture(bool on) const;
  mutable Picture userPictures_[2];
};

// A complete bitmap file as the project stream keeps it, cut to the length
// its header gives; nothing when the bytes are no such file.
std::optional<std::vector<uint8_t>> CompleteBitmapFile(std::vector<uint8_t> bytes);

class TPoti : public TFP_Element {
 public:
  TPoti();
  const char* ClassName() const override { return "TPoti"; }
  bool IsOperating() const override { return true; }
  void RestoreInitialState() override { SetValue(StartValue); }
  void SaveSettings(SettingsIni& ini, const std::string& prefix) const override;
  bool LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) override;
  double AspectRatio() const override { return 1; }
  void SetSize(int32_t width, int32_t height) override;

  // The value at knob position s.
  double ValueAt(int32_t s) const;
  // Moves the knob to the first step at or beyond v in the direction of
  // travel (v limited to the range); nothing when the ends are equal.
  void SetValue(double v);
  void SetStep(int32_t s);
  void SetDigital(bool on);
  int32_t StepCount() const;
  // The pointer dot's angle (radians, screen y downwards) and centre.
  double PointerAngle() const;
  Point PointerCentre() const;
  void Paint(Canvas& canvas) override;
  bool PressMouse(Point local, bool left) override;
  void MoveMouse(Point local) override;
  void ReleaseMouse(Point local, bool left) override;
  bool TurnWheel(int steps) override;
  bool PressKey(PanelKey key, char ch) override;
  bool SuppressesHint() const override { return turning_; }
  bool ReturnsCursorOnRelease() const override { return true; }
  void EditProperties() override;
  // The dialog page shown last.
  int32_t DialogPage = 0;

  double LeftValue = 0, RightValue = 100;
  int16_t Steps = 200;
  int32_t Step = 0;
  double Value = 0;
  uint8_t Characteristic = 0;
  double StartValue = 0;
  int32_t KnobStyle = 0;
  Colour DotColor = Rgb(192, 192, 192);
  int32_t ScaleStyle = 1, ScaleDivisions = 10, LongTickEvery = 1, LongTickStart = 1;
  Colour ScaleColor = Rgb(128, 128, 128);
  bool Detent = false;
  bool Digital = false;
  std::function<void()> OnChange;

 protected:
  void StoredFields(FieldIO& io) override;
  void AfterLoad(int version) override;

 private:
  bool turning_ = false;
  Point last_{};
  int detentSkip_ = 0;
};

class TSlider : public TFP_Element {
 public:
  TSlider();
  const char* ClassName() const override { return "TSlider"; }
  bool IsOperating() const override { return true; }
  void RestoreInitialState() override { SetWert(DefaultValue); }
  void SaveSettings(SettingsIni& ini, const std::string& prefix) const override;
  bool LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) override;
  bool GetBisteHSkalierbar() const override { return !Senkrecht; }
  bool GetBisteVSkalierbar() const override { return Senkrecht; }

  // The values at the track's start and end (a minimum above the maximum
  // makes the slider run backwards), and the smaller and larger of them.
  int32_t TrackStartValue() const { return BisteDigital ? 0 : MinWert; }
  int32_t TrackEndValue() const { return BisteDigital ? 255 : MaxWert; }
  int32_t Minimum() const { return std::min(TrackStartValue(), TrackEndValue()); }
  int32_t Maximum() const { return std::max(TrackStartValue(), TrackEndValue()); }
  // Limited to the range; whole values when GanzWert or digital.
  void SetWert(double v);
  void SetBisteDigital(bool on);
  // The track ends p0, p1 along the slider (vertical: measured upwards from
  // the bottom edge) and the handle position of the current value.
  int32_t TrackStart() const;
  int32_t TrackEnd() const;
  int32_t HandlePos() const;
  double ValueAtPos(int32_t p) const;
  int32_t PosOfValue(double v) const;
  void Paint(Canvas& canvas) override;
  bool PressMouse(Point local, bool left) override;
  void MoveMouse(Point local) override;
  void ReleaseMouse(Point local, bool left) override;
  bool TurnWheel(int steps) override;
  bool PressKey(PanelKey key, char ch) override;
  void EditProperties() override;
  // The handle picture's size (vertical; turned for horizontal).
  static constexpr int32_t kHandleLong = 21, kHandleShort = 11;

  int16_t MaxWert = 255, MinWert = 0;
  bool GanzWert = true;
  bool Senkrecht = true;
  int32_t Characteristic = 0;
  int32_t DefaultValue = 0;
  int32_t ScaleStyle = 1, ScaleDivisions = 20, LongTickStart = 1, LongTickEvery = 2;
  Colour SkalenFarbe = Rgb(128, 128, 128);
  Colour BKFarbe = kButtonFace;
  bool Detent = false;
  bool BisteDigital = false;
  double Wert = 0;

 protected:
  void StoredFields(FieldIO& io) override;
  void AfterLoad(int version) override { RestoreInitialState(); }

 private:
  void StepBy(int dir);
  void MoveHandleTo(int32_t p);
  bool dragging_ = false;
  int detentSkip_ = 0;
  int32_t pos_ = -1;  // handle position while dragging or stepping by pixels
};

class TNumEingabe : public TFP_Element {
 public:
  TNumEingabe();
  const char* ClassName() const override { return "TNumEingabe"; }
  bool IsOperating() const override { return true; }
  void RestoreInitialState() override { SetValue(DefaultValue); }
  void SaveSettings(SettingsIni& ini, const std::string& prefix) const override;
  bool LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) override;

  // Enter: the text as a number ("," accepted; not a number gives 0).
  void Commit(const std::string& text);
  // Shows v and fires OnSetWert.
  void SetValue(double v);
  void Paint(Canvas& canvas) override;
  bool PressMouse(Point local, bool left) override;
  bool PressKey(PanelKey key, char ch) override;
  void EditProperties() override;
  // Typing: the first key after a commit replaces the text.
  bool Fresh = true;
  bool Editing = false;
  static constexpr int32_t kButtonWidth = 18;

  double Value = 0;
  double DefaultValue = 0;
  std::string Text = "0";
  Colour Background = colours::kBlack;
  Colour TextColour = Rgb(0, 255, 255);
  std::function<void(double)> OnSetWert;

 protected:
  void StoredFields(FieldIO& io) override;
};

class THexInput : public TFP_Element {
 public:
  THexInput();
  const char* ClassName() const override { return "THexInput"; }
  bool IsOperating() const override { return true; }
  bool GetBisteHSkalierbar() const override { return false; }
  bool GetBisteVSkalierbar() const override { return false; }
  void RestoreInitialState() override { SetStand(DefaultValue); }
  void SaveSettings(SettingsIni& ini, const std::string& prefix) const override;
  bool LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) override;

  int32_t MaxDigit() const { return Decimal ? 9 : 15; }
  void SetStand(int32_t v);  // limited to 0..MaxDigit
  // The digit wraps at both ends.
  void Plus() { SetStand(Stand >= MaxDigit() ? 0 : Stand + 1); }
  void Minus() { SetStand(Stand <= 0 ? MaxDigit() : Stand - 1); }
  void Paint(Canvas& canvas) override;
  bool PressMouse(Point local, bool left) override;
  bool TurnWheel(int steps) override;
  bool PressKey(PanelKey key, char ch) override;
  void EditProperties() override;

  int32_t Stand = 0;
  int32_t DefaultValue = 0;
  bool Decimal = false;
  Colour ZeichenFarbe = Rgb(0, 255, 0);
  Colour BKFarbe = colours::kBlack;

 protected:
  void StoredFields(FieldIO& io) override;
};

class TTastatur : public TFP_Element {
 public:
  TTastatur();
  const char* ClassName() const override { return "TTastatur"; }
  bool IsOperating() const override { return true; }
  void SaveSettings(SettingsIni& ini, const std::string& prefix) const override;
  bool LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) override;

  void KeyDown(uint8_t code);
  void KeyUp() { KeyHeld = false; }
  void ClearText() {
    if (Text.empty()) return;
    Text.clear();
    Invalidate();
  }
  void Paint(Canvas& canvas) override;
  bool PressMouse(Point, bool) override { return true; }
  bool PressKey(PanelKey key, char ch) override;
  bool ReleaseKey(PanelKey key) override;
  void EditProperties() override;

  uint8_t LastKey = 0;
  bool KeyHeld = false;
  std::string Text;
  std::string FontName = "Arial";
  int32_t FontHeight = 10;
  uint8_t FontStyle = 0;
  Colour FontColour = colours::kBlack;
  Colour FieldColour = colours::kWhite;

 protected:
  void StoredFields(FieldIO& io) override;
};

class TAuswahlliste : public TFP_Element {
 public:
  TAuswahlliste();
  const char* ClassName() const override { return "TAuswahlliste"; }
  bool IsOperating() const override { return true; }
  bool GetBisteVSkalierbar() const override { return false; }
  void RestoreInitialState() override {
    Select(std::clamp(DefaultIndex, 0, std::max(0, static_cast<int32_t>(Entries.size()) - 1)));
  }
  void SaveSettings(SettingsIni& ini, const std::string& prefix) const override;
  bool LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) override;

  // An index outside the entries is refused.
  bool Select(int32_t index);
  void Paint(Canvas& canvas) override;
  // A click steps to the next entry (the view opens a list instead).
  bool PressMouse(Point local, bool left) override;
  bool TurnWheel(int steps) override;
  bool PressKey(PanelKey key, char ch) override;
  void EditProperties() override;
  static constexpr int32_t kMaxEntries = 16;

  std::vector<std::string> Entries;
  int32_t DefaultIndex = 0;
  int32_t Selected = 0;
  Colour ZeichenFarbe = Rgb(0, 255, 0);
  Colour BKFarbe = colours::kBlack;

 protected:
  void StoredFields(FieldIO& io) override;
};

}  // namespace telvarin
