// Writing and reading the circuit stream: a count, then one record per object
// (class name, the object's own data, and for pinned objects the element
// part). Pin stubs are never written; they are made again on loading.

#include "core/bt_makro.h"
#include "core/bt_pin.h"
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

  // However the load ends: the progress window closes, and macro pins that
  // arrived give the owner macro its pins.
  bool pinsAdded = false;
  struct Finish {
    TPlatine& sheet;
    bool root;
    bool& pinsAdded;
    ~Finish() {
      if (root) sheet.Host().CloseProgress();
      if (pinsAdded && sheet.OwnerMacro) RelabelMacro(*sheet.OwnerMacro);
    }
  } finish{*this, isRoot, pinsAdded};

  const int32_t count = r.ReadCount(kMinRecordBytes);
  const size_t start = r.Position();
  const size_t span = std::max<size_t>(1, r.Remaining());
  int lastPercent = -1;
  for (int32_t k = 0; k < count; ++k) {
    if (showBar) {
      const int percent = static_cast<int>((r.Position() - start) * 100 / span);
      if (percent != lastPercent) host_->SetProgress(lastPercent = percent);
    }
    const std::string name = r.ReadString();
    std::unique_ptr<TBauteil> object = ClassRegistry::Instance().Create(name);
    object->PaletteHandle = this;
    if (object->IsMacro) ConnectMacroBody(static_cast<TMakro&>(*object), fromFile);
    object->LoadData(r, version);
    int32_t number = 0;
    if (object->HasPins) {
      number = NextNumber(static_cast<const TIOBauteil&>(*object));
      pinsAdded = pinsAdded || object->IsMacroPin;
    }
    Place(std::move(object), number, &r, version, forLibrary);
  }
}

}  // namespace telvarin
