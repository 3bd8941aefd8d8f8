// Keeping the wires of a sheet canonical: pin stubs, adding wires, merging
// collinear pieces, splitting at T-junctions, junction dots and the pins'
// "connected" marks. Everything works on the touched list: the segments
// around a change, never the whole sheet (loading excepted).
#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "core/iobt.h"
#include "core/schaltung.h"
#include "core/segment.h"

namespace telvarin {

namespace {

// Packs a point into one key: X's bit pattern in the upper 32 bits, Y's in the lower, so negative
// coordinates still get distinct keys; e.g. (1, 2) gives 0x0000000100000002.
uint64_t PointKey(Point p) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(p.X)) << 32) | static_cast<uint32_t>(p.Y);
}

// The touched list with a count of segment ends per point, kept up to date
// as segments change, so that EndsAt is a lookup.
class TouchedList {
 public:
  // The list only refers to segments; the sheet owns them, and Merge and Split add to and remove
  // from the sheet through this reference.
  explicit TouchedList(TPlatine& sheet) : sheet_(sheet) {}

  bool Contains(const TSegment* s) const { return members_.count(s) != 0; }
  void Add(TSegment* s) {
    // A duplicate Add changes nothing, so a segment's ends are never counted twice.
    if (!members_.insert(s).second) return;
    list_.push_back(s);
    Count(s, +1);
  }
  void Remove(TSegment* s) {
    // Removing a non-member is ignored; the uncount must run while the segment still has the end
    // points it was counted with.
    if (!members_.erase(s)) return;
    Count(s, -1);
    list_.erase(std::find(list_.begin(), list_.end(), s));
  }
  // Call around a change of a member's end points.
  void BeginChange(TSegment* s) { Count(s, -1); }
  void EndChange(TSegment* s) { Count(s, +1); }

  // Member ends at p, where a zero-length segment counts once: 2 means a plain joint, more than 2
  // a junction.
  int EndsAt(Point p) const {
    const auto it = ends_.find(PointKey(p));
    return it == ends_.end() ? 0 : it->second;
  }
  const std::vector<TSegment*>& Items() const { return list_; }

  void Merge();
  void Split();
  void Dots();
  void PinMarks();

 private:
  // A zero-length segment, such as a fresh pin stub, adds its point only once.
  void Count(TSegment* s, int d) {
    ends_[PointKey(s->Start())] += d;
    if (s->End() != s->Start()) ends_[PointKey(s->End())] += d;
  }
  // Keeps the smallest index pair offered, by A and then B, so each round of Merge and Split picks
  // the same pair whatever order the hash buckets yield; A at the size_t maximum means none found.
  struct Pair {
    size_t A = std::numeric_limits<size_t>::max();
    size_t B = 0;
    bool Found() const { return A != std::numeric_limits<size_t>::max(); }
    void Offer(size_t i, size_t j) {
      if (i > j) std::swap(i, j);
      if (i < A || (i == A && j < B)) A = i, B = j;
    }
  };
  // Calls f(i, j) for every pair of members where one could lie on the
  // line of the other: only those can merge or split.
  template <typename F>
  void ForLinePairs(F f) const;

  TPlatine& sheet_;
  std::vector<TSegment*> list_;
  std::unordered_set<const TSegment*> members_;
  std::unordered_map<uint64_t, int> ends_;
};

// Each segment is listed under both X values and both Y values of its ends. A vertical c looks in
// its X bucket and a horizontal one in its Y bucket, so f sees every j with an end on c's line,
// perpendicular segments ending there included, and may see a pair in both orders.
template <typename F>
void TouchedList::ForLinePairs(F f) const {
  // Segments bucketed by the lines their end points lie on.
  std::unordered_map<int32_t, std::vector<size_t>> byX, byY;
  for (size_t i = 0; i < list_.size(); ++i) {
    const TSegment* s = list_[i];
    byX[s->X1].push_back(i);
    if (s->X2 != s->X1) byX[s->X2].push_back(i);
    byY[s->Y1].push_back(i);
    if (s->Y2 != s->Y1) byY[s->Y2].push_back(i);
  }
  for (size_t i = 0; i < list_.size(); ++i) {
    const TSegment* c = list_[i];
    const auto& bucket = c->IsVertical() ? byX[c->X1] : byY[c->Y1];
    for (size_t j : bucket)
      if (j != i) f(i, j);
  }
}

