// Warnings of a load: settings a file stored that an object cannot run with.
//
// The policy, for every class that reads a record (components, macros,
// front-panel elements, hardware devices):
//
// - A load ends only on a wrong value tag, an unregistered class name or an
//   unexpected end of the stream; those raise the reader's StreamError.
// - Any other odd value is kept when the object can run with it (a gate
//   with 17 inputs, a monoflop time of 10000 ticks: its calculation handles
//   them). A value it cannot run with safely (a ring overrun, a shift past
//   a word, a division by it, a table it cannot interpolate) is brought to
//   the nearest value it can run with, as its own dialog would, and the load
//   reads on. So one odd setting never costs the objects after it, the
//   front-panel data or the window record.
// - Every adjustment is recorded here: one warning per object (several
//   adjustments of one object share its entry), naming the object as drawn.
//
// In a class's LoadData, through the reader:
//
//   Time = r.Warnings().Clamped(r.ReadInteger(), kMinTime, INT32_MAX, Tr("Zeit", "time"));
//   if (!SetPoints(points)) r.Warnings().Add(Tr("...", "..."));  // then a default
//
// The loader (TPlatine::LoadCircuit) opens an ObjectScope around every
// record, so LoadData needs no name of its own. Whoever reads a stream takes
// TReader::Warnings().List() afterwards: project and macro files hand them
// on in Project::Warnings; telvarin-cli prints them on standard error (and
// still succeeds), the application shows them once the load is done.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace telvarin {

struct LoadWarning {
  std::string Object;     // as drawn: "AND3", "RING:1/CNT2"; empty outside any object
  std::string ClassName;  // the stored class name
  std::string Text;       // what was changed, in the chosen language
  // "AND3 (TBTAnd): Eingänge 1 → 2"; texts are UTF-8.
  std::string Line() const;
};

class LoadWarnings {
 public:
  // Records an adjustment of the object being read.
  void Add(std::string_view text);

  // v held to lo..hi. Outside, the object gets the nearer bound and a
  // warning names the setting with the stored and the used value.
  int32_t Clamped(int32_t v, int32_t lo, int32_t hi, std::string_view setting);
  // The same for a setting the caller has already replaced: "setting old → new".
  void Changed(std::string_view setting, int64_t stored, int64_t used);

  const std::vector<LoadWarning>& List() const { return list_; }
  bool Empty() const { return list_.empty(); }

  // Names the object whose record is read while the scope lives. Scopes nest
  // (the records of a macro's inner circuit lie inside the macro's record).
  class ObjectScope {
   public:
    ObjectScope(LoadWarnings& w, std::string object, std::string className);
    ~ObjectScope();
    ObjectScope(const ObjectScope&) = delete;
    ObjectScope& operator=(const ObjectScope&) = delete;

   private:
    LoadWarnings& w_;
  };

 private:
  struct Scope {
    std::string Object;
    std::string ClassName;
    std::size_t Entry;  // index in list_, or npos while the object has no warning
  };
  std::vector<Scope> scopes_;
  std::vector<LoadWarning> list_;
};

}  // namespace telvarin
