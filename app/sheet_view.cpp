/*
 * Qt widget side of the sheet editor. The scroll area turns Qt mouse, key, wheel and resize events
 * into calls on the SheetEditor it owns, and answers the editor's host callbacks by repainting,
 * moving scroll bars, setting cursors and emitting signals. The editor's SheetMapping holds scroll
 * offset and scale: SyncScrollBars copies it into the bars, and scrollContentsBy copies user
 * scrolling back, with syncing_ keeping the two from feeding each other. Painting has two layers,
 * sheet then overlays, and lastOverlay_ remembers the overlay area last drawn so a change repaints
 * both old and new places.
 */
#include "app/sheet_view.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSvgRenderer>
#include <algorithm>

#include "app/qt_canvas.h"
#include "core/schaltung.h"

namespace telvarin {

namespace {

// The sheet's drawing palette and the running background.
const QColor kSheetBackground(255, 255, 246);
const QColor kGridColour(230, 230, 230);
// Used instead of the sheet colour while the root's RunLook is set; the grid is then left out too.
const QColor kRunBackground(234, 236, 239);
// The overlays look as the exclusive-or of their pens with the background
// would: nearly black lines.
const QColor kOverlayColour(25, 25, 16);

// Treats Rect as right- and bottom-exclusive while QRect corners are inclusive, hence the minus
// one: {10,20,30,40} becomes (10,20)-(29,39), 20 pixels wide; normalized() puts inverted edges
// back in order.
QRect ToQRect(const Rect& r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)).normalized(); }

}  // namespace

// Each custom cursor is rendered from an SVG resource into a 64x64 pixmap at device ratio 2, so it
// covers 32 logical pixels and the hotspot is given in logical pixels; Hidden is the blank cursor,
// and Arrow falls through to the standard arrow.
QCursor EditorCursor(CursorShape shape) {
  auto fromSvg = [](const char* name, int hx, int hy) {
    QSvgRenderer svg(QString(":/cursors/%1.svg").arg(name));
    QPixmap pm(64, 64);
    pm.setDevicePixelRatio(2.0);  // sharp on high-density screens, 32 logical pixels
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    svg.render(&p, QRectF(0, 0, 32, 32));
    return QCursor(pm, hx, hy);
  };
  switch (shape) {
    case CursorShape::Connect: return fromSvg("anschluss", 16, 16);
    case CursorShape::Invert: return fromSvg("invert", 16, 16);
    case CursorShape::Text: return fromSvg("text", 4, 4);
    case CursorShape::Zoom: return fromSvg("lupe", 12, 12);
    case CursorShape::Hidden: return QCursor(Qt::BlankCursor);
    case CursorShape::Arrow: break;
  }
  return QCursor(Qt::ArrowCursor);
}

// Mouse tracking lets the editor see moves with no button held; the opaque-paint attribute fits
// because PaintSheet fills every dirty rectangle itself. The 20 ms timer drives EdgeTimer from
// construction onwards, drag or not.
SheetView::SheetView(QWidget* parent) : QAbstractScrollArea(parent), editor_(this) {
  viewport()->setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  setFocusPolicy(Qt::StrongFocus);
  edgeTimer_.setInterval(20);
  connect(&edgeTimer_, &QTimer::timeout, this, [this] { editor_.EdgeTimer(); });
  edgeTimer_.start();
}

// Scroll bars are refitted after the editor takes the sheet, so their ranges follow the mapping as
// it then stands.
void SheetView::SetSheet(TPlatine* sheet) {
  editor_.SetSheet(sheet);
  SyncScrollBars();
}

Size SheetView::ViewportSize() const { return Size{viewport()->width(), viewport()->height()}; }

// The pixel rectangle is grown by 2 on each side so strokes reaching just past the sheet bounds
// are repainted too.
void SheetView::InvalidateUnits(const Rect& units) {
  Rect px = editor_.Mapping().ToPixel(units);
  px.Inflate(2);
  viewport()->update(ToQRect(px));
}

void SheetView::InvalidateAll() { viewport()->update(); }

Rect SheetView::VisibleUnits() const {
  return editor_.Mapping().ToSheet(Rect{0, 0, viewport()->width(), viewport()->height()});
}

// Overlay area as it stands now, padded beyond what PaintOverlays draws: 3 pixels around the
// frame, 5 around the rubber band's box, and 5-pixel strips through the crosshair. The frame is
// already in pixels; band ends and crosshair are sheet points mapped here.
QRegion SheetView::OverlayRegion() const {
  QRegion r;
  if (auto f = editor_.SelectionFrame()) r += ToQRect(*f).adjusted(-3, -3, 3, 3);
  const SheetMapping& m = editor_.Mapping();
  if (auto band = editor_.RubberBand()) {
    const Point a = m.ToPixel(band->first), b = m.ToPixel(band->second);
    r += QRect(QPoint(std::min(a.X, b.X), std::min(a.Y, b.Y)), QPoint(std::max(a.X, b.X), std::max(a.Y, b.Y)))
             .adjusted(-5, -5, 5, 5);
  }
  if (auto c = editor_.Crosshair()) {
    const Point p = m.ToPixel(*c);
    r += QRect(0, p.Y - 2, viewport()->width(), 5);
    r += QRect(p.X - 2, 0, 5, viewport()->height());
  }
  return r;
}

