/*
 * Implements the page surface's editing model: a vector of owned or borrowed elements in stacking
 * order, a list of TSizer frames for the selection, and the rules that turn page-coordinate mouse
 * and key events into selecting, moving, resizing, aligning and restacking. A press on empty space
 * starts a rubber band that MouseRelease turns into selections. A press on a selected element's
 * frame runs FramePress, FrameMove and FrameRelease in that order, and the TSizer carries the drag
 * start, the handle and the tracked rectangle between these calls. Storage writes only decoration
 * elements, each as a class name plus position and base data. Run-mode helpers forward restore,
 * start and settings calls to the elements and build the keyboard tab order.
 */
#include "frontpanel/fp_designer.h"

#include <algorithm>

#include "frontpanel/settings_ini.h"

namespace telvarin {

namespace {
// Registers TDesign under its ClassName when the program starts, as a non-decoration, so a stored
// "TDesign" can be created by name.
const RegisterElement<TDesign> kRegDesign;

// Integer division truncating toward zero, as the snapping rule has it.
int32_t Snap(int32_t v, int32_t g) { return g > 1 ? g * (v / g) : v; }
}  // namespace

// ---- frames ------------------------------------------------------------------

Rect HandleRect(int k, int32_t w, int32_t h) {
  // hm and vm are the frame's midpoints. Handles 1 to 3 sit on the left edge (top, middle,
  // bottom), 4 and 5 on the top and bottom middles, 6 and 7 on the right edge, and any other k at
  // the bottom-right corner. For example, w = 40 and h = 30 put handle 6 at (34, 12) to (40, 18).
  const int32_t hm = w / 2, vm = h / 2;
  Point tl;
  switch (k) {
    case 1: tl = {0, 0}; break;
    case 2: tl = {0, vm - 3}; break;
    case 3: tl = {0, h - 6}; break;
    case 4: tl = {hm - 3, 0}; break;
    case 5: tl = {hm - 3, h - 6}; break;
    case 6: tl = {w - 6, vm - 3}; break;
    case 7: tl = {w - 6, 0}; break;
    default: tl = {w - 6, h - 6}; break;
  }
  return Rect{tl.X, tl.Y, tl.X + 6, tl.Y + 6};
}

int HandleCursor(int k) {
  // Index 0 is unused. The opposite corners 1 and 8 share shape 1, and 3 and 7 share shape 3. The
  // side handles 2 and 6 are horizontal, and 4 and 5 are vertical.
  static constexpr int kCursor[9] = {0, 1, 2, 3, 4, 4, 2, 3, 1};
  return k >= 1 && k <= 8 ? kCursor[k] : 0;
}

bool TSizer::HandleUsable(int k) const {
  // Sizeable is true only while exactly one element is selected (UpdateSizeable), so a
  // multi-selection has no usable handles.
  if (!Sizeable) return false;
  const bool h = Element->GetBisteHSkalierbar(), v = Element->GetBisteVSkalierbar();
  switch (k) {
    case 2: case 6: return h;
    case 4: case 5: return v;
    default: return h && v;
  }
}

// ---- the page ----------------------------------------------------------------

TDesign::TDesign() {
  // A new page is 60 by 90 at the origin. FitToElements replaces this size.
  Left = 0;
  Top = 0;
  Width = 60;
  Height = 90;
}

// ElementDeleter never frees borrowed elements, so each one is detached here and keeps no pointer
// to this page. If this page is itself borrowed, it then takes itself out of its owner's selection
// and element list.
TDesign::~TDesign() {
  // Borrowed pages (macros' pages) outlive or precede this one on their own.
  for (auto& e : Elements)
    if (e && e->Borrowed) e->OwnerDesign = nullptr;
  if (Borrowed && OwnerDesign) {
    OwnerDesign->Deselect(this);
    auto& list = OwnerDesign->Elements;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == this) {
        list.erase(it);  // borrowed: the list does not free it
        break;
      }
  }
}

// Linear search by pointer identity; -1 when e is not on this page.
int32_t TDesign::IndexOf(const TFP_Element* e) const {
  for (size_t i = 0; i < Elements.size(); ++i)
    if (Elements[i].get() == e) return static_cast<int32_t>(i);
  return -1;
}

