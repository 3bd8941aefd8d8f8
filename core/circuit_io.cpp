// Writing and reading the circuit stream: a count, then one record per object
// (class name, the object's own data, and for pinned objects the element
// part). Pin stubs are never written; they are made again on loading.

#include "core/bt_makro.h"
#include "core/bt_pin.h"
#include "core/encoding.h"
#include "core/language.h"
#include "core/registry.h"
#include "core/schaltung.h"
#include "core/text.h"

namespace telvarin {

namespace {

// A record is at least a class name (tag, length, one character) and the
// kind (tag, byte).
constexpr size_t kMinRecordBytes = 5;

bool IsWritten(const TBauteil& o, bool selectedOnly) {
  if (o.Kind == kKindSegment && static_cast<const TSegment&>(o).IsStub()) return false;
  return !selectedOnly || o.Selected;
}

// How a warning names an object: its designator as drawn, behind the
// macros it sits in ("RING:1/AND3"); an object without one has only the path.
std::string WarningName(const TPlatine& sheet, const TBauteil& o) {
  std::string path;
  for (const TPlatine* c = &sheet; c && c->OwnerMacro; c = c->ParentCircuit)
    path = c->OwnerMacro->MacroName.str() + ":" + std::to_string(c->OwnerMacro->Number) + "/" + path;
  if (o.HasPins) path += static_cast<const TIOBauteil&>(o).Designator();
  return Cp1252ToUtf8(path);
}

}  // namespace

void CircuitHost::ReadElementPart(TIOBauteil& object, TReader& r, int version, MacroPage* page) {
  // Without a front panel no element exists; the Boolean is read past.
  (void)r.ReadBoolean();
}

void CircuitHost::WriteElementPart(const TIOBauteil& object, TWriter& w) { w.WriteBoolean(false); }

void TPlatine::SaveCircuit(TWriter& w, bool selectedOnly, bool forLibrary) const {
  int32_t count = 0;
  for (const auto& o : Objects) count += IsWritten(*o, selectedOnly) ? 1 : 0;
  w.WriteInteger(count);
  for (const auto& o : Objects) {
    if (!IsWritten(*o, selectedOnly)) continue;
    w.WriteString(o->ClassName());
    o->SaveData(w);
    if (o->HasPins && !forLibrary) host_->WriteElementPart(static_cast<const TIOBauteil&>(*o), w);
  }
}

void TPlatine::LoadCircuit(TReader& r, int version, bool forLibrary, bool fromFile) {
  if (r.Remaining() <= 1) return;
  const bool isRoot = ParentCircuit == nullptr;
  std::string caption = Tr("Öffnen... ", "Reading... ");
  if (OwnerMacro) caption += OwnerMacro->MacroName.str();
  const bool showBar = isRoot && fromFile;
  host_->ShowProgress(caption, showBar);

  // However the load ends: the outermost load closes the progress window
  // (the root's, or a macro sheet's when pasting into a macro tab; the
  // macros read inside it only change its caption), and macro pins that
  // arrived give the owner macro its pins.
  static int loadDepth = 0;
  ++loadDepth;
  bool pinsAdded = false;
  struct Finish {
    TPlatine& sheet;
    bool& pinsAdded;
    ~Finish() {
      if (--loadDepth == 0) sheet.Host().CloseProgress();
      if (pinsAdded && sheet.OwnerMacro) RelabelMacro(*sheet.OwnerMacro);
    }
  } finish{*this, pinsAdded};

  const int32_t count = r.ReadCount(kMinRecordBytes);
  const size_t start = r.Position();
  const size_t span = std::max<size_t>(1, r.Remaining());
  int lastPercent = -1;
  // An error names the innermost record it happened in.
  int32_t record = 0;
  std::string name;
  try {
    for (int32_t k = 0; k < count; ++k) {
      if (showBar) {
        const int percent = static_cast<int>((r.Position() - start) * 100 / span);
        if (percent != lastPercent) host_->SetProgress(lastPercent = percent);
      }
      record = r.BeginRecord();
      name.clear();
      name = r.ReadString();
      std::unique_ptr<TBauteil> object = ClassRegistry::Instance().Create(name);
      object->PaletteHandle = this;
      if (object->IsMacro) ConnectMacroBody(static_cast<TMakro&>(*object), fromFile);
      int32_t number = 0;
      if (object->HasPins) {
        // The number is known before the record: warnings name the object by it.
        auto& pinned = static_cast<TIOBauteil&>(*object);
        number = pinned.Number = NextNumber(pinned);
        pinsAdded = pinsAdded || object->IsMacroPin;
      }
      {
        LoadWarnings::ObjectScope scope(r.Warnings(), WarningName(*this, *object), Cp1252ToUtf8(name));
        object->LoadData(r, version);
      }
      Place(std::move(object), number, &r, version, forLibrary);
    }
  } catch (StreamError& e) {
    if (e.Record == 0) {
      e.Record = record;
      e.ClassName = name;
    }
    if (e.Offset == StreamError::kNoOffset) e.Offset = r.Position();
    throw;
  }
}

}  // namespace telvarin