// Each round joins one pair of parallel members that overlap or meet, provided fewer than three
// ends meet at the shared point, so no junction is lost; then it restarts, since indices and
// buckets changed. Stubs never merge, nor do two selected segments. E.g. (0,0)-(10,0) and
// (10,0)-(30,0) with no other end at (10,0): EndsAt is 2, a becomes (0,0)-(30,0) and b goes.
void TouchedList::Merge() {
  for (;;) {
    Pair first;
    ForLinePairs([&](size_t i, size_t j) {
      const TSegment* a = list_[i];
      const TSegment* b = list_[j];
      if (a->IsStub() || b->IsStub() || (a->Selected && b->Selected)) return;
      if (a->IsVertical() != b->IsVertical()) return;
      auto joinable = [&](Point p, const TSegment* other) {
        return (other->HasEndAt(p) || other->HasInside(p)) && EndsAt(p) < 3;
      };
      if (joinable(a->Start(), b) || joinable(a->End(), b) || joinable(b->Start(), a) ||
          joinable(b->End(), a))
        first.Offer(i, j);
    });
    if (!first.Found()) return;
    TSegment* a = list_[first.A];
    TSegment* b = list_[first.B];
    BeginChange(a);
    if (a->IsVertical()) {
      const int32_t lo = std::min({a->Y1, a->Y2, b->Y1, b->Y2});
      const int32_t hi = std::max({a->Y1, a->Y2, b->Y1, b->Y2});
      a->Y1 = lo;
      a->Y2 = hi;
    } else {
      const int32_t lo = std::min({a->X1, a->X2, b->X1, b->X2});
      const int32_t hi = std::max({a->X1, a->X2, b->X1, b->X2});
      a->X1 = lo;
      a->X2 = hi;
    }
    EndChange(a);
    // b leaves the touched list, uncounting its ends, before the sheet removes it.
    Remove(b);
    sheet_.Host().InvalidateObject(a);
    sheet_.Remove(b);
  }
}

// Cuts a member at an end point of another member lying strictly inside it (a T-junction), one cut
// per round. c keeps its start up to p, and a new piece runs from p to c's old end. The piece
// joins the list, so later rounds can cut it again. Only pairs where both are selected are
// skipped.
void TouchedList::Split() {
  for (;;) {
    Pair first;
    ForLinePairs([&](size_t i, size_t j) {
      const TSegment* c = list_[i];
      const TSegment* d = list_[j];
      if (c->Selected && d->Selected) return;
      if (c->HasInside(d->Start()) || c->HasInside(d->End())) first.Offer(i, j);
    });
    if (!first.Found()) return;
    // Which of the two is cut, and at which end point of the other.
    TSegment* c = list_[first.A];
    TSegment* d = list_[first.B];
    // Pair orders indices, not roles; the swap puts the segment being cut into c.
    if (!(c->HasInside(d->Start()) || c->HasInside(d->End()))) std::swap(c, d);
    const Point p = c->HasInside(d->Start()) ? d->Start() : d->End();
    // Taken before c is shortened.
    const Point farEnd = c->End();
    BeginChange(c);
    if (c->IsVertical())
      c->Y2 = p.Y;
    else
      c->X2 = p.X;
    c->Normalise();
    EndChange(c);
    auto piece = TSegment::Between(p, farEnd);
    TSegment* added = sheet_.Add(std::move(piece));
    // The new piece starts unselected even when c is selected.
    added->SetSelected(false);
    Add(added);
  }
}

// More than two ends at a point sets the dot, exactly two clears it, and zero or one leaves it as
// it was; only segments whose dots changed are repainted.
void TouchedList::Dots() {
  for (TSegment* s : list_) {
    const bool oldStart = s->DotAtStart, oldEnd = s->DotAtEnd;
    auto apply = [&](Point p, bool& dot) {
      const int n = EndsAt(p);
      if (n > 2) dot = true;
      if (n == 2) dot = false;
    };
    apply(s->Start(), s->DotAtStart);
    apply(s->End(), s->DotAtEnd);
    if (s->DotAtStart != oldStart || s->DotAtEnd != oldEnd) sheet_.Host().InvalidateObject(s);
  }
}