// The released pointer goes into an ElementPtr, whose deleter takes over ownership unless the
// element is Borrowed.
TFP_Element* TDesign::Adopt(std::unique_ptr<TFP_Element> e) { return Adopt(e.release()); }

TFP_Element* TDesign::Adopt(TFP_Element* e) {
  // The element is appended, so it becomes topmost. Its selection state and ZOrderNo are left as
  // they are.
  e->OwnerDesign = this;
  Elements.emplace_back(e);
  return e;
}

TFP_Element* TDesign::AddElement(std::string_view className) {
  // Create throws for an unknown name before anything is added to the page. The (6, 6) shift
  // applies to the class's own default position.
  std::unique_ptr<TFP_Element> e = ElementRegistry::Instance().Create(className);
  e->Enabled = !isEditing;
  e->Left += 6;
  e->Top += 6;
  e->userEdit = isEditing;
  e->SetFrontplattenNR(AktiveFrontplatte);
  if (ElementRegistry::Instance().IsDecoration(className)) e->ShowHint = false;
  return Adopt(std::move(e));
}

void TDesign::RemoveElement(TFP_Element* e) {
  // Deselect runs first so that no TSizer keeps a pointer to the element that the erase then
  // frees. An element not on this page is only deselected.
  Deselect(e);
  const int32_t i = IndexOf(e);
  if (i >= 0) Elements.erase(Elements.begin() + i);
}

void TDesign::Clear() {
  // The selection is cleared before the elements so no TSizer outlives the element it points to.
  Selection.clear();
  Elements.clear();
}

// ---- storage -----------------------------------------------------------------

void TDesign::WritePlacedElement(const TFP_Element& e, TWriter& w) {
  // Position first, then the base data. ReadPlacedElement reads the same order back.
  w.WriteInteger(e.Left);
  w.WriteInteger(e.Top);
  e.SaveData(w);
}

void TDesign::ReadPlacedElement(TFP_Element& e, TReader& r, int version) {
  // Any selection frame of e is dropped before its position and data are replaced.
  Deselect(&e);
  e.Left = r.ReadInteger();
  e.Top = r.ReadInteger();
  e.LoadData(r, version);
}

void TDesign::WriteDecorations(TWriter& w) const {
  int32_t count = 0;
  // A first pass counts the decorations so the count can precede the entries. Other elements are
  // not written to this stream.
  for (const auto& e : Elements) count += e->IsDecoration() ? 1 : 0;
  w.WriteInteger(count);
  for (const auto& e : Elements) {
    if (!e->IsDecoration()) continue;
    w.WriteString(e->ClassName());
    WritePlacedElement(*e, w);
  }
}

void TDesign::ReadDecorations(TReader& r, int version) {
  // A class name (3 bytes at least) and a placed element's base data.
  const int32_t count = r.ReadCount(8);
  for (int32_t k = 0; k < count; ++k) {
    const std::string name = r.ReadString();
    // AddElement's offset and active page are overwritten by ReadPlacedElement, which reads Left
    // and Top, and by LoadData, which sets the page number. An unknown class name throws and
    // leaves the decorations read so far on the page.
    TFP_Element* e = AddElement(name);
    ReadPlacedElement(*e, r, version);
  }
}

void TDesign::ReadPageData(TReader& r, int version) { ReadDecorations(r, version); }
void TDesign::WritePageData(TWriter& w) const { WriteDecorations(w); }

void TDesign::FitToElements() {
  // An empty page keeps its size. right and bottom start at 0, so the result is at least 12 by 12.
  // For example, an element at Left 20 with Width 50 gives right 70 and Width 82.
  if (Elements.empty()) return;
  int32_t right = 0, bottom = 0;
  for (const auto& e : Elements) {
    right = std::max(right, e->Left + e->Width);
    bottom = std::max(bottom, e->Top + e->Height);
  }
  Width = right + 12;
  Height = bottom + 12;
}

// ---- run ---------------------------------------------------------------------

