// TDesign: a page surface holding elements (the window's main page, or a
// macro's page, which sits on its parent page as one element), and TSizer,
// the selection frame around a selected element. All editing rules live
// here as plain functions of page coordinates, so that a Qt view only
// forwards mouse and key events and paints the state:
//   - an element keeps its page coordinates while selected; its frame is
//     its bounds grown by 6 on each side (FrameRect);
//   - the rubber band and the tracked resize rectangle are state to paint
//     as an overlay after the page.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/dialog_form.h"
#include "frontpanel/fp_element.h"

namespace telvarin {

class SettingsIni;

// One selection frame. Handles 1 to 8 are 6 x 6 squares in frame
// coordinates (see HandleRect).
struct TSizer {
  TFP_Element* Element = nullptr;
  int32_t GridSize = 4;
  bool Sizeable = true;
  bool Moving = false;
  int Handle = 0;            // handle being dragged, or 0
  Point Start;               // drag start (page coordinates)
  std::optional<Rect> Tracked;  // the resize rectangle being drawn

  Rect FrameRect() const {
    Rect r = Element->Bounds();
    r.Inflate(6);
    return r;
  }
  // Whether handle k may be used (its axis is scalable).
  bool HandleUsable(int k) const;
};

// Handle k (1..8) of a frame of width w and height h, in frame coordinates
// (right and bottom exclusive).
Rect HandleRect(int k, int32_t w, int32_t h);
// Cursor shape of a handle: 0 none, 1 NW-SE, 2 horizontal, 3 NE-SW, 4 vertical.
int HandleCursor(int k);

enum class AlignMode { Left = 0, Right = 1, Top = 2, Bottom = 3, HCentre = 4, VCentre = 5 };

// An item of the page's context menu.
struct PanelMenuItem {
  Text2 Caption;
  bool Enabled = true;
  bool Checked = false;
  bool Separator = false;
  std::vector<PanelMenuItem> Sub;  // "Move to front panel..."
  std::string Plain;  // a tab name: shown as it stands in both languages
};

class TDesign : public TFP_Element, public MacroPage {
 public:
  TDesign();
  ~TDesign() override;
  const char* ClassName() const override { return "TDesign"; }
  bool IsPage() const override { return true; }

  // ---- elements ----
  std::vector<ElementPtr> Elements;  // stacking order, last = topmost
  int32_t IndexOf(const TFP_Element* e) const;
  // Creates an element of a registered class on this page: enabled only
  // outside edit mode, moved by (6, 6), on the page shown (AktiveFrontplatte),
  // hints off for decorations. Unknown names raise the class lookup's error.
  TFP_Element* AddElement(std::string_view className);
  // Takes an element onto this page (owned unless it is Borrowed).
  TFP_Element* Adopt(std::unique_ptr<TFP_Element> e);
  TFP_Element* Adopt(TFP_Element* e);
  // Deselects and frees the element.
  void RemoveElement(TFP_Element* e);
  void Clear();

  // ---- storage ----
  // The page's data in the circuit stream: its decoration list.
  void ReadPageData(TReader& r, int version) override;
  void WritePageData(TWriter& w) const override;
  int32_t ElementCount() const override { return static_cast<int32_t>(Elements.size()); }
  void FitToElements() override;
  void WriteDecorations(TWriter& w) const;
  void ReadDecorations(TReader& r, int version);
  static void WritePlacedElement(const TFP_Element& e, TWriter& w);
  void ReadPlacedElement(TFP_Element& e, TReader& r, int version);

  // ---- run ----
  void RestoreInitialState() override;
  void StartRun() override;
  void SaveSettings(SettingsIni& ini, const std::string& prefix) const override;
  bool LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) override;
  bool OwnsSection(const std::string& prefix, const std::string& section) const override;
  void Paint(Canvas& canvas) override;

  // ---- hit test and selection ----
  // Topmost element under p (edges inclusive; a selected one by its frame),
  // or -1.
  int32_t HitTest(Point p) const;
  std::vector<TSizer> Selection;  // in selection order
  bool IsSelected(const TFP_Element* e) const;
  void Select(TFP_Element* e);
  void Deselect(TFP_Element* e);
  void DeselectAll();

  // ---- mouse and keys (edit mode; page coordinates) ----
  void MousePress(Point p, bool shift);
  void MouseMove(Point p, bool leftHeld);
  void MouseRelease(Point p);
  std::optional<Rect> RubberBand;  // drawn while dragging on empty space
  // The frame of element e was pressed / moved / released.
  void FramePress(TFP_Element* e, Point p, bool shift);
  void FrameMove(TFP_Element* e, Point p, bool ctrl);
  void FrameRelease(TFP_Element* e);
  // The move-selection rule: every frame by (dx, dy) unless that carries
  // one past the page's edges. Answers whether anything moved.
  bool MoveSelection(int32_t dx, int32_t dy);
  // Arrow keys: one grid step, no snapping.
  void ArrowKey(int dx, int dy);
  // The resize rectangle for a handle dragged by (dx, dy) from frame rect
  // `frame`, with the element's aspect ratio r (0 = free).
  static Rect ResizedRect(const Rect& frame, int handle, int32_t dx, int32_t dy, double r);

  void Align(AlignMode mode);
  void ToFront();
  void ToBack();
  // ZOrderNo := position + 1.
  void RenumberZOrder();
  // Elements back into the order their ZOrderNo give (after loading).
  void RestoreZOrder();
  // Moving the selection to page n.
  void MoveSelectionToPage(int32_t n);
  // Duplicates each selected decoration 4 pixels right and down.
  void DuplicateSelection();
  void DeleteSelection();
  bool SelectionAllDecorations() const;

  // The edit-mode context menu as it stands now (items 0 to 16); tabs:
  // the tab names (main page only).
  std::vector<PanelMenuItem> ContextMenu(const std::vector<std::string>& tabs) const;

  // Which elements are shown: those on page n.
  void SetAktiveFrontplatte(int32_t n);
  // What SetAktiveFrontplatte decides for one element of this page: shown
  // when on the active tab (a macro's page only when it holds elements).
  void RefreshVisibility(TFP_Element& e) const;

  // "Makro 3: NAME" for macro pages; kept in ElementName.
  bool isEditing = true;
  int32_t AktiveFrontplatte = 0;
  int32_t GridSize = 4;
  bool IsMainPage = false;
  bool Resized = false;
  bool Moved = false;
  // Set after every completed move, resize or keyboard move.
  bool* ChangedFlag = nullptr;

 private:
  void MarkChanged();
  void UpdateSizeable();
};

// Run-mode keyboard navigation: the operating elements that are visible and
// enabled, in the order they stand in their page's list, a nested page's
// elements in its place. The next one after `current` (the previous one
// when !forward), wrapping around at the ends; the first (last) one when
// `current` is none or not in the order; null when nothing takes the focus.
TFP_Element* NextInTabOrder(TDesign& page, const TFP_Element* current, bool forward);

}  // namespace telvarin
