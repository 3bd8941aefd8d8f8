// The circuit editor without a user interface: the sheet's mapping and zoom,
// the editing modes and what the mouse does in each, moving, wiring,
// placing, the drawing order and the clipboard stream. A view feeds it
// mouse events in pixels and paints what it says; tests drive it directly.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/geometry.h"
#include "core/sheet_mapping.h"
#include "core/text.h"

namespace telvarin {

class TPlatine;
class TIOBauteil;
class TSegment;

enum class EditorMode : uint8_t { Zoom = 0, Standard = 1, Wire = 2, Placing = 3, Text = 4 };

enum class CursorShape : uint8_t {
  Arrow,
  Connect,  // "ANSCHLUSS": over a pin tip
  Invert,   // "INVERT": over an inversion spot
  Text,     // "TEXT": placing a label
  Hidden,   // wire mode: the crosshair stands in for the cursor
  Zoom,
};

enum class MouseButton : uint8_t { None, Left, Right };

struct MouseEvent {
  Point Pixel;  // in the view
  MouseButton Button = MouseButton::None;
  bool Shift = false;
  bool Ctrl = false;
};

// What the editor asks of its view. The defaults do nothing.
class EditorHost {
 public:
  virtual ~EditorHost() = default;
  virtual Size ViewportSize() const { return {800, 600}; }
  virtual void InvalidateSheet(const Rect& units) {}  // repaint this sheet area
  virtual void InvalidateAll() {}
  virtual void OverlayChanged() {}  // frame, rubber band or crosshair moved
  virtual void SetCursorShape(CursorShape shape) {}
  virtual void ConfineMouse(bool on) {}
  virtual void ViewChanged() {}  // zoom or scroll changed
  virtual void ModeChanged() {}
  virtual void SelectionChanged() {}
  virtual void Modified() {}
  virtual void ContextMenu(Point pixel) {}
};

class SheetEditor {
 public:
  explicit SheetEditor(EditorHost* host = nullptr);

  // The sheet being edited (the displayed one); its zoom and scroll travel
  // with it.
  void SetSheet(TPlatine* sheet);
  TPlatine* Sheet() const { return sheet_; }
  SheetMapping& Mapping();
  const SheetMapping& Mapping() const;
  void SetHost(EditorHost* host);

  // While a circuit runs the sheet takes no editing input: presses act as
  // in the zoom mode.
  bool Enabled = true;

  // ---- zoom and scrolling ----
  void SetZoom(double zoom);
  void ZoomIn(Point pixel);
  void ZoomOut(Point pixel);
  // Ctrl+wheel: one zoom step in or out, the point under the mouse staying
  // where it is.
  void ZoomAround(Point pixel, bool in);
  void ZoomPage();
  void ZoomObjects(bool selectedOnly);
  void ZoomBox(const Rect& pixels, Point release);
  void ScrollTo(Point scroll);  // kept within the sheet
  // Brings the given sheet point to the middle of the view.
  void CentreOn(Point unit);

  // ---- modes ----
  EditorMode Mode() const { return mode_; }
  void SetMode(EditorMode mode);

  // ---- mouse ----
  void MousePress(const MouseEvent& e);
  void MouseMove(const MouseEvent& e);
  void MouseRelease(const MouseEvent& e);
  void DoubleClick(const MouseEvent& e);
  void MouseLeave();
  // The 20 ms edge-scrolling timer.
  void EdgeTimer();

  // ---- commands ----
  void SelectAll(bool on);
  void DeleteSelection();
  void TurnSelected();
  void ToFront();
  void ToBack();
  // The selection as a circuit stream (what Copy puts on the clipboard).
  std::vector<uint8_t> CopySelection() const;
  void Cut(std::vector<uint8_t>& clipboard);
  void Copy(std::vector<uint8_t>& clipboard) const { clipboard = CopySelection(); }
  // Places the objects of a circuit stream: they hang at the mouse until a
  // left release drops them, a right press discards them. False when
  // refused (already placing, stream shorter than 3 bytes, or unreadable;
  // for the last, error receives the reader's text).
  bool Place(const std::vector<uint8_t>& stream, int version, bool fromPalette = false,
             std::string* error = nullptr);
  bool Paste(const std::vector<uint8_t>& clipboard, std::string* error = nullptr) {
    return Place(clipboard, 3, false, error);
  }
  void Duplicate(std::vector<uint8_t>& clipboard);
  bool Placing() const { return mode_ == EditorMode::Placing; }
  // Discards the objects being placed (and only those); nothing when not
  // placing. Leaving a sheet does this first.
  void CancelPlacing();
  // The Escape key: what a right press does, without the context menu (a
  // wire in progress ends, placing is cancelled, wire and text modes end).
  void Escape();

  // ---- what the view paints over the sheet ----
  std::optional<Rect> SelectionFrame() const;        // pixels
  std::optional<std::pair<Point, Point>> RubberBand() const;  // units
  std::optional<Point> Crosshair() const;            // units
  bool Dragging() const { return dragging_; }

  // Selecting from a frame: every object whose bounds meet it.
  void SelectInFrame(const Rect& units, bool keep);
  // The union of the bounds of the selected (or all) objects; none when
  // there are none.
  std::optional<Rect> BoundsOf(bool selectedOnly) const;

 private:
  void PressStandard(const MouseEvent& e, Point unit);
  void PressWire(Point unit);
  void StartWire(Point unit);
  void EndWire();
  void MoveSelection(Point unit);
  void EndDrag();
  void UpdateEdge(Point pixel);
  void UpdateCursor(Point unit);
  void ClampScroll();
  void NotifyView();
  Point CornerFor(Point snapped) const;
  TSegment* StubAt(Point unit, bool inversionSpot) const;

  EditorHost* host_;
  EditorHost defaultHost_;
  TPlatine* sheet_ = nullptr;
  SheetMapping ownMapping_;  // used while no sheet is set

  EditorMode mode_ = EditorMode::Standard;
  EditorMode previousMode_ = EditorMode::Standard;
  bool dragging_ = false;
  bool moved_ = false;
  bool firstMove_ = true;
  bool ignoreNextPress_ = false;
  bool placingFromPalette_ = false;
  std::vector<const TBauteil*> placed_;  // the objects being placed
  Point start_;  // units: drag start, or the wire's last point

  bool frameActive_ = false;
  Point frameStart_;  // pixels
  Point frameEnd_;
  bool frameShift_ = false;
  bool frameCtrl_ = false;

  bool wireActive_ = false;
  Point corner_;
  std::optional<Point> crosshair_;

  enum class Edge : uint8_t { None, Top, Bottom, Left, Right };
  Edge edge_ = Edge::None;
  bool autoScroll_ = false;
};

// Drawing order: selected objects to the end (kept in order) or to the
// start (their order reversed). True when something was selected.
bool BringToFront(TPlatine& sheet);
bool SendToBack(TPlatine& sheet);

}  // namespace telvarin
