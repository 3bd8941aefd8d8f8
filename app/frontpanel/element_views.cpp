// The run-mode views of the operating and display elements: they paint the
// model through the canvas and hand mouse, wheel and keys to the model. The
// selection list opens its drop-down list below itself.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

#include "app/frontpanel/fp_page_view.h"
#include "app/frontpanel/instrument_views.h"
#include "core/encoding.h"
#include "frontpanel/elements_operating.h"

// The element pictures live in the static library's resources, which the
// linker keeps only when something refers to them.
static void InitElementPictures() { Q_INIT_RESOURCE(elements); }

namespace telvarin {

namespace {

PanelKey KeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Space: return PanelKey::Space;
    case Qt::Key_PageUp: return PanelKey::PageUp;
    case Qt::Key_PageDown: return PanelKey::PageDown;
    case Qt::Key_End: return PanelKey::End;
    case Qt::Key_Home: return PanelKey::Home;
    case Qt::Key_Return:
    case Qt::Key_Enter: return PanelKey::Enter;
    case Qt::Key_Backspace: return PanelKey::Backspace;
    case Qt::Key_Escape: return PanelKey::Escape;
    default: return PanelKey::Other;
  }
}

class ModelElementView : public ElementView {
 public:
  bool MousePress(TFP_Element& e, Point local, Qt::MouseButton b) override {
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
  bool Wheel(TFP_Element& e, int steps) override { return e.TurnWheel(steps); }
  bool Key(TFP_Element& e, int qtKey, const QString& text, bool press) override {
    const PanelKey k = KeyOf(qtKey);
    if (!press) return e.ReleaseKey(k);
    char ch = 0;
    if (k == PanelKey::Other && text.size() == 1) {
      const std::string cp = Utf8ToCp1252(text.toStdString());
      if (cp.size() == 1) ch = cp[0];
    }
    if (k == PanelKey::Space) ch = ' ';
    return e.PressKey(k, ch);
  }
};

// A click opens the list with all entries at once, the chosen one ticked;
// choosing an entry selects it. The list does not block the run.
class SelectionListView : public ModelElementView {
 public:
  bool MousePressOn(TFP_Element& e, Point local, Qt::MouseButton b, QWidget* on, QPoint at) override {
    auto& list = static_cast<TAuswahlliste&>(e);
    if (b != Qt::LeftButton || !on || list.Entries.empty()) return false;
    auto* menu = new QMenu(on);
    menu->setObjectName(QStringLiteral("selectionList"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setMinimumWidth(list.Width);
    auto* group = new QActionGroup(menu);
    const QPointer<QWidget> page(on);
    for (size_t i = 0; i < list.Entries.size(); ++i) {
      QAction* a = menu->addAction(QString::fromStdString(Cp1252ToUtf8(list.Entries[i])));
      a->setCheckable(true);
      a->setChecked(static_cast<int32_t>(i) == list.Selected);
      group->addAction(a);
      const int32_t index = static_cast<int32_t>(i);
      QObject::connect(a, &QAction::triggered, menu, [page, &list, index] {
        if (page) list.Select(index);  // the list lives as long as its page
      });
    }
    menu->popup(on->mapToGlobal(QPoint(at.x() - local.X, at.y() - local.Y + list.Height)));
    return false;  // no capture: the list has the mouse now
  }
};

}  // namespace

void RegisterStandardElementViews() {
  static bool done = false;
  if (done) return;
  done = true;
  InitElementPictures();
  auto view = std::make_shared<ModelElementView>();
  RegisterElementView("TAuswahlliste", std::make_shared<SelectionListView>());
  for (const char* name : {"TSchalter", "TPoti", "TSlider", "TNumEingabe", "THexInput", "TTastatur",
                           "TPLED", "TDuoLED", "TPLampe", "TLEDBAR", "TLeuchtbalken", "TNumDisplay", "THexDisplay",
                           "T7Segment", "TASCII_Display", "TMeter"})
    RegisterElementView(name, view);
  RegisterRecorderViews();
  RegisterScopeViews();
  RegisterClockViews();
}

}  // namespace telvarin