// A stub whose point has another end on it marks its pin connected; marks are only set here and
// cleared by Detach and Turn. An out-of-range pin index skips the mark but still repaints the
// owner.
void TouchedList::PinMarks() {
  for (TSegment* s : list_) {
    if (!s->IsStub() || EndsAt(s->Start()) <= 1) continue;
    TIOBauteil* owner = s->Owner;
    auto& pins = s->IsInputStub ? owner->InputPins : owner->OutputPins;
    if (s->PinIndex >= 0 && s->PinIndex < static_cast<int32_t>(pins.size())) pins[s->PinIndex].Connected = true;
    sheet_.Host().InvalidateObject(owner);
  }
}

// Null for a pin index outside the owner's pin list.
TPin* PinOf(TSegment* stub) {
  auto& pins = stub->IsInputStub ? stub->Owner->InputPins : stub->Owner->OutputPins;
  if (stub->PinIndex < 0 || stub->PinIndex >= static_cast<int32_t>(pins.size())) return nullptr;
  return &pins[stub->PinIndex];
}

// The sheet's segments in their order in Objects.
std::vector<TSegment*> Segments(const TPlatine& sheet) {
  std::vector<TSegment*> out;
  for (const auto& o : sheet.Objects)
    if (o->Kind == kKindSegment) out.push_back(static_cast<TSegment*>(o.get()));
  return out;
}

// The tidy of AddWire and Attach around the given segments.
void TidyAround(TPlatine& sheet, const std::vector<TSegment*>& around) {
  // The touched list holds the given segments plus every unselected segment touching one of them;
  // other selected segments stay out. Dots and pin marks run last, so they read the counts after
  // merging and splitting.
  TouchedList touched(sheet);
  std::unordered_set<const TSegment*> centre(around.begin(), around.end());
  for (TSegment* s : Segments(sheet)) {
    if (centre.count(s)) {
      touched.Add(s);
      continue;
    }
    if (s->Selected) continue;
    for (const TSegment* c : around)
      if (s->Touches(*c)) {
        touched.Add(s);
        break;
      }
  }
  touched.Merge();
  touched.Split();
  touched.Dots();
  touched.PinMarks();
}

}  // namespace

void TPlatine::CreatePinStubs(TIOBauteil& object) {
  auto make = [&](TPin& pin, bool input, int32_t index) {
    auto stub = std::make_unique<TSegment>();
    stub->X1 = stub->X2 = pin.Tip.X;
    stub->Y1 = stub->Y2 = pin.Tip.Y;
    stub->Owner = &object;
    stub->IsInputStub = input;
    stub->PinIndex = index;
    stub->Selected = true;
    stub->PaletteHandle = this;
    pin.Stub = stub.get();
    Objects.push_back(std::move(stub));
  };
  for (int32_t i = 0; i < object.InputCount; ++i) make(object.InputPins[i], true, i);
  for (int32_t j = 0; j < object.OutputCount; ++j) make(object.OutputPins[j], false, j);
}

// Pin pointers are cleared first, then every segment owned by the object is erased.
void TPlatine::RemovePinStubs(TIOBauteil& object) {
  for (TPin& p : object.InputPins) p.Stub = nullptr;
  for (TPin& p : object.OutputPins) p.Stub = nullptr;
  std::erase_if(Objects, [&](const std::unique_ptr<TBauteil>& o) {
    return o->Kind == kKindSegment && static_cast<const TSegment&>(*o).Owner == &object;
  });
}

// Returns null when merging absorbed the new wire into a neighbour.
TSegment* TPlatine::AddWire(Point from, Point to) {
  auto wire = TSegment::Between(from, to);
  wire->PaletteHandle = this;
  TSegment* added = wire.get();
  Objects.push_back(std::move(wire));
  host_->InvalidateObject(added);
  TidyAround(*this, {added});
  // Merging may have absorbed the new piece into a neighbour.
  return IndexOf(added) >= 0 ? added : nullptr;
}

// Tidies around every selected segment, e.g. once a moved selection is put down.
void TPlatine::Attach() {
  std::vector<TSegment*> selected;
  for (TSegment* s : Segments(*this))
    if (s->Selected) selected.push_back(s);
  TidyAround(*this, selected);
}

