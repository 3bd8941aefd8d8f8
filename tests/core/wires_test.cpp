// Keeping wires canonical: merging, splitting, junction dots and the pins'
// connected marks.
#include <gtest/gtest.h>

#include "core/schaltung.h"
#include "tools/circuit_gen.h"

namespace telvarin {
namespace {

// Pin stubs are segments too; leaving them out means the counts below count drawn wires only.
std::vector<TSegment*> Wires(const TPlatine& sheet) {
  std::vector<TSegment*> out;
  for (const auto& o : sheet.Objects)
    if (o->Kind == kKindSegment && !static_cast<TSegment&>(*o).IsStub()) out.push_back(static_cast<TSegment*>(o.get()));
  return out;
}

// A wire may be stored in either direction, so both orders of its ends match.
TSegment* WireAt(const TPlatine& sheet, Point a, Point b) {
  for (TSegment* s : Wires(sheet))
    if ((s->Start() == a && s->End() == b) || (s->Start() == b && s->End() == a)) return s;
  return nullptr;
}

// Dots are flags on a wire's ends; a point has a dot if any non-stub wire ending there carries
// one.
bool DotAt(const TPlatine& sheet, Point p) {
  for (TSegment* s : Wires(sheet))
    if ((s->Start() == p && s->DotAtStart) || (s->End() == p && s->DotAtEnd)) return true;
  return false;
}

class WireFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts with one AND gate at (400, 400), and most wires start at its first output
    // tip.
    gate = gen::Place(sheet, "TBTAnd", 400, 400);
    tip = gate->OutputPins[0].Tip;  // (540, 440)
  }
  TPlatine sheet;
  TIOBauteil* gate = nullptr;
  Point tip;
};

TEST_F(WireFixture, LShapedWireFromAPin) {
  // A wire ending on a pin tip marks the pin connected; two ends meeting at the tip or at the
  // corner draw no dot.
  sheet.AddWire(tip, {tip.X + 200, tip.Y});
  sheet.AddWire({tip.X + 200, tip.Y}, {tip.X + 200, tip.Y + 200});
  EXPECT_EQ(Wires(sheet).size(), 2u);
  EXPECT_TRUE(gate->OutputPins[0].Connected);
  EXPECT_FALSE(DotAt(sheet, tip));
  EXPECT_FALSE(DotAt(sheet, {tip.X + 200, tip.Y}));

  // A third wire ending on the corner makes three ends there: a dot.
  sheet.AddWire({tip.X + 400, tip.Y}, {tip.X + 200, tip.Y});
  EXPECT_TRUE(DotAt(sheet, {tip.X + 200, tip.Y}));
}

TEST_F(WireFixture, WireEndingInsideAnotherSplitsIt) {
  sheet.AddWire({0, 1000}, {400, 1000});
  // The vertical wire ends inside the horizontal one, which is cut at (200, 1000) into two wires,
  // so three ends meet there.
  sheet.AddWire({200, 800}, {200, 1000});
  ASSERT_EQ(Wires(sheet).size(), 3u);
  EXPECT_NE(WireAt(sheet, {0, 1000}, {200, 1000}), nullptr);
  EXPECT_NE(WireAt(sheet, {200, 1000}, {400, 1000}), nullptr);
  EXPECT_TRUE(DotAt(sheet, {200, 1000}));
}

TEST_F(WireFixture, CollinearWiresMerge) {
  sheet.AddWire({0, 1000}, {200, 1000});
  // The merged wire keeps the first wire's start, (0, 1000), even though the second wire was drawn
  // from its far end.
  sheet.AddWire({400, 1000}, {200, 1000});  // drawn the other way round
  ASSERT_EQ(Wires(sheet).size(), 1u);
  EXPECT_EQ(Wires(sheet)[0]->Start(), (Point{0, 1000}));
  EXPECT_EQ(Wires(sheet)[0]->End(), (Point{400, 1000}));
  // Overlapping pieces merge too.
  sheet.AddWire({300, 1000}, {600, 1000});
  ASSERT_EQ(Wires(sheet).size(), 1u);
  EXPECT_EQ(Wires(sheet)[0]->End(), (Point{600, 1000}));
}

TEST_F(WireFixture, DeletingOneOfThreeWiresAtADot) {
  sheet.AddWire({0, 1000}, {200, 1000});
  sheet.AddWire({200, 1000}, {400, 1000});  // merges with the first
  sheet.AddWire({200, 800}, {200, 1000});   // splits it again: a T with a dot
  ASSERT_EQ(Wires(sheet).size(), 3u);
  ASSERT_TRUE(DotAt(sheet, {200, 1000}));

  // Clearing the selection first makes the vertical wire the only thing deleted.
  sheet.SelectAll(false);
  WireAt(sheet, {200, 800}, {200, 1000})->SetSelected(true);
  sheet.DeleteSelection();
  // The dot goes, and the two collinear remains become one wire again.
  ASSERT_EQ(Wires(sheet).size(), 1u);
  EXPECT_FALSE(DotAt(sheet, {200, 1000}));
  EXPECT_EQ(Wires(sheet)[0]->Start(), (Point{0, 1000}));
  EXPECT_EQ(Wires(sheet)[0]->End(), (Point{400, 1000}));
}

