// The front panel's properties dialog as a model: it copies the window's
// options, the dialog edits the copy, and Apply takes them over on OK (with
// what taking them over implies: the run-mode look re-applied, and the
// elements' initial states restored when remembering was switched off while
// stopped). The icon, the panel colour and the help file have their own
// controls in the view.
#pragma once

#include <string>
#include <string_view>

#include "core/dialog_seam.h"
#include "frontpanel/frontpl.h"

namespace telvarin {

class FrontPanelProperties : public DialogModel {
 public:
  explicit FrontPanelProperties(TFrontplatte& panel);
  std::string_view DialogClass() const override { return "TFrontplattenEigenschaften"; }
  void Describe(DialogForm& form) override;
  // Takes the values over into the panel. `running`: the simulation runs.
  void Apply(bool running);

  // The caption shows the window's caption.
  std::string Caption;
  bool RememberLastSetting, SmallCaption, ShowHints;
  bool AllowLoadSetting, AllowSaveSetting, AllowPropertiesDialog, AllowHintToggle, AllowPrint, AllowCopy;
  bool AllowHelp, AllowHardwareDialog, Sizeable;
  std::string HelpFile, IconFile;
  uint32_t PanelColorValue;
  // "This dialogue available during run-time" cannot be switched off from
  // the dialogue shown during a run.
  bool PropertiesFlagLocked = false;

  static Text2 GroupProperties() { return {"Eigenschaften", "Properties"}; }
  static Text2 GroupRunTime() { return {"Verfügbare Optionen während der Simulation", "Run-time options"}; }
  static Text2 HelpLabel() { return {"Hilfedokument an&zeigen:", "Show h&elp document"}; }
  // The help file chooser's filter, in the chooser's own notation.
  static Text2 HelpFilter();

 private:
  TFrontplatte& panel_;
};

}  // namespace telvarin