// Repainting the union erases an overlay where it was after it moves or vanishes; the new region
// is kept for the next change.
void SheetView::OverlayChanged() {
  const QRegion now = OverlayRegion();
  viewport()->update(now + lastOverlay_);
  lastOverlay_ = now;
}

void SheetView::SetCursorShape(CursorShape shape) { viewport()->setCursor(EditorCursor(shape)); }

// While grabbed, the viewport receives all mouse events even with the pointer outside it.
void SheetView::ConfineMouse(bool on) {
  if (on)
    viewport()->grabMouse();
  else
    viewport()->releaseMouse();
}

// The viewport pixel becomes a screen position, as a popup menu needs.
void SheetView::ContextMenu(Point pixel) { emit ContextMenuRequested(viewport()->mapToGlobal(QPoint(pixel.X, pixel.Y))); }

void SheetView::ViewChanged() { SyncScrollBars(); }

// Range is the sheet's pixel extent less the viewport, never below zero: a 4000-pixel sheet in a
// 1000-wide viewport gives 0..3000. setRange may clamp and setValue changes the value, and either
// would call scrollContentsBy and write the bars back into the mapping mid-update; syncing_ makes
// that return early, and the final update does the repaint instead.
void SheetView::SyncScrollBars() {
  syncing_ = true;
  const SheetMapping& m = editor_.Mapping();
  const int total = m.SheetPixels();
  horizontalScrollBar()->setRange(0, std::max(0, total - viewport()->width()));
  verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  verticalScrollBar()->setPageStep(viewport()->height());
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setSingleStep(20);
  horizontalScrollBar()->setValue(m.Scroll.X);
  verticalScrollBar()->setValue(m.Scroll.Y);
  syncing_ = false;
  viewport()->update();
}

// The deltas are ignored; the absolute bar values become the scroll. The whole viewport is
// repainted, so old overlay places need no separate erasing.
void SheetView::scrollContentsBy(int, int) {
  if (syncing_) return;
  editor_.Mapping().Scroll = Point{horizontalScrollBar()->value(), verticalScrollBar()->value()};
  lastOverlay_ = QRegion();
  viewport()->update();
}

void SheetView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  SyncScrollBars();
}

// Ctrl with a vertical wheel zooms, inwards for a positive delta; a purely horizontal Ctrl wheel
// is swallowed without zooming.
void SheetView::wheelEvent(QWheelEvent* e) {
  if (e->modifiers() & Qt::ControlModifier) {
    // The point under the mouse stays put, as in every drawing program.
    const QPoint p = e->position().toPoint();
    if (e->angleDelta().y() != 0) editor_.ZoomAround(Point{p.x(), p.y()}, e->angleDelta().y() > 0);
    e->accept();
    return;
  }
  QAbstractScrollArea::wheelEvent(e);
}

// Middle and other buttons map to None, as do moves, where button() reports no button.
MouseEvent SheetView::ToEvent(QMouseEvent* e) const {
  MouseEvent m;
  const QPoint p = e->position().toPoint();
  m.Pixel = Point{p.x(), p.y()};
  m.Button = e->button() == Qt::LeftButton ? MouseButton::Left
             : e->button() == Qt::RightButton ? MouseButton::Right
                                              : MouseButton::None;
  m.Shift = e->modifiers() & Qt::ShiftModifier;
  m.Ctrl = e->modifiers() & Qt::ControlModifier;
  return m;
}

// Auto-repeats of a held Escape go to the base class, so the editor sees one Escape per press.
void SheetView::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && !e->isAutoRepeat()) {
    editor_.Escape();
    e->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(e);
}

// Taking focus on a click lets Escape reach this view afterwards.
void SheetView::mousePressEvent(QMouseEvent* e) {
  setFocus();
  editor_.MousePress(ToEvent(e));
}
void SheetView::mouseMoveEvent(QMouseEvent* e) { editor_.MouseMove(ToEvent(e)); }
void SheetView::mouseReleaseEvent(QMouseEvent* e) { editor_.MouseRelease(ToEvent(e)); }

// Qt sends the double-click in place of the second press, so the press is forwarded after it to
// keep the editor's press and release in pairs.
void SheetView::mouseDoubleClickEvent(QMouseEvent* e) {
  // The press that comes with a double-click is ignored by the editor.
  const MouseEvent m = ToEvent(e);
  editor_.DoubleClick(m);
  editor_.MousePress(m);
}

