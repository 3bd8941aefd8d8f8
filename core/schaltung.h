// TPlatine: the circuit sheet. It owns the objects of one circuit (the root
// circuit of a project or the inner circuit of a macro), keeps the wires
// canonical, prepares a run and steps it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/bauteil.h"
#include "core/iobt.h"
#include "core/segment.h"
#include "core/sheet_mapping.h"

namespace telvarin {

class MacroPage;
class TBTPin;
class TMakro;
class TText;

// What the sheet asks of the program around it: progress, a turn for the
// event loop, repaints, and the front-panel part of each component. The
// defaults do nothing, which is what a headless run needs.
class CircuitHost {
 public:
  virtual ~CircuitHost() = default;
  virtual void ShowProgress(const std::string& caption, bool withBar) {}
  virtual void SetProgress(int percent) {}
  virtual void CloseProgress() {}
  virtual void ProcessMessages() {}
  virtual void InvalidateObject(TBauteil* object) {}
  // A pinned object was taken off a sheet (Remove). By then the rest of its
  // class there is renumbered, NumberChanged has been sent for each of them
  // and macro pages carry their new captions; the object itself is freed
  // once this returns.
  virtual void ObjectRemoved(TIOBauteil* object) {}
  // An object's designator number changed by renumbering: what shows it
  // (its front-panel element's caption) follows.
  virtual void NumberChanged(TIOBauteil& object) {}
  // The element part after a pinned object's record; by default a component
  // without an element: one Boolean. page: the front-panel page of the
  // sheet the object is read into (its macro's page; none for the root).
  virtual void ReadElementPart(TIOBauteil& object, TReader& r, int version, MacroPage* page);
  virtual void WriteElementPart(const TIOBauteil& object, TWriter& w);
  // A pinned object was added to a sheet without a stream (placed from the
  // palette or by code): its element, if it has one, is made on the page.
  virtual void ElementPartCreated(TIOBauteil& object, MacroPage* page) {}
  // A macro's body: its page's place, the inner circuit, the page's data.
  // Reading builds the inner circuit and the page.
  virtual void ReadMacroBody(TMakro& macro, TPlatine& parent, TReader& r, int version, bool fromFile);
  virtual void WriteMacroBody(const TMakro& macro, TWriter& w);
  virtual std::unique_ptr<MacroPage> CreateMacroPage(TMakro& macro);
  // A macro was placed on a sheet and has its number.
  virtual void MacroPlaced(TMakro& macro);
  // The front panel page being shown (new macro pages show it).
  virtual int32_t ActivePageNumber() const { return 0; }
};

CircuitHost& DefaultCircuitHost();

class TPlatine {
 public:
  explicit TPlatine(CircuitHost* host = nullptr);
  ~TPlatine();
  TPlatine(const TPlatine&) = delete;
  TPlatine& operator=(const TPlatine&) = delete;

  // ---- objects ----
  std::vector<std::unique_ptr<TBauteil>> Objects;  // drawing order = evaluation order
  int32_t IndexOf(const TBauteil* object) const;
  // Adds an object as the loader does: pin stubs, designator number, events,
  // then appends it (selected). Returns the object.
  TBauteil* Add(std::unique_ptr<TBauteil> object);
  template <typename T>
  T* Add(std::unique_ptr<T> object) {
    return static_cast<T*>(Add(std::unique_ptr<TBauteil>(std::move(object))));
  }
  // Removes one object (and, for a pinned one, its stubs) and renumbers the
  // rest of its class.
  void Remove(TBauteil* object);
  void Clear();
  void SelectAll(bool on);
  // Renumbers the pinned objects of the given one's class 1, 2, 3 ... in
  // drawing order; macros' pages get their captions for the new numbers.
  // Answers the objects whose number changed.
  std::vector<TIOBauteil*> Renumber(const TIOBauteil& like);
  int32_t NextNumber(const TIOBauteil& object) const;

