// The recorders on an offscreen panel in run mode: a curve in its
// channel's colour, the context menu's enable rules, the control bar, the
// rubber band, comments, the clipboard, saving, and a damaged file that
// ends in a message instead of a crash.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>

#include <fstream>
#include <map>

#include "app/dialogs/dialog_host.h"
#include "app/frontpanel/fp_page_view.h"
#include "app/frontpanel/fp_window.h"
#include "frontpanel/recorders.h"
#include "tests/support/language_guard.h"
#include "tests/support/modal_dialogs.h"
#include "tests/support/temp_folder.h"

namespace telvarin {
namespace {

// The recorder's top-left corner in page coordinates, used for both x and y. OnPage adds it to
// points local to the element.
constexpr int kAt = 20;  // where the recorder stands on the page

// `button` is the button that triggered the event, and `held` is the button state after it.
void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent ev(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &ev);
}

void Click(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
  Send(w, QEvent::MouseButtonPress, at, b, b);
  Send(w, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
}

// Allows up to 40 per channel, so antialiased pixels still match.
bool Near(QColor a, QColor b, int tol = 40) {
  return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
         std::abs(a.blue() - b.blue()) <= tol;
}

// A thin line may be spread over two pixel rows: one of the rows around y
// shows the colour clearly dominant.
bool LineIn(const QImage& img, QPoint at, QColor want) {
  // Only pure red and pure blue are recognised; any other `want` gives false. Example: pixel
  // (220,90,80) counts as red, because 220 > 180, 220-90 = 130 > 60 and 220-80 = 140 > 60.
  for (int dy = -1; dy <= 1; ++dy) {
    const QColor c = img.pixelColor(at.x(), at.y() + dy);
    const int r = c.red(), g = c.green(), b = c.blue();
    if (want == QColor(255, 0, 0) && r > 180 && r - g > 60 && r - b > 60) return true;
    if (want == QColor(0, 0, 255) && b > 180 && b - r > 60 && b - g > 60) return true;
  }
  return false;
}

// Closes the next message box (however many event loops it takes to come)
// and hands back its text.
void AnswerNextMessage(QString& text) {
  // The timer and the clock are on the heap so they outlive this function. The timer polls every
  // 10 ms for up to 10 s. `text` is captured by reference, so the caller's string must live until
  // the box appears or the time runs out.
  auto* timer = new QTimer;
  auto* deadline = new QElapsedTimer;
  deadline->start();
  QObject::connect(timer, &QTimer::timeout, [timer, deadline, &text] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        text = box->text();
        box->accept();
        timer->stop();
        timer->deleteLater();
        delete deadline;
        return;
      }
    if (deadline->elapsed() > 10000) {
      ADD_FAILURE() << "no message shown";
      timer->stop();
      timer->deleteLater();
      delete deadline;
    }
  });
  timer->start(10);
}

// Answers the next file chooser with the file.
void ChooseNext(const std::string& file) {
  // The file name is captured by value because the callback runs later. The reference dynamic_cast
  // throws std::bad_cast if the next modal dialog is not a file chooser.
  OnNextModal([file](QDialog& d) {
    auto& chooser = dynamic_cast<QFileDialog&>(d);
    chooser.selectFile(QString::fromStdString(file));
    static_cast<QDialog&>(chooser).accept();
  });
}

