/*
 * Keeps the front panel window's settings and writes and reads them as one record. The title lives
 * in a fixed block of a length byte and up to 50 characters, which Title and SetTitle convert. The
 * record holds the geometry, the title block, the tabs, the active tab, the flags, the help and
 * icon files and the panel colour. ReadWindowRecord must read a record of version 3 or later in
 * exactly that order. Older records end after the title block, and the reader fills in the rest
 * with defaults.
 */
#include "frontpanel/panel_model.h"

#include <algorithm>

namespace telvarin {

namespace {
// The system button-face colour, as a system colour reference.
constexpr std::array<uint8_t, 4> kButtonFace{0x0F, 0x00, 0x00, 0x80};
}  // namespace

// A new panel starts with the title in the current language, one page and the button-face colour.
FrontPanelModel::FrontPanelModel() {
  SetTitle(Tr("Frontplatte", "Front panel"));
  Tabs.push_back(DefaultPageName(1));
  PanelColor = kButtonFace;
}

std::string FrontPanelModel::DefaultPageName(int number) {
  return std::string(Tr("Frontplatte ", "Front panel ")) + std::to_string(number);
}

std::string FrontPanelModel::Title() const {
  // The length byte is capped at 50, so a damaged block read from a file never yields a longer
  // title.
  const size_t n = std::min<size_t>(TitleBlock[0], 50);
  return std::string(reinterpret_cast<const char*>(TitleBlock.data()) + 1, n);
}

void FrontPanelModel::SetTitle(const std::string& title) {
  // Zeroing first leaves no old characters after a shorter title in the written block; longer
  // titles are cut to 50.
  TitleBlock.fill(0);
  const size_t n = std::min<size_t>(title.size(), 50);
  TitleBlock[0] = static_cast<uint8_t>(n);
  std::copy_n(title.begin(), n, TitleBlock.begin() + 1);
}

void FrontPanelModel::WriteWindowRecord(TWriter& w) const {
  // The geometry is written as raw 16-bit values, then the whole title block, with its length byte
  // and padding.
  w.WriteInt16Raw(Left);
  w.WriteInt16Raw(Top);
  w.WriteInt16Raw(Width);
  w.WriteInt16Raw(Height);
  w.Write(TitleBlock.data(), TitleBlock.size());
  w.WriteInteger(static_cast<int32_t>(Tabs.size()));
  for (const std::string& t : Tabs) w.WriteString(t);
  w.WriteInteger(ActiveTab);
  w.WriteBoolean(AllowPropertiesDialog);
  w.WriteBoolean(AllowLoadSetting);
  w.WriteBoolean(AllowSaveSetting);
  w.WriteBoolean(AllowHelp);
  w.WriteBoolean(SmallCaption);
  w.WriteBoolean(Sizeable);
  w.WriteBoolean(RememberLastSetting);
  w.WriteString(HelpFile);
  w.WriteBoolean(ShowHints);
  w.WriteBoolean(AllowHintToggle);
  w.WriteBoolean(AllowPrint);
  w.WriteBoolean(AllowCopy);
  w.WriteString(IconFile);
  w.WriteBoolean(AllowHardwareDialog);
  w.Write(PanelColor.data(), PanelColor.size());
}

void FrontPanelModel::ReadWindowRecord(TReader& r, int version) {
  Left = r.ReadInt16Raw();
  Top = r.ReadInt16Raw();
  Width = r.ReadInt16Raw();
  Height = r.ReadInt16Raw();
  LoadedVersion = version;
  r.Read(TitleBlock.data(), TitleBlock.size());
  // Cleared first, so reading never adds to pages from before.
  Tabs.clear();
  if (version >= 3) {
    const int32_t tabs = r.ReadCount(2);
    for (int32_t i = 0; i < tabs; ++i) Tabs.push_back(r.ReadString());
    ActiveTab = r.ReadInteger();
    AllowPropertiesDialog = r.ReadBoolean();
    AllowLoadSetting = r.ReadBoolean();
    AllowSaveSetting = r.ReadBoolean();
    AllowHelp = r.ReadBoolean();
    SmallCaption = r.ReadBoolean();
    Sizeable = r.ReadBoolean();
    RememberLastSetting = r.ReadBoolean();
    HelpFile = r.ReadString();
    ShowHints = r.ReadBoolean();
    AllowHintToggle = r.ReadBoolean();
    AllowPrint = r.ReadBoolean();
    AllowCopy = r.ReadBoolean();
    IconFile = r.ReadString();
    AllowHardwareDialog = r.ReadBoolean();
    r.Read(PanelColor.data(), PanelColor.size());
  } else {
    // Older records hold only the geometry and the title, so the other fields are reset instead of
    // keeping the values from before the load.
    Tabs.push_back(DefaultPageName(1));
    ActiveTab = 0;
    AllowPropertiesDialog = AllowLoadSetting = AllowSaveSetting = AllowHelp = SmallCaption = false;
    Sizeable = true;
    RememberLastSetting = true;
    HelpFile.clear();
    ShowHints = true;
    AllowHintToggle = AllowPrint = AllowCopy = false;
    IconFile.clear();
    AllowHardwareDialog = false;
    PanelColor = kButtonFace;
  }
}

}  // namespace telvarin
