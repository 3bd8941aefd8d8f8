// The run-mode views of the oscilloscope and the logic analyser. The
// windows paint themselves through the canvas; the views open the lists of
// their controls as menus below the control, show the print preview, and
// hand every other click (buttons, the trigger voltage dialog, the
// analyser's measuring line) to the model.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/frontpanel/fp_page_view.h"
#include "app/frontpanel/instrument_views.h"
#include "app/qt_canvas.h"
#include "frontpanel/scopes.h"

namespace telvarin {

namespace {

// A list as a menu below its control; `choose` takes the chosen index. The
// menu does not block the run.
void OpenList(QWidget* on, QPoint at, Point local, const Rect& control, const std::vector<std::string>& entries,
              int32_t chosen, std::function<void(int32_t)> choose) {
  auto* menu = new QMenu(on);
  menu->setObjectName(QStringLiteral("instrumentList"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setMinimumWidth(control.Right - control.Left);
  auto* group = new QActionGroup(menu);
  for (size_t i = 0; i < entries.size(); ++i) {
    QAction* a = menu->addAction(QString::fromStdString(entries[i]));
    a->setCheckable(true);
    a->setChecked(static_cast<int32_t>(i) == chosen);
    group->addAction(a);
    const int32_t index = static_cast<int32_t>(i);
    QObject::connect(a, &QAction::triggered, menu, [choose, index] { choose(index); });
  }
  const QPoint elementTopLeft(at.x() - local.X, at.y() - local.Y);
  menu->popup(on->mapToGlobal(elementTopLeft + QPoint(control.Left, control.Bottom)));
}

// The print preview of an instrument: its caption and its display, scaled
// to the page width.
void ShowPrintPreview(QWidget* parent, const std::string& caption, std::function<void(Canvas&, const Rect&)> paint) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Schreiber-Druckvorschau"));
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
    QPainter painter(target);
    const QRect page = painter.viewport();
    constexpr int kWidth = 1000, kHeight = 700;  // units of the print layout
    const double s = std::min(page.width() / double(kWidth), page.height() / double(kHeight + 40));
    painter.scale(s, s);
    QtCanvas canvas(painter);
    canvas.SetFont("Arial", 24, kFontBold, 0);
    canvas.SetTextColour(colours::kBlack);
    canvas.Text(Point{0, 0}, caption);
    paint(canvas, Rect{0, 40, kWidth, 40 + kHeight});
  });
  dialog.exec();
}

// A left press on a control of the scope or the analyser: "Drucken" shows
// the print preview, a list control opens its entries as a menu. Answers
// whether the press was taken here.
template <typename Element>
bool PressControl(Element& e, Point local, QWidget* on, QPoint at) {
  auto& w = e.Window();
  using Window = std::remove_reference_t<decltype(w)>;
  const typename Window::Control c = w.ControlAt(local, e.Width, e.Height);
  if (!on) return false;
  if (c == Window::Control::Print) {
    ShowPrintPreview(on, w.Caption, [&w](Canvas& canvas, const Rect& r) { w.PaintDisplay(canvas, r); });
    return true;
  }
  const std::vector<std::string> entries = w.ListOf(c);
  if (entries.empty()) return false;
  const QPointer<QWidget> page(on);
  // The element lives as long as its page; the window is asked again when
  // the entry is chosen.
  OpenList(on, at, local, w.ControlRect(c, e.Width, e.Height), entries, w.ListIndex(c), [page, &e, c](int32_t i) {
    if (page) e.Window().ChooseFromList(c, i);
  });
  return true;
}

class ScopeView : public ElementView {
 public:
  bool MousePressOn(TFP_Element& e, Point local, Qt::MouseButton b, QWidget* on, QPoint at) override {
    if (b != Qt::LeftButton || PressControl(static_cast<TFP_Scope&>(e), local, on, at)) return false;
    return e.PressMouse(local, true);
  }
};

class AnalyserView : public ElementView {
 public:
  bool MousePressOn(TFP_Element& e, Point local, Qt::MouseButton b, QWidget* on, QPoint at) override {
    if (b == Qt::LeftButton && PressControl(static_cast<TFP_Analyser&>(e), local, on, at)) return false;
    // Buttons, and the measuring line of the other buttons (captured).
    return e.PressMouse(local, b == Qt::LeftButton);
  }
  bool MouseMove(TFP_Element& e, Point local, Qt::MouseButtons) override {
    e.MoveMouse(local);
    return true;
  }
  bool MouseRelease(TFP_Element& e, Point local, Qt::MouseButton b) override {
    e.ReleaseMouse(local, b == Qt::LeftButton);
    return true;
  }
};

}  // namespace

void RegisterScopeViews() {
  RegisterElementView("TFP_Scope", std::make_shared<ScopeView>());
  RegisterElementView("TFP_Analyser", std::make_shared<AnalyserView>());
}

}  // namespace telvarin
