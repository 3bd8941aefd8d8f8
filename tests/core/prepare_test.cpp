// Preparing a run: net numbers across macro boundaries, input links, output
// groups, evaluation order. The fast preparation is checked against a
// straightforward implementation of the classic algorithms on random
// circuits.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "core/bt_makro.h"
#include "core/bt_pin.h"
#include "core/registry.h"
#include "tests/support/circuit_fixture.h"
#include "tools/circuit_gen.h"

namespace telvarin {
namespace {

using test::CircuitFixture;

// ---- the classic algorithms, written as plainly as they are stated --------

std::vector<TSegment*> SegmentsOf(const TPlatine& c) {
  // Only this circuit's own objects. Callers reach macro contents through InnerCircuit.
  std::vector<TSegment*> out;
  for (const auto& o : c.Objects)
    if (o->Kind == kKindSegment) out.push_back(static_cast<TSegment*>(o.get()));
  return out;
}

std::vector<TMakro*> MacrosOf(const TPlatine& c) {
  std::vector<TMakro*> out;
  for (const auto& o : c.Objects)
    if (o->IsMacro) out.push_back(static_cast<TMakro*>(o.get()));
  return out;
}

std::vector<TBTPin*> MacroPinsOf(const TPlatine& c) {
  std::vector<TBTPin*> out;
  for (const auto& o : c.Objects)
    if (o->IsMacroPin) out.push_back(static_cast<TBTPin*>(o.get()));
  return out;
}

// A deliberately plain net numbering used as the oracle. A missing entry in Net reads as 0,
// meaning "not numbered yet". Counter holds the last number handed out.
struct Reference {
  std::map<const TSegment*, int> Net;
  int Counter = 0;

  // A pin without a stub belongs to no net and gets 0.
  int NetOf(const TSegment* s) { return s ? Net[s] : 0; }

  // Segments connect only at their end points. An end lying on the middle of another segment does
  // not join them here.
  static bool ShareEnd(const TSegment* a, const TSegment* b) {
    return a->Start() == b->Start() || a->Start() == b->End() || a->End() == b->Start() || a->End() == b->End();
  }

  // A recursive flood fill. It gives net k to s, then to every segment sharing an end, then down
  // into macros through pins whose stub is s, then up to the owner macro's outer pin. The early
  // return on Net[s] == k is what stops cycles.
  void Fill(TPlatine& c, TSegment* s, int k) {
    if (Net[s] == k) return;
    Net[s] = k;
    for (TSegment* other : SegmentsOf(c))
      if (other != s && Net[other] != k && ShareEnd(s, other)) Fill(c, other, k);
    for (TMakro* m : MacrosOf(c)) {
      // Macro pins are numbered inputs first: input i matches TBTPin number i + 1, and output j
      // matches InputCount + j + 1. With 2 inputs, output 1 matches pin number 4. Only the first
      // TBTPin with that number is followed.
      auto cross = [&](const TPin& pin, int number) {
        if (pin.Stub != s) return;
        for (TBTPin* t : MacroPinsOf(*m->InnerCircuit()))
          if (t->Number == number) {
            if (Net[t->Stub()] == 0) Fill(*m->InnerCircuit(), t->Stub(), k);
            return;
          }
      };
      for (int32_t i = 0; i < m->InputCount; ++i) cross(m->InputPins[i], i + 1);
      for (int32_t j = 0; j < m->OutputCount; ++j) cross(m->OutputPins[j], m->InputCount + j + 1);
    }
    // Going up maps a TBTPin number back to the owner's pin. Numbers outside
    // 1..InputCount+OutputCount have no outer pin and stop there.
    if (TMakro* owner = c.OwnerMacro) {
      for (TBTPin* t : MacroPinsOf(c)) {
        const TPin* outer = nullptr;
        if (t->Number >= 1 && t->Number <= owner->InputCount)
          outer = &owner->InputPins[t->Number - 1];
        else if (t->Number > owner->InputCount && t->Number - owner->InputCount <= owner->OutputCount)
          outer = &owner->OutputPins[t->Number - owner->InputCount - 1];
        if (outer && t->Stub() != s && Net[t->Stub()] == k && Net[outer->Stub] == 0)
          Fill(*c.ParentCircuit, outer->Stub, k);
      }
    }
  }

  // The root's segments are numbered first, in object order, before recursing. Inner segments
  // reached through macro pins therefore take the outer number. CompareWithReference expects
  // Prepare to number in exactly this order.
  void NumberNets(TPlatine& c) {
    for (TSegment* s : SegmentsOf(c))
      if (Net[s] == 0) Fill(c, s, ++Counter);
    for (TMakro* m : MacrosOf(c)) NumberNets(*m->InnerCircuit());
  }

  // Flattens the hierarchy into components in object order, each macro's contents taking the
  // macro's place. Macros and macro pins themselves are left out.
  static void Collect(const TPlatine& c, std::vector<TIOBauteil*>& out) {
    for (const auto& o : c.Objects) {
      if (!o->HasPins) continue;
      if (o->IsMacro)
        Collect(*static_cast<TMakro&>(*o).InnerCircuit(), out);
      else if (!o->IsMacroPin)
        out.push_back(static_cast<TIOBauteil*>(o.get()));
    }
  }

