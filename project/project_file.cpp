/*
 * Joins a circuit to its front panel and reads and writes project, compiled-project and macro
 * files. PanelHost serves the circuit as its host: for each panel-linked component it creates,
 * names, reads, writes and removes the panel element on the right page. It also hangs macro pages
 * under their parent page and passes progress and repaint calls to the application's host when
 * there is one. Each file holds a header, the circuit, the main page's data and the panel's window
 * record, read back in that same order; a compiled project puts kCompiledPrefixCount integers
 * before them.
 */
#include "project/project_file.h"

#include <cctype>
#include <cstring>
#include <random>

#include "core/bt_makro.h"
#include "frontpanel/bt_front.h"

namespace telvarin {

// ---- the host --------------------------------------------------------------------

TDesign& PanelHost::PageOf(MacroPage* page) const {
  // Any page that is not a TDesign, null included, stands for the panel's main page.
  if (auto* d = dynamic_cast<TDesign*>(page)) return *d;
  return panel_.MainPage;
}

void PanelHost::NameElement(TIOBauteil& object) {
  // For example, prefix "S" and number 3 name the element "S3"; an object without an element is
  // left alone.
  if (object.FrontElement) object.FrontElement->ElementName = object.Prefix.str() + std::to_string(object.Number);
}

TFP_Element* PanelHost::CreateElement(TIOBauteil& object, MacroPage* page) {
  // Components without a front class get no element; the caller receives null and FrontElement is
  // not touched.
  if (object.FrontClassName.empty()) return nullptr;
  TDesign& d = PageOf(page);
  TFP_Element* e = d.AddElement(object.FrontClassName.str());
  object.FrontElement = e;
  if (e) e->HelpContext = object.HelpContext;
  NameElement(object);
  // A TBTFront is linked to its element only after the element exists and has its name.
  if (auto* front = dynamic_cast<TBTFront*>(&object)) front->LinkElement();
  return e;
}

void PanelHost::ReadElementPart(TIOBauteil& object, TReader& r, int version, MacroPage* page) {
  TFP_Element* e = CreateElement(object, page);
  try {
    const bool stored = r.ReadBoolean();
    // The boolean written by WriteElementPart tells whether placement data follows.
    if (stored && e) PageOf(page).ReadPlacedElement(*e, r, version);
    if (stored && !e) throw StreamError(kErrInvalidValue);  // element data without an element
  } catch (...) {
    // The object is refused; its element must not stay behind on the page.
    if (e) PageOf(page).RemoveElement(e);
    object.FrontElement = nullptr;
    throw;
  }
  // Without an element the panel is as it was.
  if (e) panel_.CheckeFrontplattenNummern(*e);
}

void PanelHost::WriteElementPart(const TIOBauteil& object, TWriter& w) {
  // ReadElementPart reads this flag first; placement data follows only when it is true.
  w.WriteBoolean(object.FrontElement != nullptr);
  if (object.FrontElement) TDesign::WritePlacedElement(*object.FrontElement, w);
}

void PanelHost::ElementPartCreated(TIOBauteil& object, MacroPage* page) { CreateElement(object, page); }

void PanelHost::ObjectRemoved(TIOBauteil* object) {
  // The element is removed through the page that holds it, which may be a macro page rather than
  // the main page.
  if (object->FrontElement && object->FrontElement->OwnerDesign)
    object->FrontElement->OwnerDesign->RemoveElement(object->FrontElement);
  object->FrontElement = nullptr;
  // The application closes the tabs of a removed macro.
  if (outer_) outer_->ObjectRemoved(object);
}

// The macro owns its page (core holds it in TMakro::Page); the parent page
// lists it among its elements without owning it.
std::unique_ptr<MacroPage> PanelHost::CreateMacroPage(TMakro& macro) {
  auto page = std::make_unique<TDesign>();
  page->Borrowed = true;
  page->Left += 6;
  page->Top += 6;
  // The new page starts in the main page's editing mode and takes the number of the panel page now
  // shown.
  page->isEditing = panel_.MainPage.isEditing;
  page->SetFrontplattenNR(ActivePageNumber());
  return page;
}

void PanelHost::MacroPlaced(TMakro& macro) {
  CircuitHost::MacroPlaced(macro);
  auto* d = dynamic_cast<TDesign*>(macro.Page.get());
  // Only a page that no parent holds yet is adopted, so placing the same macro again does not list
  // its page twice.
  if (!d || d->OwnerDesign) return;
  // The palette handle is read as the circuit the macro sits on; that circuit's panel page becomes
  // the parent, or the main page when there is none.
  const auto* sheet = static_cast<const TPlatine*>(macro.PaletteHandle);
  TDesign& parent = PageOf(sheet ? sheet->PanelPage() : nullptr);
  parent.Adopt(d);
}

// ---- the project ------------------------------------------------------------------

Project::Project(CircuitHost* outer) : Host(Panel, outer) {}

Project::~Project() {
  // The circuit goes first: its components' elements and its macros' pages
  // are listed on the panel's pages.
  Root.Clear();
}

void LoadProjectBytes(const std::vector<uint8_t>& bytes, Project& project) { LoadProjectBytes(bytes, project, false); }

void LoadProjectBytes(const std::vector<uint8_t>& bytes, Project& project, bool compiled) {
  TReader r(bytes);
  // The compiled prefix integers are read and dropped.
  if (compiled)
    for (int i = 0; i < kCompiledPrefixCount; ++i) r.ReadInteger();
  // The warnings of what was read also when a later record ends the load.
  struct KeepWarnings {
    TReader& r;
    Project& p;
    // Runs on every exit, including when a read throws, so Warnings holds what was gathered up to
    // the failure.
    ~KeepWarnings() { p.Warnings = r.Warnings().List(); }
  } keep{r, project};
  // The version from the header steers every later read.
  project.Version = ReadFileHeader(r);
  project.Root.LoadCircuit(r, project.Version);
  project.Panel.MainPage.ReadPageData(r, project.Version);
  project.Panel.ReadWindowRecord(r, project.Version);
  // After reading, the stacking order is rebuilt, the panel numbers are checked, the circuit is
  // tidied and nothing is left selected.
  project.Panel.MainPage.RestoreZOrder();
  project.Panel.CheckeFrontplattenNummern();
  project.Root.TidyAll();
  project.Root.SelectAll(false);
}

std::vector<uint8_t> SaveProjectBytes(const Project& project) {
  TWriter w;
  const std::vector<uint8_t> header = FileHeader();
  w.Write(header.data(), header.size());
  project.Root.SaveCircuit(w, false);
  project.Panel.MainPage.WritePageData(w);
  project.Panel.WriteWindowRecord(w);
  return w.Take();
}

bool IsCompiledProjectName(const std::string& path) {
  // find_last_of gives npos when there is no '/', and npos + 1 wraps to 0, so a bare name is taken
  // whole.
  const std::string base = path.substr(path.find_last_of('/') + 1);
  if (base.size() != std::strlen(kCompiledProjectName)) return false;
  // Compared without regard to case: "/run/COMP.MOD" matches, while "comp.mod.bak" already fails
  // on length.
  for (std::size_t i = 0; i < base.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(base[i])) != kCompiledProjectName[i]) return false;
  return true;
}