void TDesign::RestoreInitialState() {
  for (auto& e : Elements) e->RestoreInitialState();
}

void TDesign::StartRun() {
  for (auto& e : Elements) e->StartRun();
}

namespace {
std::string PagePrefix(const std::string& prefix, const std::string& name) {
  // An unnamed page passes its parent's prefix on unchanged; a named page adds a level, so "Panel"
  // and "Mix" give "Panel.Mix".
  return name.empty() ? prefix : prefix + "." + name;
}
}  // namespace

void TDesign::SaveSettings(SettingsIni& ini, const std::string& prefix) const {
  const std::string p = PagePrefix(prefix, ElementName);
  for (const auto& e : Elements) e->SaveSettings(ini, p);
}

bool TDesign::LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) {
  const std::string p = PagePrefix(prefix, ElementName);
  bool all = true;
  // The element's call comes first so every element loads even after one has failed. The result is
  // true only when all of them returned true.
  for (auto& e : Elements) all = e->LoadSettings(ini, p, checkOnly) && all;
  return all;
}

bool TDesign::OwnsSection(const std::string& prefix, const std::string& section) const {
  const std::string p = PagePrefix(prefix, ElementName);
  // True as soon as any element of this page claims the section under the page's own prefix.
  for (const auto& e : Elements)
    if (e->OwnsSection(p, section)) return true;
  return false;
}

void TDesign::Paint(Canvas& canvas) {
  // Each paint drops a pending rubber band.
  RubberBand.reset();
  if (BisteTransparent && !IsMainPage) return;  // the background shows through
  // Pen and brush share the panel colour, so the page is a plain filled rectangle with no visible
  // border.
  canvas.SetPen(PanelColor(), 1);
  canvas.SetBrush(PanelColor());
  canvas.Rectangle(Rect{0, 0, Width, Height});
}

// ---- hit test and selection ----------------------------------------------------

int32_t TDesign::HitTest(Point p) const {
  // The search runs from the end because the last element is topmost. A selected element is hit
  // anywhere within 6 pixels around its bounds. When p misses that frame, the search goes on below
  // it without testing the element's own bounds.
  for (int32_t i = static_cast<int32_t>(Elements.size()) - 1; i >= 0; --i) {
    const TFP_Element& e = *Elements[i];
    if (IsSelected(&e)) {
      const Rect f = [&] {
        Rect r = e.Bounds();
        r.Inflate(6);
        return r;
      }();
      if (p.X >= f.Left && p.X <= f.Right && p.Y >= f.Top && p.Y <= f.Bottom) return i;
      continue;
    }
    if (!e.Visible || !e.Contains(p)) continue;
    // A nested page whose IsVisible is false is passed over, as if it were not there.
    if (e.IsPage() && !static_cast<const TDesign&>(e).IsVisible) continue;
    return i;
  }
  return -1;
}

bool TDesign::IsSelected(const TFP_Element* e) const {
  return std::any_of(Selection.begin(), Selection.end(), [&](const TSizer& s) { return s.Element == e; });
}

void TDesign::UpdateSizeable() {
  // With two or more selected elements, every frame can move but none can resize.
  for (TSizer& s : Selection) s.Sizeable = Selection.size() == 1;
}

void TDesign::Select(TFP_Element* e) {
  // Null, already selected and invisible elements are ignored. Each new frame copies the page's
  // current GridSize.
  if (!e || IsSelected(e) || !e->Visible) return;
  TSizer s;
  s.Element = e;
  s.GridSize = GridSize;
  Selection.push_back(s);
  UpdateSizeable();
}

void TDesign::Deselect(TFP_Element* e) {
  const auto it = std::find_if(Selection.begin(), Selection.end(), [&](const TSizer& s) { return s.Element == e; });
  // Deselecting an element that is not selected does nothing.
  if (it == Selection.end()) return;
  Selection.erase(it);
  UpdateSizeable();
}

void TDesign::DeselectAll() { Selection.clear(); }

void TDesign::MarkChanged() {
  if (ChangedFlag) *ChangedFlag = true;
}

// ---- mouse and keys --------------------------------------------------------------