  // The driver of a net is the first output on it in flattened order. nullptr means no output
  // drives the net.
  const ValueCell* FindDriver(const TPlatine& root, int net) {
    std::vector<TIOBauteil*> all;
    Collect(root, all);
    for (TIOBauteil* p : all)
      for (int32_t j = 0; j < p->OutputCount; ++j)
        if (NetOf(p->OutputPins[j].Stub) == net) return &p->OutputCellOf(j);
    return nullptr;
  }
};

// ---- random circuits ---------------------------------------------------------

const char* kClasses[] = {"TBTAnd", "TBTOr", "TBTExor", "TBTInverter", "TBTVcc", "TBTNand"};

void Populate(TPlatine& c, std::mt19937& rng, int depth) {
  // Returns a value in [0, n).
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::vector<TIOBauteil*> parts;
  // Components on a coarse grid, so that pin tips sometimes meet directly.
  const int components = 3 + pick(8);
  // 3 to 10 components, on x = 0..1100 in steps of 100 and y = 0..760 in steps of 40.
  for (int i = 0; i < components; ++i)
    parts.push_back(gen::Place(c, kClasses[pick(6)], 100 * pick(12), 40 * pick(20)));
  // TBTPins are placed only inside a macro, 1 to 4 per inner circuit.
  if (c.OwnerMacro) {
    const int pins = 1 + pick(4);
    for (int i = 0; i < pins; ++i) parts.push_back(gen::Place(c, "TBTPin", 100 * pick(12), 40 * pick(20)));
  }
  // Nesting stops at depth 3, and each level gets 0 to 2 macros.
  if (depth < 3) {
    const int macros = pick(3);
    for (int i = 0; i < macros; ++i) {
      TMakro* m = AddMacro(c, "M" + std::to_string(depth) + std::to_string(i));
      m->SetSelected(false);
      Populate(*m->InnerCircuit(), rng, depth + 1);
      m->X = 100 * pick(12);
      m->Y = 40 * pick(20);
      m->LayoutPins();
      // The stubs are removed and rebuilt after LayoutPins so that they start at the macro's new
      // pin tips.
      c.RemovePinStubs(*m);
      c.CreatePinStubs(*m);
      parts.push_back(m);
    }
  }
  // Wires between pin tips and a few junction points.
  std::vector<Point> points;
  for (TIOBauteil* p : parts) {
    for (const TPin& pin : p->InputPins) points.push_back(pin.Tip);
    for (const TPin& pin : p->OutputPins) points.push_back(pin.Tip);
  }
  // Four junction points far from every component, so some wires meet only each other.
  for (int i = 0; i < 4; ++i) points.push_back({-1000 - 40 * i, 5000});
  // One random wire per collected point.
  const int wires = static_cast<int>(points.size());
  for (int i = 0; i < wires; ++i) {
    auto s = std::make_unique<TSegment>();
    const Point a = points[pick(static_cast<int>(points.size()))];
    // About one wire in five has equal ends, giving a zero-length segment.
    const Point b = pick(5) == 0 ? a : points[pick(static_cast<int>(points.size()))];
    s->X1 = a.X, s->Y1 = a.Y, s->X2 = b.X, s->Y2 = b.Y;
    c.Add(std::move(s))->SetSelected(false);
  }
  c.SelectAll(false);
}

void CompareWithReference(TPlatine& root) {
  // Prepare runs first. The reference then numbers the same circuits independently, with its own
  // map.
  root.Prepare();
  Reference ref;
  ref.NumberNets(root);

  std::vector<TPlatine*> circuits{&root};
  // The vector grows while it is scanned, so it is walked by index. This yields the root and then
  // every nested circuit, breadth first.
  for (size_t i = 0; i < circuits.size(); ++i)
    for (TMakro* m : MacrosOf(*circuits[i])) circuits.push_back(m->InnerCircuit());

  for (TPlatine* c : circuits) {
    for (TSegment* s : SegmentsOf(*c)) {
      ASSERT_EQ(s->NetNumber, ref.Net[s]);
      // The driver is compared by cell address, not value, so each segment must point at the very
      // output cell the reference chooses.
      ASSERT_EQ(s->DriverCell, ref.FindDriver(root, ref.Net[s]));
    }
    for (const auto& o : c->Objects) {
      if (!o->HasPins || o->IsMacroPin) continue;
      auto* p = static_cast<TIOBauteil*>(o.get());
      // A macro has no input sources of its own. Its inner input and output sources must equal the
      // drivers of its outer pins' nets.
      if (p->IsMacro) {
        auto* m = static_cast<TMakro*>(p);
        for (int32_t i = 0; i < m->InputCount; ++i)
          ASSERT_EQ(m->InnerInputSources[i], ref.FindDriver(root, ref.NetOf(m->InputPins[i].Stub)));
        for (int32_t j = 0; j < m->OutputCount; ++j)
          ASSERT_EQ(m->InnerOutputSources[j], ref.FindDriver(root, ref.NetOf(m->OutputPins[j].Stub)));
        continue;
      }
      for (int32_t i = 0; i < p->InputCount; ++i)
        ASSERT_EQ(p->InputSource(i), ref.FindDriver(root, ref.NetOf(p->InputPins[i].Stub)));
    }
  }
  // Output groups: every output on the same net, in search order.
  std::vector<TIOBauteil*> all;
  Reference::Collect(root, all);
  // For every output, the expected group is all outputs on its net in flattened order, itself
  // included. An output with no Group must be alone on its net.
  for (TIOBauteil* p : all)
    for (int32_t j = 0; j < p->OutputCount; ++j) {
      std::vector<const OutputCell*> expected;
      for (TIOBauteil* q : all)
        for (int32_t k = 0; k < q->OutputCount; ++k)
          if (ref.NetOf(q->OutputPins[k].Stub) == ref.NetOf(p->OutputPins[j].Stub)) expected.push_back(&q->Output(k));
      std::vector<const OutputCell*> actual;
      if (const OutputGroup* g = p->Output(j).Group)
        for (const auto& m : g->Members) actual.push_back(m.Output);
      else
        actual.push_back(&p->Output(j));
      ASSERT_EQ(actual, expected);
    }
}

TEST(Prepare, MatchesTheClassicAlgorithmsOnRandomCircuits) {
  // Fixed seeds keep failures reproducible, and SCOPED_TRACE names the seed. An ASSERT inside
  // CompareWithReference only leaves that helper, so HasFatalFailure ends the loop at the first
  // failing seed.
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    TPlatine root;
    Populate(root, rng, 0);
    CompareWithReference(root);
    if (HasFatalFailure()) return;
  }
}

// ---- behaviour -----------------------------------------------------------------

TEST(Prepare, AWireWithoutDriverReadsHighAndShowsHigh) {
  CircuitFixture f;
  TIOBauteil* a = f.Add("TBTAnd");
  TIOBauteil* b = f.Add("TBTAnd");
  // The wire joins two inputs, so its net has no output on it.
  f.Root().AddWire(a->InputPins[0].Tip, b->InputPins[0].Tip);
  f.Start();
  EXPECT_EQ(b->InputSource(0), nullptr);
  EXPECT_TRUE(b->GetInput(0));
  f.Root().RefreshLineStates();
  for (TSegment* s : f.Root().Wires)
    if (!s->IsStub()) {
      EXPECT_TRUE(s->ShownState);
    }
}

TEST(Prepare, DrawingOrderDecidesWhenAValueIsSeen) {
  // A reads B's output and B reads A's: the later one sees this step's value.
  CircuitFixture f;
  auto* src = f.Source(1);
  TIOBauteil* a = f.Add("TBTAnd");
  TIOBauteil* b = f.Add("TBTAnd");
  f.Wire(src, 0, a, 0);
  f.Wire(src, 0, b, 0);
  f.Wire(b, 0, a, 1);
  f.Wire(a, 0, b, 1);
  src->SetLogic(0, true);
  f.Start();
  f.Step();
  // Step 1: A reads B's old 0 -> 0; B reads A's new 0 -> 0.
  EXPECT_FALSE(CircuitFixture::High(a, 0));
  EXPECT_FALSE(CircuitFixture::High(b, 0));
  f.Stop();

  // With A sent to the back, B goes first.
  auto& objs = f.Root().Objects;
  const int32_t ia = f.Root().IndexOf(a);
  // The rotation moves A to the end of Objects and keeps the others in order. Start rebuilds
  // PinnedObjects from that order, so A is evaluated last.
  std::rotate(objs.begin() + ia, objs.begin() + ia + 1, objs.end());
  f.Start();
  EXPECT_EQ(f.Root().PinnedObjects.back(), a);
}

TEST(Prepare, OutputsDeliverTheirOwnCellToReaders) {
  CircuitFixture f;
  auto* src = f.Source(1);
  TIOBauteil* inv = f.Add("TBTInverter");
  f.Wire(src, 0, inv, 0);
  f.Start();
  EXPECT_EQ(inv->InputSource(0), &src->OutputCellOf(0));
  // The reader is given the source's own output cell, the same pointer FindDriver reports for the
  // net.
  EXPECT_EQ(f.Root().FindDriver(inv->InputPins[0].Stub->NetNumber), &src->OutputCellOf(0));
}

TEST(Prepare, OutputValuesSurviveASecondPreparation) {
  CircuitFixture f;
  TIOBauteil* inv = f.Add("TBTInverter");
  f.Start();
  f.Step();  // open input reads 1: output 0
  f.Stop();
  // Changing the inversion leaves the stored cell untouched, so after the restart it still holds
  // the earlier 0.
  inv->SetOutputInverted(0, true);
  f.Start();
  EXPECT_EQ(inv->OutputValue(0), 0.0L);  // the cell kept its value
  f.Step();
  // The next Step computes output low again; inverted, that is stored as 5.
  EXPECT_EQ(inv->OutputValue(0), 5.0L);
}

}  // namespace
}  // namespace telvarin
