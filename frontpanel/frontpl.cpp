/*
 * Models the front panel window: the main page and its tabs, the window record of a project file,
 * the switch between edit and run mode, and settings files. Tabs is a list of page names. Each
 * element on the main page carries a FrontplattenNR that indexes into Tabs, and ActiveTab picks
 * the number shown through MainPage.SetAktiveFrontplatte, so moving or deleting a tab renumbers
 * the elements along with the list. Questions go to the host through OnMessage; with none set,
 * every Yes/No is answered No. RunStarted and RunStopped pair SetRunMode with SetEditing in a
 * fixed order.
 */
#include "frontpanel/frontpl.h"

#include <algorithm>
#include <filesystem>

#include "core/encoding.h"
#include "core/language.h"
#include "frontpanel/settings_ini.h"

namespace telvarin {

namespace {
// The section for the project name and the window placement; SettingsMatch requires every other
// section to belong to an element.
constexpr const char* kSettingsSection = "Telvarin";
constexpr const char* kMainPrefix = "MainModul";

// Calls f for each page element below page, depth-first, each page before the pages inside it;
// page itself is not passed to f.
void ForEachPage(TDesign& page, const std::function<void(TDesign&)>& f) {
  for (auto& e : page.Elements)
    if (e->IsPage()) {
      f(static_cast<TDesign&>(*e));
      ForEachPage(static_cast<TDesign&>(*e), f);
    }
}
}  // namespace

TFrontplatte::TFrontplatte() {
  MainPage.IsMainPage = true;
  // The main page reports changes through a pointer into this object, so the flag it sets is this
  // panel's FrontPanelChanged.
  MainPage.ChangedFlag = &FrontPanelChanged;
  SetTitle(Tr("Frontplatte", "Front panel"));
  // Starts with one tab, so that ActiveTab 0 names an existing page.
  Tabs.push_back(DefaultPageName(1));
  SetPanelColor(PanelColorValue);
}

// DefaultPageName(2) gives "Frontplatte 2" or "Front panel 2", whichever Tr picks.
std::string TFrontplatte::DefaultPageName(int number) {
  return std::string(Tr("Frontplatte ", "Front panel ")) + std::to_string(number);
}

std::string TFrontplatte::Caption() const {
  if (ShownPage == &MainPage) return Title();
  return Cp1252Upper(ShownPage->ElementName);
}

// ---- window record -------------------------------------------------------------

void TFrontplatte::WriteWindowRecord(TWriter& w) const {
  // The order of the writes is the record's format; ReadWindowRecord reads fields in the same
  // order for version 3 and up, so both must change together.
  w.WriteInt16Raw(WindowLeft);
  w.WriteInt16Raw(WindowTop);
  w.WriteInt16Raw(WindowWidth);
  w.WriteInt16Raw(WindowHeight);
  // The title goes out as its raw block, so a block read from a file is written back byte for
  // byte.
  w.Write(TitleBlock.Bytes.data(), TitleBlock.Bytes.size());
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
  // Stored as a signed 32-bit value and read back through a cast to uint32_t, so every bit pattern
  // of the colour round-trips.
  w.WriteInt32Raw(static_cast<int32_t>(PanelColorValue));
}

void TFrontplatte::ReadWindowRecord(TReader& r, int version) {
  WindowLeft = r.ReadInt16Raw();
  WindowTop = r.ReadInt16Raw();
  WindowWidth = r.ReadInt16Raw();
  WindowHeight = r.ReadInt16Raw();
  // Version 1 records measured without the status bar; e.g. a stored height of 400 grows to 424
  // here and to 455 in the else branch below, which adds the tool panel.
  if (version <= 1) GrowWindow(kStatusBarHeight);
  LoadedVersion = version;
  r.Read(TitleBlock.Bytes.data(), TitleBlock.Bytes.size());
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
    PanelColorValue = static_cast<uint32_t>(r.ReadInt32Raw());
  } else {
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
    PanelColorValue = kButtonFace;
    GrowWindow(kToolPanelHeight);
  }
  SetPanelColor(PanelColorValue);
  // A stored tab index outside the tabs shows the first page; the stored
  // value is kept for writing back.
  MainPage.SetAktiveFrontplatte(ActiveTab >= 0 && ActiveTab < static_cast<int32_t>(Tabs.size()) ? ActiveTab : 0);
  // Re-derives the border, toolbars and splitter from the flags just read, keeping the current
  // mode.
  SetRunMode(RunMode);
}

void TFrontplatte::GrowWindow(int16_t by) {
  // Summed in 32 bits and capped, so 32760 plus 31 gives 32767 instead of wrapping to a negative
  // height.
  WindowHeight = static_cast<int16_t>(std::min<int32_t>(WindowHeight + by, INT16_MAX));
}

// ---- modes ---------------------------------------------------------------------

