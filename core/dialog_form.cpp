/*
 * Builds a dialog as data. Each method appends one DialogField that records its kind, captions and
 * either a pointer to the caller's variable or a callback, then returns the field so the caller
 * can set more of its members. PushField stamps each field with the form's current page and
 * shown-while condition, so these must be set before the fields they govern are added. Press and
 * Enabled find buttons by caption in either language, letting code drive a form without a window.
 */
#include "core/dialog_form.h"

#include <utility>

namespace telvarin {

DialogField& PushField(DialogForm& f, DialogField::Kind kind, Text2 group, Text2 label) {
  DialogField d;
  d.Type = kind;
  d.Page = f.page_;
  d.Group = group;
  d.Label = label;
  d.ShownWhile = f.shownWhile_;
  d.ShownValue = f.shownValue_;
  f.Fields.push_back(std::move(d));
  return f.Fields.back();
}

namespace {
DialogField& Push(DialogForm& f, DialogField::Kind kind, Text2 group, Text2 label) {
  return PushField(f, kind, group, label);
}
}  // namespace

DialogField& DialogForm::Spin(Text2 group, Text2 label, std::string& text, int32_t min, int32_t max, Text2 unit) {
  DialogField& d = Push(*this, DialogField::Kind::Spin, group, label);
  // The field keeps only the address of the bound variable, which must therefore outlive every use
  // of the form.
  d.Text = &text;
  d.Min = min;
  d.Max = max;
  d.Unit = unit;
  return d;
}

DialogField& DialogForm::Spin(Text2 group, Text2 label, int32_t& number, int32_t min, int32_t max, Text2 unit) {
  DialogField& d = Push(*this, DialogField::Kind::Spin, group, label);
  d.Number = &number;
  d.Min = min;
  d.Max = max;
  d.Unit = unit;
  return d;
}

DialogField& DialogForm::Slider(Text2 group, Text2 label, int32_t& number, int32_t min, int32_t max) {
  DialogField& d = Push(*this, DialogField::Kind::Slider, group, label);
  d.Number = &number;
  d.Min = min;
  d.Max = max;
  return d;
}

DialogField& DialogForm::Edit(Text2 group, Text2 label, std::string& text, int32_t maxLength) {
  DialogField& d = Push(*this, DialogField::Kind::Edit, group, label);
  d.Text = &text;
  d.MaxLength = maxLength;
  return d;
}

DialogField& DialogForm::Memo(Text2 group, Text2 label, std::string& text) {
  DialogField& d = Push(*this, DialogField::Kind::Memo, group, label);
  d.Text = &text;
  return d;
}

DialogField& DialogForm::Check(Text2 group, Text2 label, bool& flag) {
  DialogField& d = Push(*this, DialogField::Kind::Check, group, label);
  d.Flag = &flag;
  return d;
}

// A radio group carries no label of its own; the group caption names it and the choices are its
// buttons.
DialogField& DialogForm::Radio(Text2 group, int32_t& index, std::vector<Text2> choices) {
  DialogField& d = Push(*this, DialogField::Kind::Radio, group, {});
  d.Number = &index;
  d.Choices = std::move(choices);
  return d;
}

DialogField& DialogForm::Radio(Text2 group, bool& flag, Text2 whenTrue, Text2 whenFalse) {
  DialogField& d = Push(*this, DialogField::Kind::Radio, group, {});
  d.Flag = &flag;
  // The true caption comes first in Choices, followed by the false one.
  d.Choices = {whenTrue, whenFalse};
  return d;
}

DialogField& DialogForm::Combo(Text2 group, Text2 label, int32_t& index, std::vector<Text2> choices) {
  DialogField& d = Push(*this, DialogField::Kind::Combo, group, label);
  d.Number = &index;
  d.Choices = std::move(choices);
  return d;
}

// A note's text is stored as its Label, and it binds no variable.
DialogField& DialogForm::Note(Text2 group, Text2 text) { return Push(*this, DialogField::Kind::Note, group, text); }

DialogField& DialogForm::Swatch(Text2 group, Text2 label, telvarin::Colour& colour) {
  DialogField& d = Push(*this, DialogField::Kind::Colour, group, label);
  d.Paint = &colour;
  return d;
}

DialogField& DialogForm::FileButton(Text2 group, Text2 caption, Text2 filter,
                                    std::function<bool(std::vector<uint8_t>)> load) {
  DialogField& d = Push(*this, DialogField::Kind::File, group, caption);
  d.FileFilter = filter;
  d.LoadFile = std::move(load);
  return d;
}

DialogField& DialogForm::PathButton(Text2 group, Text2 caption, Text2 filter,
                                    std::function<void(const std::string&)> take) {
  // This is the same kind as FileButton; which of LoadFile or TakePath is set tells the two apart.
  // One receives the file's bytes, the other only its path.
  DialogField& d = Push(*this, DialogField::Kind::File, group, caption);
  d.FileFilter = filter;
  d.TakePath = std::move(take);
  return d;
}

DialogField& DialogForm::FontButton(Text2 group, Text2 label, FontChoice& font) {
  DialogField& d = Push(*this, DialogField::Kind::Font, group, label);
  d.Typeface = &font;
  return d;
}

DialogField& DialogForm::Button(Text2 group, Text2 caption, std::function<void()> action) {
  DialogField& d = Push(*this, DialogField::Kind::Button, group, caption);
  d.Action = std::move(action);
  return d;
}

DialogField& DialogForm::Preview(Text2 group, Point size, std::function<Point(Canvas&, int32_t tick)> paint,
                                 int32_t tickMs) {
  DialogField& d = Push(*this, DialogField::Kind::Preview, group, {});
  d.PreviewSize = size;
  d.PaintPreview = std::move(paint);
  d.TickMs = tickMs;
  return d;
}

DialogField& DialogForm::List(Text2 group, int32_t& chosen, std::function<std::vector<std::string>()> lines,
                              std::function<void(int32_t)> onSelect) {
  DialogField& d = Push(*this, DialogField::Kind::List, group, {});
  d.Number = &chosen;
  // Lines is a callback, so the list's contents are produced when asked for rather than copied in
  // now.
  d.Lines = std::move(lines);
  d.OnSelect = std::move(onSelect);
  return d;
}

namespace {
// A button matches only when it has an Action, and when either its German or its English caption
// equals the given one.
bool IsButton(const DialogField& f, std::string_view caption) {
  return f.Type == DialogField::Kind::Button && f.Action && (caption == f.Label.German || caption == f.Label.English);
}
}  // namespace

bool DialogForm::Press(const char* caption) {
  for (DialogField& f : Fields) {
    if (!IsButton(f, caption)) continue;
    // Only the first matching button is tried: when it is disabled, Press returns false without
    // looking for another button with the same caption.
    if (f.EnabledWhen && !f.EnabledWhen()) return false;
    f.Action();
    return true;
  }
  return false;
}

// A button without an EnabledWhen test counts as enabled; a caption that matches no button gives
// false.
bool DialogForm::Enabled(const char* caption) const {
  for (const DialogField& f : Fields)
    if (IsButton(f, caption)) return !f.EnabledWhen || f.EnabledWhen();
  return false;
}

}  // namespace telvarin