TEST_F(WireFixture, TurningAComponentLeavesItsWires) {
  sheet.AddWire(tip, {tip.X + 200, tip.Y});
  ASSERT_TRUE(gate->OutputPins[0].Connected);
  sheet.SelectAll(false);
  gate->SetSelected(true);
  sheet.Turn(*gate);
  EXPECT_TRUE(gate->Rotated);
  // Turning moves the output tip away from the wire's end; the wire stays where it was and the pin
  // loses its mark.
  EXPECT_FALSE(gate->OutputPins[0].Connected);
  EXPECT_NE(WireAt(sheet, tip, {tip.X + 200, tip.Y}), nullptr);
  EXPECT_NE(gate->OutputPins[0].Tip, tip);
}

TEST_F(WireFixture, MovingAComponentOffItsWireAndBack) {
  sheet.AddWire(tip, {tip.X + 200, tip.Y});
  sheet.SelectAll(false);
  gate->SetSelected(true);
  // Moves are bracketed by Detach and Attach; after Attach the mark follows whether the tip sits
  // on the wire: off when moved 200 units down, on again once moved back.
  sheet.Detach();
  for (auto& o : sheet.Objects)
    if (o->Selected) o->MoveBy(0, 200);
  sheet.Attach();
  EXPECT_FALSE(gate->OutputPins[0].Connected);
  sheet.Detach();
  for (auto& o : sheet.Objects)
    if (o->Selected) o->MoveBy(0, -200);
  sheet.Attach();
  EXPECT_TRUE(gate->OutputPins[0].Connected);
}

TEST_F(WireFixture, AStubSelectedAloneIsNotDeletedWithoutItsOwner) {
  sheet.SelectAll(false);
  // A stub selected without its component stays in the sheet and on its pin.
  gate->OutputPins[0].Stub->SetSelected(true);
  sheet.DeleteSelection();
  ASSERT_NE(gate->OutputPins[0].Stub, nullptr);
  // An IndexOf of at least 0 means the stub is still in Objects.
  EXPECT_GE(sheet.IndexOf(gate->OutputPins[0].Stub), 0);
}

TEST_F(WireFixture, DeletingAComponentRenumbersItsClass) {
  TIOBauteil* second = gen::Place(sheet, "TBTAnd", 1000, 400);
  TIOBauteil* third = gen::Place(sheet, "TBTAnd", 1600, 400);
  // Numbers count per class in the order of placing, so the fixture's gate is 1.
  EXPECT_EQ(second->Number, 2);
  EXPECT_EQ(third->Number, 3);
  sheet.SelectAll(false);
  second->SetSelected(true);
  // Removing number 2 moves the later gate down to 2, and gate 1 keeps its number.
  sheet.DeleteSelection();
  EXPECT_EQ(gate->Number, 1);
  EXPECT_EQ(third->Number, 2);
  // None of the deleted gate's stubs is left behind.
  for (const auto& o : sheet.Objects)
    if (o->Kind == kKindSegment) {
      EXPECT_NE(static_cast<TSegment&>(*o).Owner, second);
    }
}

TEST_F(WireFixture, TidyAllSetsDotsAndPinMarks) {
  // Pieces placed without tidying, as a loaded file has them.
  for (auto [a, b] : {std::pair<Point, Point>{tip, {800, 440}}, {{800, 440}, {800, 800}}, {{800, 440}, {1000, 440}},
                      {{800, 440}, {800, 200}}}) {
    // Add puts each piece in as it is, without the merging, splitting and marking that AddWire
    // does.
    auto s = std::make_unique<TSegment>();
    s->X1 = a.X, s->Y1 = a.Y, s->X2 = b.X, s->Y2 = b.Y;
    sheet.Add(std::move(s));
  }
  // Four wire ends meet at (800, 440), the end of the piece from the tip and the starts of three
  // pieces, so a dot goes there; the tip has only one wire end, so no dot, but the output is
  // connected, and the unwired input stays unmarked.
  sheet.TidyAll();
  EXPECT_TRUE(gate->OutputPins[0].Connected);
  EXPECT_FALSE(gate->InputPins[0].Connected);
  EXPECT_TRUE(DotAt(sheet, {800, 440}));
  EXPECT_FALSE(DotAt(sheet, tip));
}

}  // namespace
}  // namespace telvarin
