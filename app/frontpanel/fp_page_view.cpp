/*
 * Paints the shown front panel page and passes input either to per-kind element views (run mode)
 * or to the page model (edit mode). Element kinds map to ElementView objects through a registry
 * keyed by class name; an unregistered kind gets a shared placeholder that uses the element's own
 * Paint and declines all input. Each paint first re-hooks every element's repaint request, then
 * paints the page, its elements and nested pages recursively, and finally the edit overlay. A 50
 * ms timer advances element movement while not editing. In edit mode, presses, moves and releases
 * become frame or rubber-band calls on the page, and the context menu's item indices come back
 * through RunMenuItem.
 */
#include "app/frontpanel/fp_page_view.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QWheelEvent>

#include <map>

#include "app/qt_canvas.h"
#include "core/encoding.h"

namespace telvarin {

namespace {

// A function-local static, so the registry exists before the first registration whatever order
// other files initialise in; it holds one view per class name.
std::map<std::string, std::shared_ptr<ElementView>>& Views() {
  static std::map<std::string, std::shared_ptr<ElementView>> views;
  return views;
}

// Rect holds four edges and QRect wants a size, so edges 10,20,50,60 become x 10, y 20, 40 wide,
// 30 high.
QRect ToQRect(const Rect& r) { return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

// The tracked resize rectangle and the rubber band: dotted, however dragged.
void DottedFrame(QPainter& p, const Rect& r) {
  p.setPen(QPen(Qt::black, 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  // Normalised first, so a band dragged up and to the left still has a positive size; adjusted
  // grows it one pixel up and left.
  p.drawRect(ToQRect(r.Normalised()).adjusted(-1, -1, 0, 0));
}

QString MenuText(const PanelMenuItem& i) {
  // A non-empty Plain text is Windows-1252 and is converted; otherwise the two-language Caption
  // already gives UTF-8.
  return i.Plain.empty() ? QString::fromUtf8(i.Caption.Get()) : QString::fromStdString(Cp1252ToUtf8(i.Plain));
}

Qt::CursorShape CursorFor(int handle) {
  // HandleCursor's codes 1 to 4 pick the two diagonal, the horizontal and the vertical resize
  // cursors; any other code keeps the arrow.
  switch (HandleCursor(handle)) {
    case 1: return Qt::SizeFDiagCursor;
    case 2: return Qt::SizeHorCursor;
    case 3: return Qt::SizeBDiagCursor;
    case 4: return Qt::SizeVerCursor;
    default: return Qt::ArrowCursor;
  }
}

// The usable handle of a selection frame under p (a later handle wins), or 0.
int HandleAt(const TSizer& s, Point p) {
  const Rect f = s.FrameRect();
  const Point local{p.X - f.Left, p.Y - f.Top};
  // Handles are tested in frame-local coordinates and counted down from 8, so where handle
  // rectangles overlap the higher number is returned; a frame that is not Sizeable returns 0
  // without any test.
  for (int k = 8; k >= 1 && s.Sizeable; --k)
    if (s.HandleUsable(k) && HandleRect(k, f.Right - f.Left, f.Bottom - f.Top).Contains(local)) return k;
  return 0;
}

// The decoration classes the context menu adds, by item index.
const char* AddedClass(int index) {
  // Only menu indices 6 to 10 add an element; nullptr tells RunMenuItem's default branch to add
  // nothing.
  switch (index) {
    case 6: return "TBeschriftung";
    case 7: return "TFlaeche";
    case 8: return "TRahmen";
    case 9: return "TLogo";
    case 10: return "TSkale";
    default: return nullptr;
  }
}

// Every element's timed movement (bars, needles) advances in this step.
constexpr int kTickMs = 50;

// Recurses into nested pages, so elements at any depth advance by the same kTickMs on each timer
// event.
void TickElements(TDesign& page) {
  for (auto& e : page.Elements) {
    if (e->IsPage())
      TickElements(static_cast<TDesign&>(*e));
    else
      e->Tick(kTickMs);
  }
}

// `dirty`: the area to repaint, in this page's coordinates; elements outside
// it are skipped.
void PaintElements(TDesign& page, QPainter& painter, QtCanvas& canvas, QRect dirty) {
  // Elements paint in vector order, so later elements cover earlier ones.
  for (auto& e : page.Elements) {
    if (!e->Visible) continue;
    // The test area reaches one pixel left and above and two pixels right and below, to take in
    // the frame: an element at 10,10 sized 20 by 20 is tested as 9,9 sized 23 by 23.
    if (!dirty.intersects(QRect(e->Left - 1, e->Top - 1, e->Width + 3, e->Height + 3))) continue;
    // A hidden nested page skips itself and every element on it.
    if (e->IsPage() && !static_cast<TDesign&>(*e).IsVisible) continue;
    // The painter moves to the element's top left, so each view paints in element coordinates;
    // restore undoes it for the next sibling.
    painter.save();
    painter.translate(e->Left, e->Top);
    {
      // Clipped to the element plus one pixel; the inner scope ends the guard before the painter
      // is restored.
      ClipGuard clip(canvas, Rect{0, 0, e->Width + 1, e->Height + 1});
      if (e->IsPage()) {
        auto& nested = static_cast<TDesign&>(*e);
        const auto band = nested.RubberBand;  // painting clears it; the overlay still needs it
        nested.Paint(canvas);
        nested.RubberBand = band;
        // The dirty area is shifted into the nested page's coordinates so the test on its elements
        // compares like with like.
        PaintElements(nested, painter, canvas, dirty.translated(-e->Left, -e->Top));
      } else {
        ViewOf(*e).Paint(*e, canvas);
      }
    }
    painter.restore();
  }
}

}  // namespace

// Registering a class name again replaces its earlier view.
void RegisterElementView(const std::string& className, std::shared_ptr<ElementView> view) {
  Views()[className] = std::move(view);
}

ElementView& ViewOf(const TFP_Element& e) {
  // One base-class instance serves every unregistered kind: it paints through the element and
  // answers false to every input.
  static ElementView placeholder;
  const auto it = Views().find(e.ClassName());
  return it != Views().end() ? *it->second : placeholder;
}

// ---- hint box --------------------------------------------------------------------

HintBox::HintBox(QWidget* parent) : QWidget(parent) {
  // Mouse events pass through the label to the page below, so it never takes hover or presses; it
  // shows only through ShowHint.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
  setEnabled(false);
}

void HintBox::SetText(const QString& text) {
  text_ = text;
  QFont f("Arial");
  f.setPixelSize(12);
  const QFontMetrics m(f);
  // The same Arial 12 as paintEvent, so the text fits: its width plus 7 and line height plus 4
  // leave room for the margins and the shadow.
  resize(m.horizontalAdvance(text) + 7, m.height() + 4);
  update();
}

void HintBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int w = width(), h = height();
  // The fill stops one pixel short of the right and bottom, where the black shadow lines go.
  p.fillRect(0, 0, w - 1, h - 1, QColor(255, 255, 225));
  p.setPen(QColor(128, 128, 128));
  p.drawRect(0, 0, w - 2, h - 2);
  p.setPen(Qt::black);
  p.drawLine(1, h - 1, w - 1, h - 1);
  p.drawLine(w - 1, 1, w - 1, h - 1);
  QFont f("Arial");
  f.setPixelSize(12);
  p.setFont(f);
  p.drawText(QRect(3, 2, w - 3, h - 2), Qt::AlignLeft | Qt::AlignTop, text_);
}

// ---- page view -------------------------------------------------------------------

PageView::PageView(TFrontplatte& panel, QWidget* parent) : QWidget(parent), panel_(panel), hint_(new HintBox(this)) {
  RegisterStandardElementViews();
  // The timer id is kept so timerEvent can tell this timer from any other.
  tickTimer_ = startTimer(kTickMs);
  // Mouse tracking delivers moves without a button, which edit mode needs for cursors and hints.
  setMouseTracking(true);
  // PaintPage fills the whole widget first, so Qt need not clear the background.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(60, 40);
}

void PageView::SetGridPreview(bool on) {
  gridPreview_ = on;
  update();
}

void PageView::resizeEvent(QResizeEvent*) {
  // The shown page fills the window.
  Page().Width = width();
  Page().Height = height();
  Page().Resized = true;
}

void PageView::PaintPage(QPainter& painter, bool overlay, QRect dirty) {
  QtCanvas canvas(painter);
  TDesign& page = Page();
  // The page fills the view even before it learns its size.
  painter.fillRect(rect(), ToQColor(PanelColor()));
  const auto band = page.RubberBand;
  page.Paint(canvas);
  page.RubberBand = band;
  // A null dirty rectangle, as Picture passes, means the whole widget.
  PaintElements(page, painter, canvas, dirty.isNull() ? rect() : dirty);
  if (overlay) PaintOverlay(painter);
}

void PageView::HookRepaints(TDesign& page, Point offset) {
  for (auto& e : page.Elements) {
    if (e->IsPage()) {
      // Nested pages get no hook of their own; their position is added to the offset of the
      // elements inside them.
      HookRepaints(static_cast<TDesign&>(*e), Point{offset.X + e->Left, offset.Y + e->Top});
      continue;
    }
    // Only the element's own area, one pixel more for its frame.
    e->OnInvalidate = [this, offset](TFP_Element* el) {
      update(QRect(offset.X + el->Left, offset.Y + el->Top, el->Width + 2, el->Height + 2));
    };
  }
}

void PageView::timerEvent(QTimerEvent* ev) {
  // Timers other than the tick timer go to the base class.
  if (ev->timerId() != tickTimer_) return QWidget::timerEvent(ev);
  // While editing nothing ticks, so bars and needles stand still during layout.
  if (!Page().isEditing) TickElements(Page());
}

void PageView::SetFocusElement(TFP_Element* e) {
  // The same element again changes nothing and repaints nothing.
  if (focus_ == e) return;
  if (focus_) {
    focus_->Focused = false;
    focus_->Invalidate();
  }
  focus_ = e;
  if (e) {
    e->Focused = true;
    e->Invalidate();
  }
}

void PageView::wheelEvent(QWheelEvent* ev) {
  if (Page().isEditing) return QWidget::wheelEvent(ev);
  // Only the direction counts: a delta of 240 or of 15 both give one step up.
  const int steps = ev->angleDelta().y() > 0 ? 1 : ev->angleDelta().y() < 0 ? -1 : 0;
  // A display element under the mouse that scrolls takes the wheel; the
  // operating elements take it only through the focus.
  const QPoint wp = ev->position().toPoint();
  Point local;
  // A wheel event with no vertical direction does not look for an element at all.
  TFP_Element* under = steps ? RunTarget(Point{wp.x(), wp.y()}, local) : nullptr;
  // A display element that used the wheel ends it; an operating element, or one that declines,
  // leaves it to the focus.
  if (under && !under->IsOperating() && ViewOf(*under).Wheel(*under, steps)) return;
  // Without a focused element the event goes on to the base class.
  if (!focus_) return QWidget::wheelEvent(ev);
  // The focused element takes the wheel even when the mouse is elsewhere.
  if (steps) ViewOf(*focus_).Wheel(*focus_, steps);
}

bool PageView::focusNextPrevChild(bool next) {
  if (Page().isEditing) return QWidget::focusNextPrevChild(next);
  // When no element is next in tab order, Qt's own focus chain between widgets applies.
  TFP_Element* e = NextInTabOrder(Page(), focus_, next);
  if (!e) return QWidget::focusNextPrevChild(next);
  SetFocusElement(e);
  return true;
}

void PageView::keyPressEvent(QKeyEvent* ev) {
  // The window's event filter on this view sees key presses before this handler.
  if (!Page().isEditing && focus_ && ViewOf(*focus_).Key(*focus_, ev->key(), ev->text(), true)) return;
  QWidget::keyPressEvent(ev);
}

void PageView::keyReleaseEvent(QKeyEvent* ev) {
  // Auto-repeat releases are dropped, so a held key gives the element a single release.
  if (ev->isAutoRepeat()) return;
  if (!Page().isEditing && focus_ && ViewOf(*focus_).Key(*focus_, ev->key(), ev->text(), false)) return;
  QWidget::keyReleaseEvent(ev);
}

void PageView::paintEvent(QPaintEvent* ev) {
  if (Page().isEditing) focus_ = nullptr;  // elements may have gone while editing
  // Re-hooked on every paint, so added or moved elements report repaints at their current place.
  HookRepaints(Page(), Point{0, 0});
  QPainter painter(this);
  PaintPage(painter, true, ev->rect());
}

QImage PageView::Picture() {
  // The image is in device pixels with the ratio set, so the painter works in the same logical
  // units as on screen.
  QImage image(size() * devicePixelRatioF(), QImage::Format_RGB32);
  image.setDevicePixelRatio(devicePixelRatioF());
  QPainter painter(&image);
  // No overlay and no dirty area: the whole page as it shows in run mode.
  PaintPage(painter, false);
  return image;
}

void PageView::PaintOverlay(QPainter& p) {
  TDesign& page = Page();
  p.setRenderHint(QPainter::Antialiasing, false);
  if (gridPreview_ && page.GridSize > 1) {
    QPen pen(QColor(0, 0, 0, 110));
    pen.setCosmetic(true);
    p.setPen(pen);
    const int g = page.GridSize;
    // Lines begin 6 pixels inside each edge, one per grid step: width 100 with step 16 gives x =
    // 6, 22, 38, 54, 70 and 86.
    for (int x = 6; x <= width() - 6; x += g) p.drawLine(x, 6, x, height() - 6);
    for (int y = 6; y <= height() - 6; y += g) p.drawLine(6, y, width() - 6, y);
  }
  // Selection frames: handles black where usable, grey where not; a moving
  // frame shows a dotted outline instead.
  for (const TSizer& s : page.Selection) {
    const Rect f = s.FrameRect();
    const int w = f.Right - f.Left, h = f.Bottom - f.Top;
    // A moving frame shows only a white dotted outline one pixel inside the frame, without
    // handles.
    if (s.Moving) {
      QPen pen(Qt::white, 1, Qt::DotLine);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawRect(f.Left + 1, f.Top + 1, w - 2, h - 2);
      continue;
    }
    for (int k = 1; k <= 8; ++k) {
      const Rect hr = HandleRect(k, w, h);
      const QColor c = s.HandleUsable(k) ? QColor(Qt::black) : QColor(128, 128, 128);
      // Each handle is a 6 by 6 square at HandleRect's position relative to the frame's top left.
      p.fillRect(QRect(f.Left + hr.Left, f.Top + hr.Top, 6, 6), c);
    }
    if (s.Tracked) DottedFrame(p, *s.Tracked);
  }
  if (page.RubberBand) DottedFrame(p, *page.RubberBand);
}

// ---- mouse -------------------------------------------------------------------------

TFP_Element* PageView::RunTarget(Point p, Point& local) const {
  TDesign* page = &Page();
  for (;;) {
    // Descends page by page: each level subtracts the hit element's offset, so a click at 120,70
    // on a page at 100,50 holding an element at 10,10 arrives there as 10,10.
    const int32_t i = page->HitTest(p);
    if (i < 0) return nullptr;
    TFP_Element* e = page->Elements[i].get();
    p = Point{p.X - e->Left, p.Y - e->Top};
    if (!e->IsPage()) {
      local = p;
      // A disabled element returns nullptr; the page beneath it does not receive the press.
      return e->Enabled ? e : nullptr;
    }
    page = static_cast<TDesign*>(e);
  }
}

void PageView::mousePressEvent(QMouseEvent* ev) {
  const Point p{ev->position().toPoint().x(), ev->position().toPoint().y()};
  // Keyboard focus comes to the view on any press, so keys reach it and the window's filter.
  setFocus();
  TDesign& page = Page();
  if (!page.isEditing) {
    Point local;
    if (TFP_Element* e = RunTarget(p, local)) {
      // Only operating elements take the focus on a press; display elements leave it where it was.
      if (e->IsOperating()) SetFocusElement(e);
      // The element captures the mouse only when its view used the press; later moves and the
      // release then go to it alone.
      if (ViewOf(*e).MousePressOn(*e, local, ev->button(), this, ev->position().toPoint())) {
        runCapture_ = e;
        // The element's top left in view coordinates, since local equals the press point minus it;
        // moves and release subtract it again.
        captureOrigin_ = Point{p.X - local.X, p.Y - local.Y};
        pressGlobal_ = ev->globalPosition().toPoint();
      }
    }
    return;
  }
  // Edit mode takes only left and middle presses; the right button is left to the context menu.
  if (ev->button() != Qt::LeftButton && ev->button() != Qt::MiddleButton) return;
  hint_->hide();
  const bool shift = ev->modifiers() & Qt::ShiftModifier;
  const int32_t i = page.HitTest(p);
  TFP_Element* hit = i >= 0 ? page.Elements[i].get() : nullptr;
  if (hit && page.IsSelected(hit)) {
    // A press on a frame's margin over another, unselected element goes
    // through to that element.
    if (!hit->Contains(p)) {
      // The point lies in the frame's margin, outside the element itself, so the topmost other
      // visible element containing it is searched from the end of the list.
      for (int32_t k = static_cast<int32_t>(page.Elements.size()) - 1; k >= 0; --k) {
        TFP_Element* other = page.Elements[k].get();
        if (other == hit || !other->Visible || !other->Contains(p)) continue;
        if (!page.IsSelected(other)) {
          page.Deselect(hit);
          page.Select(other);
          update();
          return;
        }
        // The topmost other element is already selected, so the press works on the frame as usual.
        break;
      }
    }
    // FramePress starts a move or resize; dragged_ sends the following moves and the release to
    // the frame.
    page.FramePress(hit, p, shift);
    dragged_ = hit;
  } else {
    // Everything else (selecting, Shift toggling, starting a rubber band) is the model's
    // MousePress.
    page.MousePress(p, shift);
    // Selecting and dragging is one gesture.
    if (hit && !shift && page.IsSelected(hit)) {
      page.FramePress(hit, p, false);
      dragged_ = hit;
    }
  }
  update();
}

void PageView::mouseMoveEvent(QMouseEvent* ev) {
  const QPoint wp = ev->position().toPoint();
  const Point p{wp.x(), wp.y()};
  TDesign& page = Page();
  if (!page.isEditing) {
    if (runCapture_) {
      // Coordinates stay relative to the captured element even when the mouse leaves it during the
      // drag.
      ViewOf(*runCapture_).MouseMove(*runCapture_, Point{p.X - captureOrigin_.X, p.Y - captureOrigin_.Y}, ev->buttons());
    }
    return;
  }
  const bool ctrl = ev->modifiers() & Qt::ControlModifier;
  if (dragged_) {
    // The Control state goes along with every frame move.
    page.FrameMove(dragged_, p, ctrl);
    update();
    return;
  }
  if (ev->buttons() & Qt::LeftButton) {
    // A left drag without a frame is the model's rubber band or selection drag.
    page.MouseMove(p, true);
    update();
    return;
  }
  // No button held: only the cursor shape and the hint change.
  UpdateCursorAndHint(p, wp);
}

void PageView::mouseReleaseEvent(QMouseEvent* ev) {
  const Point p{ev->position().toPoint().x(), ev->position().toPoint().y()};
  TDesign& page = Page();
  if (!page.isEditing) {
    if (runCapture_) {
      TFP_Element* e = runCapture_;
      // The capture ends before the view's release runs, so no later move reaches the element.
      runCapture_ = nullptr;
      ViewOf(*e).MouseRelease(*e, Point{p.X - captureOrigin_.X, p.Y - captureOrigin_.Y}, ev->button());
      // Turning has ended, so the move this warp brings turns nothing.
      if (e->ReturnsCursorOnRelease()) QCursor::setPos(pressGlobal_);
    }
    return;
  }
  if (dragged_) {
    TFP_Element* e = dragged_;
    dragged_ = nullptr;
    // Only a frame release counts as a stored change, through AfterEdit.
    page.FrameRelease(e);
    AfterEdit();
    return;
  }
  // A rubber band or plain release repaints but emits no Changed.
  page.MouseRelease(p);
  update();
}

void PageView::mouseDoubleClickEvent(QMouseEvent* ev) {
  const Point p{ev->position().toPoint().x(), ev->position().toPoint().y()};
  TDesign& page = Page();
  if (!page.isEditing && ev->button() == Qt::LeftButton) {
    Point local;
    // An element view that uses the double-click ends it; otherwise the code below may still open
    // properties, in run mode as well, for RuntimeEditable elements.
    if (TFP_Element* target = RunTarget(p, local); target && ViewOf(*target).MouseDoubleClick(*target, local)) return;
  }
  const int32_t i = page.HitTest(p);
  if (i < 0) return;
  TFP_Element* e = page.Elements[i].get();
  // Nested pages never open properties here, nor elements editable neither by the user nor at run
  // time.
  if (e->IsPage() || !(e->userEdit || e->RuntimeEditable)) return;
  // No frame drag carries on past the properties dialog.
  dragged_ = nullptr;
  e->EditProperties();
  AfterEdit();
}

void PageView::leaveEvent(QEvent*) { hint_->hide(); }

void PageView::UpdateCursorAndHint(Point p, QPoint wp) {
  TDesign& page = Page();
  for (const TSizer& s : page.Selection) {
    // A usable handle under the mouse wins over any hint: resize cursor, hint hidden.
    const int k = HandleAt(s, p);
    if (k) {
      setCursor(CursorFor(k));
      hint_->hide();
      return;
    }
  }
  setCursor(Qt::ArrowCursor);
  const int32_t i = page.HitTest(p);
  if (i < 0 || !panel_.ShowHints) {
    hint_->hide();
    return;
  }
  const TFP_Element& e = *page.Elements[i];
  // Hint and name joined by a space; when both are empty the text is exactly " ", which counts as
  // no hint.
  const std::string text = e.Hint + " " + e.ElementName;
  if (!e.ShowHint || text == " ") {
    hint_->hide();
    return;
  }
  // Element texts are Windows-1252 and are converted for display.
  ShowHint(QString::fromStdString(Cp1252ToUtf8(text)), wp);
}

void PageView::ShowHint(const QString& text, QPoint at) {
  if (text.isEmpty()) {
    hint_->hide();
    return;
  }
  // The text is set, and the box resized, only when it differs from what is shown.
  if (text != hint_->Text()) {
    hint_->hide();
    hint_->SetText(text);
  }
  // Right edge kept 10 pixels inside the window, above the cursor.
  int x = at.x();
  // Width 400, box 120, cursor at x 320: 440 is past 390, so x becomes 270.
  if (x + hint_->width() > width() - 10) x = width() - 10 - hint_->width();
  int y = at.y() - hint_->height() - 5;
  // Clamped to 0, so near the top or left edge the box stays inside the view.
  hint_->move(std::max(0, x), std::max(0, y));
  hint_->show();
  // Raised above any sibling widgets on the view.
  hint_->raise();
}

void PageView::AfterEdit() {
  update();
  // The window passes Changed on as its own signal.
  emit Changed();
}

// ---- context menu --------------------------------------------------------------------

std::unique_ptr<QMenu> PageView::ContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  // The panel's tabs go to the model, which builds the sub-menu of pages from them.
  const std::vector<PanelMenuItem> items = Page().ContextMenu(panel_.Tabs);
  for (size_t i = 0; i < items.size(); ++i) {
    const PanelMenuItem& item = items[i];
    if (item.Separator) {
      menu->addSeparator();
      continue;
    }
    if (!item.Sub.empty()) {
      QMenu* sub = menu->addMenu(MenuText(item));
      sub->setEnabled(item.Enabled);
      for (size_t k = 0; k < item.Sub.size(); ++k) {
        if (item.Sub[k].Separator) {
          sub->addSeparator();
          continue;
        }
        QAction* a = sub->addAction(MenuText(item.Sub[k]));
        // Sub-menu entries carry 100 plus their index; top-level indices must stay below 100 for
        // contextMenuEvent to tell them apart.
        a->setData(static_cast<int>(100 + k));
      }
      continue;
    }
    QAction* a = menu->addAction(MenuText(item));
    a->setEnabled(item.Enabled);
    // Only a checked item is made checkable, so unchecked items show no check mark.
    a->setCheckable(item.Checked);
    a->setChecked(item.Checked);
    a->setData(static_cast<int>(i));
  }
  return menu;
}

void PageView::contextMenuEvent(QContextMenuEvent* ev) {
  TDesign& page = Page();
  // Run mode has no context menu.
  if (!page.isEditing) return;
  hint_->hide();
  const Point p{ev->pos().x(), ev->pos().y()};
  const int32_t i = page.HitTest(p);
  // A right-click on an unselected element selects it alone first, so the menu acts on that
  // element.
  if (i >= 0 && !page.IsSelected(page.Elements[i].get())) page.MousePress(p, false);
  update();
  std::unique_ptr<QMenu> menu = ContextMenu();
  QAction* chosen = menu->exec(ev->globalPos());
  if (!chosen) return;
  const int data = chosen->data().toInt();
  // Any sub-menu entry belongs to item 16: data 103 runs RunMenuItem(16, 3), which moves the
  // selection to tab 1.
  if (data >= 100)
    RunMenuItem(16, data - 100);
  else
    RunMenuItem(data);
}

void PageView::RunMenuItem(int index, int sub) {
  TDesign& page = Page();
  const size_t n = page.Selection.size();
  switch (index) {
    case 0:
      // Properties open only for a single selected element that is not a nested page; it is
      // deselected afterwards.
      if (n == 1 && !page.Selection[0].Element->IsPage()) {
        TFP_Element* e = page.Selection[0].Element;
        e->EditProperties();
        page.Deselect(e);
      }
      break;
    case 1:
      if (n == 1) {
        TFP_Element* e = page.Selection[0].Element;
        // Flips the single selected element's transparency flag.
        e->SetBisteTransparent(!e->GetBisteTransparent());
      }
      break;
    case 3: page.ToFront(); break;
    case 4: page.ToBack(); break;
    case 12: page.DeleteSelection(); break;
    case 13: page.DuplicateSelection(); break;
    case 15:
      // Only the main page adds tabs.
      if (page.IsMainPage) {
        panel_.AddTab();
        emit TabsChanged();
      }
      break;
    case 16: {
      if (!page.IsMainPage || n == 0 || sub < 0) break;
      // Entry 0 adds a page, 1 is the separator, then one per tab.
      if (sub == 0) {
        // The new tab's index is the current count: with 3 tabs the selection goes to index 3,
        // named DefaultPageName(4) since names count from 1.
        const int32_t target = static_cast<int32_t>(panel_.Tabs.size());
        page.MoveSelectionToPage(target);
        panel_.Tabs.push_back(TFrontplatte::DefaultPageName(target + 1));
        panel_.SetActiveTab(target);
      } else if (sub >= 2 && sub - 2 < static_cast<int>(panel_.Tabs.size())) {
        page.MoveSelectionToPage(sub - 2);
        panel_.SetActiveTab(sub - 2);
      }
      // Emitted whenever the main page had a selection, even if the entry matched no tab.
      emit TabsChanged();
      break;
    }
    default:
      // Indices without a case and outside 6 to 10 add nothing, yet still reach AfterEdit.
      if (const char* cls = AddedClass(index)) page.AddElement(cls);
      break;
  }
  // Every index, including ones that did nothing, repaints and emits Changed.
  AfterEdit();
}

}  // namespace telvarin
