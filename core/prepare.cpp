// Preparing a run and stepping it.
//
// The preparation numbers the nets across all macro boundaries, links every
// input to the value cell of the first output on its net and groups outputs
// that share a net. Its results are those of the classic formulation (flood
// fill from every unnumbered segment in drawing order, a scan of the whole
// project per input), computed in about linear time: end points are sorted
// per sheet and joined with a union-find, and one pass over the components
// records the first driver of every net.
#include <algorithm>
#include <cstdlib>
#include <new>
#include <functional>
#include <numeric>

#include "core/bt_makro.h"
#include "core/bt_pin.h"
#include "core/language.h"
#include "core/schaltung.h"

namespace telvarin {

namespace {

// Pumps the host's event loop about a hundred times over a long job rather
// than once per object, which would cost more than the job itself.
class Pacer {
 public:
  Pacer(CircuitHost& host, size_t total) : host_(host), every_(std::max<size_t>(1, total / 100)) {}
  void Tick() {
    if (++count_ % every_ == 0) host_.ProcessMessages();
  }

 private:
  CircuitHost& host_;
  size_t every_;
  size_t count_ = 0;
};

void ForEachCircuit(TPlatine& c, const std::function<void(TPlatine&)>& f) {
  f(c);
  for (TMakro* m : c.Macros) ForEachCircuit(*m->InnerCircuit(), f);
}

}  // namespace

// ---- net numbering --------------------------------------------------------

class NetBuilder {
 public:
  explicit NetBuilder(TPlatine& root) : root_(root) {}

  // Gives every segment of the hierarchy its net number; returns the count.
  int32_t NumberNets() {
    Collect(root_);
    parent_.resize(segments_.size());
    std::iota(parent_.begin(), parent_.end(), 0);
    JoinCircuit(root_);
    // Numbers go to nets in the order the flood fill would meet them: each
    // sheet's wires in drawing order, then its macros, depth first.
    std::vector<int32_t> number(segments_.size(), 0);
    int32_t counter = 0;
    for (size_t i = 0; i < segments_.size(); ++i) {
      const size_t r = Find(i);
      if (number[r] == 0) number[r] = ++counter;
      segments_[i]->NetNumber = number[r];
    }
    return counter;
  }

 private:
  void Collect(TPlatine& c) {
    for (TSegment* s : c.Wires) {
      s->NetNumber = static_cast<int32_t>(segments_.size());  // index while building
      segments_.push_back(s);
    }
    for (TMakro* m : c.Macros) Collect(*m->InnerCircuit());
  }

  size_t Find(size_t i) {
    while (parent_[i] != i) {
      parent_[i] = parent_[parent_[i]];
      i = parent_[i];
    }
    return i;
  }
  void Join(size_t a, size_t b) {
    a = Find(a);
    b = Find(b);
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }
  static size_t Index(const TSegment* s) { return static_cast<size_t>(s->NetNumber); }

  void JoinCircuit(TPlatine& c) {
    // Segments meet only where end points are exactly equal.
    std::vector<std::pair<uint64_t, uint32_t>> ends;
    ends.reserve(c.Wires.size() * 2);
    for (const TSegment* s : c.Wires) {
      const auto idx = static_cast<uint32_t>(Index(s));
      auto key = [](int32_t x, int32_t y) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
      };
      ends.emplace_back(key(s->X1, s->Y1), idx);
      ends.emplace_back(key(s->X2, s->Y2), idx);
    }
    std::sort(ends.begin(), ends.end());
    for (size_t i = 1; i < ends.size(); ++i)
      if (ends[i].first == ends[i - 1].first) Join(ends[i].second, ends[i - 1].second);

    // A macro pin joins the outer net at the macro's pin stub with the inner
    // net at the stub of the macro pin component carrying that number.
    for (TMakro* m : c.Macros) {
      TPlatine& inner = *m->InnerCircuit();
      const int32_t pins = m->InputCount + m->OutputCount;
      std::vector<TSegment*> innerStub(static_cast<size_t>(pins) + 1, nullptr);
      std::vector<bool> seen(innerStub.size(), false);
      for (TIOBauteil* p : inner.PinnedObjects) {
        if (!p->IsMacroPin || p->Number < 1 || p->Number > pins || seen[p->Number]) continue;
        seen[p->Number] = true;  // the first one with a number is the one found
        innerStub[p->Number] = static_cast<TBTPin*>(p)->Stub();
      }
      for (int32_t k = 1; k <= pins; ++k) {
        const TPin& outer = k <= m->InputCount ? m->InputPins[k - 1] : m->OutputPins[k - m->InputCount - 1];
        if (outer.Stub && innerStub[k]) Join(Index(outer.Stub), Index(innerStub[k]));
      }
      JoinCircuit(inner);
    }
  }

