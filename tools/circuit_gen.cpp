/*
 * Places registered components on a sheet and joins their pins with segments: directly (Link),
 * through one vertical column (Route), or through a searched free column shared by several inputs
 * (RouteNet). The Build functions use these to lay out seeded random gate chains, chains spread
 * over nested macros, and a ring of inverters. Each added component, segment and macro is
 * deselected as it is added.
 */
#include "tools/circuit_gen.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "core/bt_makro.h"
#include "core/bt_pin.h"
#include "core/registry.h"

namespace telvarin::gen {

TIOBauteil* Place(TPlatine& sheet, const std::string& className, int32_t x, int32_t y) {
  std::unique_ptr<TBauteil> object = ClassRegistry::Instance().Create(className);
  // className must name a registered class derived from TIOBauteil.
  auto* pinned = static_cast<TIOBauteil*>(object.get());
  pinned->X = x;
  pinned->Y = y;
  // Pins are laid out after the position is set, so their tips follow X and Y.
  pinned->LayoutPins();
  sheet.Add(std::move(object));
  // pinned stays usable after the move because the sheet now owns that same object.
  pinned->SetSelected(false);
  return pinned;
}

namespace {
TSegment* Segment(TPlatine& sheet, Point a, Point b) {
  TSegment* added = sheet.Add(TSegment::Between(a, b));
  added->SetSelected(false);
  return added;
}
}  // namespace

TSegment* Wire(TPlatine& sheet, Point a, Point b) { return Segment(sheet, a, b); }

TSegment* Link(TPlatine& sheet, TIOBauteil* from, int32_t output, TIOBauteil* to, int32_t input) {
  return Segment(sheet, from->OutputPins[output].Tip, to->InputPins[input].Tip);
}

// Draws three segments: across to the column on the output's row, along the column, then across to
// the input. With output (100,40), input (300,80) and column -40: (100,40)-(-40,40),
// (-40,40)-(-40,80), (-40,80)-(300,80).
void Route(TPlatine& sheet, TIOBauteil* from, int32_t output, TIOBauteil* to, int32_t input, int32_t column) {
  const Point a = from->OutputPins[output].Tip;
  const Point b = to->InputPins[input].Tip;
  Segment(sheet, a, Point{column, a.Y});
  Segment(sheet, Point{column, a.Y}, Point{column, b.Y});
  Segment(sheet, Point{column, b.Y}, b);
}

namespace {

// The pieces of a net at a column, as RouteNet draws them.
std::vector<std::unique_ptr<TSegment>> NetPieces(Point a, const std::vector<Point>& ends, int32_t column) {
  std::vector<std::unique_ptr<TSegment>> pieces;
  auto piece = [&pieces](Point p, Point q) {
    // Zero-length pieces are skipped, as when the column equals a.X or an end lies on the column.
    if (p != q) pieces.push_back(TSegment::Between(p, q));
  };
  piece(a, Point{column, a.Y});
  // The vertical run is split at each distinct row, so every branch starts at a segment end: rows
  // 40, 80, 80, 120 give the pieces 40-80 and 80-120.
  std::vector<int32_t> rows{a.Y};
  for (Point b : ends) rows.push_back(b.Y);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (size_t i = 1; i < rows.size(); ++i) piece(Point{column, rows[i - 1]}, Point{column, rows[i]});
  for (Point b : ends) piece(Point{column, b.Y}, b);
  return pieces;
}

}  // namespace

int32_t RouteNet(TPlatine& sheet, TIOBauteil* from, int32_t output, const std::vector<Target>& targets,
                 int32_t column, int32_t step) {
  const Point a = from->OutputPins[output].Tip;
  std::vector<Point> ends;
  for (const Target& t : targets) ends.push_back(t.To->InputPins[t.Input].Tip);
  // What belongs to other nets: every wire so far and every other pin.
  std::vector<const TSegment*> wires;
  std::vector<Point> pins;
  for (const auto& object : sheet.Objects) {
    if (auto* w = dynamic_cast<const TSegment*>(object.get())) {
      // The stubs at this net's own pins are the net's.
      const bool own = w->Start() == w->End() &&
                       (w->Start() == a || std::find(ends.begin(), ends.end(), w->Start()) != ends.end());
      if (!own) wires.push_back(w);
    }
    if (auto* c = dynamic_cast<const TIOBauteil*>(object.get())) {
      // This net's own input and output tips are left out of the obstacles.
      for (const TPin& p : c->InputPins)
        if (std::find(ends.begin(), ends.end(), p.Tip) == ends.end()) pins.push_back(p.Tip);
      for (const TPin& p : c->OutputPins)
        if (p.Tip != a) pins.push_back(p.Tip);
    }
  }
  // Up to 1000 columns are tried, moving by step each time; if all fail the function throws.
  for (int tries = 0; tries < 1000; ++tries, column += step) {
    const auto pieces = NetPieces(a, ends, column);
    bool clear = true;
    for (const auto& s : pieces) {
      // A column is clear only when no piece touches another net's wire and none ends at or passes
      // through another pin.
      for (const TSegment* w : wires) clear = clear && !s->Touches(*w);
      for (Point p : pins) clear = clear && !s->HasEndAt(p) && !s->HasInside(p);
    }
    if (!clear) continue;
    for (const auto& s : pieces) Segment(sheet, s->Start(), s->End());
    return column;
  }
  throw std::runtime_error("no free column for the wire from output " + std::to_string(output) + " at (" +
                           std::to_string(a.X) + ", " + std::to_string(a.Y) + ")");
}

void RouteLoop(TPlatine& sheet, TIOBauteil* c, int32_t output, int32_t input) {
  const Point a = c->OutputPins[output].Tip, b = c->InputPins[input].Tip;
  Rect r;
  c->GetBounds(r);
  // The loop leaves 20 units right of the output, runs 20 below the component's bounds and comes
  // back 20 left of the input: with bottom 80 it runs along y 100.
  const int32_t below = r.Bottom + 20;
  const Point path[] = {a, {a.X + 20, a.Y}, {a.X + 20, below}, {b.X - 20, below}, {b.X - 20, b.Y}, b};
  for (size_t i = 1; i < std::size(path); ++i) Segment(sheet, path[i - 1], path[i]);
}

std::vector<TIOBauteil*> BuildGateChain(TPlatine& sheet, int gates, uint32_t seed, bool routed) {
  std::mt19937 rng(seed);
  std::vector<TIOBauteil*> chain;
  // 50 gates per row, 400 units apart; wire columns far to the left.
  auto at = [](int k) { return Point{(k % 50) * 400, (k / 50) * 400}; };
  // Each routed wire takes a new column 20 units further left, starting at -40.
  int32_t column = -40;
  auto wire = [&](TIOBauteil* a, int32_t out, TIOBauteil* b, int32_t in) {
    if (routed) {
      Route(sheet, a, out, b, in, column);
      column -= 20;
    } else {
      Link(sheet, a, out, b, in);
    }
  };
  const Point p0 = at(0);
  TIOBauteil* clock = Place(sheet, "TBTInverter", p0.X, p0.Y);
  // The first gate is an inverter whose output is wired back to its own input.
  wire(clock, 0, clock, 0);
  chain.push_back(clock);
  for (int k = 1; k <= gates - 1; ++k) {
    const Point p = at(k);
    TIOBauteil* g = Place(sheet, k % 2 ? "TBTExor" : "TBTAnd", p.X, p.Y);
    wire(chain.back(), 0, g, 0);
    // The second input comes from a random earlier gate, the same for a given seed; the range is
    // rebuilt because the chain grows.
    std::uniform_int_distribution<size_t> pick(0, chain.size() - 1);
    wire(chain[pick(rng)], 0, g, 1);
    chain.push_back(g);
  }
  return chain;
}

std::vector<TIOBauteil*> BuildNestedGateChain(TPlatine& sheet, int gates, int levels, uint32_t seed, bool macros) {
  std::mt19937 rng(seed);
  std::vector<TIOBauteil*> chain;
  // perLevel rounds down and the last level takes the rest: 10 gates on 3 levels give 3, 3 and 4.
  const int perLevel = gates / levels;
  TPlatine* circuit = &sheet;
  Point feed{};  // where the chain enters this level
  for (int level = 0; level < levels; ++level) {
    std::vector<TIOBauteil*> here;
    const int count = level + 1 == levels ? gates - perLevel * (levels - 1) : perLevel;
    for (int k = 0; k < count; ++k) {
      // Without macros the levels stack 4000 units apart on one sheet; with macros each level
      // starts at the origin of its own sheet.
      const Point at{(k % 50) * 400, (k / 50) * 400 + (macros ? 0 : level * 4000)};
      if (level == 0 && k == 0) {
        TIOBauteil* clock = Place(*circuit, "TBTInverter", at.X, at.Y);
        Link(*circuit, clock, 0, clock, 0);
        here.push_back(clock);
        continue;
      }
      // The clock joins chain only after level 0, so the first gate placed after it sees size 0
      // and is a TBTAnd.
      TIOBauteil* g = Place(*circuit, chain.size() % 2 ? "TBTExor" : "TBTAnd", at.X, at.Y);
      // A level's first gate takes both inputs from feed: the previous level's last output, or the
      // IN pin's tip inside a macro.
      const Point in0 = here.empty() ? feed : here.back()->OutputPins[0].Tip;
      Segment(*circuit, in0, g->InputPins[0].Tip);
      if (here.empty()) {
        Segment(*circuit, feed, g->InputPins[1].Tip);
      } else {
        std::uniform_int_distribution<size_t> pick(0, here.size() - 1);
        Link(*circuit, here[pick(rng)], 0, g, 1);
      }
      here.push_back(g);
      chain.push_back(g);
    }
    // The clock goes to the front, so the chain starts with it as in BuildGateChain.
    if (level == 0) chain.insert(chain.begin(), here.front());
    if (level + 1 == levels) break;
    if (!macros) {
      feed = here.back()->OutputPins[0].Tip;
      continue;
    }
    // Each level but the last ends in a macro named L1, L2 and so on, with an IN pin inside; the
    // next level is built in its inner circuit.
    TMakro* m = AddMacro(*circuit, "L" + std::to_string(level + 1));
    auto* pin = static_cast<TBTPin*>(Place(*m->InnerCircuit(), "TBTPin", -400, 0));
    pin->Rename("IN");
    m->SetSelected(false);
    m->MoveBy(0, 20000);
    // After the move and the new IN pin, the stubs are made again before this level's last gate is
    // wired to the macro's first input.
    circuit->RemovePinStubs(*m);
    circuit->CreatePinStubs(*m);
    Segment(*circuit, here.back()->OutputPins[0].Tip, m->InputPins[0].Tip);
    circuit->SelectAll(false);
    circuit = m->InnerCircuit();
    feed = pin->InputPins[0].Tip;
  }
  circuit->SelectAll(false);
  return chain;
}

std::vector<TIOBauteil*> BuildInverterRing(TPlatine& sheet, int inverters) {
  std::vector<TIOBauteil*> ring;
  // Inverters sit 300 units apart on row 400 and are linked output to input in order.
  for (int k = 0; k < inverters; ++k) ring.push_back(Place(sheet, "TBTInverter", 400 + 300 * k, 400));
  for (int k = 0; k + 1 < inverters; ++k) Link(sheet, ring[k], 0, ring[k + 1], 0);
  // The way back runs below the ring.
  const Point a = ring.back()->OutputPins[0].Tip;
  const Point b = ring.front()->InputPins[0].Tip;
  // The way back goes 40 right of the last output, 200 down, across to 40 left of the first input
  // and up into it; with one inverter it loops onto itself.
  const Point path[] = {a, {a.X + 40, a.Y}, {a.X + 40, a.Y + 200}, {b.X - 40, a.Y + 200}, {b.X - 40, b.Y}, b};
  for (size_t i = 0; i + 1 < std::size(path); ++i) Segment(sheet, path[i], path[i + 1]);
  return ring;
}

}  // namespace telvarin::gen
