/*
 * Holds a circuit's objects and the bookkeeping around them: the highest number per class, pin
 * stubs, and callbacks that pass changes on to a CircuitHost. Add and Remove are the editing entry
 * points. Place attaches a new object (stubs, number, host part, events) and then appends it;
 * Remove takes it out, renumbers its class and tells the host. The root records which circuit is
 * displayed, so hiding or destroying a circuit must clear that record.
 */
#include "core/schaltung.h"

#include <algorithm>
#include <typeinfo>

#include "core/bt_makro.h"
#include "core/bt_pin.h"
#include "core/text.h"

namespace telvarin {

CircuitHost& DefaultCircuitHost() {
  static CircuitHost host;
  return host;
}

// Without a given host, circuits share the single default host.
TPlatine::TPlatine(CircuitHost* host) : host_(host ? host : &DefaultCircuitHost()) {}

TPlatine::~TPlatine() {
  // A nested circuit still recorded as displayed clears that record, so the root keeps no pointer
  // to a destroyed circuit.
  if (Root != this && Root->displayed_ == this) Root->displayed_ = nullptr;
  Clear();
}

int TPlatine::Depth() const {
  int d = 0;
  // Counts parent links: the root is 0, and a circuit inside one macro is 1.
  for (const TPlatine* c = this; c->ParentCircuit; c = c->ParentCircuit) ++d;
  return d;
}

MacroPage* TPlatine::PanelPage() const { return OwnerMacro ? OwnerMacro->Page.get() : nullptr; }

void TPlatine::SetVisible(bool on) {
  if (on)
    Root->displayed_ = this;
  else if (Root->displayed_ == this)
    Root->displayed_ = nullptr;
}

int32_t TPlatine::IndexOf(const TBauteil* object) const {
  for (size_t i = 0; i < Objects.size(); ++i)
    if (Objects[i].get() == object) return static_cast<int32_t>(i);
  return -1;
}

void TPlatine::Clear() {
  // Stubs go with their owners; clearing the list frees everything at once.
  PinnedObjects.clear();
  TimedObjects.clear();
  Macros.clear();
  Wires.clear();
  runOrder_.clear();
  groups_.clear();
  Objects.clear();
  highest_.clear();
}

void TPlatine::SelectAll(bool on) {
  for (auto& o : Objects) o->SetSelected(on);
}

int32_t TPlatine::NextNumber(const TIOBauteil& object) const {
  const auto it = highest_.find(typeid(object));
  // A class whose highest number is 3 gets 4; a class not yet seen gets 1.
  return (it == highest_.end() ? 0 : it->second) + 1;
}

std::vector<TIOBauteil*> TPlatine::Renumber(const TIOBauteil& like) {
  const std::type_index cls = typeid(like);
  std::vector<TIOBauteil*> changed;
  int32_t n = 0;
  for (auto& o : Objects) {
    // Only objects of exactly the same dynamic type count, so a subclass is numbered on its own.
    if (!o->HasPins || std::type_index(typeid(*o)) != cls) continue;
    auto& p = static_cast<TIOBauteil&>(*o);
    // Numbers become 1, 2, 3 in list order; after removing number 2 from 1, 2, 3, 4, the objects 3
    // and 4 become 2 and 3, and only they are reported.
    if (p.Number == ++n) continue;
    p.Number = n;
    if (p.IsMacro) {
      auto& m = static_cast<TMakro&>(p);
      if (m.Page) m.Page->ElementName = m.PageCaption();
    }
    changed.push_back(&p);
  }
  // The highest number is reset to the count, so the next new object follows the last one present.
  highest_[cls] = n;
  return changed;
}

void TPlatine::ConnectEvents(TIOBauteil& object) {
  // A change is bracketed: Detach before it, then stub rebuild, Attach and a redraw after it, so
  // the stubs follow the object's new pins.
  object.OnChanging = [this](TIOBauteil*) { Detach(); };
  object.OnChanged = [this](TIOBauteil* o) {
    RemovePinStubs(*o);
    CreatePinStubs(*o);
    Attach();
    host_->InvalidateObject(o);
  };
  object.OnStubSelected = [this](TSegment* s) { host_->InvalidateObject(s); };
  if (object.IsMacroPin) {
    // A renamed macro pin renames the matching pin of the macro symbol.
    static_cast<TBTPin&>(object).OnPinNameChanged = [this](TBTPin* pin) {
      // The pin's Number selects which pin of the macro symbol gets the new label.
      if (OwnerMacro) SetPinLabel(*OwnerMacro, pin->Number, pin->PinName.str());
      if (OwnerMacro) host_->InvalidateObject(OwnerMacro);
    };
  }
}

void TPlatine::Place(std::unique_ptr<TBauteil> object, int32_t number, TReader* r, int version,
                     bool forLibrary) {
  object->PaletteHandle = this;
  if (object->HasPins) {
    auto& pinned = static_cast<TIOBauteil&>(*object);
    CreatePinStubs(pinned);
    pinned.Number = number;
    int32_t& h = highest_[typeid(pinned)];
    // A loaded object keeps its stored number, and the class's highest number only rises, so later
    // Adds continue after the largest number loaded.
    h = std::max(h, number);
    if (r && !forLibrary) {
      try {
        // If the host refuses the stored part, the stubs are removed before the error passes on,
        // and the object is never appended.
        host_->ReadElementPart(pinned, *r, version, PanelPage());
      } catch (...) {
        RemovePinStubs(pinned);  // the stubs must not outlive a refused owner
        throw;
      }
    }
    // Without a reader the host creates a fresh part instead of reading one; library loads get
    // neither.
    if (!r && !forLibrary) host_->ElementPartCreated(pinned, PanelPage());
    ConnectEvents(pinned);
    if (pinned.IsMacro) host_->MacroPlaced(static_cast<TMakro&>(pinned));
  }
  if (auto* text = dynamic_cast<TText*>(object.get()))
    text->OnNeuZeichnen = [this](TText* t) { host_->InvalidateObject(t); };
  object->SetSelected(true);
  Objects.push_back(std::move(object));
}

void TPlatine::ConnectMacroBody(TMakro& macro, bool fromFile) {
  macro.OnLoadBody = [this, fromFile](TMakro* m, TReader& r, int version) {
    host_->ReadMacroBody(*m, *this, r, version, fromFile);
  };
  macro.OnSaveBody = [this](const TMakro* m, TWriter& w) { host_->WriteMacroBody(*m, w); };
}

TBauteil* TPlatine::Add(std::unique_ptr<TBauteil> object) {
  // Macros added here read their body with fromFile set to true.
  if (object->IsMacro) ConnectMacroBody(static_cast<TMakro&>(*object), true);
  const int32_t number = object->HasPins ? NextNumber(static_cast<const TIOBauteil&>(*object)) : 0;
  const bool macroPin = object->IsMacroPin;
  // No reader is given, so the version passed here is not used for reading and the host creates
  // the element part anew.
  Place(std::move(object), number, nullptr, 3, false);
  if (macroPin && OwnerMacro) RelabelMacro(*OwnerMacro);
  return Objects.back().get();
}

void TPlatine::Remove(TBauteil* object) {
  const int32_t i = IndexOf(object);
  if (i < 0) return;
  // Ownership moves out before the erase, so the object lives until Remove returns and the host
  // calls receive a valid pointer.
  std::unique_ptr<TBauteil> owned = std::move(Objects[i]);
  Objects.erase(Objects.begin() + i);
  if (owned->HasPins) {
    // Renumbered first, then told: the host can then show the new numbers.
    auto& pinned = static_cast<TIOBauteil&>(*owned);
    RemovePinStubs(pinned);
    // Numbers are renumbered before the host is told, so NumberChanged already sees the new
    // values.
    for (TIOBauteil* p : Renumber(pinned)) host_->NumberChanged(*p);
    if (pinned.IsMacroPin && OwnerMacro) RelabelMacro(*OwnerMacro);
    host_->ObjectRemoved(&pinned);
  }
  host_->InvalidateObject(owned.get());
}

}  // namespace telvarin
