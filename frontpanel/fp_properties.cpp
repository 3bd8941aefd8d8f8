/*
 * Copies a TFrontplatte's options into public fields when constructed. Describe lays the boolean
 * options out as checkboxes bound to that copy, in a properties group and a run-time group. Apply
 * writes the copy back to the panel, which the shown code changes only there. PropertiesFlagLocked
 * is taken from the panel's RunMode at construction, so a dialogue opened during a run cannot
 * change AllowPropertiesDialog.
 */
#include "frontpanel/fp_properties.h"

namespace telvarin {

// PropertiesFlagLocked is copied from RunMode here, so a copy made while running keeps the panel's
// AllowPropertiesDialog in Apply, whatever its own field holds by then.
FrontPanelProperties::FrontPanelProperties(TFrontplatte& p)
    : Caption(p.Caption()),
      RememberLastSetting(p.RememberLastSetting),
      SmallCaption(p.SmallCaption),
      ShowHints(p.ShowHints),
      AllowLoadSetting(p.AllowLoadSetting),
      AllowSaveSetting(p.AllowSaveSetting),
      AllowPropertiesDialog(p.AllowPropertiesDialog),
      AllowHintToggle(p.AllowHintToggle),
      AllowPrint(p.AllowPrint),
      AllowCopy(p.AllowCopy),
      AllowHelp(p.AllowHelp),
      AllowHardwareDialog(p.AllowHardwareDialog),
      Sizeable(p.Sizeable),
      HelpFile(p.HelpFile),
      IconFile(p.IconFile),
      PanelColorValue(p.PanelColorValue),
      PropertiesFlagLocked(p.RunMode),
      panel_(p) {}

// Each Text2 holds the German text first and the English text second, as in every other pair here;
// the entries are separated by ";;".
Text2 FrontPanelProperties::HelpFilter() {
  return {"Hilfedateien (*.HLP *.CHM);;Textdateien (*.TXT *.RTF);;Word-Dokumente (*.DOC *.WRI);;"
          "HTML-Dokumente (*.HTM);;Acrobat-Dateien (*.PDF);;Alle Dateien (*)",
          "Help files (*.HLP *.CHM);;Text files (*.TXT *.RTF);;Word documents (*.DOC *.WRI);;"
          "HTML files (*.HTM);;Acrobat files (*.PDF);;All files (*)"};
}

void FrontPanelProperties::Describe(DialogForm& f) {
  f.Caption = Text2("");  // the view shows Caption, the window's caption
  // p and r are the captions of the two groups; each Check puts its box into the group it names
  // and binds it to the field given last.
  const Text2 p = GroupProperties(), r = GroupRunTime();
  f.Check(p, {"Letzte Einstellung &merken", "&Remember last setting"}, RememberLastSetting);
  f.Check(p, {"Kleine &Titelzeile", "Small c&aption"}, SmallCaption);
  f.Check(p, {"&Hinweistexte anzeigen", "Show &hints"}, ShowHints);
  f.Check(r, {"Einstellungen &laden", "&Load setting"}, AllowLoadSetting);
  f.Check(r, {"Einstellungen &speichern", "&Save setting"}, AllowSaveSetting);
  f.Check(r, {"Diesen &Dialog zur Laufzeit verfügbar machen", "This &dialogue available during run-time"},
          AllowPropertiesDialog);
  f.Check(r, {"Hinweis&texte ein-/ausschaltbar", "Hints o&n/off"}, AllowHintToggle);
  f.Check(r, {"Frontplatte &drucken", "&Print front panel"}, AllowPrint);
  f.Check(r, {"Frontplatte in &Zwischenablage", "Cop&y front panel to clipboard"}, AllowCopy);
  f.Check(r, HelpLabel(), AllowHelp);
  f.Check(r, {"Hardware &konfigurieren", "Hardware c&onfiguration"}, AllowHardwareDialog);
  f.Check(r, {"Frontplattengr&össe einstellbar", "Front panel s&izeable"}, Sizeable);
}

void FrontPanelProperties::Apply(bool running) {
  TFrontplatte& p = panel_;
  p.RememberLastSetting = RememberLastSetting;
  p.SmallCaption = SmallCaption;
  p.ShowHints = ShowHints;
  p.AllowLoadSetting = AllowLoadSetting;
  p.AllowSaveSetting = AllowSaveSetting;
  // Skipped while locked, so the panel keeps the value it had when this copy was made.
  if (!PropertiesFlagLocked) p.AllowPropertiesDialog = AllowPropertiesDialog;
  p.AllowHintToggle = AllowHintToggle;
  p.AllowPrint = AllowPrint;
  p.AllowCopy = AllowCopy;
  p.AllowHelp = AllowHelp;
  p.AllowHardwareDialog = AllowHardwareDialog;
  p.Sizeable = Sizeable;
  p.HelpFile = HelpFile;
  p.IconFile = IconFile;
  p.PanelColorValue = PanelColorValue;
  SetPanelColor(PanelColorValue);
  // Re-applies the current mode rather than switching it, so the border, splitter and toolbars
  // follow changed SmallCaption, Sizeable and Allow flags at once.
  p.SetRunMode(p.RunMode);
  // With remembering off and no run going, the elements return to their initial state now; during
  // a run, RunStopped does the same when the run ends.
  if (!RememberLastSetting && !running) p.MainPage.RestoreInitialState();
}

}  // namespace telvarin