// Collects the unselected segments touching the selection; the selection loses its dots, and its
// stubs lose their pin marks. Since selected segments are kept out of the list, the dots and
// merges that follow see only the unselected neighbours. Last, a neighbouring stub left with no
// other end at its point loses its mark.
void TPlatine::Detach() {
  TouchedList touched(*this);
  const std::vector<TSegment*> all = Segments(*this);
  for (TSegment* s : all) {
    if (!s->Selected) continue;
    for (TSegment* other : all)
      if (!other->Selected && other->Touches(*s)) touched.Add(other);
    s->DotAtStart = s->DotAtEnd = false;
    if (s->IsStub()) {
      if (TPin* pin = PinOf(s)) pin->Connected = false;
      host_->InvalidateObject(s->Owner);
    }
  }
  touched.Dots();
  touched.Merge();
  for (TSegment* s : touched.Items()) {
    if (!s->IsStub() || touched.EndsAt(s->Start()) >= 2) continue;
    if (TPin* pin = PinOf(s)) pin->Connected = false;
    host_->InvalidateObject(s->Owner);
  }
}

// Dots and pin marks for the whole sheet: what the touched list would give
// with every segment in it, counted by sorting the end points once.
void TPlatine::TidyAll() {
  // Sorts (point key, slot) pairs, where slot 2i is segment i's start and 2i + 1 its end; each run
  // of equal keys is one point, and every slot in the run gets the run's length. A zero-length
  // segment has no end slot and reuses its start count. E.g. three segments ending at one point
  // each get 3 there and a dot.
  const std::vector<TSegment*> all = Segments(*this);
  std::vector<std::pair<uint64_t, uint32_t>> ends;  // point, 2 * segment + (end ? 1 : 0)
  ends.reserve(all.size() * 2);
  for (uint32_t i = 0; i < all.size(); ++i) {
    ends.emplace_back(PointKey(all[i]->Start()), 2 * i);
    if (all[i]->End() != all[i]->Start()) ends.emplace_back(PointKey(all[i]->End()), 2 * i + 1);
  }
  std::sort(ends.begin(), ends.end());
  std::vector<int> count(all.size() * 2, 0);
  for (size_t a = 0; a < ends.size();) {
    size_t b = a;
    while (b < ends.size() && ends[b].first == ends[a].first) ++b;
    for (size_t k = a; k < b; ++k) count[ends[k].second] = static_cast<int>(b - a);
    a = b;
  }
  for (uint32_t i = 0; i < all.size(); ++i) {
    TSegment* s = all[i];
    const int atStart = count[2 * i];
    const int atEnd = s->End() == s->Start() ? atStart : count[2 * i + 1];
    const bool oldStart = s->DotAtStart, oldEnd = s->DotAtEnd;
    if (atStart > 2) s->DotAtStart = true;
    if (atStart == 2) s->DotAtStart = false;
    if (atEnd > 2) s->DotAtEnd = true;
    if (atEnd == 2) s->DotAtEnd = false;
    if (s->DotAtStart != oldStart || s->DotAtEnd != oldEnd) host_->InvalidateObject(s);
    if (s->IsStub() && atStart > 1) {
      if (TPin* pin = PinOf(s)) pin->Connected = true;
      host_->InvalidateObject(s->Owner);
    }
  }
}

void TPlatine::DeleteSelection() {
  // Detach first, so neighbours lose their dots and pins lose their marks before anything goes.
  Detach();
  // Stubs go with their owners: a stub selected on its own (by a selection
  // frame) must not leave its pin without one.
  std::vector<TBauteil*> doomed;
  for (const auto& o : Objects) {
    if (!o->Selected) continue;
    if (o->Kind == kKindSegment && static_cast<const TSegment&>(*o).IsStub()) continue;
    doomed.push_back(o.get());
  }
  for (TBauteil* o : doomed) Remove(o);
}

// The stubs are rebuilt at the new pin tips, every mark is cleared, and Attach tidies around all
// selected segments, including the new stubs, which start selected, so marks return where wires
// meet the tips.
void TPlatine::Turn(TIOBauteil& object) {
  object.SetRotated(!object.Rotated);
  RemovePinStubs(object);
  CreatePinStubs(object);
  for (TPin& p : object.InputPins) p.Connected = false;
  for (TPin& p : object.OutputPins) p.Connected = false;
  Attach();
  host_->InvalidateObject(&object);
}

}  // namespace telvarin