class RecorderViewTest : public ::testing::Test {
 protected:
  // The window is shown at 700×500 before the recorder is added at (kAt,kAt). processEvents then
  // lets the pending layout and paint run.
  void SetUp() override {
    window = std::make_unique<FrontPanelWindow>(panel);
    window->resize(700, 500);
    window->show();
    view = window->View();
    yt = static_cast<TFPGraf*>(panel.AddElement("TFPGraf"));
    yt->Left = yt->Top = kAt;
    yt->ElementName = "YT1";
    QApplication::processEvents();
  }
  void TearDown() override {
    // Closes any context menu that a failed check left open.
    for (QMenu* m : view->findChildren<QMenu*>()) m->close();
    QApplication::processEvents();
  }
  void Run() {
    // The panel is told that the run has started before the window switches to run mode.
    panel.RunStarted();
    window->SetRunMode(true);
    QApplication::processEvents();
  }
  QPoint OnPage(Point local) const { return QPoint(kAt + local.X, kAt + local.Y); }
  // Finds the bar button with this command and returns its centre in page coordinates. Example: a
  // button rect with Left 10 and Right 30 gives x 20, plus kAt gives 40. An unknown command gives
  // QPoint(0,0).
  QPoint Button(int command) const {
    const auto& buttons = TYT_Control::Buttons();
    const Rect bar = yt->BarRect();
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
      if (buttons[static_cast<size_t>(i)].Command == command) {
        const Rect r = TYT_Control::ButtonRect({bar.Left, bar.Top}, i);
        return OnPage({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
      }
    return {};
  }
  // The context menu's items by command number: enabled or not.
  std::map<int, bool> MenuAt(QPoint at) {
    // Returns an empty map if no menu named "recorderMenu" appears. Items are keyed by their
    // action data, so two items with the same command number would overwrite each other.
    Click(view, at, Qt::RightButton);
    std::map<int, bool> items;
    QMenu* menu = view->findChild<QMenu*>("recorderMenu");
    if (!menu) return items;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) items[a->data().toInt()] = a->isEnabled();
    menu->close();
    QApplication::processEvents();
    return items;
  }

  TFrontplatte panel;
  std::unique_ptr<FrontPanelWindow> window;
  PageView* view = nullptr;
  TFPGraf* yt = nullptr;
};

TEST_F(RecorderViewTest, CurvesInTheirChannelColours) {
  yt->Graf.SetWindow({0, 10, -10, 10});
  yt->Graf.TimeBase = 0.1;
  // Adds 101 samples per channel, t = 0 to 10 in steps of 0.1: channel 0 at 5 and channel 1 at -5.
  for (int k = 0; k <= 100; ++k) {
    yt->AppendSample(0, k * 0.1, 5);   // red
    yt->AppendSample(1, k * 0.1, -5);  // blue
  }
  Run();
  // The picture is scaled to the view's size so its pixel coordinates match the view's.
  const QImage img = view->Picture().scaled(view->size());
  const Rect grid = yt->Graf.GridRect();
  const int x = (grid.Left + grid.Right) / 2;
  const Point red = yt->Graf.ToPixel(5, 5), blue = yt->Graf.ToPixel(5, -5);
  EXPECT_TRUE(LineIn(img, OnPage({x + 7, red.Y}), QColor(255, 0, 0)));
  EXPECT_TRUE(LineIn(img, OnPage({x + 7, blue.Y}), QColor(0, 0, 255)));
  // A point 3 pixels below the midpoint between the two curves must be near white.
  EXPECT_TRUE(Near(img.pixelColor(OnPage({x, (red.Y + blue.Y) / 2 + 3})), QColor(255, 255, 255)))
      << "the grid between them";
}

TEST_F(RecorderViewTest, ContextMenuFollowsTheRecording) {
  LanguageGuard lang(0);
  Run();
  const QPoint on = OnPage({150, 80});
  std::map<int, bool> idle = MenuAt(on);
  // Idle: Start (1) is enabled, Stop (2) is disabled, and commands 5 to 10 are enabled. While
  // recording, 1 and 5 to 8 are disabled, and 2, 9 and 10 stay enabled.
  ASSERT_EQ(idle.size(), 8u);
  EXPECT_TRUE(idle[1]);
  EXPECT_FALSE(idle[2]);
  for (int cmd : {5, 6, 7, 8, 9, 10}) EXPECT_TRUE(idle[cmd]) << cmd;
  Click(view, Button(1));  // Start on the bar
  ASSERT_TRUE(yt->Recording);
  std::map<int, bool> busy = MenuAt(on);
  EXPECT_FALSE(busy[1]);
  EXPECT_TRUE(busy[2]);
  for (int cmd : {5, 6, 7, 8}) EXPECT_FALSE(busy[cmd]) << cmd;
  EXPECT_TRUE(busy[9]);
  EXPECT_TRUE(busy[10]);
  Click(view, Button(2));
  EXPECT_FALSE(yt->Recording);
}

TEST_F(RecorderViewTest, RubberBandAndCommentsWithTheMouse) {
  yt->Graf.SetWindow({0, 10, 0, 10});
  Run();
  const Rect grid = yt->Graf.GridRect();
  // Dragging across a 100×80-pixel box inside the grid must narrow the x range to lie strictly
  // inside 0..10.
  const Point a{grid.Left + 30, grid.Top + 20}, b{grid.Left + 130, grid.Top + 100};
  Send(view, QEvent::MouseButtonPress, OnPage(a), Qt::LeftButton, Qt::LeftButton);
  Send(view, QEvent::MouseMove, OnPage(b), Qt::NoButton, Qt::LeftButton);
  Send(view, QEvent::MouseButtonRelease, OnPage(b), Qt::LeftButton, Qt::NoButton);
  EXPECT_GT(yt->Graf.Window().XFrom, 0);
  EXPECT_LT(yt->Graf.Window().XTo, 10);

  // Sends the events of a real double-click at one point: press, release, double-click, release.
  // It must add exactly one comment.
  Send(view, QEvent::MouseButtonPress, OnPage(a), Qt::LeftButton, Qt::LeftButton);
  Send(view, QEvent::MouseButtonRelease, OnPage(a), Qt::LeftButton, Qt::NoButton);
  Send(view, QEvent::MouseButtonDblClick, OnPage(a), Qt::LeftButton, Qt::LeftButton);
  Send(view, QEvent::MouseButtonRelease, OnPage(a), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(yt->Graf.Comments.size(), 1u);
}

TEST_F(RecorderViewTest, ClipboardGetsTheChart) {
  Run();
  // The clipboard is cleared first, so the image can only come from button 10.
  QGuiApplication::clipboard()->clear();
  Click(view, Button(10));
  const QImage img = QGuiApplication::clipboard()->image();
  EXPECT_EQ(img.width(), yt->ChartRect().Right);
  EXPECT_EQ(img.height(), yt->ChartRect().Bottom);
}

TEST_F(RecorderViewTest, SaveWritesTheDataFile) {
  TempFolder dir;
  const std::string path = dir.File("kurve.GRF");
  yt->AppendSample(0, 0, 1);
  yt->AppendSample(0, 0.1, 2);
  Run();
  // The chooser answer must be armed before the click, because the click opens the chooser
  // modally. The saved bytes must equal DataFile().
  ChooseNext(path);
  Click(view, Button(7));
  std::ifstream in(path, std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(saved, yt->DataFile());
}

TEST_F(RecorderViewTest, DamagedFileEndsInAMessageAndAClearedRecorder) {
  TempFolder dir;
  const std::string path = dir.File("kaputt.GRF");
  // The file content cannot be read as a data file. After the failed load, channel 0 must be
  // empty, although it held two samples before.
  std::ofstream(path, std::ios::binary) << "6\r\nt\r\nmV\r\n 1.0E+0000\r\nkein Wert\r\n";
  yt->AppendSample(0, 0, 1);
  yt->AppendSample(0, 0.1, 2);
  Run();
  QString message;
  ChooseNext(path);
  AnswerNextMessage(message);
  Click(view, Button(8));
  EXPECT_FALSE(message.isEmpty());
  EXPECT_TRUE(yt->Channel(0).empty());
}

TEST_F(RecorderViewTest, PrintPreviewHasItsTitle) {
  Run();
  QString title;
  bool extras = false;
  OnNextModal([&](QDialog& d) {
    title = d.windowTitle();
    // Both the "captions" and "blackWhite" actions must exist in the preview.
    extras = d.findChild<QAction*>("captions") && d.findChild<QAction*>("blackWhite");
    d.reject();
  });
  Click(view, Button(6));
  EXPECT_EQ(title, "Schreiber-Druckvorschau");
  EXPECT_TRUE(extras);
}

// The recording time follows the time base while the user chooses it.
TEST_F(RecorderViewTest, SettingsDialogShowsTheRecordingTime) {
  LanguageGuard lang(0);
  // The settings dialog opens through the Qt dialog host. The host is reset to nullptr afterwards
  // so later code does not use a destroyed host.
  QtDialogHost host(window.get());
  SetDialogHost(&host);
  Run();
  QStringList titles;
  OnNextModal([&](QDialog& d) {
    auto lists = d.findChildren<QComboBox*>();
    ASSERT_EQ(lists.size(), 1);
    auto title = [&] {
      for (QGroupBox* g : d.findChildren<QGroupBox*>())
        if (g->title().startsWith("Aufzeichnungsdauer")) return g->title();
      return QString();
    };
    titles << title();
    // The group title is read before and after choosing index 0, so the test checks that it
    // updates while the dialog is still open. Accepting stores index 0 as TimeBaseIndex.
    lists[0]->setCurrentIndex(0);
    titles << title();
    d.accept();
  });
  Click(view, Button(9));
  SetDialogHost(nullptr);
  EXPECT_EQ(titles,
            (QStringList{"Aufzeichnungsdauer: 0 Tage, 2 Std., 0 Min.", "Aufzeichnungsdauer: 0 Tage, 0 Std., 1 Min."}));
  EXPECT_EQ(yt->TimeBaseIndex, 0);
}

TEST_F(RecorderViewTest, XyCurveRedAndMarkerYellow) {
  // The XY recorder stands at x 360, beside the YT recorder. It gets 17 points along y = 0, a
  // marker at (5,5), and a context menu of 4 items.
  auto* xy = static_cast<TFPXY*>(panel.AddElement("TFPXY"));
  xy->Left = 360;
  xy->Top = kAt;
  xy->ElementName = "XY1";
  Run();
  for (int i = -8; i <= 8; ++i) xy->AddPoint(i, 0);
  xy->SetMarker(5, 5);
  const QImage img = view->Picture().scaled(view->size());
  const Point curve = xy->Graf.ToPixel(-2.5, 0), marker = xy->Graf.ToPixel(5, 5);
  EXPECT_TRUE(LineIn(img, QPoint(360 + curve.X, kAt + curve.Y), QColor(255, 0, 0)));
  EXPECT_TRUE(Near(img.pixelColor(360 + marker.X, kAt + marker.Y), QColor(255, 255, 0)));
  const std::map<int, bool> menu = MenuAt(QPoint(360 + 150, kAt + 80));
  EXPECT_EQ(menu.size(), 4u);
}

}  // namespace
}  // namespace telvarin
