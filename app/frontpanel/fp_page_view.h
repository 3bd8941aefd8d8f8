// The view of one front panel page (the main page or a macro page that fills
// the window): it paints the page and its elements through the canvas in
// element units (one unit is one pixel at 100 %; Qt scales on high-DPI
// screens), draws selection frames, the rubber band, the tracked resize
// rectangle and the grid preview as an overlay after the page, and turns
// mouse events into calls on the page model. Every editing rule (hit test,
// moving, resizing, snapping) is the model's.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/geometry.h"
#include "frontpanel/frontpl.h"

class QMenu;
class QMouseEvent;

namespace telvarin {

class Canvas;

// How an element kind looks and takes the mouse in run mode. Kinds without a
// view of their own use the model's placeholder paint and ignore the mouse.
// Element views register by class name; `local` is in element units.
class ElementView {
 public:
  virtual ~ElementView() = default;
  virtual void Paint(TFP_Element& e, Canvas& canvas) { e.Paint(canvas); }
  // Run mode only. Answers whether the event was used.
  virtual bool MousePress(TFP_Element&, Point local, Qt::MouseButton) { return false; }
  // The press as the page view sees it: the widget and the point on it, for
  // views that open something of their own there (a drop-down list).
  virtual bool MousePressOn(TFP_Element& e, Point local, Qt::MouseButton b, QWidget*, QPoint) {
    return MousePress(e, local, b);
  }
  virtual bool MouseMove(TFP_Element&, Point local, Qt::MouseButtons) { return false; }
  virtual bool MouseRelease(TFP_Element&, Point local, Qt::MouseButton) { return false; }
  // Run mode: a double-click with the left button. Answers whether it was used.
  virtual bool MouseDoubleClick(TFP_Element&, Point local) { return false; }
  // Run mode, to the element with the focus, or to a display element
  // under the mouse that takes it. steps > 0: wheel up.
  virtual bool Wheel(TFP_Element&, int steps) { return false; }
  virtual bool Key(TFP_Element&, int qtKey, const QString& text, bool press) { return false; }
};
void RegisterElementView(const std::string& className, std::shared_ptr<ElementView> view);
ElementView& ViewOf(const TFP_Element& e);
// The views of the operating and display elements (once; later calls do
// nothing).
void RegisterStandardElementViews();

// The edit-mode hint label: yellow, grey border, black shadow at the bottom
// and right, Arial 12.
class HintBox : public QWidget {
 public:
  explicit HintBox(QWidget* parent);
  void SetText(const QString& text);
  QString Text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
};

class PageView : public QWidget {
  Q_OBJECT
 public:
  explicit PageView(TFrontplatte& panel, QWidget* parent = nullptr);

  TDesign& Page() const { return *panel_.ShownPage; }
  // The grid preview ("Show grid" held down).
  void SetGridPreview(bool on);
  bool GridPreview() const { return gridPreview_; }
  // The edit-mode context menu at page point p as it stands now; the items'
  // data are their indices (sub-menu entries: 100 + entry).
  std::unique_ptr<QMenu> ContextMenu();
  // Runs context menu item `index` (sub: index of the sub-menu entry).
  void RunMenuItem(int index, int sub = -1);
  HintBox* Hint() const { return hint_; }
  // Paints the page as it would show on the screen (no overlay) into an image.
  QImage Picture();

 signals:
  // Something that is stored changed (moved, resized, added, removed).
  void Changed();
  // The tabs or the shown tab changed.
  void TabsChanged();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void contextMenuEvent(QContextMenuEvent*) override;
  void leaveEvent(QEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void keyReleaseEvent(QKeyEvent*) override;
  void timerEvent(QTimerEvent*) override;
  // Tab and Shift+Tab move the focus between operating elements in run mode.
  bool focusNextPrevChild(bool next) override;

 private:
  void PaintPage(QPainter& painter, bool overlay, QRect dirty = QRect());
  void PaintOverlay(QPainter& painter);
  void UpdateCursorAndHint(Point p, QPoint widgetPos);
  void ShowHint(const QString& text, QPoint at);
  // The element under p that takes run-mode mouse input, with p made local.
  TFP_Element* RunTarget(Point p, Point& local) const;
  void AfterEdit();
  void SetFocusElement(TFP_Element* e);
  // Asks a repaint of the element's own area (its repaint request).
  void HookRepaints(TDesign& page, Point offset);

  TFrontplatte& panel_;
  HintBox* hint_;
  TFP_Element* dragged_ = nullptr;  // frame being moved or resized
  TFP_Element* runCapture_ = nullptr;
  Point captureOrigin_{};  // the captured element's top left in view coordinates
  QPoint pressGlobal_;     // where the run-mode press happened, on the screen
  TFP_Element* focus_ = nullptr;
  int tickTimer_ = 0;
  bool gridPreview_ = false;
};

}  // namespace telvarin