  TPlatine& root_;
  std::vector<TSegment*> segments_;
  std::vector<size_t> parent_;
};

// ---- preparation ----------------------------------------------------------

void TPlatine::BuildRunLists() {
  for (auto& o : Objects)
    if (o->Kind == kKindSegment) static_cast<TSegment&>(*o).NetNumber = 0;
  PinnedObjects.clear();
  TimedObjects.clear();
  Macros.clear();
  Wires.clear();
  Pacer pace(*host_, Objects.size());
  for (auto& o : Objects) {
    pace.Tick();
    if (o->HasPins) PinnedObjects.push_back(static_cast<TIOBauteil*>(o.get()));
    if (o->WantsTimer) TimedObjects.push_back(o.get());
    if (o->IsMacro) {
      auto* m = static_cast<TMakro*>(o.get());
      if (m->InnerCircuit()) {
        Macros.push_back(m);
        m->InnerInputSources.assign(m->InputCount, nullptr);
        m->InnerOutputSources.assign(m->OutputCount, nullptr);
      }
    }
    if (o->Kind == kKindSegment) {
      auto* s = static_cast<TSegment*>(o.get());
      Wires.push_back(s);
      s->DriverCell = nullptr;
    }
    o->ShowLineState = Root->ShowLineStateOption;
    o->LineStateDirty = false;
  }
  for (TMakro* m : Macros) m->InnerCircuit()->BuildRunLists();
}

// The components of the whole project in the order a driver is searched:
// drawing order, a macro replaced by its inner components where it stands,
// macro pins left out.
void TPlatine::CollectComponents(std::vector<TIOBauteil*>& out) const {
  for (const auto& o : Objects) {
    if (!o->HasPins) continue;
    auto* p = static_cast<TIOBauteil*>(o.get());
    if (p->IsMacro) {
      if (const TPlatine* inner = static_cast<TMakro*>(p)->InnerCircuit()) inner->CollectComponents(out);
    } else if (!p->IsMacroPin) {
      out.push_back(p);
    }
  }
}

void TPlatine::AppendRunOrder(std::vector<TIOBauteil*>& order) {
  for (TIOBauteil* p : PinnedObjects)
    if (!p->IsMacro && !p->IsMacroPin) order.push_back(p);  // both calculate nothing
  for (TMakro* m : Macros) m->InnerCircuit()->AppendRunOrder(order);
  if (Root->displayed_ == this) Root->displayedEnd_ = order.size();
}