void TFrontplatte::SetRunMode(bool on) {
  // In run mode the splitter shows when any of six options is allowed (print and copy do not
  // count). The border goes by SmallCaption and Sizeable: both set gives SizeableToolWindow,
  // SmallCaption alone ToolWindow, Sizeable alone Sizeable, neither Single. Edit mode is always
  // sizeable.
  RunMode = on;
  RunToolbarVisible = on;
  EditToolbarVisible = !on;
  if (on) {
    SplitterVisible =
        AllowHelp || AllowPropertiesDialog || AllowSaveSetting || AllowLoadSetting || AllowHintToggle || AllowHardwareDialog;
    Border = SmallCaption ? (Sizeable ? PanelBorder::SizeableToolWindow : PanelBorder::ToolWindow)
                          : (Sizeable ? PanelBorder::Sizeable : PanelBorder::Single);
  } else {
    SplitterVisible = false;
    Border = SmallCaption ? PanelBorder::SizeableToolWindow : PanelBorder::Sizeable;
  }
}

// Elements are disabled and take edit input while editing; nested pages get the same state. The
// selection is cleared only when editing ends.
void TFrontplatte::SetEditing(bool on, TDesign& page) {
  for (auto& e : page.Elements) {
    e->Enabled = !on;
    e->userEdit = on;
    if (e->IsPage()) SetEditing(on, static_cast<TDesign&>(*e));
  }
  if (on == false) page.DeselectAll();
  page.isEditing = on;
  page.Enabled = !on;
}

// A null page means the main page. The old page loses its selection and stores its z-order before
// the switch. The new page takes the main page's grid size. Re-setting AktiveFrontplatte on the
// main page refreshes which tab's elements show.
void TFrontplatte::FocusPage(TDesign* page) {
  if (!page) page = &MainPage;
  ShownPage->DeselectAll();
  ShownPage->RenumberZOrder();
  ShownPage = page;
  page->RestoreZOrder();
  page->GridSize = MainPage.GridSize;
  if (page == &MainPage) MainPage.SetAktiveFrontplatte(MainPage.AktiveFrontplatte);
}

// Selection and z-order are settled while still in edit mode. The run-mode look and the disabled
// editing come next, then the optional reset, so StartRun begins from the restored initial states.
void TFrontplatte::RunStarted() {
  ShownPage->DeselectAll();
  ShownPage->RestoreZOrder();
  SetRunMode(true);
  SetEditing(false, MainPage);
  if (!RememberLastSetting) MainPage.RestoreInitialState();
  MainPage.StartRun();
}

// Editing is switched back on before the edit-mode look; without RememberLastSetting the elements
// are reset once the run ends.
void TFrontplatte::RunStopped() {
  SetEditing(true, MainPage);
  SetRunMode(false);
  if (!RememberLastSetting) MainPage.RestoreInitialState();
}

// ---- elements ------------------------------------------------------------------

TFP_Element* TFrontplatte::AddElement(const std::string& className, TDesign* page) {
  // Without a page the element goes onto the main page.
  return (page ? page : &MainPage)->AddElement(className);
}

void TFrontplatte::ClearElements() {
  // ShownPage is pointed back at the main page before Clear, so it never refers to a macro page
  // that the clear removes.
  ShownPage = &MainPage;
  MainPage.Clear();
}

void TFrontplatte::SelectElement(TFP_Element* e) {
  if (e && e->OwnerDesign) e->OwnerDesign->Select(e);
}

void TFrontplatte::DeselectElement(TFP_Element* e) {
  if (e && e->OwnerDesign) e->OwnerDesign->Deselect(e);
}

namespace {
// Page numbers come from files: a number far beyond any sensible count would
// make as many tabs, so the count is bounded.
constexpr int32_t kHighestPage = 255;
}  // namespace

// Climbs owners to the element lying directly on the main page, or to the top of a chain not
// attached to it. The short path runs only when that element is on the main page, ActiveTab is a
// valid index and the main page shows it, and the element's page already has a tab. E.g. with 3
// tabs, an element on page 5 takes the full scan, which adds tabs.
void TFrontplatte::CheckeFrontplattenNummern(TFP_Element& read) {
  TFP_Element* top = &read;
  while (top->OwnerDesign && top->OwnerDesign != &MainPage) top = top->OwnerDesign;
  const auto tabs = static_cast<int32_t>(Tabs.size());
  const bool consistent = top->OwnerDesign == &MainPage && ActiveTab >= 0 && ActiveTab < tabs &&
                          MainPage.AktiveFrontplatte == ActiveTab;
  // The page number is capped before the comparison, so e.g. 1000 counts as 255.
  if (!consistent || std::min(top->FrontplattenNR, kHighestPage) >= tabs) return CheckeFrontplattenNummern();
  MainPage.DeselectAll();
  MainPage.RefreshVisibility(*top);
}

