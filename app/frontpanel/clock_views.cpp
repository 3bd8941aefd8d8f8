// The run-mode views of the stopwatch and the table: their context menus.
// The stopwatch's "Start", "Stop" and "Reset" call the component through
// the element's callbacks; the table's "Exportieren" writes its text file.
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSaveFile>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/file_chooser.h"
#include "app/frontpanel/fp_page_view.h"
#include "app/frontpanel/instrument_views.h"
#include "core/language.h"
#include "frontpanel/elements_misc.h"

namespace telvarin {

namespace {

// Tr picks the German or English text, which is decoded as UTF-8.
QString Ui(const char* german, const char* english) { return QString::fromUtf8(Tr(german, english)); }

// One item of a context menu; no action: a separator.
struct ClockMenuItem {
  QString Text;
  std::function<void()> Action;
};

// The menu belongs to the page widget and deletes itself when closed. popup does not block, so
// this returns at once.
void OpenClockMenu(QWidget* on, QPoint at, const std::vector<ClockMenuItem>& items) {
  auto* menu = new QMenu(on);
  menu->setObjectName(QStringLiteral("clockMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const QPointer<QWidget> page(on);
  for (const ClockMenuItem& item : items) {
    if (!item.Action) {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(item.Text);
    // The element lives as long as its page.
    QObject::connect(a, &QAction::triggered, menu, [page, action = item.Action] {
      if (page) action();
    });
  }
  menu->popup(on->mapToGlobal(at));
}

class StopwatchView : public ElementView {
 public:
  bool MousePressOn(TFP_Element& el, Point, Qt::MouseButton b, QWidget* on, QPoint at) override {
    if (b != Qt::RightButton || !on) return false;
    auto& e = static_cast<TStopUhr&>(el);
    // Turns a pointer to one of the element's std::function members into a menu action. An empty
    // callback does nothing.
    auto call = [&e](std::function<void()> TStopUhr::*which) {
      return [&e, which] {
        if (e.*which) (e.*which)();
      };
    };
    OpenClockMenu(on, at,
                  {{QStringLiteral("Start"), call(&TStopUhr::OnStart)},
                   {QStringLiteral("Stop"), call(&TStopUhr::OnStop)},
                   {{}, {}},
                   {QStringLiteral("Reset"), call(&TStopUhr::OnReset)}});
    // The press is not captured, because the menu now has the mouse.
    return false;
  }
};

void ExportTable(QWidget* parent, const TTabelle& e) {
  const FileChoice choice{Ui("Exportieren", "Export"), Ui("Textdateien|*.TXT", "Text files|*.TXT"),
                          QStringLiteral("TXT"), {}, true};
  const QString path = ChooseFile(parent, choice);
  if (path.isEmpty()) return;
  // QSaveFile replaces the target only on commit, so a failed write leaves any existing file as it
  // was. A failure in open, write or commit gives the same single warning.
  QSaveFile file(path);
  const std::string text = e.ExportText();
  if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
      !file.commit())
    QMessageBox::warning(parent, choice.Title,
                         Ui("Die Datei kann nicht geschrieben werden:\n", "The file cannot be written:\n") + path);
}

class TableView : public ElementView {
 public:
  bool MousePressOn(TFP_Element& el, Point, Qt::MouseButton b, QWidget* on, QPoint at) override {
    if (b != Qt::RightButton || !on) return false;
    auto& e = static_cast<TTabelle&>(el);
    const QPointer<QWidget> page(on);
    // The page is checked again because the menu outlives this call.
    OpenClockMenu(on, at, {{Ui("Exportieren", "Export"), [page, &e] {
                              if (page) ExportTable(page, e);
                            }}});
    return false;
  }
};

}  // namespace

void RegisterClockViews() {
  RegisterElementView("TStopUhr", std::make_shared<StopwatchView>());
  RegisterElementView("TTabelle", std::make_shared<TableView>());
}

}  // namespace telvarin