void TDesign::MousePress(Point p, bool shift) {
  // Only edit mode reacts. A hit without shift replaces the selection; with shift it adds to it.
  // Select ignores an element that is already selected, so shift never toggles.
  if (!isEditing) return;
  const int32_t i = HitTest(p);
  if (i >= 0) {
    if (!shift) DeselectAll();
    Select(Elements[i].get());
    return;
  }
  if (!Selection.empty() && !shift) DeselectAll();
  // A miss starts a zero-size band at p. Left and Top stay at the press point while MouseMove
  // drags Right and Bottom.
  RubberBand = Rect{p.X, p.Y, p.X, p.Y};
}

void TDesign::MouseMove(Point p, bool leftHeld) {
  if (isEditing && leftHeld && RubberBand) {
    // Right and Bottom may end up less than Left and Top; MouseRelease normalises the rectangle.
    RubberBand->Right = p.X;
    RubberBand->Bottom = p.Y;
  }
}

void TDesign::MouseRelease(Point p) {
  if (!RubberBand) return;
  // The band is cleared before selecting. Elements that merely touch its edges are added to the
  // existing selection, and Select still refuses invisible ones.
  const Rect r = RubberBand->Normalised();
  RubberBand.reset();
  for (auto& e : Elements) {
    if (e->IsPage() && !static_cast<TDesign&>(*e).IsVisible) continue;
    const Rect b = e->Bounds();
    const bool meets = b.Left <= r.Right && b.Right >= r.Left && b.Top <= r.Bottom && b.Bottom >= r.Top;
    if (meets) Select(e.get());
  }
}

void TDesign::FramePress(TFP_Element* e, Point p, bool shift) {
  for (TSizer& s : Selection) {
    if (s.Element != e) continue;
    const Rect f = s.FrameRect();
    const Point local{p.X - f.Left, p.Y - f.Top};
    s.Start = p;
    s.Handle = 0;
    // A later handle wins where they overlap.
    for (int k = 8; k >= 1 && s.Sizeable; --k)
      if (s.HandleUsable(k) && HandleRect(k, f.Right - f.Left, f.Bottom - f.Top).Contains(local)) {
        s.Handle = k;
        break;
      }
    if (s.Handle) {
      Rect t = f;
      // The frame is the bounds grown by 6, so shrinking it by 5 leaves the bounds plus 1 on each
      // side. FrameRelease undoes this margin.
      t.Inflate(-5);
      s.Tracked = t;
      return;
    }
    // A shift press on the body neither moves nor resizes.
    if (shift) return;
    s.Moving = true;
    Moved = false;
    return;
  }
}

void TDesign::FrameMove(TFP_Element* e, Point p, bool ctrl) {
  for (TSizer& s : Selection) {
    if (s.Element != e) continue;
    const Rect f = s.FrameRect();
    // The deltas are measured from Start. When moving, snapping applies to the frame's new left
    // and top edges. For example, GridSize 4, frame Left 10 and dx 5 give Snap(15) = 12, so dx =
    // 2. Ctrl turns snapping off.
    int32_t dx = p.X - s.Start.X, dy = p.Y - s.Start.Y;
    if (s.Moving) {
      if (!ctrl) {
        dx = Snap(f.Left + dx, GridSize) - f.Left;
        dy = Snap(f.Top + dy, GridSize) - f.Top;
      }
      // Start advances only by the delta actually applied, so a movement that is clamped or
      // refused carries over into the next call.
      if (MoveSelection(dx, dy)) s.Start = Point{s.Start.X + dx, s.Start.Y + dy};
    } else if (s.Handle && s.Sizeable) {
      if (!ctrl) {
        // Resizing snaps the delta itself, not the edge position.
        dx = Snap(dx, GridSize);
        dy = Snap(dy, GridSize);
      }
      s.Tracked = ResizedRect(f, s.Handle, dx, dy, e->AspectRatio());
    }
    return;
  }
}

