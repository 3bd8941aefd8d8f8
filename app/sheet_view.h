// The circuit sheet on screen: a scroll area that maps pixels to sheet units
// with the editor's mapping, hands mouse events to the editor, paints the
// objects through the Qt canvas and draws the editor's overlays on top.
#pragma once

#include <QAbstractScrollArea>
#include <QCursor>
#include <QRegion>
#include <QTimer>

#include "core/editor.h"

namespace telvarin {

class TPlatine;

class SheetView : public QAbstractScrollArea, private EditorHost {
  Q_OBJECT
 public:
  explicit SheetView(QWidget* parent = nullptr);

  SheetEditor& Editor() { return editor_; }
  void SetSheet(TPlatine* sheet);
  TPlatine* Sheet() const { return editor_.Sheet(); }

  // Repaints the part of the view that shows this sheet area.
  void InvalidateUnits(const Rect& units);
  // The visible part of the sheet, in units.
  Rect VisibleUnits() const;
  // Paints the visible sheet into an image (for tests and screenshots).
  QImage Render();

 signals:
  void ModifiedByEdit();
  void SelectionChangedByEdit();
  void ModeChangedByEdit();
  void ContextMenuRequested(QPoint globalPos);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  // EditorHost
  Size ViewportSize() const override;
  void InvalidateSheet(const Rect& units) override { InvalidateUnits(units); }
  void InvalidateAll() override;
  void OverlayChanged() override;
  void SetCursorShape(CursorShape shape) override;
  void ConfineMouse(bool on) override;
  void ViewChanged() override;
  void ModeChanged() override { emit ModeChangedByEdit(); }
  void SelectionChanged() override { emit SelectionChangedByEdit(); }
  void Modified() override { emit ModifiedByEdit(); }
  void ContextMenu(Point pixel) override;

  void PaintSheet(QPainter& p, const QRect& dirty);
  void PaintOverlays(QPainter& p);
  QRegion OverlayRegion() const;
  MouseEvent ToEvent(QMouseEvent* e) const;
  void SyncScrollBars();

  SheetEditor editor_;
  QTimer edgeTimer_;
  QRegion lastOverlay_;
  bool syncing_ = false;
};

// The editor's cursors, our own pictures.
QCursor EditorCursor(CursorShape shape);

}  // namespace telvarin