// Scans only the elements placed directly on the main page and caps the highest number at
// kHighestPage. If that page exists, ActiveTab is re-applied, which also resets an out-of-range
// index to 0; an empty page gives -1 and takes this path. Otherwise default-named tabs are
// appended and the last is shown: with 2 tabs and a highest page of 4, tabs 3 to 5 are added and
// index 4 becomes active.
void TFrontplatte::CheckeFrontplattenNummern() {
  int32_t highest = -1;
  for (const auto& e : MainPage.Elements) highest = std::max(highest, e->FrontplattenNR);
  highest = std::min<int32_t>(highest, kHighestPage);
  if (highest < static_cast<int32_t>(Tabs.size())) {
    SetActiveTab(ActiveTab);
    return;
  }
  while (static_cast<int32_t>(Tabs.size()) <= highest) Tabs.push_back(DefaultPageName(static_cast<int>(Tabs.size()) + 1));
  SetActiveTab(static_cast<int32_t>(Tabs.size()) - 1);
}

// ---- tabs ----------------------------------------------------------------------

void TFrontplatte::SetActiveTab(int32_t index) {
  // An out-of-range index shows the first page.
  if (index < 0 || index >= static_cast<int32_t>(Tabs.size())) index = 0;
  ActiveTab = index;
  MainPage.DeselectAll();
  MainPage.SetAktiveFrontplatte(index);
}

int32_t TFrontplatte::AddTab() {
  // The name counts from the current size, so after tab 2 of 3 was deleted the new tab is named
  // like the existing third one.
  Tabs.push_back(DefaultPageName(static_cast<int>(Tabs.size()) + 1));
  SetActiveTab(static_cast<int32_t>(Tabs.size()) - 1);
  return ActiveTab;
}

void TFrontplatte::RenameTab(int32_t index, const std::string& name) {
  // An index outside the tabs is ignored without notice.
  if (index >= 0 && index < static_cast<int32_t>(Tabs.size())) Tabs[index] = name;
}

// Elements on the two pages swap numbers and the names swap, then the target becomes active, so
// the moved page stays in view. It returns false for a zero delta or a target outside the tabs.
bool TFrontplatte::MoveTab(int delta) {
  const int32_t cur = ActiveTab, other = ActiveTab + delta;
  if (other < 0 || other >= static_cast<int32_t>(Tabs.size()) || delta == 0) return false;
  for (auto& e : MainPage.Elements) {
    if (e->FrontplattenNR == cur)
      e->SetFrontplattenNR(other);
    else if (e->FrontplattenNR == other)
      e->SetFrontplattenNR(cur);
  }
  std::swap(Tabs[cur], Tabs[other]);
  SetActiveTab(other);
  return true;
}

// The last remaining tab is refused without a message; a page holding elements is refused with
// one. Elements on later pages move down one number.
bool TFrontplatte::DeleteTab() {
  const int32_t cur = ActiveTab;
  const bool used = std::any_of(MainPage.Elements.begin(), MainPage.Elements.end(),
                                [&](const auto& e) { return e->FrontplattenNR == cur; });
  if (used || Tabs.size() <= 1) {
    if (used) {
      PanelMessage m;
      m.Title = {"Frontplatte löschen", "Delete front panel"};
      m.Text = Tr("Es können nur leere Frontplatten gelöscht werden!", "Only empty front panels can be deleted!");
      m.Kind = PanelMessage::Icon::Information;
      Ask(m);
    }
    return false;
  }
  for (auto& e : MainPage.Elements)
    if (e->FrontplattenNR > cur) e->SetFrontplattenNR(e->FrontplattenNR - 1);
  Tabs.erase(Tabs.begin() + cur);
  // Deleting index 1 of 3 shows the former index 2 (now 1); deleting index 2 of 3 shows index 1.
  SetActiveTab(std::min<int32_t>(cur, static_cast<int32_t>(Tabs.size()) - 1));
  return true;
}

bool TFrontplatte::ActivatePage(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(Tabs.size())) return false;
  // A macro page in view is replaced by the main page first, since only the main page has tabs.
  FocusPage(&MainPage);
  SetActiveTab(index);
  return true;
}

// ---- settings files --------------------------------------------------------------

std::string TFrontplatte::DefaultSettingsPath(const std::string& projectPath) {
  // E.g. "dir/motor.tlv" gives "dir/MOTOR_Default.set"; the stem is upper-cased byte by byte.
  const std::filesystem::path p(projectPath);
  std::string stem = p.stem().string();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return (p.parent_path() / (stem + "_Default.set")).string();
}