void TDesign::FrameRelease(TFP_Element* e) {
  for (TSizer& s : Selection) {
    if (s.Element != e) continue;
    if (s.Moving) {
      s.Moving = false;
      Moved = false;
    }
    if (s.Handle && s.Tracked) {
      // Normalising allows a drag that crossed the opposite edge. The +1 and -2 remove the 1-pixel
      // margin: Tracked (9, 9, 51, 31) becomes Left 10, Top 10, width 40, height 20. SetSize
      // clamps negative sizes to 0.
      const Rect t = s.Tracked->Normalised();
      e->SetBounds(t.Left + 1, t.Top + 1, t.Right - t.Left - 2, t.Bottom - t.Top - 2);
      MarkChanged();
    }
    s.Handle = 0;
    s.Tracked.reset();
    return;
  }
}

Rect TDesign::ResizedRect(const Rect& frame, int handle, int32_t dx, int32_t dy, double r) {
  Rect t = frame;
  t.Inflate(-5);
  // Handles 1 to 3 move the left edge, 6 to 8 the right edge, 1, 4 and 7 the top, and 3, 5 and 8
  // the bottom.
  const bool left = handle <= 3, right = handle >= 6, top = handle == 1 || handle == 4 || handle == 7,
             bottom = handle == 3 || handle == 5 || handle == 8;
  if (left) t.Left += dx;
  if (right) t.Right += dx;
  if (top) t.Top += dy;
  if (bottom) t.Bottom += dy;
  if (r <= 0) return t;
  // With a ratio, a side handle derives the other dimension. A corner follows the axis dragged
  // further, and on a left or top corner the derived edge is measured from the opposite, fixed
  // edge. For example, r = 2 and handle 6 dragging a width of 40 to 50 gives height
  // RoundHalfEven(25.0) = 25, so Bottom = Top + 25.
  const bool corner = (left || right) && (top || bottom);
  auto deriveWidth = [&] {
    const int32_t w = RoundHalfEven(r * (t.Bottom - t.Top));
    if (left && corner) t.Left = t.Right - w; else t.Right = t.Left + w;
  };
  auto deriveHeight = [&] {
    const int32_t h = RoundHalfEven((t.Right - t.Left) / r);
    if (top && corner) t.Top = t.Bottom - h; else t.Bottom = t.Top + h;
  };
  if (!corner) {
    if (left || right) deriveHeight(); else deriveWidth();
  } else if (std::abs(dy) >= std::abs(dx)) {
    deriveWidth();
  } else {
    deriveHeight();
  }
  return t;
}

bool TDesign::MoveSelection(int32_t dx, int32_t dy) {
  for (const TSizer& s : Selection) {
    const Rect f = s.FrameRect();
    // The left and top edges are clamped: the element is stopped at 0 rather than refused. For
    // example, a frame at Left 2 with dx = -20 gives dx = -8, so the element's Left goes from 8 to
    // 0. Passing the right or bottom edge instead cancels that axis for the whole selection.
    if (f.Left + dx < -6) dx = -f.Left - 6;
    if (f.Top + dy < -6) dy = -f.Top - 6;
    if (f.Right + dx > Width + 6) dx = 0;
    if (f.Bottom + dy > Height + 6) dy = 0;
  }
  if (dx == 0 && dy == 0) return false;
  MarkChanged();
  Moved = true;
  for (TSizer& s : Selection) {
    s.Element->Left += dx;
    s.Element->Top += dy;
  }
  return true;
}

void TDesign::ArrowKey(int dx, int dy) {
  if (!isEditing || Selection.empty()) return;
  // One arrow press moves by GridSize pixels per unit, still subject to MoveSelection's limits.
  MoveSelection(dx * GridSize, dy * GridSize);
}

void TDesign::Align(AlignMode mode) {
  if (Selection.size() < 2) return;
  // The last selected element is the reference. It is deselected first so it is not among the
  // elements moved, and the selection is empty afterwards.
  TFP_Element* ref = Selection.back().Element;
  Deselect(ref);
  std::vector<TFP_Element*> others;
  for (const TSizer& s : Selection) others.push_back(s.Element);
  DeselectAll();
  for (TFP_Element* e : others) {
    switch (mode) {
      case AlignMode::Left: e->Left = ref->Left; break;
      case AlignMode::Right: e->Left = ref->Left + ref->Width - e->Width; break;
      case AlignMode::Top: e->Top = ref->Top; break;
      case AlignMode::Bottom: e->Top = ref->Top + ref->Height - e->Height; break;
      // Halves truncate. For example, reference Left 10 and Width 40 with an element of Width 20
      // give Left 10 + 20 - 10 = 20.
      case AlignMode::HCentre: e->Left = ref->Left + ref->Width / 2 - e->Width / 2; break;
      case AlignMode::VCentre: e->Top = ref->Top + ref->Height / 2 - e->Height / 2; break;
    }
  }
  MarkChanged();
}

