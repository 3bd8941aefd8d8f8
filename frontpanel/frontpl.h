// TFrontplatte: the front panel window as a model. It owns the main page
// (pages of macros hang below it), the tabs that split the main page into
// numbered front panels, the title and run-time options, the window record
// stored in project files and the settings files. The Qt window shows it;
// everything here runs headless.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/dialog_form.h"
#include "core/stream.h"
#include "frontpanel/field_io.h"
#include "frontpanel/fp_designer.h"

namespace telvarin {

class SettingsIni;

// A message box the panel asks its host to show. Answer: true for OK/Yes.
struct PanelMessage {
  enum class Icon { Information, Warning };
  Text2 Title;
  std::string Text;  // lines separated by "\r"
  Icon Kind = Icon::Information;
  bool YesNo = false;
  std::string TitleOverride;  // the window caption, when the message uses it
};

enum class PanelBorder { Single, Sizeable, ToolWindow, SizeableToolWindow };

class TFrontplatte {
 public:
  TFrontplatte();

  // "Frontplatte 1", "Front panel 2", ...
  static std::string DefaultPageName(int number);

  TDesign MainPage;
  TDesign* ShownPage = &MainPage;

  // ---- stored in the window record ----
  int16_t WindowLeft = 100, WindowTop = 100, WindowWidth = 600, WindowHeight = 400;
  // The title as its 51-byte block: a block read from a file is written back
  // as it came, a title set here is padded with zeros.
  RawText<51> TitleBlock;
  std::vector<std::string> Tabs;
  int32_t ActiveTab = 0;
  bool AllowPropertiesDialog = true;
  bool AllowLoadSetting = true;
  bool AllowSaveSetting = true;
  bool AllowHelp = false;
  bool SmallCaption = false;
  bool Sizeable = false;
  bool RememberLastSetting = false;
  std::string HelpFile;
  bool ShowHints = true;
  bool AllowHintToggle = false;
  bool AllowPrint = true;
  bool AllowCopy = true;
  std::string IconFile;
  bool AllowHardwareDialog = false;
  uint32_t PanelColorValue = kButtonFace;
  int LoadedVersion = 3;
  // The heights of the window's status bar and of its tool panel (tab strip
  // and tool bars). Records of format version 1 measured the window without
  // the status bar, those before version 3 without the tool panel; reading
  // them adds what is missing, so that the page keeps its size.
  static constexpr int16_t kStatusBarHeight = 24;
  static constexpr int16_t kToolPanelHeight = 31;

  std::string Title() const { return TitleBlock.Get(); }
  void SetTitle(const std::string& title) { TitleBlock.Set(title); }
  // The window caption: the title on the main page, else the shown macro
  // page's name in upper case.
  std::string Caption() const;

  void WriteWindowRecord(TWriter& w) const;
  void ReadWindowRecord(TReader& r, int version);

  // ---- modes ----
  bool RunMode = false;
  // What SetRunMode shows: the run-time bar, each run-time button by its
  // Allow flag, the splitter, and the border.
  bool RunToolbarVisible = false;
  bool EditToolbarVisible = true;
  bool SplitterVisible = false;
  PanelBorder Border = PanelBorder::Sizeable;
  void SetRunMode(bool on);
  // Recursively for every page below `page`: isEditing := on, and elements
  // take user input only when not editing.
  static void SetEditing(bool on, TDesign& page);
  // Makes a page (the main page or a macro page) fill the window.
  void FocusPage(TDesign* page);
  // The tab strip is shown on the main page with two or more tabs.
  bool TabStripVisible() const { return ShownPage == &MainPage && Tabs.size() >= 2; }

  // The run start and stop of the main window, as far as the panel goes.
  void RunStarted();
  void RunStopped();

  // ---- elements ----
  TFP_Element* AddElement(const std::string& className, TDesign* page = nullptr);
  void ClearElements();
  void SelectElement(TFP_Element* e);
  void DeselectElement(TFP_Element* e);
  // Elements on pages beyond the last tab get tabs until their page exists.
  void CheckeFrontplattenNummern();
  // The same after one element was read onto a consistent panel: unless it
  // needs new tabs, only its own visibility (or that of the macro page it
  // lies on) can have changed, so only that is refreshed, and a file of many
  // elements loads in time in proportion to their number.
  void CheckeFrontplattenNummern(TFP_Element& read);

  // ---- tabs ----
  void SetActiveTab(int32_t index);
  int32_t AddTab();
  void RenameTab(int32_t index, const std::string& name);
  // Swaps the current page with its neighbour (elements follow).
  bool MoveTab(int delta);
  // Only an empty page can be deleted; otherwise the message is shown.
  bool DeleteTab();
  // A page activation from another program: index checked against the tabs.
  bool ActivatePage(int32_t index);

  // ---- settings files ----
  static std::string DefaultSettingsPath(const std::string& projectPath);
  // ".EST": all sections erased, then "Project", the placement and the
  // elements' keys.
  void SaveSettingsFile(const std::string& path, const std::string& projectPath) const;
  enum class LoadResult { Loaded, LoadedAfterWarning, NotASettingsFile, Declined };
  LoadResult LoadSettingsFile(const std::string& path);
  // Whether every section belongs to an element and every element finds
  // its keys.
  bool SettingsMatch(const SettingsIni& ini);
  void WriteDefaultSettings(const std::string& projectPath) const;
  void ReadDefaultSettings(const std::string& projectPath);
  int32_t WindowState = 0;  // 0 normal, 1 minimised, 2 maximised

  // Message boxes (empty: nothing shown, Yes/No answered No).
  std::function<bool(const PanelMessage&)> OnMessage;
  // Set after every completed move, resize or keyboard move.
  bool FrontPanelChanged = false;

 private:
  bool Ask(const PanelMessage& m) const { return OnMessage ? OnMessage(m) : false; }
  void GrowWindow(int16_t by);
  void WritePlacement(SettingsIni& ini) const;
  void ReadPlacement(const SettingsIni& ini);
};

}  // namespace telvarin
