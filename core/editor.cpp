/*
 * Turns mouse events, keys and menu commands into changes to a TPlatine sheet and to the view that
 * maps it onto window pixels. SheetMapping converts between pixels and sheet units, and each sheet
 * keeps its own mapping. The mode decides what a press means: Standard selects, drags or starts a
 * frame, Wire chains grid-snapped axis-aligned segments, Text drops a label, Zoom frames an area,
 * and Placing carries loaded objects under the mouse until release. A drag runs press, then moves,
 * then release, sharing start_, dragging_ and firstMove_; the first real step detaches the sheet
 * and EndDrag attaches it again. Every change is reported through host_, which is never null.
 */
#include "core/editor.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/schaltung.h"
#include "core/stream.h"

namespace telvarin {

// ---- mapping ----------------------------------------------------------------

namespace {

// Saturates a 64-bit rounded result to the int32 range before the cast, so an extreme zoom or
// scroll gives a border value instead of wrapping; 3000000000 becomes INT32_MAX.
int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Strict comparisons, so rectangles that only share an edge do not intersect: a.Right 100 and
// b.Left 100 answer false.
bool Intersects(const Rect& a, const Rect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// Smallest rectangle covering both; it expects both to be normalised (Left <= Right, Top <=
// Bottom).
Rect Union(const Rect& a, const Rect& b) {
  return Rect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
              std::max(a.Bottom, b.Bottom)};
}

// Corners in any order give an ordered rectangle: (10,50) and (30,20) give {10,20,30,50}.
Rect Normalised(Point a, Point b) {
  return Rect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

}  // namespace

// Adds the scroll to the pixel, then converts with 254 / Scale() and rounds; if Scale() answers
// 127, pixel 10 at scroll 0 gives 20 units.
Point SheetMapping::ToSheet(Point pixel) const {
  const double s = Scale();
  return Point{Clamp32(std::llround((static_cast<double>(pixel.X) + Scroll.X) * 254.0 / s)),
               Clamp32(std::llround((static_cast<double>(pixel.Y) + Scroll.Y) * 254.0 / s))};
}

// Converts first, rounds, then subtracts the scroll, so a round trip through ToSheet can be off by
// a unit.
Point SheetMapping::ToPixel(Point unit) const {
  const double s = Scale();
  return Point{Clamp32(std::llround(unit.X * s / 254.0) - Scroll.X), Clamp32(std::llround(unit.Y * s / 254.0) - Scroll.Y)};
}

// Each corner is mapped on its own; a rectangle with Left > Right stays that way.
Rect SheetMapping::ToPixel(const Rect& u) const {
  const Point a = ToPixel(Point{u.Left, u.Top});
  const Point b = ToPixel(Point{u.Right, u.Bottom});
  return Rect{a.X, a.Y, b.X, b.Y};
}

Rect SheetMapping::ToSheet(const Rect& p) const {
  const Point a = ToSheet(Point{p.Left, p.Top});
  const Point b = ToSheet(Point{p.Right, p.Bottom});
  return Rect{a.X, a.Y, b.X, b.Y};
}

// Divides by kGrid, rounds with RoundHalfEven and multiplies back, so the result is always a whole
// multiple of kGrid.
int32_t SnapToGrid(int32_t units) { return RoundHalfEven(units / static_cast<double>(kGrid)) * kGrid; }
Point SnapToGrid(Point p) { return Point{SnapToGrid(p.X), SnapToGrid(p.Y)}; }

// ---- editor -------------------------------------------------------------------

SheetEditor::SheetEditor(EditorHost* host) : host_(host ? host : &defaultHost_) {}

// A null host falls back to defaultHost_, so host_ is never null and no call below checks it.
void SheetEditor::SetHost(EditorHost* host) { host_ = host ? host : &defaultHost_; }

void SheetEditor::SetSheet(TPlatine* sheet) {
  // Objects hanging at the mouse belong to the sheet being left: a right
  // press on the next sheet must not find the editor still placing.
  CancelPlacing();
  // A drag or wire on the sheet being left ends here directly, releasing the mouse confinement
  // without EndDrag or EndWire, so no modification is reported.
  if (dragging_ || wireActive_) {
    dragging_ = wireActive_ = false;
    host_->ConfineMouse(false);
  }
  frameActive_ = false;
  crosshair_.reset();
  sheet_ = sheet;
  // Mapping() now answers the new sheet's view, so its scroll is checked against the current
  // viewport.
  ClampScroll();
  host_->ViewChanged();
  host_->InvalidateAll();
}

// Without a sheet the editor's own mapping is used, so zoom and scroll calls still work with no
// sheet set.
SheetMapping& SheetEditor::Mapping() { return sheet_ ? sheet_->View : ownMapping_; }
const SheetMapping& SheetEditor::Mapping() const { return sheet_ ? sheet_->View : ownMapping_; }

void SheetEditor::NotifyView() {
  host_->ViewChanged();
  host_->InvalidateAll();
}

// Scroll stays within 0 .. SheetPixels minus viewport; with a 2000-pixel sheet and an
// 800-pixel-wide view, X stays in 0..1200, and a view wider than the sheet forces 0.
void SheetEditor::ClampScroll() {
  SheetMapping& m = Mapping();
  const Size v = host_->ViewportSize();
  const int32_t maxX = std::max(0, m.SheetPixels() - v.Width);
  const int32_t maxY = std::max(0, m.SheetPixels() - v.Height);
  m.Scroll.X = std::clamp(m.Scroll.X, 0, maxX);
  m.Scroll.Y = std::clamp(m.Scroll.Y, 0, maxY);
}

void SheetEditor::ScrollTo(Point scroll) {
  Mapping().Scroll = scroll;
  ClampScroll();
  NotifyView();
}

// A NaN would pass std::clamp unchanged, since every comparison with it is false, so it is
// replaced first.
void SheetEditor::SetZoom(double zoom) {
  if (std::isnan(zoom)) zoom = kMinZoom;
  Mapping().Zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  ClampScroll();
  NotifyView();
}

// Puts the unit's unscrolled pixel position minus half the viewport into the scroll, so the unit
// lands in the centre unless ClampScroll pulls it back near a border.
void SheetEditor::CentreOn(Point unit) {
  SheetMapping& m = Mapping();
  const Size v = host_->ViewportSize();
  const double s = m.Scale();
  m.Scroll = Point{Clamp32(std::llround(unit.X * s / 254.0) - v.Width / 2),
                   Clamp32(std::llround(unit.Y * s / 254.0) - v.Height / 2)};
  ClampScroll();
  NotifyView();
}

// The sheet point under the pointer is taken before the zoom changes and then centred, so it moves
// to the middle of the view; ZoomAround keeps it under the pointer instead.
void SheetEditor::ZoomIn(Point pixel) {
  const Point under = Mapping().ToSheet(pixel);
  Mapping().Zoom = std::min(Mapping().Zoom * kZoomStep, kMaxZoom);
  CentreOn(under);
}

void SheetEditor::ZoomOut(Point pixel) {
  const Point under = Mapping().ToSheet(pixel);
  Mapping().Zoom = std::max(Mapping().Zoom / kZoomStep, kMinZoom);
  CentreOn(under);
}

// The new scroll is the point's pixel position at the new scale minus the pointer pixel, so the
// same sheet point stays under the pointer unless clamping moves it near a border.
void SheetEditor::ZoomAround(Point pixel, bool in) {
  SheetMapping& m = Mapping();
  const Point under = m.ToSheet(pixel);
  m.Zoom = std::clamp(in ? m.Zoom * kZoomStep : m.Zoom / kZoomStep, kMinZoom, kMaxZoom);
  const double s = m.Scale();
  m.Scroll = Point{Clamp32(std::llround(under.X * s / 254.0) - pixel.X),
                   Clamp32(std::llround(under.Y * s / 254.0) - pixel.Y)};
  ClampScroll();
  NotifyView();
}

// The smaller of the two ratios picks the zoom, so the whole sheet fits in both directions; scroll
// 0 needs no clamping because 0 is always inside the range.
void SheetEditor::ZoomPage() {
  const Size v = host_->ViewportSize();
  const double z = std::min(v.Width * 15.0 / kSheetSize, v.Height * 15.0 / kSheetSize);
  Mapping().Zoom = std::clamp(z, kMinZoom, kMaxZoom);
  Mapping().Scroll = Point{0, 0};
  NotifyView();
}

// Union of the bounds of all objects, or only selected ones, skipping stub segments; nullopt
// without a sheet or when nothing is counted.
std::optional<Rect> SheetEditor::BoundsOf(bool selectedOnly) const {
  if (!sheet_) return std::nullopt;
  std::optional<Rect> u;
  for (const auto& o : sheet_->Objects) {
    if (selectedOnly && !o->Selected) continue;
    if (o->Kind == kKindSegment && static_cast<const TSegment&>(*o).IsStub()) continue;
    Rect r;
    o->GetBounds(r);
    u = u ? Union(*u, r) : r;
  }
  return u;
}

// Fits the objects into the viewport less a 30-pixel margin: a box 200 pixels wide in an 830-pixel
// view gives f = 4 when the height allows it; w and h are at least 1, so an empty box never
// divides by zero.
void SheetEditor::ZoomObjects(bool selectedOnly) {
  const std::optional<Rect> b = BoundsOf(selectedOnly);
  if (!b) return;
  const Size v = host_->ViewportSize();
  const Rect px = Mapping().ToPixel(*b);
  const double w = std::max(1, px.Right - px.Left);
  const double h = std::max(1, px.Bottom - px.Top);
  const double f = std::min((v.Width - 30) / w, (v.Height - 30) / h);
  Mapping().Zoom = std::clamp(Mapping().Zoom * f, kMinZoom, kMaxZoom);
  CentreOn(Point{(b->Left + b->Right) / 2, (b->Top + b->Bottom) / 2});
}

// A frame under 5 pixels in either direction counts as a click and zooms in at the release point.
void SheetEditor::ZoomBox(const Rect& pixels, Point release) {
  const int32_t w = std::abs(pixels.Right - pixels.Left);
  const int32_t h = std::abs(pixels.Bottom - pixels.Top);
  if (w < 5 || h < 5) {
    ZoomIn(release);
    return;
  }
  const Size v = host_->ViewportSize();
  const Rect units = Mapping().ToSheet(pixels);
  // The smaller ratio keeps the whole frame visible: a 100x50 frame in an 800x600 view gives
  // min(8, 12) = 8.
  const double f = std::min(static_cast<double>(v.Width) / w, static_cast<double>(v.Height) / h);
  Mapping().Zoom = std::clamp(Mapping().Zoom * f, kMinZoom, kMaxZoom);
  CentreOn(Point{(units.Left + units.Right) / 2, (units.Top + units.Bottom) / 2});
}

// ---- modes ----------------------------------------------------------------------

void SheetEditor::SetMode(EditorMode mode) {
  // An active wire ends first, so its confinement is released and Modified is sent before the mode
  // changes.
  if (wireActive_) EndWire();
  frameActive_ = false;
  crosshair_.reset();
  mode_ = mode;
  switch (mode) {
    case EditorMode::Text: host_->SetCursorShape(CursorShape::Text); break;
    case EditorMode::Wire: host_->SetCursorShape(CursorShape::Hidden); break;
    case EditorMode::Zoom: host_->SetCursorShape(CursorShape::Zoom); break;
    default: host_->SetCursorShape(CursorShape::Arrow); break;
  }
  host_->OverlayChanged();
  host_->ModeChanged();
}

// ---- mouse ----------------------------------------------------------------------

TSegment* SheetEditor::StubAt(Point unit, bool inversionSpot) const {
  // Answers the first stub segment whose pin end (or, with inversionSpot, its inversion spot) lies
  // at the unit; nullptr without a sheet or with no match.
  if (!sheet_) return nullptr;
  for (const auto& o : sheet_->Objects) {
    if (o->Kind != kKindSegment) continue;
    auto* s = static_cast<TSegment*>(o.get());
    if (!s->IsStub()) continue;
    if (inversionSpot ? s->InversionSpotAt(unit).has_value() : s->PinEndAt(unit).has_value()) return s;
  }
  return nullptr;
}

void SheetEditor::MousePress(const MouseEvent& e) {
  // DoubleClick sets this flag, so exactly one following press is dropped.
  if (ignoreNextPress_) {
    ignoreNextPress_ = false;
    return;
  }
  if (!sheet_) return;
  const Point unit = Mapping().ToSheet(e.Pixel);
  // A disabled sheet (while running) and the zoom mode: frame and zoom.
  if (!Enabled || mode_ == EditorMode::Zoom) {
    if (e.Button == MouseButton::Left) {
      frameActive_ = true;
      frameStart_ = frameEnd_ = e.Pixel;
      frameShift_ = frameCtrl_ = false;
      host_->OverlayChanged();
    } else if (e.Button == MouseButton::Right) {
      frameActive_ = false;
      ZoomOut(e.Pixel);
    }
    return;
  }
  // A right press ends any frame, and in Standard mode selects under the pointer before the
  // context menu opens.
  if (e.Button == MouseButton::Right) {
    if (frameActive_) {
      frameActive_ = false;
      host_->OverlayChanged();
    }
    switch (mode_) {
      case EditorMode::Standard: {
        // The copy is marked Right, so PressStandard skips the stub handling and starts no drag.
        PressStandard(MouseEvent{e.Pixel, MouseButton::Right, e.Shift, e.Ctrl}, unit);
        host_->ContextMenu(e.Pixel);
        break;
      }
      case EditorMode::Text: SetMode(EditorMode::Standard); break;
      case EditorMode::Wire:
        if (wireActive_) {
          EndWire();
        } else {
          SetMode(EditorMode::Standard);
        }
        break;
      case EditorMode::Placing: CancelPlacing(); break;
      default: break;
    }
    return;
  }
  if (e.Button != MouseButton::Left) return;
  switch (mode_) {
    case EditorMode::Standard: PressStandard(e, unit); break;
    case EditorMode::Wire: PressWire(SnapToGrid(unit)); break;
    case EditorMode::Text: {
      // The label goes in at the snapped point as the only selection, its properties dialog opens
      // at once, and the mode returns to Standard.
      auto label = std::make_unique<TText>();
      const Point at = SnapToGrid(unit);
      label->X = at.X;
      label->Y = at.Y;
      label->Font = LabelDialogFont();  // the font last chosen in the label dialog
      sheet_->SelectAll(false);
      TText* added = sheet_->Add(std::move(label));
      added->SetSelected(true);
      host_->InvalidateAll();
      added->EditProperties();
      SetMode(EditorMode::Standard);
      host_->Modified();
      host_->SelectionChanged();
      break;
    }
    default: break;
  }
}

void SheetEditor::PressStandard(const MouseEvent& e, Point unit) {
  const bool left = e.Button == MouseButton::Left;
  if (left) {
    // A pin end takes precedence over an inversion spot; a left press on it switches to Wire mode
    // and starts the wire there.
    if (TSegment* stub = StubAt(unit, false)) {
      SetMode(EditorMode::Wire);
      StartWire(*stub->PinEndAt(unit));
      return;
    }
    if (TSegment* stub = StubAt(unit, true)) {
      TIOBauteil& owner = *stub->Owner;
      // A press on an inversion spot toggles the inversion of that pin on the owning component and
      // repaints only its bounds.
      if (stub->IsInputStub)
        owner.SetInputInverted(stub->PinIndex, !owner.InputInverted(stub->PinIndex));
      else
        owner.SetOutputInverted(stub->PinIndex, !owner.OutputInverted(stub->PinIndex));
      host_->Modified();
      Rect r;
      owner.GetBounds(r);
      host_->InvalidateSheet(r);
      return;
    }
  }
  bool hit = false;
  bool startDrag = false;
  // Every hit object is affected, not only the topmost; when objects overlap, a later unselected
  // hit clears what earlier hits selected.
  for (const auto& o : sheet_->Objects) {
    if (!o->HitTest(unit)) continue;
    hit = true;
    if (e.Shift) {
      o->SetSelected(!o->Selected);
    } else if (!o->Selected) {
      sheet_->SelectAll(false);
      o->SetSelected(true);
      startDrag = true;
    } else {
      startDrag = true;
    }
  }
  if (hit) {
    host_->InvalidateAll();
    host_->SelectionChanged();
    if (startDrag && left) {
      dragging_ = true;
      moved_ = false;
      firstMove_ = true;
      start_ = unit;
      autoScroll_ = true;
      host_->ConfineMouse(true);
    }
    return;
  }
  // A miss without Shift clears the selection; a left miss starts a frame whose Shift makes it
  // square and keeps the old selection, and whose Ctrl centres it.
  if (!e.Shift) {
    sheet_->SelectAll(false);
    host_->InvalidateAll();
    host_->SelectionChanged();
  }
  if (left) {
    frameActive_ = true;
    frameStart_ = frameEnd_ = e.Pixel;
    frameShift_ = e.Shift;
    frameCtrl_ = e.Ctrl;
    host_->OverlayChanged();
  }
}

// Start and corner coincide, so the rubber band begins with zero length.
void SheetEditor::StartWire(Point unit) {
  sheet_->SelectAll(false);
  host_->InvalidateAll();
  host_->ConfineMouse(true);
  wireActive_ = true;
  start_ = corner_ = unit;
  crosshair_ = unit;
  autoScroll_ = true;
  host_->OverlayChanged();
}

// Each later press commits the L-leg from start_ to the corner and makes the corner the next
// start, so clicks chain segments; a click on the start adds nothing.
void SheetEditor::PressWire(Point snapped) {
  if (!wireActive_) {
    StartWire(snapped);
    return;
  }
  corner_ = CornerFor(snapped);
  if (corner_ != start_) {
    sheet_->AddWire(start_, corner_);
    host_->InvalidateSheet(Normalised(start_, corner_));
  }
  start_ = corner_;
  host_->OverlayChanged();
}

// Modified is reported even when no segment was added.
void SheetEditor::EndWire() {
  wireActive_ = false;
  autoScroll_ = false;
  edge_ = Edge::None;
  host_->ConfineMouse(false);
  host_->OverlayChanged();
  host_->Modified();
}

// Keeps the wire axis-aligned along the larger distance, ties going vertical: start (0,0) and
// snapped (300,500) give (0,500).
Point SheetEditor::CornerFor(Point snapped) const {
  const int32_t dx = std::abs(snapped.X - start_.X);
  const int32_t dy = std::abs(snapped.Y - start_.Y);
  return dy >= dx ? Point{start_.X, snapped.Y} : Point{snapped.X, start_.Y};
}

void SheetEditor::UpdateCursor(Point unit) {
  if (mode_ == EditorMode::Standard && Enabled) {
    // Only in enabled Standard mode; a pin end wins over an inversion spot.
    if (StubAt(unit, false))
      host_->SetCursorShape(CursorShape::Connect);
    else if (StubAt(unit, true))
      host_->SetCursorShape(CursorShape::Invert);
    else
      host_->SetCursorShape(CursorShape::Arrow);
  }
}

void SheetEditor::MouseMove(const MouseEvent& e) {
  if (!sheet_) return;
  const Point unit = Mapping().ToSheet(e.Pixel);
  if (!dragging_) UpdateCursor(unit);
  if (frameActive_) {
    Point end = e.Pixel;
    if (frameShift_) {
      // A square: the larger extent in both directions.
      const int32_t dx = end.X - frameStart_.X;
      const int32_t dy = end.Y - frameStart_.Y;
      const int32_t d = std::max(std::abs(dx), std::abs(dy));
      end = Point{frameStart_.X + (dx < 0 ? -d : d), frameStart_.Y + (dy < 0 ? -d : d)};
    }
    frameEnd_ = end;
    // Ctrl is read on every move, so centring can be switched while dragging the frame.
    frameCtrl_ = e.Ctrl;
    host_->OverlayChanged();
  }
  if (dragging_ && (mode_ == EditorMode::Standard || mode_ == EditorMode::Placing)) MoveSelection(unit);
  if (mode_ == EditorMode::Wire) {
    const Point snapped = SnapToGrid(unit);
    // The overlay is repainted only when the snapped point changes, not on every pixel of
    // movement.
    if (!crosshair_ || *crosshair_ != snapped) {
      crosshair_ = snapped;
      if (wireActive_) corner_ = CornerFor(snapped);
      host_->OverlayChanged();
    }
  }
  // The edge is tracked on every move; EdgeTimer uses it only while autoScroll_ is set.
  UpdateEdge(e.Pixel);
}

// Later checks override earlier ones within the 20-pixel band: pixel (5,5) gives Left, then Top.
void SheetEditor::UpdateEdge(Point pixel) {
  const Size v = host_->ViewportSize();
  edge_ = Edge::None;
  if (pixel.X >= v.Width - 20) edge_ = Edge::Right;
  if (pixel.X < 20) edge_ = Edge::Left;
  if (pixel.Y >= v.Height - 20) edge_ = Edge::Bottom;
  if (pixel.Y < 20) edge_ = Edge::Top;
}

void SheetEditor::MoveSelection(Point unit) {
  // The delta is snapped, so objects move in grid steps; start_ advances only by the applied step,
  // so the remainder keeps adding up.
  const Point d{SnapToGrid(unit.X - start_.X), SnapToGrid(unit.Y - start_.Y)};
  if (d.X == 0 && d.Y == 0) return;
  const std::optional<Rect> b = BoundsOf(true);
  if (!b) return;
  const Rect moved{b->Left + d.X, b->Top + d.Y, b->Right + d.X, b->Bottom + d.Y};
  // The selection stops at the sheet's border.
  if (moved.Left < 0 || moved.Top < 0 || moved.Right > kSheetSize || moved.Bottom > kSheetSize) return;
  // The sheet is detached only once, before the first step that really moves something.
  if (firstMove_) {
    sheet_->Detach();
    firstMove_ = false;
  }
  // Both the old and the new place are repainted with a margin of 50 units.
  Rect old = *b;
  old.Inflate(50);
  Rect now = moved;
  now.Inflate(50);
  host_->InvalidateSheet(old);
  for (const auto& o : sheet_->Objects)
    if (o->Selected) o->MoveBy(d.X, d.Y);
  host_->InvalidateSheet(now);
  start_ = Point{start_.X + d.X, start_.Y + d.Y};
  moved_ = true;
}

// Attach runs even when no step moved anything; placing ends here with placed_ cleared and the
// previous mode back.
void SheetEditor::EndDrag() {
  dragging_ = false;
  autoScroll_ = false;
  edge_ = Edge::None;
  host_->ConfineMouse(false);
  sheet_->Attach();
  host_->InvalidateAll();
  // Dropping placed objects always changes the project.
  if (moved_ || mode_ == EditorMode::Placing) host_->Modified();
  if (mode_ == EditorMode::Placing) {
    placed_.clear();
    SetMode(previousMode_);
  }
}

void SheetEditor::Escape() {
  // Nothing happens without a sheet or while the editor is disabled.
  if (!sheet_ || !Enabled) return;
  if (frameActive_) {
    frameActive_ = false;
    host_->OverlayChanged();
  }
  switch (mode_) {
    case EditorMode::Placing: CancelPlacing(); break;
    case EditorMode::Wire:
      if (wireActive_)
        EndWire();
      else
        SetMode(EditorMode::Standard);
      break;
    case EditorMode::Text: SetMode(EditorMode::Standard); break;
    default: break;
  }
}

void SheetEditor::CancelPlacing() {
  if (mode_ != EditorMode::Placing) return;
  dragging_ = false;
  autoScroll_ = false;
  host_->ConfineMouse(false);
  if (sheet_) {
    // Only what is being placed goes, whatever else is selected by now.
    sheet_->SelectAll(false);
    for (const auto& o : sheet_->Objects)
      if (std::find(placed_.begin(), placed_.end(), o.get()) != placed_.end()) o->SetSelected(true);
    sheet_->DeleteSelection();
  }
  placed_.clear();
  // SetMode then restores the cursor and notifies the host of the mode.
  mode_ = previousMode_;
  SetMode(mode_);
  host_->InvalidateAll();
  host_->SelectionChanged();
}

// Objects whose bounds overlap the frame are selected; with keep the others stay as they were,
// otherwise they are deselected.
void SheetEditor::SelectInFrame(const Rect& units, bool keep) {
  for (const auto& o : sheet_->Objects) {
    Rect r;
    o->GetBounds(r);
    const bool in = Intersects(r, units);
    if (in)
      o->SetSelected(true);
    else if (!keep)
      o->SetSelected(false);
  }
}

void SheetEditor::MouseRelease(const MouseEvent& e) {
  if (!sheet_) return;
  if (frameActive_ && (mode_ == EditorMode::Zoom || !Enabled)) {
    // SelectionFrame has a value here because frameActive_ is still set.
    const Rect frame = *SelectionFrame();
    frameActive_ = false;
    host_->OverlayChanged();
    if (e.Button == MouseButton::Left) ZoomBox(frame, e.Pixel);
    return;
  }
  if (!Enabled) return;
  if (mode_ != EditorMode::Standard && mode_ != EditorMode::Placing) return;
  if (frameActive_) {
    const Rect px = *SelectionFrame();
    frameActive_ = false;
    // frameShift_ also decides whether the earlier selection stays.
    SelectInFrame(Mapping().ToSheet(px), frameShift_);
    host_->OverlayChanged();
    host_->InvalidateAll();
  }
  if (dragging_) EndDrag();
  host_->SelectionChanged();
}

void SheetEditor::DoubleClick(const MouseEvent& e) {
  // Set before any check, so the press that follows is always dropped.
  ignoreNextPress_ = true;
  if (!sheet_ || !Enabled || mode_ != EditorMode::Standard) return;
  const Point unit = Mapping().ToSheet(e.Pixel);
  TBauteil* top = nullptr;
  for (const auto& o : sheet_->Objects)
    if (o->HitTest(unit)) top = o.get();
  if (!top || !top->HasPropertiesDialog) return;
  // A drag started by the first click ends without EndDrag; Modified is reported after the dialog
  // whatever it did.
  if (dragging_) {
    dragging_ = false;
    host_->ConfineMouse(false);
  }
  top->EditProperties();
  sheet_->Attach();
  host_->InvalidateAll();
  host_->Modified();
}

void SheetEditor::MouseLeave() {
  // While dragging or wiring the mouse is confined, so the crosshair stays.
  if (dragging_ || wireActive_) return;
  if (crosshair_) {
    crosshair_.reset();
    host_->OverlayChanged();
  }
}

void SheetEditor::EdgeTimer() {
  if (!autoScroll_ || edge_ == Edge::None) return;
  // Step in pixels is 2 * zoom rounded: zoom 1.5 scrolls 3 pixels per tick; ScrollTo clamps at the
  // borders.
  const int32_t step = RoundHalfEven(2 * Mapping().Zoom);
  Point s = Mapping().Scroll;
  switch (edge_) {
    case Edge::Right: s.X += step; break;
    case Edge::Left: s.X -= step; break;
    case Edge::Bottom: s.Y += step; break;
    case Edge::Top: s.Y -= step; break;
    default: break;
  }
  ScrollTo(s);
  host_->OverlayChanged();
}

std::optional<Rect> SheetEditor::SelectionFrame() const {
  if (!frameActive_) return std::nullopt;
  if (frameCtrl_) {
    // Centred on where the drag began.
    const int32_t dx = std::abs(frameEnd_.X - frameStart_.X);
    const int32_t dy = std::abs(frameEnd_.Y - frameStart_.Y);
    return Rect{frameStart_.X - dx, frameStart_.Y - dy, frameStart_.X + dx, frameStart_.Y + dy};
  }
  return Normalised(frameStart_, frameEnd_);
}

std::optional<std::pair<Point, Point>> SheetEditor::RubberBand() const {
  // Both points in sheet units: the last committed corner and the current L corner.
  if (!wireActive_) return std::nullopt;
  return std::make_pair(start_, corner_);
}

std::optional<Point> SheetEditor::Crosshair() const { return mode_ == EditorMode::Wire ? crosshair_ : std::nullopt; }

// ---- commands -----------------------------------------------------------------

void SheetEditor::SelectAll(bool on) {
  // Every command below does nothing without a sheet.
  if (!sheet_) return;
  sheet_->SelectAll(on);
  host_->InvalidateAll();
  host_->SelectionChanged();
}

void SheetEditor::DeleteSelection() {
  if (!sheet_) return;
  sheet_->DeleteSelection();
  host_->InvalidateAll();
  host_->Modified();
  host_->SelectionChanged();
}

void SheetEditor::TurnSelected() {
  if (!sheet_) return;
  for (const auto& o : sheet_->Objects) {
    // Only the first selected object with pins is turned.
    if (o->Selected && o->HasPins) {
      sheet_->Turn(static_cast<TIOBauteil&>(*o));
      host_->InvalidateAll();
      host_->Modified();
      return;
    }
  }
}

void SheetEditor::ToFront() {
  if (sheet_ && BringToFront(*sheet_)) {
    host_->InvalidateAll();
    host_->Modified();
  }
}

void SheetEditor::ToBack() {
  if (sheet_ && SendToBack(*sheet_)) {
    host_->InvalidateAll();
    host_->Modified();
  }
}

// Bytes from SaveCircuit; empty without a sheet.
std::vector<uint8_t> SheetEditor::CopySelection() const {
  if (!sheet_) return {};
  TWriter w;
  sheet_->SaveCircuit(w, true);
  return w.Bytes();
}

void SheetEditor::Cut(std::vector<uint8_t>& clipboard) {
  clipboard = CopySelection();
  DeleteSelection();
}

void SheetEditor::Duplicate(std::vector<uint8_t>& clipboard) {
  clipboard = CopySelection();
  Paste(clipboard);
}

bool SheetEditor::Place(const std::vector<uint8_t>& stream, int version, bool fromPalette, std::string* error) {
  // Refuses without a sheet, while already placing, or for a stream under 3 bytes.
  if (!sheet_ || mode_ == EditorMode::Placing || stream.size() < 3) return false;
  previousMode_ = mode_;
  if (wireActive_) EndWire();
  mode_ = EditorMode::Placing;
  placingFromPalette_ = fromPalette;
  sheet_->SelectAll(false);
  try {
    TReader r(stream);
    sheet_->LoadCircuit(r, version, false, false);
  } catch (const StreamError& e) {
    // What was read stays on the sheet, selected, and is placed as usual.
    if (error) *error = e.what();
  }
  // After SelectAll(false), the selected objects are the ones just read; if there are none the
  // previous mode returns and false is answered.
  const std::optional<Rect> b = BoundsOf(true);
  if (!b) {
    mode_ = previousMode_;
    return false;
  }
  placed_.clear();
  // placed_ remembers the read objects so that CancelPlacing can delete exactly them.
  for (const auto& o : sheet_->Objects)
    if (o->Selected) placed_.push_back(o.get());
  // The centre of their bounds is the drag's start, so moves carry the objects by the pointer's
  // offset in grid steps.
  start_ = Point{(b->Left + b->Right) / 2, (b->Top + b->Bottom) / 2};
  dragging_ = true;
  moved_ = false;
  firstMove_ = true;
  autoScroll_ = true;
  host_->ConfineMouse(true);
  host_->ModeChanged();
  host_->InvalidateAll();
  host_->SelectionChanged();
  return true;
}

// ---- drawing order ----------------------------------------------------------

bool BringToFront(TPlatine& sheet) {
  auto& objs = sheet.Objects;
  // Unselected objects come first in their old order and selected ones go to the end, which is
  // drawn in front; true when any were selected.
  auto mid = std::stable_partition(objs.begin(), objs.end(), [](const auto& o) { return !o->Selected; });
  return mid != objs.end();
}

bool SendToBack(TPlatine& sheet) {
  auto& objs = sheet.Objects;
  std::vector<std::unique_ptr<TBauteil>> front;
  std::vector<std::unique_ptr<TBauteil>> rest;
  // Selected objects go to the start in reverse of their order: A, B, C with A and C selected
  // become C, A, B; true when any were selected.
  for (auto& o : objs) {
    if (o->Selected)
      front.insert(front.begin(), std::move(o));  // each one met goes to the start
    else
      rest.push_back(std::move(o));
  }
  const bool any = !front.empty();
  objs.clear();
  for (auto& o : front) objs.push_back(std::move(o));
  for (auto& o : rest) objs.push_back(std::move(o));
  return any;
}

}  // namespace telvarin