  // ---- wires (the touched list lives only inside these operations) ----
  void CreatePinStubs(TIOBauteil& object);
  void RemovePinStubs(TIOBauteil& object);
  TSegment* AddWire(Point from, Point to);
  void Detach();
  void Attach();
  void TidyAll();
  void DeleteSelection();
  void Turn(TIOBauteil& object);

  // ---- simulation ----
  void Prepare();
  void Step();
  void TimerTick();
  void StartAll();
  void StopAll();
  void ShowLineStates(bool on);
  void ShowPinStatus(bool on);
  void RefreshLineStates();
  void RefreshPinStatus();
  const ValueCell* FindDriver(int32_t net) const;

  // Run lists, rebuilt by every preparation.
  std::vector<TIOBauteil*> PinnedObjects;
  std::vector<TBauteil*> TimedObjects;
  std::vector<TMakro*> Macros;
  std::vector<TSegment*> Wires;

  TPlatine* Root = this;
  TPlatine* ParentCircuit = nullptr;
  TMakro* OwnerMacro = nullptr;
  int32_t StepCount = 0;
  int32_t StepRate = 0;
  bool ShowLineStateOption = false;
  bool ShowPinStatusOption = false;
  bool RunLook = false;
  // Root only: the grid option of all sheets.
  bool ShowGrid = false;
  // Objects paint for printing (black on white).
  bool PrintMode = false;
  // This sheet's zoom and scroll position in the editor.
  SheetMapping View;

  // The sheet is the one displayed in the editor (at most one per project).
  bool Visible() const { return Root->displayed_ == this; }
  void SetVisible(bool on);

  CircuitHost& Host() const { return *host_; }
  void SetHost(CircuitHost* host) { host_ = host ? host : &DefaultCircuitHost(); }

  // ---- stream ----
  // forLibrary: a palette library, without the element Booleans.
  void SaveCircuit(TWriter& w, bool selectedOnly, bool forLibrary = false) const;
  // Appends the records of a circuit stream. A failure ends the load with a
  // StreamError; what was read before it stays. forLibrary: a palette
  // library, without the element Booleans.
  void LoadCircuit(TReader& r, int version, bool forLibrary = false, bool fromFile = true);

  // How deep this sheet sits below the root (0 for the root).
  int Depth() const;
  // The front-panel page of this sheet: its macro's page; none for the root
  // (whose page is the front panel's main page).
  MacroPage* PanelPage() const;
  // The components of the whole hierarchy below this sheet in drawing
  // order, each macro replaced by its inner components where it stands
  // (macro pins left out): appended to out.
  void CollectComponents(std::vector<TIOBauteil*>& out) const;

 private:
  friend class NetBuilder;
  // Steps of adding a read or new object to the sheet.
  void Place(std::unique_ptr<TBauteil> object, int32_t number, TReader* r, int version, bool forLibrary);
  void ConnectEvents(TIOBauteil& object);
  void ConnectMacroBody(TMakro& macro, bool fromFile);
  void BuildRunLists();
  void StepTree();
  void AppendRunOrder(std::vector<TIOBauteil*>& order);
  void RefreshDisplay();

  CircuitHost* host_;
  TPlatine* displayed_ = nullptr;  // root only: the sheet on screen
  // Highest designator number per class on this sheet, kept with every
  // change so that adding an object does not rescan the sheet.
  std::unordered_map<std::type_index, int32_t> highest_;

  // Root only: what the preparation built for the run. The flat list is the
  // evaluation order of the whole hierarchy; the groups are the nets driven
  // by two or more outputs.
  std::vector<TIOBauteil*> runOrder_;
  std::vector<RunEntry> run_;  // runOrder_ as the step loop walks it
  size_t displayedEnd_ = 0;  // where the displayed sheet's subtree ends in runOrder_
  std::vector<OutputGroup> groups_;
  void LayOutPinData();
  void BuildRunEntries();
};

}  // namespace telvarin
