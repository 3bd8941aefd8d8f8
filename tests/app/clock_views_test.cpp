// The stopwatch's and the table's context menus on an offscreen panel in
// run mode: the stopwatch's items reach its component's callbacks, the
// table's "Exportieren" writes the export file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMouseEvent>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/frontpanel/fp_page_view.h"
#include "app/frontpanel/fp_window.h"
#include "frontpanel/elements_misc.h"
#include "tests/support/language_guard.h"
#include "tests/support/modal_dialogs.h"
#include "tests/support/temp_folder.h"

namespace telvarin {
namespace {

constexpr int kAt = 20;

// Sends a right-button press and then a release straight to the widget, synchronously, so any menu
// they open already exists when this returns. The release carries Qt::NoButton because no button
// is still held after it.
void RightClick(QWidget* w, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::RightButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

class ClockViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<FrontPanelWindow>(panel);
    window->resize(500, 400);
    window->show();
    view = window->View();
  }
  void TearDown() override {
    // Closes any menu a test left open, and lets the close be processed, so the menu does not
    // outlive the view of this fixture.
    for (QMenu* m : view->findChildren<QMenu*>()) m->close();
    QApplication::processEvents();
  }
  template <typename E>
  E* Place(const char* className) {
    // The static_cast trusts that AddElement created the class named by className, so E and
    // className must match.
    auto* e = static_cast<E*>(panel.AddElement(className));
    // Both elements sit at (kAt, kAt), and the clicks below are offset from that point so that
    // they land inside the element.
    e->Left = e->Top = kAt;
    return e;
  }
  void Run() {
    // The panel is told the run started before the window switches to run mode. processEvents lets
    // the switch settle before the right click.
    panel.RunStarted();
    window->SetRunMode(true);
    QApplication::processEvents();
  }
  // The menu's items (a separator as "-") after a right click on the element.
  std::vector<QAction*> MenuAt(QPoint at, std::vector<std::string>* texts) {
    RightClick(view, at);
    std::vector<QAction*> actions;
    // The menu is found by its object name. If there is none, both vectors stay empty, and the
    // caller's ASSERT_EQ on the texts fails without indexing into items.
    QMenu* menu = view->findChild<QMenu*>("clockMenu");
    if (!menu) return actions;
    for (QAction* a : menu->actions()) {
      texts->push_back(a->isSeparator() ? "-" : a->text().toStdString());
      actions.push_back(a);
    }
    return actions;
  }

  // Declared before window, so the panel is built before the window that shows it and destroyed
  // after it.
  TFrontplatte panel;
  std::unique_ptr<FrontPanelWindow> window;
  PageView* view = nullptr;
};

TEST_F(ClockViewTest, StopwatchMenuCallsStartStopAndReset) {
  auto* e = Place<TStopUhr>("TStopUhr");
  std::string calls;
  e->OnStart = [&] { calls += "start "; };
  e->OnStop = [&] { calls += "stop "; };
  e->OnReset = [&] { calls += "reset "; };
  Run();
  std::vector<std::string> texts;
  std::vector<QAction*> items = MenuAt(QPoint(kAt + 10, kAt + 10), &texts);
  ASSERT_EQ(texts, (std::vector<std::string>{"Start", "Stop", "-", "Reset"}));
  // Indices 0, 1 and 3 skip the separator at index 2. Each trigger runs the matching callback set
  // above.
  items[0]->trigger();
  items[1]->trigger();
  items[3]->trigger();
  EXPECT_EQ(calls, "start stop reset ");
}

TEST_F(ClockViewTest, TableExportWritesTheTextFile) {
  LanguageGuard german(0);
  auto* t = Place<TTabelle>("TTabelle");
  t->Headings[0].Set("U");
  t->AppendRow({1.25});
  Run();
  std::vector<std::string> texts;
  // The click is 40 pixels below the element's top, still inside the table.
  std::vector<QAction*> items = MenuAt(QPoint(kAt + 10, kAt + 40), &texts);
  ASSERT_EQ(texts, (std::vector<std::string>{"Exportieren"}));
  TempFolder dir;
  const std::string file = dir.File("table.txt");
  // Armed before the trigger because the chooser runs modally inside it. The handler picks the
  // temporary file and accepts.
  OnNextModal([file](QDialog& d) {
    auto& chooser = dynamic_cast<QFileDialog&>(d);
    chooser.selectFile(QString::fromStdString(file));
    static_cast<QDialog&>(chooser).accept();
  });
  items[0]->trigger();
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), t->ExportText());
  // The heading "U" set above comes first, then the time column's German heading, joined by ';'
  // and ended by CRLF.
  EXPECT_EQ(s.str().substr(0, 8), "U;Zeit\r\n");
}

}  // namespace
}  // namespace telvarin
