// The properties dialogs of the operating and display elements as models:
// each copies its element's values, the dialog edits the copy (described by
// Describe), and Apply takes them over on OK. Values that the element keeps
// in 16 bits are limited by the dialog's fields and checked again in Apply.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/dialog_seam.h"
#include "core/picture_file.h"
#include "frontpanel/elements_display.h"
#include "frontpanel/elements_misc.h"
#include "frontpanel/elements_operating.h"

namespace telvarin {

// The parts every element dialog shares: the hint text and "adjustable
// during run-time" (shown in edit mode only, never for switch and list).
class ElementDialog : public DialogModel {
 public:
  explicit ElementDialog(TFP_Element& e);
  int HelpTopic() const override { return ElementHelpShown() ? element_.HelpContext : 0; }
  void Describe(DialogForm& form) override;
  virtual void Apply();
  std::string Hint;
  bool RuntimeEditable;
  bool ShowRuntimeEditable = true;
  // Decorations have no hint.
  bool ShowHint = true;

 protected:
  // The panel is being edited (or the element stands on no page): a new
  // initial value moves the element to it at once.
  bool EditMode() const;
  TFP_Element& element_;
};

std::string NumberText(double v);

// A preview: paints a copy of the element's kind, at the element's size and
// transparency, with the dialog's values as `setup` gives them.
template <typename Element, typename Setup>
Point PaintLook(Canvas& c, const TFP_Element& e, Setup setup) {
  Element look;
  look.Width = e.Width;
  look.Height = e.Height;
  look.SetBisteTransparent(e.GetBisteTransparent());
  setup(look);
  look.Paint(c);
  return {look.Width, look.Height};
}

// Shows the dialog made from the element (and any further arguments); OK
// applies it and repaints the element.
template <typename Dialog, typename Element, typename... Args>
bool RunDialogFor(Element& e, Args&&... args) {
  DialogHost* host = GetDialogHost();
  if (!host) return false;
  Dialog d(e, std::forward<Args>(args)...);
  if (!host->Execute(d)) return false;
  d.Apply();
  e.Invalidate();
  return true;
}

class SchalterDialog : public ElementDialog {
 public:
  explicit SchalterDialog(TSchalter& e);
  std::string_view DialogClass() const override { return "TSchalterDlg"; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  int32_t Style, Farbe, Typ, Rotation, LampColourValue, LampBorder, LampShape, LampAngleIndex;
  int32_t GradientStyle, TextEffect;
  bool DefaultOn, Transparent;
  std::string Caption;
  Colour BeginColour, EndColour, FontColour;
  FontChoice Font;
  // Style 2: the pictures as complete bitmap files.
  std::vector<uint8_t> OnImage, OffImage;
  // A loaded file for one of them; false (and nothing changed) when it is
  // no complete bitmap file.
  bool LoadImage(bool on, std::vector<uint8_t> bytes);
  // Gives a switch the look chosen here (style, pictures, colours, size).
  void ApplyLook(TSchalter& s) const;
  // The preview: the switch as chosen, on at odd ticks.
  Point PaintPreview(Canvas& c, int32_t tick) const;

 private:
  TSchalter& e_;
};

class PotiDialog : public ElementDialog {
 public:
  explicit PotiDialog(TPoti& e);
  std::string_view DialogClass() const override { return "TPotiDlg"; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  std::string Left, Right, Start;
  int32_t Steps, Characteristic, KnobStyle, ScaleStyle, Divisions, LongEvery, LongStart;
  bool Detent;
  Colour DotColor, ScaleColor;
  Point PaintPreview(Canvas& c) const;

 private:
  TPoti& e_;
};

class SliderDialog : public ElementDialog {
 public:
  explicit SliderDialog(TSlider& e);
  std::string_view DialogClass() const override { return "TSliderDlg"; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  int32_t Max, Min, Default, Characteristic, ScaleStyle, Divisions, LongStart, LongEvery;
  bool Whole, Vertical, Detent;
  Colour ScaleColour;

 private:
  TSlider& e_;
};

class NumEingabeDialog : public ElementDialog {
 public:
  explicit NumEingabeDialog(TNumEingabe& e);
  std::string_view DialogClass() const override { return "TNumEingabeDlg"; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  std::string Default;
  Colour Background, TextColour;
  Point PaintPreview(Canvas& c) const;

 private:
  TNumEingabe& e_;
};

class HexInputDialog : public ElementDialog {
 public:
  explicit HexInputDialog(THexInput& e);
  std::string_view DialogClass() const override { return "THexDlg"; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  int32_t Default;
  bool Decimal;
  Colour TextColour, Background;
  // The presets "L&CD", "LC&D light", "LED &rot", "LED grü&n" (0..3).
  void TakePreset(int preset);
  Point PaintPreview(Canvas& c) const;

 private:
  THexInput& e_;
};

class AuswahllisteDialog : public ElementDialog {
 public:
  explicit AuswahllisteDialog(TAuswahlliste& e);
  std::string_view DialogClass() const override { return "TAuswahllisteDlg"; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  std::string Entries[TAuswahlliste::kMaxEntries];
  int32_t Default;
  Colour TextColour, Background;
  Point PaintPreview(Canvas& c) const;

 private:
  TAuswahlliste& e_;
};

class LedDialog : public ElementDialog {
 public:
  explicit LedDialog(TPLED& e);
  std::string_view DialogClass() const override { return "TLEDDlg"; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  int32_t Size, Shape;
  Colour Colour1, Colour2, Colour3;

 private:
  TPLED& e_;
};

class BarDialog : public ElementDialog {
 public:
  BarDialog(TFP_Element& e, bool ledBar);
  std::string_view DialogClass() const override { return "TLEDBarDlg"; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  std::string From, To;
  int32_t Count, T1, T2, T3, Mode, Attack, Decay, Orientation, Size, Shape;
  bool PeakHold;
  Colour Zone[4];  // below t1, from t1, from t2, from t3

 private:
  bool ledBar_;
};

class NumDisplayDialog : public ElementDialog {
 public:
  explicit NumDisplayDialog(TNumDisplay& e);
  std::string_view DialogClass() const override { return "TNumDisplayDlg"; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  int32_t Mode, Before, After, Places;
  bool Suppress, Autorange;
  std::string Unit;
  FontChoice Font;
  Colour FontColour, Background;

 private:
  TNumDisplay& e_;
};

class MeterDialog : public ElementDialog {
 public:
  explicit MeterDialog(TMeter& e);
  std::string_view DialogClass() const override { return "TMeterDlg"; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  std::string Min, Max, Unit, Caption;
  int32_t Inertia, Characteristic, Division, Divisions, LongStart, LongStep, Style, Preset;
  Colour TextColour, NeedleColour, MirrorColour, BackColour;
  // A colour preset (0 schwarz, 1 weiss, 2 gelb): three of the four colours.
  void TakePreset(int preset);
  // Gives a meter the range, texts, scale, colours and style chosen here.
  void ApplyLook(TMeter& m) const;
  // The meter as chosen, its needle in the middle.
  Point PaintPreview(Canvas& c) const;

 private:
  TMeter& e_;
};

// The keyboard input field and the ASCII display: font and colours.
class TextFieldDialog : public ElementDialog {
 public:
  TextFieldDialog(TFP_Element& e, std::string& fontName, int32_t& fontHeight, uint8_t& fontStyle, Colour& fontColour,
                  Colour& fieldColour, std::string_view cls, Text2 caption);
  std::string_view DialogClass() const override { return cls_; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  FontChoice Font;
  Colour FontColour, FieldColour;

 private:
  std::string& name_;
  int32_t& height_;
  uint8_t& style_;
  Colour& fontColour_;
  Colour& fieldColour_;
  std::string_view cls_;
  Text2 caption_;
};

class PLampeDialog : public ElementDialog {
 public:
  explicit PLampeDialog(TPLampe& e);
  std::string_view DialogClass() const override { return "TPLampeDlg"; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  int32_t BaseColour, Border, Shape, AngleIndex;
  std::string Nominal;
  // The lamp as chosen, lit at odd ticks.
  Point PaintPreview(Canvas& c, int32_t tick) const;

 private:
  TPLampe& e_;
};

class HexDisplayDialog : public ElementDialog {
 public:
  explicit HexDisplayDialog(THexDisplay& e);
  std::string_view DialogClass() const override { return "THexDisplayDlg"; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  Colour TextColour, Background;

 private:
  THexDisplay& e_;
};

class SevenSegmentDialog : public ElementDialog {
 public:
  explicit SevenSegmentDialog(T7Segment& e);
  std::string_view DialogClass() const override { return "T7SegmentDlg"; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  Colour Lit, Unlit;

 private:
  T7Segment& e_;
};

class CounterDialog : public ElementDialog {
 public:
  explicit CounterDialog(fp::TCounter& e);
  std::string_view DialogClass() const override { return "TCounterDlg"; }
  void Describe(DialogForm& form) override;
  // A preset that is no whole number is refused and the preset kept;
  // false then.
  bool TakePreset();
  void Apply() override;
  int32_t Digits;
  std::string Preset;
  bool PresetRefused = false;

