// The editor without a screen: mapping and zoom figures, snapping, the
// mouse in each mode, moving, wiring, placing, drawing order, clipboard.
#include "core/editor.h"

#include <gtest/gtest.h>

#include "core/bt_makro.h"
#include "core/schaltung.h"
#include "tests/support/circuit_fixture.h"
#include "tools/circuit_gen.h"

namespace telvarin {
namespace {

using test::CircuitFixture;

// Host double that counts Modified and ContextMenu calls and records the last cursor; its 1000 ×
// 800 viewport feeds the zoom figures below.
struct RecordingHost : EditorHost {
  Size View{1000, 800};
  int modified = 0;
  int contextMenus = 0;
  CursorShape cursor = CursorShape::Arrow;
  Size ViewportSize() const override { return View; }
  void Modified() override { ++modified; }
  void ContextMenu(Point) override { ++contextMenus; }
  void SetCursorShape(CursorShape c) override { cursor = c; }
};

// Move events in these tests pass MouseButton::None.
MouseEvent Press(Point px, MouseButton b = MouseButton::Left, bool shift = false, bool ctrl = false) {
  return MouseEvent{px, b, shift, ctrl};
}

class EditorTest : public ::testing::Test {
 protected:
  // Zoom 5 with the scroll at the origin gives the known mapping that the pixel figures below
  // assume.
  EditorTest() {
    editor.SetSheet(&fx.Root());
    fx.Root().View.Zoom = 5.0;
    fx.Root().View.Scroll = Point{0, 0};
  }
  // Pixels of a sheet point at the current mapping.
  Point Px(Point unit) const { return editor.Mapping().ToPixel(unit); }

