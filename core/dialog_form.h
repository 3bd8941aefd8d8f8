// What a property dialog shows, described by its model: caption, groups,
// fields with their labels in both languages, and where each field's value
// lives in the model. The desktop builds one generic view from it; dialogs
// that need more (grids, font choosers) have views of their own, which take
// their texts from the form all the same.
//
// Texts of the form (Text2, TitleOf) are UTF-8; the strings a field is bound
// to hold Windows-1252 bytes, as the model keeps them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/canvas.h"
#include "core/language.h"

namespace telvarin {

// A text in both languages; the language index picks one at the moment of use.
struct Text2 {
  const char* German = "";
  const char* English = "";
  Text2() = default;
  Text2(const char* both) : German(both), English(both) {}  // NOLINT: same in both
  Text2(const char* german, const char* english) : German(german), English(english) {}
  const char* Get() const { return Tr(German, English); }
  bool Empty() const { return !German || !*German; }
};

// A font as the element models keep it: name (Windows-1252), height in
// pixels, style bits (1 bold, 2 italic, 4 underline, 8 strike-out).
struct FontChoice {
  std::string Name = "Arial";
  int32_t Height = 10;
  uint8_t Style = 0;
};

struct DialogField {
  enum class Kind : uint8_t {
    Spin,       // whole number between Min and Max, kept as text (Text) or number (Number)
    Slider,     // whole number between Min and Max (Number), set with a slider that shows it
    Edit,       // one line of text (Text), at most MaxLength characters when > 0
    Memo,       // several lines of text (Text)
    Check,      // Boolean (Flag)
    Radio,      // one of Choices: Number (see Values), or Flag (the first choice is true)
    Combo,      // one of Choices, drop-down list: Number (see Values)
    Note,       // a fixed text (Label), no value
    Colour,     // a colour (Paint), shown as a swatch that opens the colour chooser
    Font,       // a font (Typeface), shown as a button that opens the font chooser
    File,       // a button (Label) that opens a file chooser and hands the bytes to LoadFile (or the path to TakePath)
    Button,     // a button (Label) whose Action changes the model's values; the view shows them again
    Preview,    // a picture of the values as they stand while the user edits them
    List,       // lines from Lines, one of which may be chosen: its index in Number (-1: none)
  };
  Kind Type = Kind::Edit;
  Text2 Page;    // fields with a page text sit on that page of a tab set
  Text2 Group;   // fields with the same group text share a group box
  Text2 Label;   // the field's caption (beside or above it)
  Text2 Unit;    // text after the field, e.g. "* 50 ms"
  std::string* Text = nullptr;
  int32_t* Number = nullptr;
  bool* Flag = nullptr;
  telvarin::Colour* Paint = nullptr;
  FontChoice* Typeface = nullptr;
  // File: takes the chosen file's bytes; false when they are refused (the
  // previous value stays). Filter as "Bitmaps|*.bmp", pairs joined by "|".
  std::function<bool(std::vector<uint8_t>)> LoadFile;
  // File: takes the chosen file's path (as the file system names it) instead
  // of its bytes, for models that keep paths.
  std::function<void(const std::string&)> TakePath;
  Text2 FileFilter;
  int32_t Min = 0;
  int32_t Max = 0;
  int32_t MaxLength = 0;
  std::vector<Text2> Choices;
  // Radio and Combo: with Values, Number holds the value of the chosen entry
  // (a value that is none of them chooses nothing); without, its index.
  std::vector<int32_t> Values;
  // Button: changes values of the model (a preset); consecutive buttons of
  // a group share one row.
  std::function<void()> Action;
  // Buttons, files and edit fields: enabled only while this answers true; asked again
  // after every change the user makes.
  std::function<bool()> EnabledWhen;
  // Radio: the label and the choices side by side in one row.
  bool InRow = false;
  // Editing fields: runs after the user changed the field and the model
  // took the form's values (e.g. to change the chosen line of a list); the
  // view then shows the model's values again.
  std::function<void()> OnChange;
  // List: the lines as the model has them now (UTF-8; columns split by a
  // tab), asked again after every change; with Columns the list shows
  // headings. EmptyText stands in the list while it has no lines and cannot
  // be chosen. OnSelect runs when the user chooses a line (-1: none), after
  // Number took its index.
  std::function<std::vector<std::string>()> Lines;
  std::vector<Text2> Columns;
  Text2 EmptyText;
  std::function<void(int32_t)> OnSelect;
  // Preview: paints the model's values from (0, 0) and answers the extent
  // it painted; the view centres it in a box of PreviewSize. With TickMs > 0
  // it is painted again every TickMs with the next tick count (blinking).
  std::function<Point(Canvas&, int32_t tick)> PaintPreview;
  Point PreviewSize{80, 60};
  int32_t TickMs = 0;
  // The field's group is shown only while the number bound to ShownWhile
  // (the value of a list field of the same form, as the user edits it)
  // equals ShownValue.
  const int32_t* ShownWhile = nullptr;
  int32_t ShownValue = 0;
  bool Focus = false;     // has the focus when the dialog opens
  bool Disabled = false;  // shown, but cannot be changed
  // The title of this field's group follows a number field of the same form
  // while the user edits it: TitleOf(value of the field bound to TitleFollows).
  const int32_t* TitleFollows = nullptr;
  std::string (*TitleOf)(int32_t) = nullptr;
};

struct DialogForm {
  Text2 Caption;
  bool StaysOnTop = false;  // shown above all other windows
  std::vector<DialogField> Fields;
  // With pages: the page shown when the dialog opens; the view writes back
  // the page shown last (also on Cancel: it is no property).
  int32_t* ShownPage = nullptr;

