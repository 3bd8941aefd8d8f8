// The properties dialogs of the decorations as models: each copies its
// element's values, the dialog edits the copy, and Apply takes it over on
// OK. The picture's "dialog" is a picture file chooser.
#pragma once

#include <string>

#include "core/dialog_seam.h"
#include "frontpanel/decorations.h"
#include "frontpanel/element_dialogs.h"

namespace telvarin {

// What every decoration dialog has: "adjustable during run-time", shown in
// edit mode only. Decorations show no hint, so there is no hint text.
class DecorationDialog : public ElementDialog {
 public:
  explicit DecorationDialog(TFP_Element& e) : ElementDialog(e) { ShowHint = false; }
};

class LabelDecorationDialog : public DecorationDialog {
 public:
  explicit LabelDecorationDialog(TBeschriftung& e);
  std::string_view DialogClass() const override { return "TBeschriftungElementDlg"; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  std::string Text;  // Windows-1252, at most 60 characters
  FontChoice Font;
  Colour FontColour;
  int32_t Alignment;
  bool Transparent;
  Point PaintPreview(Canvas& c) const;

 private:
  TBeschriftung& e_;
};

class FrameDialog : public DecorationDialog {
 public:
  explicit FrameDialog(TRahmen& e);
  std::string_view DialogClass() const override { return "TRahmenDlg"; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  int32_t Shape, Style;

 private:
  TRahmen& e_;
};

class AreaDialog : public DecorationDialog {
 public:
  explicit AreaDialog(TFlaeche& e);
  std::string_view DialogClass() const override { return "TFlaecheDlg"; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  int32_t Shape, PenWidth;
  Colour FillColour, PenColour;

 private:
  TFlaeche& e_;
};

class ScaleDecorationDialog : public DecorationDialog {
 public:
  explicit ScaleDecorationDialog(TSkale& e);
  std::string_view DialogClass() const override { return "TSkaleDlg"; }
  void Describe(DialogForm& form) override;
  void Apply() override;
  int32_t Divisions, LongEvery, LongStart, Orientation;

 private:
  TSkale& e_;
};

// The picture element's file chooser. The desktop shows a file chooser
// starting at Path and hands the chosen file to Choose; a file refused
// there leaves the element as it was, and the chooser reports Problem.
class PictureFileDialog : public DialogModel {
 public:
  explicit PictureFileDialog(TLogo& e);
  std::string_view DialogClass() const override { return "TOpenPictureDialog"; }
  int HelpTopic() const override { return ElementHelpShown() ? e_.HelpContext : 0; }
  void Describe(DialogForm& form) override;
  // Bitmaps first: the chooser opens on "*.BMP".
  static Text2 Filter();
  static const char* DefaultSuffix() { return "BMP"; }
  // Loads the file (Windows-1252 path); false with Problem set when it is
  // refused.
  bool Choose(const std::string& path);
  // The element takes the chosen picture, its path and its size.
  void Apply();
  std::string Path;
  std::string Problem;  // UTF-8

 private:
  TLogo& e_;
  LoadedPicture chosen_;
};

// Open the dialogs through the dialog host; true on OK.
bool RunDecorationDialog(TBeschriftung& e);
bool RunDecorationDialog(TRahmen& e);
bool RunDecorationDialog(TFlaeche& e);
bool RunDecorationDialog(TLogo& e);
bool RunDecorationDialog(TSkale& e);

}  // namespace telvarin