  RecordingHost host;
  CircuitFixture fx;
  // Declared after host and fx, so both exist when the editor is built with &host, since members
  // are initialised in declaration order.
  SheetEditor editor{&host};
};

// ---- mapping, zoom, snapping ----

TEST(SheetMappingTest, NewSheetAtZoomFiveIs6299PixelsWide) {
  // At the default mapping 254 sheet units give 80 pixels, and ToSheet inverts ToPixel exactly for
  // this point.
  SheetMapping m;
  EXPECT_EQ(m.Scale(), 80);
  EXPECT_EQ(m.SheetPixels(), 6299);
  EXPECT_EQ(m.ToPixel(Point{254, 508}), (Point{80, 160}));
  EXPECT_EQ(m.ToSheet(Point{80, 160}), (Point{254, 508}));
}

// Ctrl+wheel keeps the sheet point under the mouse where it is (within a
// unit's rounding), unless the sheet's border stops the scroll.
TEST_F(EditorTest, ZoomAroundTheMouseKeepsThePointUnderIt) {
  fx.Root().View.Scroll = Point{2000, 1500};
  const struct {
    Point Pixel;
    bool In;
  } cases[] = {{{500, 400}, true}, {{100, 700}, true}, {{900, 50}, false}, {{500, 400}, false}};
  for (const auto& c : cases) {
    const Point under = editor.Mapping().ToSheet(c.Pixel);
    const double zoom = editor.Mapping().Zoom;
    editor.ZoomAround(c.Pixel, c.In);
    // Every step must change the zoom, so none of these cases may start at a clamp limit.
    EXPECT_NE(editor.Mapping().Zoom, zoom);
    const Point now = editor.Mapping().ToSheet(c.Pixel);
    // A tolerance of 4 units absorbs the rounding of pixels back to sheet units.
    EXPECT_NEAR(now.X, under.X, 4) << c.Pixel.X << "," << c.Pixel.Y;
    EXPECT_NEAR(now.Y, under.Y, 4) << c.Pixel.X << "," << c.Pixel.Y;
  }
}

TEST(SheetMappingTest, SnapRoundsToTheNearestTwentyTiesToEven) {
  const struct {
    int32_t in, out;
  } cases[] = {{0, 0}, {9, 0}, {10, 0}, {11, 20}, {30, 40}, {50, 40}, {-10, 0}, {-30, -40}, {19999, 20000}};
  for (const auto& c : cases) EXPECT_EQ(SnapToGrid(c.in), c.out) << c.in;
}

TEST_F(EditorTest, ZoomIsClampedAtBothEnds) {
  // At the upper limit ZoomIn has no effect, at the lower limit ZoomOut has none, and SetZoom
  // clamps values outside 0.5 to 20.
  editor.SetZoom(20);
  editor.ZoomIn(Point{10, 10});
  EXPECT_DOUBLE_EQ(editor.Mapping().Zoom, 20.0);
  editor.SetZoom(0.5);
  editor.ZoomOut(Point{10, 10});
  EXPECT_DOUBLE_EQ(editor.Mapping().Zoom, 0.5);
  editor.SetZoom(100);
  EXPECT_DOUBLE_EQ(editor.Mapping().Zoom, 20.0);
  editor.SetZoom(0.1);
  EXPECT_DOUBLE_EQ(editor.Mapping().Zoom, 0.5);
}

TEST_F(EditorTest, ZoomInBringsThePointUnderTheMouseToTheCentre) {
  editor.ScrollTo(Point{1000, 1000});
  const Point mouse{300, 200};
  const Point under = editor.Mapping().ToSheet(mouse);
  editor.ZoomIn(mouse);
  // One ZoomIn step takes zoom 5 to 7.
  EXPECT_DOUBLE_EQ(editor.Mapping().Zoom, 7.0);
  const Point centre = editor.Mapping().ToPixel(under);
  // Unlike Ctrl+wheel, ZoomIn moves the point under the mouse to the viewport centre, (500, 400)
  // here.
  EXPECT_NEAR(centre.X, host.View.Width / 2, 1);
  EXPECT_NEAR(centre.Y, host.View.Height / 2, 1);
}

TEST_F(EditorTest, ZoomPageFitsTheWholeSheet) {
  editor.ScrollTo(Point{500, 500});
  editor.ZoomPage();
  // 800 × 15 / 20000 gives 0.6, and the scroll is reset to the origin.
  EXPECT_DOUBLE_EQ(editor.Mapping().Zoom, 800 * 15.0 / 20000);
  EXPECT_EQ(editor.Mapping().Scroll, (Point{0, 0}));
}

TEST_F(EditorTest, ZoomBoxBelowFivePixelsActsAsZoomIn) {
  // A box 4 pixels wide is under the five-pixel limit, so it behaves as ZoomIn: 5 becomes 7.
  editor.ZoomBox(Rect{100, 100, 104, 300}, Point{104, 300});
  EXPECT_DOUBLE_EQ(editor.Mapping().Zoom, 7.0);
  editor.SetZoom(5);
  editor.ZoomBox(Rect{100, 100, 500, 500}, Point{500, 500});  // 400 × 400 pixels
  // A 400 × 400 box in a 1000 × 800 view scales by min(2.5, 2.0) = 2, so zoom 5 becomes 10.
  EXPECT_DOUBLE_EQ(editor.Mapping().Zoom, 5.0 * std::min(1000 / 400.0, 800 / 400.0));
}

TEST_F(EditorTest, ZoomObjectsDoesNothingOnAnEmptySheet) {
  // On an empty sheet there are no bounds to fit, so zoom stays at 5; a single part then makes it
  // zoom in.
  editor.ZoomObjects(false);
  EXPECT_DOUBLE_EQ(editor.Mapping().Zoom, 5.0);
  fx.Add("TBTAnd");
  editor.ZoomObjects(false);
  EXPECT_GT(editor.Mapping().Zoom, 5.0);
}

// ---- selection and moving ----

TEST_F(EditorTest, ClickSelectsAndShiftClickTogglesWithoutDragging) {
  TIOBauteil* a = fx.Add("TBTAnd");
  TIOBauteil* b = fx.Add("TBTOr");
  fx.Root().SelectAll(false);
  const Point inA = Px(Point{a->X + 50, a->Y + 50});
  const Point inB = Px(Point{b->X + 50, b->Y + 50});
  editor.MousePress(Press(inA));
  editor.MouseRelease(Press(inA));
  EXPECT_TRUE(a->Selected);
  EXPECT_FALSE(b->Selected);
  // A shift press toggles b into the selection at once and starts no drag.
  editor.MousePress(Press(inB, MouseButton::Left, true));
  EXPECT_FALSE(editor.Dragging());
  editor.MouseRelease(Press(inB, MouseButton::Left, true));
  EXPECT_TRUE(a->Selected);
  EXPECT_TRUE(b->Selected);
}

TEST_F(EditorTest, DraggingASelectedObjectMovesTheWholeSelectionOnTheGrid) {
  TIOBauteil* a = fx.Add("TBTAnd");
  TIOBauteil* b = fx.Add("TBTOr");
  fx.Root().SelectAll(true);
  const Point ax{a->X, a->Y}, bx{b->X, b->Y};
  const Point from = Px(Point{a->X + 50, a->Y + 50});
  editor.MousePress(Press(from));
  // 33 units right, 48 down: snapped to 40 and 40.
  editor.MouseMove(Press(Px(Point{a->X + 50 + 33, a->Y + 50 + 48}), MouseButton::None));
  editor.MouseRelease(Press(Px(Point{a->X + 50 + 33, a->Y + 50 + 48})));
  // Both parts move by the same snapped offset, because grabbing a selected part drags the whole
  // selection.
  EXPECT_EQ((Point{a->X, a->Y}), (Point{ax.X + 40, ax.Y + 40}));
  EXPECT_EQ((Point{b->X, b->Y}), (Point{bx.X + 40, bx.Y + 40}));
  // A completed move reports exactly one modification.
  EXPECT_EQ(host.modified, 1);
}

TEST_F(EditorTest, MovesStopAtTheSheetBorder) {
  TIOBauteil* a = fx.Add("TBTAnd");
  fx.Root().SelectAll(false);
  editor.SetZoom(0.5);
  const Point from = Px(Point{a->X + 50, a->Y + 50});
  editor.MousePress(Press(from));
  editor.MouseMove(Press(Px(Point{a->X + 50 - 2000, a->Y + 50}), MouseButton::None));
  editor.MouseRelease(Press(Px(Point{a->X + 50 - 2000, a->Y + 50})));
  EXPECT_EQ(a->X, 400);  // refused: its bounds would leave the sheet
}

TEST_F(EditorTest, DraggingAwayFromWiresLeavesThemAndDroppingBackReconnects) {
  TIOBauteil* a = fx.Add("TBTAnd");
  TIOBauteil* b = fx.Add("TBTInverter");
  const Point ta = a->OutputPins[0].Tip, tb = b->InputPins[0].Tip;
  // The midpoint is snapped so that both corners of the L-shaped route lie on the grid.
  const int32_t mid = SnapToGrid((ta.X + tb.X) / 2);
  fx.Root().AddWire(ta, Point{mid, ta.Y});
  fx.Root().AddWire(Point{mid, ta.Y}, Point{mid, tb.Y});
  fx.Root().AddWire(Point{mid, tb.Y}, tb);
  fx.Root().SelectAll(false);
  ASSERT_TRUE(b->InputPins[0].Connected);
  // The move may neither add nor delete objects; only connections change.
  const size_t wires = fx.Root().Objects.size();
  const Point grab = Px(Point{b->X + 50, b->Y + 50});
  editor.MousePress(Press(grab));
  ASSERT_TRUE(b->Selected);
  // Grabbing b may select parts and stubs only; wire segments stay unselected, which is why they
  // stay behind when b moves.
  for (const auto& o : fx.Root().Objects)
    if (o->Selected && !o->HasPins && !(o->Kind == kKindSegment && static_cast<TSegment&>(*o).IsStub()))
      ADD_FAILURE() << "a wire was selected";
  const Point away = Px(Point{b->X + 50, b->Y + 50 + 400});
  editor.MouseMove(Press(away, MouseButton::None));
  editor.MouseRelease(Press(away));
  // After a drop 400 units down, b's input tip no longer meets a wire end.
  EXPECT_FALSE(b->InputPins[0].Connected);
  EXPECT_EQ(fx.Root().Objects.size(), wires);
  const Point back = Px(Point{b->X + 50, b->Y + 50});
  editor.MousePress(Press(back));
  editor.MouseMove(Press(Px(Point{b->X + 50, b->Y + 50 - 400}), MouseButton::None));
  editor.MouseRelease(Press(Px(Point{b->X + 50, b->Y + 50 - 400})));
  // Dropping b back on its old place joins the tip to the wire end again.
  EXPECT_TRUE(b->InputPins[0].Connected);
}

TEST_F(EditorTest, FrameSelectsWhatItMeetsShiftKeepsCtrlCentres) {
  TIOBauteil* a = fx.Add("TBTAnd");
  TIOBauteil* b = fx.Add("TBTOr");
  fx.Root().SelectAll(false);
  Rect ra;
  a->GetBounds(ra);
  // A frame from empty space that touches only a.
  const Point s = Px(Point{ra.Left - 100, ra.Top - 100});
  // The frame covers only a's top-left corner; touching is enough to select.
  const Point e = Px(Point{ra.Left + 10, ra.Top + 10});
  editor.MousePress(Press(s));
  editor.MouseMove(Press(e, MouseButton::None));
  editor.MouseRelease(Press(e));
  EXPECT_TRUE(a->Selected);
  EXPECT_FALSE(b->Selected);

  // Ctrl: the frame is centred on its start.
  editor.MousePress(Press(Point{500, 500}, MouseButton::Left, false, true));
  editor.MouseMove(Press(Point{520, 530}, MouseButton::None, false, true));
  // Ctrl mirrors the drag about the start: a drag of 20 and 30 from (500, 500) gives 480..520 by
  // 470..530.
  EXPECT_EQ(*editor.SelectionFrame(), (Rect{480, 470, 520, 530}));
  editor.MouseRelease(Press(Point{520, 530}));
  // Shift: square.
  editor.MousePress(Press(Point{500, 500}, MouseButton::Left, true));
  editor.MouseMove(Press(Point{520, 560}, MouseButton::None, true));
  // Shift makes a square from the larger extent: a 20 × 60 drag gives 60 × 60.
  EXPECT_EQ(*editor.SelectionFrame(), (Rect{500, 500, 560, 560}));
}

// ---- pins: wiring and inversion ----

TEST_F(EditorTest, PressOnAPinTipStartsAWireAndClicksLayCornerPieces) {
  TIOBauteil* a = fx.Add("TBTAnd");
  fx.Root().SelectAll(false);
  const Point tip = a->OutputPins[0].Tip;
  // A press on a pin tip switches to wire mode and starts a rubber band at the tip.
  editor.MousePress(Press(Px(tip)));
  EXPECT_EQ(editor.Mode(), EditorMode::Wire);
  ASSERT_TRUE(editor.RubberBand());
  // Mouse further right than down: the corner stays on the tip's row.
  const Point target{tip.X + 200, tip.Y + 60};
  editor.MouseMove(Press(Px(target), MouseButton::None));
  EXPECT_EQ(editor.RubberBand()->second, (Point{tip.X + 200, tip.Y}));
  // The left press lays the corner piece; the right press ends the wire, leaving exactly one
  // non-stub segment joined to a's output.
  editor.MousePress(Press(Px(target)));
  editor.MousePress(Press(Px(target), MouseButton::Right));
  EXPECT_FALSE(editor.RubberBand());
  int wires = 0;
  for (const auto& o : fx.Root().Objects)
    if (o->Kind == kKindSegment && !static_cast<TSegment&>(*o).IsStub()) ++wires;
  EXPECT_EQ(wires, 1);
  EXPECT_TRUE(a->OutputPins[0].Connected);
  // A right press with no wire going leaves wire mode.
  editor.MousePress(Press(Px(target), MouseButton::Right));
  EXPECT_EQ(editor.Mode(), EditorMode::Standard);
}

// Esc does what a right press does, without the context menu: a wire in
// progress ends, then wire mode ends; a paste hanging at the mouse goes.
TEST_F(EditorTest, EscapeEndsAWireThenWireModeAndCancelsPlacing) {
  TIOBauteil* a = fx.Add("TBTAnd");
  fx.Root().SelectAll(false);
  const Point tip = a->OutputPins[0].Tip;
  editor.MousePress(Press(Px(tip)));
  ASSERT_TRUE(editor.RubberBand());
  editor.Escape();
  EXPECT_FALSE(editor.RubberBand());
  EXPECT_EQ(editor.Mode(), EditorMode::Wire);
  editor.Escape();
  EXPECT_EQ(editor.Mode(), EditorMode::Standard);

  a->SetSelected(true);
  const std::vector<uint8_t> clip = editor.CopySelection();
  const size_t before = fx.Root().Objects.size();
  ASSERT_TRUE(editor.Paste(clip));
  editor.Escape();
  EXPECT_FALSE(editor.Placing());
  // Escape removes the pasted objects, so the count returns to its value before the paste.
  EXPECT_EQ(fx.Root().Objects.size(), before);
  EXPECT_EQ(host.contextMenus, 0);
}

TEST_F(EditorTest, PressOnTheInversionSpotTogglesThePin) {
  TIOBauteil* a = fx.Add("TBTAnd");
  fx.Root().SelectAll(false);
  // The inversion spot is on the body's left edge at the row of input pin 1.
  const Point spot{a->BodyRect.Left, a->InputPins[1].Tip.Y};
  // Merely hovering over the spot switches the cursor to Invert.
  editor.MouseMove(Press(Px(spot), MouseButton::None));
  EXPECT_EQ(host.cursor, CursorShape::Invert);
  editor.MousePress(Press(Px(spot)));
  EXPECT_TRUE(a->InputInverted(1));
  editor.MousePress(Press(Px(spot)));
  EXPECT_FALSE(a->InputInverted(1));
  // Each toggle reports one modification, two in all.
  EXPECT_EQ(host.modified, 2);
}

// ---- placing, clipboard, drawing order ----

TEST_F(EditorTest, PasteHangsAtTheMouseAndARightPressDiscardsIt) {
  TIOBauteil* a = fx.Add("TBTAnd");
  fx.Root().SelectAll(false);
  a->SetSelected(true);
  const std::vector<uint8_t> clip = editor.CopySelection();
  const size_t before = fx.Root().Objects.size();
  ASSERT_TRUE(editor.Paste(clip));
  EXPECT_TRUE(editor.Placing());
  // A second paste is refused while the first one still hangs at the mouse.
  EXPECT_FALSE(editor.Paste(clip));  // refused while placing
  EXPECT_GT(fx.Root().Objects.size(), before);
  // A right press while placing removes the hanging copies and returns to Standard mode.
  editor.MousePress(Press(Point{300, 300}, MouseButton::Right));
  EXPECT_EQ(fx.Root().Objects.size(), before);
  EXPECT_EQ(editor.Mode(), EditorMode::Standard);
  // A clipboard shorter than 3 bytes is refused.
  EXPECT_FALSE(editor.Paste({1, 2}));  // shorter than 3 bytes
}

// Leaving a sheet while a paste hangs at the mouse discards the paste there;
// the next sheet's selection is not touched by a right press, and a right
// press while placing discards only what is being placed.
TEST_F(EditorTest, LeavingASheetCancelsItsPlacingAndARightPressDeletesOnlyThePlacedObjects) {
  TIOBauteil* a = fx.Add("TBTAnd");
  TMakro* macro = AddMacro(fx.Root(), "M");
  TIOBauteil* inner = gen::Place(*macro->InnerCircuit(), "TBTInverter", 600, 100);
  fx.Root().SelectAll(false);
  a->SetSelected(true);
  const std::vector<uint8_t> clip = editor.CopySelection();
  const size_t rootBefore = fx.Root().Objects.size();
  ASSERT_TRUE(editor.Paste(clip));
  inner->SetSelected(true);
  const size_t innerBefore = macro->InnerCircuit()->Objects.size();
  // Switching sheets drops the hanging paste from the root and ends placing.
  editor.SetSheet(macro->InnerCircuit());
  EXPECT_FALSE(editor.Placing());
  EXPECT_EQ(fx.Root().Objects.size(), rootBefore);
  // On the inner sheet nothing is being placed, so the right press leaves the selected inner part
  // where it is.
  editor.MousePress(Press(Point{300, 300}, MouseButton::Right));
  EXPECT_EQ(macro->InnerCircuit()->Objects.size(), innerBefore);
  EXPECT_GE(macro->InnerCircuit()->IndexOf(inner), 0);

  editor.SetSheet(&fx.Root());
  ASSERT_TRUE(editor.Paste(clip));
  a->SetSelected(true);  // selected meanwhile (select all, a click)
  // Only the pasted copies go; a, although now selected, stays on the sheet.
  editor.MousePress(Press(Point{300, 300}, MouseButton::Right));
  EXPECT_EQ(fx.Root().Objects.size(), rootBefore);
  EXPECT_GE(fx.Root().IndexOf(a), 0);
}

TEST_F(EditorTest, PlacedObjectsFollowTheMouseAndDropWithTheNextNumber) {
  fx.Add("TBTAnd");
  fx.Root().SelectAll(true);
  const std::vector<uint8_t> clip = editor.CopySelection();
  ASSERT_TRUE(editor.Paste(clip));
  const Point to{3000, 2000};
  editor.MouseMove(Press(Px(to), MouseButton::None));
  // Release after the move drops the copy where the mouse is and returns to Standard mode.
  editor.MouseRelease(Press(Px(to)));
  EXPECT_EQ(editor.Mode(), EditorMode::Standard);
  auto* placed = dynamic_cast<TIOBauteil*>(fx.Root().Objects.back().get());
  // The last object may be a stub; find the second AND.
  int32_t highest = 0;
  for (const auto& o : fx.Root().Objects)
    if (o->HasPins) highest = std::max(highest, static_cast<TIOBauteil&>(*o).Number);
  // The dropped copy takes the number one above the highest in use, 2 here.
  EXPECT_EQ(highest, 2);
  (void)placed;
  // The dropped objects are still selected, and their bounds are centred within 20 units of the
  // drop point.
  Rect b = *editor.BoundsOf(true);
  EXPECT_NEAR((b.Left + b.Right) / 2, to.X, 20);
  EXPECT_NEAR((b.Top + b.Bottom) / 2, to.Y, 20);
}

TEST(DrawingOrderTest, FrontKeepsOrderBackReverses) {
  CircuitFixture fx;
  TPlatine& s = fx.Root();
  TIOBauteil* a = fx.Add("TBTAnd");
  TIOBauteil* b = fx.Add("TBTOr");
  TIOBauteil* c = fx.Add("TBTInverter");
  auto pinnedOrder = [&] {
    std::vector<TBauteil*> v;
    for (const auto& o : s.Objects)
      if (o->HasPins) v.push_back(o.get());
    return v;
  };
  s.SelectAll(false);
  a->Selected = true;
  b->Selected = true;
  ASSERT_TRUE(BringToFront(s));
  // BringToFront moves the selected parts to the end in their old order: c, a, b.
  EXPECT_EQ(pinnedOrder(), (std::vector<TBauteil*>{c, a, b}));
  ASSERT_TRUE(SendToBack(s));
  // SendToBack moves them to the front in reverse order: b, a, c.
  EXPECT_EQ(pinnedOrder(), (std::vector<TBauteil*>{b, a, c}));
  s.SelectAll(false);
  // With nothing selected, no change is made and false is returned.
  EXPECT_FALSE(BringToFront(s));
}

TEST_F(EditorTest, DoubleClickOpensTheTopmostObjectsDialogAndIgnoresThePressAfter) {
  TIOBauteil* a = fx.Add("TBTAnd");
  fx.Root().SelectAll(false);
  const Point in = Px(Point{a->X + 50, a->Y + 50});
  editor.DoubleClick(Press(in));
  // The dialog counts as one modification.
  EXPECT_EQ(host.modified, 1);
  editor.MousePress(Press(in));  // ignored: nothing gets selected
  EXPECT_FALSE(a->Selected);
}

TEST_F(EditorTest, RunningSheetOnlyZooms) {
  TIOBauteil* a = fx.Add("TBTAnd");
  fx.Root().SelectAll(false);
  // While disabled, a press selects nothing and the release ends a frame of under five pixels,
  // which zooms in from 5 to 7.
  editor.Enabled = false;
  editor.MousePress(Press(Px(Point{a->X + 50, a->Y + 50})));
  EXPECT_FALSE(a->Selected);
  editor.MouseRelease(Press(Px(Point{a->X + 50, a->Y + 50})));
  EXPECT_DOUBLE_EQ(editor.Mapping().Zoom, 7.0);  // a frame under 5 pixels zooms in
}

}  // namespace
}  // namespace telvarin