void TPlatine::Prepare() {
  host_->ShowProgress("Start...", true);
  host_->SetProgress(0);
  SelectAll(false);
  BuildRunLists();

  const int32_t nets = NetBuilder(*this).NumberNets();

  runOrder_.clear();
  displayedEnd_ = 0;
  AppendRunOrder(runOrder_);
  LayOutPinData();

  // First driver of every net, in search order.
  std::vector<TIOBauteil*> components;
  CollectComponents(components);
  std::vector<const ValueCell*> driver(static_cast<size_t>(nets) + 1, nullptr);
  std::vector<int32_t> outputsOnNet(driver.size(), 0);
  for (TIOBauteil* p : components)
    for (int32_t j = 0; j < p->OutputCount; ++j) {
      const TSegment* stub = p->OutputPins[j].Stub;
      if (!stub) continue;
      const auto net = static_cast<size_t>(stub->NetNumber);
      if (!driver[net]) driver[net] = &p->OutputCellOf(j);
      ++outputsOnNet[net];
    }
  driver[0] = nullptr;
  auto driverOf = [&](const TSegment* stub) { return stub ? driver[stub->NetNumber] : nullptr; };

  ForEachCircuit(*this, [&](TPlatine& c) {
    std::string caption = Tr("Schaltung vorbereiten... ", "Preparing... ");
    if (c.OwnerMacro) caption += c.OwnerMacro->MacroName.str();
    host_->ShowProgress(caption, true);
    for (TIOBauteil* p : c.PinnedObjects) {
      if (p->IsMacroPin) continue;
      if (p->IsMacro) {
        auto* m = static_cast<TMakro*>(p);
        for (int32_t i = 0; i < m->InputCount; ++i) m->InnerInputSources[i] = driverOf(m->InputPins[i].Stub);
        for (int32_t j = 0; j < m->OutputCount; ++j) m->InnerOutputSources[j] = driverOf(m->OutputPins[j].Stub);
        continue;
      }
      for (int32_t i = 0; i < p->InputCount; ++i) p->SetInputSource(i, driverOf(p->InputPins[i].Stub));
    }
    Pacer pace(*host_, c.Wires.size());
    for (size_t i = 0; i < c.Wires.size(); ++i) {
      c.Wires[i]->DriverCell = driver[c.Wires[i]->NetNumber];
      pace.Tick();
      if (c.Wires.size() >= 100 && i % (c.Wires.size() / 100) == 0)
        host_->SetProgress(static_cast<int>(i * 100 / c.Wires.size()));
    }
  });

  // Output groups: every net with two or more outputs, members in search order.
  ForEachCircuit(*this, [](TPlatine& c) {
    for (TIOBauteil* p : c.PinnedObjects)
      if (!p->IsMacroPin)
        for (int32_t j = 0; j < p->OutputCount; ++j) p->Output(j).Group = nullptr;
  });
  groups_.clear();
  std::vector<int32_t> groupOfNet(driver.size(), -1);
  for (size_t net = 1; net < driver.size(); ++net)
    if (outputsOnNet[net] >= 2) {
      groupOfNet[net] = static_cast<int32_t>(groups_.size());
      groups_.emplace_back().Members.reserve(outputsOnNet[net]);
    }
  for (TIOBauteil* p : components)
    for (int32_t j = 0; j < p->OutputCount; ++j)
      if (const TSegment* stub = p->OutputPins[j].Stub; stub && groupOfNet[stub->NetNumber] >= 0) {
        OutputGroup& g = groups_[groupOfNet[stub->NetNumber]];
        OutputCell& o = p->Output(j);
        o.Group = &g;
        o.GroupIndex = static_cast<int32_t>(g.Members.size());
        g.Members.push_back({&o, 0});
      }

  BuildRunEntries();
  ForEachCircuit(*this, [this](TPlatine& c) {
    for (TIOBauteil* p : c.PinnedObjects) p->PrepareRun(*this);
  });
  StartAll();
  host_->CloseProgress();
}

// Copies every component's input links and output cells into one block, in
// evaluation order, so that a step walks through memory instead of jumping
// between objects all over the heap. Cell values are kept.
void TPlatine::LayOutPinData() {
  size_t bytes = 0;
  for (const TIOBauteil* p : runOrder_)
    bytes += p->InputCount * sizeof(InputLink) + p->OutputCount * sizeof(OutputCell);
  constexpr size_t kLine = 64;
  bytes = (bytes + kLine - 1) / kLine * kLine;
  std::shared_ptr<void> block(std::aligned_alloc(kLine, std::max(bytes, kLine)), std::free);
  if (!block) throw std::bad_alloc();
  auto* at = static_cast<unsigned char*>(block.get());
  for (TIOBauteil* p : runOrder_) {
    auto* in = reinterpret_cast<InputLink*>(at);
    for (int32_t i = 0; i < p->InputCount; ++i) new (in + i) InputLink;
    at += p->InputCount * sizeof(InputLink);
    auto* out = reinterpret_cast<OutputCell*>(at);
    for (int32_t j = 0; j < p->OutputCount; ++j) new (out + j) OutputCell;
    at += p->OutputCount * sizeof(OutputCell);
    p->MovePinData(in, out, block);
  }
}

// The run entries, made last: a class may choose its kernel by what the
// preparation settled (shared outputs, inversion flags).
void TPlatine::BuildRunEntries() {
  run_.clear();
  run_.reserve(runOrder_.size());
  for (TIOBauteil* p : runOrder_) {
    run_.push_back(p->SelfEntry());
    if (!run_.back().Kernel) run_.back().Kernel = [](const RunEntry& e) { e.Object->Calculate(); };
  }
}