void TFrontplatte::WritePlacement(SettingsIni& ini) const {
  // The position is written only in the normal state; for a minimised or maximised window
  // ReadPlacement later falls back to 10, 10, 600 and 400.
  ini.WriteInteger(kSettingsSection, "Window state", WindowState);
  if (WindowState == 0) {
    ini.WriteInteger(kSettingsSection, "Left", WindowLeft);
    ini.WriteInteger(kSettingsSection, "Top", WindowTop);
    ini.WriteInteger(kSettingsSection, "Width", WindowWidth);
    ini.WriteInteger(kSettingsSection, "Height", WindowHeight);
  }
}

void TFrontplatte::ReadPlacement(const SettingsIni& ini) {
  // Values are clamped to 16 bits, so a width of 70000 reads as 32767.
  auto word = [&](const char* key, int32_t def) {
    return static_cast<int16_t>(std::clamp<int32_t>(ini.ReadInteger(kSettingsSection, key, def), -32768, 32767));
  };
  WindowLeft = word("Left", 10);
  WindowTop = word("Top", 10);
  WindowWidth = word("Width", 600);
  WindowHeight = word("Height", 400);
  const int32_t state = ini.ReadInteger(kSettingsSection, "Window state", 0);
  WindowState = state >= 0 && state <= 2 ? state : 0;
}

void TFrontplatte::SaveSettingsFile(const std::string& path, const std::string& projectPath) const {
  SettingsIni ini;  // all existing sections are erased
  std::string name = std::filesystem::path(projectPath).stem().string();
  // Without a project path, the name is the translated "new project" text, upper-cased in the next
  // loop.
  if (projectPath.empty()) name = Tr("Neues_Projekt", "New_project");
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ini.WriteString(kSettingsSection, "Project", name);
  WritePlacement(ini);
  MainPage.SaveSettings(ini, kMainPrefix);
  ini.Save(path);
}

// Any section outside kSettingsSection that no element owns fails at once. Otherwise the result of
// LoadSettings with `true` decides, before anything is applied.
bool TFrontplatte::SettingsMatch(const SettingsIni& ini) {
  for (const std::string& s : ini.Sections()) {
    if (s == kSettingsSection) continue;
    if (!MainPage.OwnsSection(kMainPrefix, s)) return false;
  }
  return MainPage.LoadSettings(ini, kMainPrefix, true);
}

// Without a "Project" key the file is rejected with a warning and nothing changes. A mismatch asks
// Yes/No; No, or no host, returns Declined. Otherwise placement and elements are loaded, and after
// a mismatch the user is asked to check and save again.
TFrontplatte::LoadResult TFrontplatte::LoadSettingsFile(const std::string& path) {
  const SettingsIni ini = SettingsIni::Load(path);
  if (!ini.KeyExists(kSettingsSection, "Project")) {
    PanelMessage m;
    m.TitleOverride = Caption();
    m.Text = Tr("Diese Datei enthält keine gültigen Einstellungen!", "No valid setting found in this file!");
    m.Kind = PanelMessage::Icon::Warning;
    Ask(m);
    return LoadResult::NotASettingsFile;
  }
  const bool match = SettingsMatch(ini);
  if (!match) {
    PanelMessage q;
    q.Title = {"Warnung", "Warning"};
    q.Text = Tr("Die Einstellungsdatei stimmt nicht mit dem Projekt überein.\rDas Laden kann zu unerwarteten "
                "Einstellungen führen.\r\rMöchten Sie die Einstellung trotzdem laden?",
                "The setting in this file does not match the project.\rUnexpected settings can occur.\r\rLoad "
                "setting file anyway?");
    q.Kind = PanelMessage::Icon::Warning;
    q.YesNo = true;
    if (!Ask(q)) return LoadResult::Declined;
  }
  ReadPlacement(ini);
  MainPage.LoadSettings(ini, kMainPrefix, false);
  if (match) return LoadResult::Loaded;
  PanelMessage n;
  n.Title = {"Hinweis", "Information"};
  n.Text = Tr("Bitte überprüfen Sie die Einstellungen und\rspeichern Sie die Einstellungsdatei neu ab.",
              "Please verify all settings and \rsave the setting file again.");
  Ask(n);
  return LoadResult::LoadedAfterWarning;
}

void TFrontplatte::WriteDefaultSettings(const std::string& projectPath) const {
  SettingsIni ini;
  // The default file gets no "Project" key, so LoadSettingsFile would reject it; only
  // ReadDefaultSettings reads it back.
  WritePlacement(ini);
  MainPage.SaveSettings(ini, kMainPrefix);
  ini.Save(DefaultSettingsPath(projectPath));
}

void TFrontplatte::ReadDefaultSettings(const std::string& projectPath) {
  const SettingsIni ini = SettingsIni::Load(DefaultSettingsPath(projectPath));
  // A file without sections leaves placement and elements as they are.
  if (ini.Sections().empty()) return;
  ReadPlacement(ini);
  MainPage.LoadSettings(ini, kMainPrefix, false);
}

}  // namespace telvarin