void TDesign::RenumberZOrder() {
  // Numbers are 1-based, so 1 is the bottom element.
  for (size_t i = 0; i < Elements.size(); ++i) Elements[i]->ZOrderNo = static_cast<int32_t>(i + 1);
}

void TDesign::ToFront() {
  // The loop runs downward, so erasing index i does not shift the indices still to visit.
  // Appending puts the element on top.
  for (int32_t i = static_cast<int32_t>(Elements.size()) - 1; i >= 0; --i) {
    if (!IsSelected(Elements[i].get())) continue;
    auto e = std::move(Elements[i]);
    Elements.erase(Elements.begin() + i);
    Elements.push_back(std::move(e));
  }
  RenumberZOrder();
}

void TDesign::ToBack() {
  for (int32_t i = static_cast<int32_t>(Elements.size()) - 1; i >= 0; --i) {
    if (!IsSelected(Elements[i].get())) continue;
    auto e = std::move(Elements[i]);
    Elements.erase(Elements.begin() + i);
    // Inserting at the start puts the element at the bottom of the stacking order.
    Elements.insert(Elements.begin(), std::move(e));
  }
  RenumberZOrder();
}

void TDesign::RestoreZOrder() {
  // Stable: elements with the same number keep their relative order, and
  // those without a valid number stay below.
  const int32_t n = static_cast<int32_t>(Elements.size());
  // Numbers outside 1..n count as 0 and sort below every valid one. For example, n = 3 and numbers
  // {2, 7, 1} give keys {2, 0, 1}, so the order becomes the second, third, then first element.
  auto key = [n](const ElementPtr& e) { return e->ZOrderNo >= 1 && e->ZOrderNo <= n ? e->ZOrderNo : 0; };
  std::stable_sort(Elements.begin(), Elements.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
}

void TDesign::MoveSelectionToPage(int32_t n) {
  // Only the page number changes. Visible follows when SetAktiveFrontplatte runs
  // RefreshVisibility.
  for (TSizer& s : Selection) s.Element->SetFrontplattenNR(n);
  DeselectAll();
}

bool TDesign::SelectionAllDecorations() const {
  // An empty selection answers false, so delete and duplicate need at least one selected element,
  // and every selected element must be a decoration.
  return !Selection.empty() &&
         std::all_of(Selection.begin(), Selection.end(), [](const TSizer& s) { return s.Element->IsDecoration(); });
}

void TDesign::DeleteSelection() {
  if (!SelectionAllDecorations()) return;
  std::vector<TFP_Element*> doomed;
  // The pointers are copied first because RemoveElement deselects, which erases from Selection and
  // would invalidate a loop over it.
  for (const TSizer& s : Selection) doomed.push_back(s.Element);
  for (TFP_Element* e : doomed) RemoveElement(e);
}

void TDesign::DuplicateSelection() {
  if (!SelectionAllDecorations()) return;
  std::vector<TFP_Element*> sources;
  for (const TSizer& s : Selection) sources.push_back(s.Element);
  for (TFP_Element* src : sources) {
    // The copy is not selected. Its stored data comes from the source through CopyElementData,
    // which includes the page number and ZOrderNo but not the position, so the position is set
    // explicitly.
    Deselect(src);
    TFP_Element* copy = AddElement(src->ClassName());
    CopyElementData(*src, *copy);
    copy->Left = src->Left + 4;
    copy->Top = src->Top + 4;
  }
}

std::vector<PanelMenuItem> TDesign::ContextMenu(const std::vector<std::string>& tabs) const {
  // Selection[0] is read only when exactly one element is selected. A non-main page gets items 0
  // to 14; the main page adds the new-panel item and the move submenu as 15 and 16.
  const size_t n = Selection.size();
  const bool one = n == 1;
  auto item = [](Text2 t, bool enabled) {
    PanelMenuItem i;
    i.Caption = t;
    i.Enabled = enabled;
    return i;
  };
  auto sep = [] {
    PanelMenuItem i;
    i.Caption = Text2("-");
    i.Separator = true;
    return i;
  };
  std::vector<PanelMenuItem> m;
  m.push_back(item({"Eigenschaften", "Properties"}, one && !Selection[0].Element->IsPage()));
  PanelMenuItem transparent = item({"Transparent", "Transparent"}, one);
  transparent.Checked = one && Selection[0].Element->GetBisteTransparent();
  m.push_back(transparent);
  m.push_back(sep());
  m.push_back(item({"Nach vorne holen", "To front"}, n > 0));
  m.push_back(item({"Nach hinten setzen", "To back"}, n > 0));
  m.push_back(sep());
  m.push_back(item({"Neuer Text", "Add label"}, true));
  m.push_back(item({"Neue Fläche", "Add shape"}, true));
  m.push_back(item({"Neuer Rahmen", "Add frame"}, true));
  m.push_back(item({"Neue Bitmap", "Add bitmap"}, true));
  m.push_back(item({"Neue Skale", "Add scale"}, true));
  m.push_back(sep());
  m.push_back(item({"Löschen", "Delete"}, SelectionAllDecorations()));
  m.push_back(item({"Duplizieren", "Dublicate"}, SelectionAllDecorations()));
  m.push_back(sep());
  if (IsMainPage) {
    m.push_back(item({"Neue Frontplatte hinzufügen", "Add new front panel"}, true));
    PanelMenuItem move = item({"Auf andere Frontplatte setzen...", "Move to front panel..."}, n > 0);
    move.Sub.push_back(item({"Neue Frontplatte hinzufügen", "Add new front panel"}, true));
    move.Sub.push_back(sep());
    for (const std::string& t : tabs) {
      PanelMenuItem tab;
      // A tab item carries only Plain, with no Caption, and stays enabled by default.
      tab.Plain = t;
      move.Sub.push_back(tab);
    }
    m.push_back(move);
  }
  return m;
}

void TDesign::SetAktiveFrontplatte(int32_t n) {
  AktiveFrontplatte = n;
  // Only the elements listed directly on this page are refreshed; a nested page's own elements are
  // left unchanged.
  for (auto& e : Elements) RefreshVisibility(*e);
}

void TDesign::RefreshVisibility(TFP_Element& e) const {
  e.Visible = e.FrontplattenNR == AktiveFrontplatte && (!e.IsPage() || static_cast<TDesign&>(e).ElementCount() > 0);
}

namespace {

void CollectTabOrder(TDesign& page, std::vector<TFP_Element*>& out) {
  for (auto& e : page.Elements) {
    // Depth-first in list order. An invisible or disabled nested page contributes nothing, and
    // neither does one whose IsVisible is false.
    if (!e->Visible || !e->Enabled) continue;
    if (e->IsPage()) {
      auto& nested = static_cast<TDesign&>(*e);
      if (nested.IsVisible) CollectTabOrder(nested, out);
    } else if (e->IsOperating()) {
      out.push_back(e.get());
    }
  }
}

}  // namespace

TFP_Element* NextInTabOrder(TDesign& page, const TFP_Element* current, bool forward) {
  std::vector<TFP_Element*> order;
  CollectTabOrder(page, order);
  if (order.empty()) return nullptr;
  const auto it = std::find(order.begin(), order.end(), current);
  if (it == order.end()) return forward ? order.front() : order.back();
  const std::size_t n = order.size(), i = static_cast<std::size_t>(it - order.begin());
  // Adding n - 1 keeps the unsigned index from wrapping below zero. For example, n = 3 and i = 0
  // going backward give index 2.
  return order[forward ? (i + 1) % n : (i + n - 1) % n];
}

}  // namespace telvarin