void SheetView::leaveEvent(QEvent* e) {
  editor_.MouseLeave();
  QAbstractScrollArea::leaveEvent(e);
}

// scale is pixels per sheet unit. A null sheet still gets its background filled, as the opaque
// viewport requires.
void SheetView::PaintSheet(QPainter& p, const QRect& dirty) {
  TPlatine* sheet = editor_.Sheet();
  const bool running = sheet && sheet->Root->RunLook;
  p.fillRect(dirty, running ? kRunBackground : kSheetBackground);
  if (!sheet) return;
  const SheetMapping& m = editor_.Mapping();
  const double scale = m.Scale() / 254.0;

  // The grid: from half the grid pitch, doubled at least once until its
  // lines stand at least 10 pixels apart.
  if (sheet->Root->ShowGrid && !running) {
    // For an even kGrid the first pass makes the step kGrid, then it doubles: at 0.02 pixels per
    // unit and kGrid 100 it goes 100 (2 px), 200, 400, 800 (16 px) and stops.
    int step = kGrid / 2;
    do step *= 2;
    while (step * scale < 10);
    // QRect's right and bottom are inclusive, hence the plus one for the exclusive Rect.
    const Rect u = m.ToSheet(Rect{dirty.left(), dirty.top(), dirty.right() + 1, dirty.bottom() + 1});
    p.setPen(QPen(kGridColour, 1));
    // The start rounds down to a multiple of step; clamping at 0 keeps lines off the negative
    // side, and the loops end at kSheetSize.
    const int x0 = std::max(0, (u.Left / step) * step);
    const int y0 = std::max(0, (u.Top / step) * step);
    for (int x = x0; x <= std::min(u.Right, kSheetSize); x += step) {
      const int px = m.ToPixel(Point{x, 0}).X;
      p.drawLine(px, dirty.top(), px, dirty.bottom());
    }
    for (int y = y0; y <= std::min(u.Bottom, kSheetSize); y += step) {
      const int py = m.ToPixel(Point{0, y}).Y;
      p.drawLine(dirty.left(), py, dirty.right(), py);
    }
  }

  // The objects, in drawing order, where they meet the repaint area.
  const Rect area = m.ToSheet(Rect{dirty.left() - 2, dirty.top() - 2, dirty.right() + 3, dirty.bottom() + 3});
  p.save();
  // Translating before scaling makes a sheet point x land at x*scale - Scroll.X, so Scroll is in
  // pixels.
  p.translate(-m.Scroll.X, -m.Scroll.Y);
  p.scale(scale, scale);
  QtCanvas canvas(p);
  for (const auto& o : sheet->Objects) {
    Rect b;
    o->GetBounds(b);
    if (b.Right < area.Left || b.Left > area.Right || b.Bottom < area.Top || b.Top > area.Bottom) continue;
    // Monochrome is set from PrintMode on each paint, so a print-mode change shows at the next
    // repaint.
    o->Monochrome = sheet->PrintMode;
    o->Paint(canvas);
  }
  p.restore();
}

// Antialiasing off keeps the 1-pixel lines sharp. The frame is drawn one pixel up and left of its
// rectangle; the band is at least 2 pixels wide, otherwise 5 sheet units scaled.
void SheetView::PaintOverlays(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing, false);
  const SheetMapping& m = editor_.Mapping();
  if (auto f = editor_.SelectionFrame()) {
    QPen pen(kOverlayColour, 1, Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(ToQRect(*f).adjusted(-1, -1, 0, 0));
  }
  if (auto band = editor_.RubberBand()) {
    const Point a = m.ToPixel(band->first), b = m.ToPixel(band->second);
    p.setPen(QPen(QColor(120, 120, 120), std::max(2.0, 5 * m.Scale() / 254.0), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a.X, a.Y, b.X, b.Y);
  }
  if (auto c = editor_.Crosshair()) {
    const Point pt = m.ToPixel(*c);
    p.setPen(QPen(kOverlayColour, 1));
    p.drawLine(0, pt.Y, viewport()->width(), pt.Y);
    p.drawLine(pt.X, 0, pt.X, viewport()->height());
  }
}

// Overlays are redrawn on every repaint above the freshly painted sheet.
void SheetView::paintEvent(QPaintEvent* e) {
  QPainter p(viewport());
  PaintSheet(p, e->rect());
  PaintOverlays(p);
}

// The image is sized in device pixels and given the same ratio, so the painter works in logical
// pixels over the full viewport.
QImage SheetView::Render() {
  QImage img(viewport()->size() * viewport()->devicePixelRatioF(), QImage::Format_ARGB32);
  img.setDevicePixelRatio(viewport()->devicePixelRatioF());
  QPainter p(&img);
  PaintSheet(p, QRect(QPoint(0, 0), viewport()->size()));
  PaintOverlays(p);
  return img;
}

}  // namespace telvarin