  // The fields added from now on sit on this page (empty: below the pages),
  // and are shown only while `selector` has `value` (ShowAlways ends it).
  void OnPage(Text2 page) { page_ = page; }
  void ShowWhile(const int32_t& selector, int32_t value) {
    shownWhile_ = &selector;
    shownValue_ = value;
  }
  void ShowAlways() { shownWhile_ = nullptr; }

  // Builders, so that a model's description reads as a list of fields.
  DialogField& Spin(Text2 group, Text2 label, std::string& text, int32_t min, int32_t max, Text2 unit = {});
  DialogField& Spin(Text2 group, Text2 label, int32_t& number, int32_t min, int32_t max, Text2 unit = {});
  DialogField& Slider(Text2 group, Text2 label, int32_t& number, int32_t min, int32_t max);
  DialogField& Edit(Text2 group, Text2 label, std::string& text, int32_t maxLength = 0);
  DialogField& Memo(Text2 group, Text2 label, std::string& text);
  DialogField& Check(Text2 group, Text2 label, bool& flag);
  DialogField& Radio(Text2 group, int32_t& index, std::vector<Text2> choices);
  DialogField& Radio(Text2 group, bool& flag, Text2 whenTrue, Text2 whenFalse);
  DialogField& Combo(Text2 group, Text2 label, int32_t& index, std::vector<Text2> choices);
  DialogField& Note(Text2 group, Text2 text);
  DialogField& Swatch(Text2 group, Text2 label, telvarin::Colour& colour);
  DialogField& FontButton(Text2 group, Text2 label, FontChoice& font);
  DialogField& FileButton(Text2 group, Text2 caption, Text2 filter, std::function<bool(std::vector<uint8_t>)> load);
  DialogField& PathButton(Text2 group, Text2 caption, Text2 filter, std::function<void(const std::string&)> take);
  DialogField& Button(Text2 group, Text2 caption, std::function<void()> action);
  DialogField& Preview(Text2 group, Point size, std::function<Point(Canvas&, int32_t tick)> paint, int32_t tickMs = 0);
  DialogField& List(Text2 group, int32_t& chosen, std::function<std::vector<std::string>()> lines,
                    std::function<void(int32_t)> onSelect = {});

  // Runs the Action of the button with this caption (German or English);
  // false when there is none or it is disabled. For models and tests
  // without a view.
  bool Press(const char* caption);
  // Whether the button with this caption is there and enabled.
  bool Enabled(const char* caption) const;

 private:
  friend DialogField& PushField(DialogForm&, DialogField::Kind, Text2, Text2);
  Text2 page_;
  const int32_t* shownWhile_ = nullptr;
  int32_t shownValue_ = 0;
};

// The buttons every dialog has.
inline Text2 OkText() { return {"&OK", "&OK"}; }
inline Text2 CancelText() { return {"&Abbrechen", "&Cancel"}; }
inline Text2 HelpText() { return {"&Hilfe", "&Help"}; }
// The button of a font field.
inline Text2 FontChooserText() { return {"&Schriftart...", "&Font..."}; }
// The answers of a question a dialog asks.
inline Text2 YesText() { return {"&Ja", "&Yes"}; }
inline Text2 NoText() { return {"&Nein", "&No"}; }

}  // namespace telvarin