std::vector<uint8_t> SaveCompiledProjectBytes(const Project& project, const std::function<int32_t()>& random) {
  // The device is drawn from only when no random function is given; each integer lies between 0
  // and kCompiledPrefixMax.
  std::random_device device;
  std::uniform_int_distribution<int32_t> pick(0, kCompiledPrefixMax);
  TWriter w;
  for (int i = 0; i < kCompiledPrefixCount; ++i) w.WriteInteger(random ? random() : pick(device));
  const std::vector<uint8_t> body = SaveProjectBytes(project);
  w.Write(body.data(), body.size());
  return w.Take();
}

void SaveCompiledProject(const std::string& path, const Project& project) {
  WriteFileAtomically(path, SaveCompiledProjectBytes(project));
}

void LoadProject(const std::string& path, Project& project) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  try {
    LoadProjectBytes(bytes, project, IsCompiledProjectName(path));
  } catch (const StreamError& e) {
    // Only stream errors become a FileError carrying the path; other exceptions pass through
    // unchanged, and what was read stays in the project.
    throw FileError(path, e.what());
  }
}

void SaveProject(const std::string& path, Project& project) {
  // The stacking numbers follow the page's order as it stands, so that the
  // panel loads back with the same element on top.
  project.Panel.MainPage.RenumberZOrder();
  WriteFileAtomically(path, SaveProjectBytes(project));
}

// Uses the same layout as SaveProjectBytes, so LoadProjectBytes reads a macro file like a project.
std::vector<uint8_t> SaveMacroBytes(const TPlatine& circuit, const MacroPage& page, const TFrontplatte& panel) {
  TWriter w;
  const std::vector<uint8_t> header = FileHeader();
  w.Write(header.data(), header.size());
  circuit.SaveCircuit(w, false);
  page.WritePageData(w);
  panel.WriteWindowRecord(w);
  return w.Take();
}

void SaveMacro(const std::string& path, const TPlatine& circuit, const MacroPage& page, const TFrontplatte& panel) {
  WriteFileAtomically(WithMacroExtension(path), SaveMacroBytes(circuit, page, panel));
}

void PanelRunStarted(Project& project) { project.Panel.RunStarted(); }
void PanelRunStopped(Project& project) { project.Panel.RunStopped(); }

}  // namespace telvarin