 private:
  fp::TCounter& e_;
};

class TableElementDialog : public ElementDialog {
 public:
  explicit TableElementDialog(TTabelle& e);
  std::string_view DialogClass() const override { return "TTabelleElementDlg"; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  Colour TextColour, Background;
  std::vector<std::string> Headings;  // at most 4 characters each

 private:
  TTabelle& e_;
};

class StopwatchDialog : public ElementDialog {
 public:
  explicit StopwatchDialog(TStopUhr& e);
  std::string_view DialogClass() const override { return "TStopUhrDlg"; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  Colour TextColour, Background;

 private:
  TStopUhr& e_;
};

class AlarmClockDialog : public ElementDialog {
 public:
  explicit AlarmClockDialog(TSchaltUhr& e);
  std::string_view DialogClass() const override { return "TSchaltUhrDlg"; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  Colour TextColour, AlarmColour, Background;
  int32_t Hour, Minute, Second, Weekday;

 private:
  // The chosen alarm time as a fraction of a day.
  double ChosenAlarmTime() const;
  TSchaltUhr& e_;
};

// The time switches' dialog edits a copy of the list; OK replaces the
// element's list and re-evaluates it for now.
class TimeSwitchDialog : public ElementDialog {
 public:
  explicit TimeSwitchDialog(TWochenSchaltuhr& e);
  std::string_view DialogClass() const override { return "TSchaltuhrDlg"; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  // The list's lines as shown.
  std::string Line(const TSchaltZeit& t) const;
  // "Neu >>>": an entry from the editors, the only one selected, sorted in.
  void AddEntry();
  // Selecting a line loads the editors from it (changing nothing).
  void Select(int32_t index);
  // An editor changed while a line is selected: that entry changes.
  void EditorsChanged();
  void DeleteSelected();
  void DeleteAll();
  int32_t SelectedIndex() const;
  // What "Alle löschen" asks before it empties the list.
  static const char* DeleteAllQuestion();
  Colour TextColour, Background;
  int32_t Hour = 0, Minute = 0, Second = 0;
  int32_t WeekdayButton = 0;  // 0 Monday .. 5 Saturday, 6 Sunday
  int32_t ActionOn = 1;       // 1 on (preset), 0 off
  std::vector<TSchaltZeit> Entries;
  // The list's chosen line as the view shows it: the selected entry, -1 none.
  int32_t SelectedLine = -1;

 private:
  TSchaltZeit FromEditors() const;
  TWochenSchaltuhr& e_;
};

// The projector's dialog edits a copy of the slide tray; OK replaces the
// element's list. Whether OK or Cancel, the element reloads its picture
// afterwards (RunElementDialog).
class ProjectorDialog : public ElementDialog {
 public:
  explicit ProjectorDialog(TProjektor& e);
  std::string_view DialogClass() const override { return "TProjektorDlg"; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  // The tray's lines: the number from 1, a tab, the file name without its
  // folder in lower case.
  std::vector<std::string> Lines() const;
  // Appended and chosen.
  void AddSlide(const std::string& path);
  // Each does nothing where its button is disabled; the slide moved stays
  // chosen, after a deletion the one in its place (or the new last).
  void DeleteSlide();
  void MoveUp();
  void MoveDown();
  bool CanDelete() const;
  bool CanMoveUp() const;
  bool CanMoveDown() const;
  std::vector<std::string> Pictures;
  int32_t Selected = -1;  // the chosen slide, -1 none

 private:
  Point PaintPreview(Canvas& c);
  TProjektor& e_;
  std::string previewPath_;  // the file the preview holds, read once
  LoadedPicture preview_;
};

// Opens the kind's dialog through the dialog host; true on OK.
bool RunElementDialog(TSchalter& e);
bool RunElementDialog(TPoti& e);
bool RunElementDialog(TSlider& e);
bool RunElementDialog(TNumEingabe& e);
bool RunElementDialog(THexInput& e);
bool RunElementDialog(TTastatur& e);
bool RunElementDialog(TAuswahlliste& e);
bool RunElementDialog(TPLED& e);
bool RunElementDialog(TPLampe& e);
bool RunElementDialog(TLEDBAR& e);
bool RunElementDialog(TLeuchtbalken& e);
bool RunElementDialog(TNumDisplay& e);
bool RunElementDialog(THexDisplay& e);
bool RunElementDialog(T7Segment& e);
bool RunElementDialog(TASCII_Display& e);
bool RunElementDialog(TMeter& e);
bool RunElementDialog(fp::TCounter& e);
bool RunElementDialog(TTabelle& e);
bool RunElementDialog(TStopUhr& e);
bool RunElementDialog(TSchaltUhr& e);
bool RunElementDialog(TWochenSchaltuhr& e);
bool RunElementDialog(TProjektor& e);

}  // namespace telvarin