void TPlatine::StartAll() {
  for (TIOBauteil* p : PinnedObjects) p->ResetState();
  for (TMakro* m : Macros) m->InnerCircuit()->StartAll();
}

void TPlatine::StopAll() {
  for (TIOBauteil* p : PinnedObjects) p->SimulationStop();
  for (TMakro* m : Macros) m->InnerCircuit()->StopAll();
}

const ValueCell* TPlatine::FindDriver(int32_t net) const {
  std::vector<TIOBauteil*> components;
  Root->CollectComponents(components);
  for (TIOBauteil* p : components)
    for (int32_t j = 0; j < p->OutputCount; ++j)
      if (const TSegment* stub = p->OutputPins[j].Stub; stub && stub->NetNumber == net)
        return &p->OutputCellOf(j);
  return nullptr;
}

// ---- stepping -------------------------------------------------------------

void TPlatine::Step() {
  if (Root != this) {  // an inner sheet on its own: the classic recursion
    StepTree();
    return;
  }
  ++StepCount;
  const RunEntry* e = run_.data();
  const RunEntry* const end = e + run_.size();
  if (displayed_ && (ShowLineStateOption || ShowPinStatusOption) && StepRate > 60) {
    const RunEntry* const mid = e + displayedEnd_;
    for (; e != mid; ++e) e->Kernel(*e);
    displayed_->RefreshDisplay();
  }
  for (; e != end; ++e) e->Kernel(*e);
}

void TPlatine::StepTree() {
  for (TIOBauteil* p : PinnedObjects) p->Calculate();
  for (TMakro* m : Macros) m->InnerCircuit()->StepTree();
  if (Visible() && Root->StepRate > 60) RefreshDisplay();
}

// The display refresh of a displayed sheet in a step, throttled to about 57
// per second once the rate is known.
void TPlatine::RefreshDisplay() {
  const int32_t every = Root->StepRate / 57;
  if (every == 0 || StepCount % every != 0) return;
  if (Root->ShowLineStateOption) RefreshLineStates();
  if (Root->ShowPinStatusOption) RefreshPinStatus();
}

void TPlatine::TimerTick() {
  for (TBauteil* o : TimedObjects) o->TimerTick();
  for (TMakro* m : Macros) m->InnerCircuit()->TimerTick();
  if (Visible()) {
    if (Root->ShowLineStateOption) RefreshLineStates();
    if (Root->ShowPinStatusOption) RefreshPinStatus();
  }
}

// ---- line and pin state display --------------------------------------------

void TPlatine::ShowLineStates(bool on) {
  for (auto& o : Objects) {
    o->ShowLineState = on;
    o->LineStateDirty = false;
    if (Visible()) host_->InvalidateObject(o.get());
  }
  for (TMakro* m : Macros) m->InnerCircuit()->ShowLineStates(on);
}

void TPlatine::ShowPinStatus(bool on) {
  for (auto& o : Objects) {
    o->ShowPinStatus = on;
    o->PinStatusDirty = false;
    if (Visible()) host_->InvalidateObject(o.get());
  }
  for (TMakro* m : Macros) m->InnerCircuit()->ShowPinStatus(on);
}

void TPlatine::RefreshLineStates() {
  for (TSegment* s : Wires) {
    const bool state = !s->DriverCell || s->DriverCell->High();
    if (state == s->ShownState) continue;
    s->ShownState = state;
    host_->InvalidateObject(s);
    if (s->Owner) {
      s->Owner->LineStateDirty = true;
      s->Owner->PinStatusDirty = true;
    }
  }
  for (TIOBauteil* p : PinnedObjects) {
    if (!p->LineStateDirty) continue;
    host_->InvalidateObject(p);
    p->LineStateDirty = false;
  }
}

void TPlatine::RefreshPinStatus() {
  for (TIOBauteil* p : PinnedObjects) {
    if (p->Kind == kKindComponent || p->IsMacro) host_->InvalidateObject(p);
    p->PinStatusDirty = false;
  }
}

}  // namespace telvarin
