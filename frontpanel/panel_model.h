// The front panel as stored in a project: the main page's decoration list
// and the window record. No user interface here; the window reads and
// writes these values.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/language.h"
#include "core/macro_page.h"
#include "core/stream.h"

namespace telvarin {

// The main page of the front panel. Elements arrive with the front panel;
// until then it holds none.
class MainPageModel : public MacroPage {};

class FrontPanelModel {
 public:
  FrontPanelModel();

  // "Frontplatte 1", "Front panel 2", ...
  static std::string DefaultPageName(int number);

  void WriteWindowRecord(TWriter& w) const;
  void ReadWindowRecord(TReader& r, int version);

  MainPageModel MainPage;

  // Window bounds as stored (16-bit each). A version 1 file stored the
  // height without the status bar; the window adds it when it applies them.
  int16_t Left = 100, Top = 100, Width = 600, Height = 400;
  int LoadedVersion = 3;
  // The title as a length-prefixed 50-character block; kept whole so that a
  // record read from a file is written back unchanged.
  std::array<uint8_t, 51> TitleBlock{};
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
  std::array<uint8_t, 4> PanelColor{};

  std::string Title() const;
  void SetTitle(const std::string& title);
};

}  // namespace telvarin
