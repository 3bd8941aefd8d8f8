// The decorations on an offscreen screen: what label, frame, area, picture
// and scale look like, and the picture element's file chooser.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <functional>
#include <string>

#include "app/dialogs/dialog_host.h"
#include "app/frontpanel/fp_page_view.h"
#include "app/frontpanel/fp_window.h"
#include "app/picture_reader.h"
#include "core/picture_file.h"
#include "core/stream.h"
#include "frontpanel/decorations.h"
#include "frontpanel/fp_designer.h"
#include "tests/support/dialog_view_fixture.h"
#include "tests/support/modal_dialogs.h"
#include "tests/support/temp_folder.h"

namespace telvarin {
namespace {

// Every "panel colour" pixel check below compares against 200, 200, 200.
constexpr Colour kPanel = Rgb(200, 200, 200);

// Per channel, each colour may differ by at most tol; the default is 40.
bool Near(QColor a, QColor b, int tol = 40) {
  return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
         std::abs(a.blue() - b.blue()) <= tol;
}
// Dark only when all three channels are below 150.
bool Dark(QColor c) { return c.red() < 150 && c.green() < 150 && c.blue() < 150; }

class DecorationViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel.PanelColorValue = kPanel;
    window = std::make_unique<FrontPanelWindow>(panel);
    window->resize(500, 400);
    window->show();
    view = window->View();
    // Lets the shown window lay out and paint once before the first shot.
    QApplication::processEvents();
  }
  // Removes the reader that some tests install, so it does not carry over into the next test.
  void TearDown() override { SetPictureSizeReader(nullptr); }
  template <typename T>
  T* Place(const char* cls, int x, int y) {
    auto* e = static_cast<T*>(panel.AddElement(cls));
    e->Left = x;
    e->Top = y;
    view->update();
    return e;
  }
  // The picture is scaled to the widget's size so that pixel coordinates equal view coordinates.
  QImage Shot() { return view->Picture().scaled(view->size()); }

  TFrontplatte panel;
  std::unique_ptr<FrontPanelWindow> window;
  PageView* view = nullptr;
};

// A label lies on the panel's colour and hides what is beneath it, unless
// it is transparent.
TEST_F(DecorationViewTest, LabelFillsItsBackgroundAboveTheText) {
  auto* area = Place<TFlaeche>("TFlaeche", 20, 20);
  area->FillColour = Rgb(255, 255, 0);
  auto* label = Place<TBeschriftung>("TBeschriftung", 20, 20);
  // Inside the label, on its top rows, the panel grey shows rather than the area's yellow beneath
  // it.
  EXPECT_TRUE(Near(Shot().pixelColor(20 + 55, 20 + 2), QColor(200, 200, 200), 10));
  label->SetBisteTransparent(true);
  EXPECT_TRUE(Near(Shot().pixelColor(20 + 55, 20 + 2), QColor(255, 255, 0), 10)) << "transparent: the area shows";
}

TEST_F(DecorationViewTest, LoweredBoxIsDarkAtTheTopAndLightAtTheBottom) {
  Place<TRahmen>("TRahmen", 20, 20);  // 185 x 41
  const QImage img = Shot();
  // Row 0 and row 40 are the first and last rows of the 41-pixel-high frame.
  const QColor top = img.pixelColor(20 + 90, 20), bottom = img.pixelColor(20 + 90, 20 + 40);
  EXPECT_LT(top.lightness(), bottom.lightness());
  EXPECT_TRUE(Near(img.pixelColor(20 + 90, 20 + 20), QColor(200, 200, 200), 10)) << "inside: the panel colour";
}

TEST_F(DecorationViewTest, AreaShowsItsFillInsideItsOutline) {
  auto* area = Place<TFlaeche>("TFlaeche", 20, 20);
  area->FillColour = Rgb(0, 200, 0);
  area->PenWidth = 4;
  const QImage img = Shot();
  EXPECT_TRUE(Near(img.pixelColor(20 + 90, 20 + 20), QColor(0, 200, 0), 10));
  // Two pixels down lies within the 4-pixel outline.
  EXPECT_TRUE(Dark(img.pixelColor(20 + 90, 20 + 2))) << "the outline";
  area->Shape = TFlaeche::kCircle;  // 37 wide in the middle: the corners show the panel
  const QImage circle = Shot();
  EXPECT_TRUE(Near(circle.pixelColor(20 + 90, 20 + 20), QColor(0, 200, 0), 10));
  // At x = 5 the point lies outside the circle, so the panel shows.
  EXPECT_TRUE(Near(circle.pixelColor(20 + 5, 20 + 20), QColor(200, 200, 200), 10));
}

TEST_F(DecorationViewTest, PicturePlaceholderAndAPictureFile) {
  auto* logo = Place<TLogo>("TLogo", 20, 20);
  QImage img = Shot();
  // Without a picture the element draws a placeholder of crossing diagonals. Points off the
  // diagonals, at 530 and 531, stay white.
  EXPECT_TRUE(Dark(img.pixelColor(20 + 20, 20 + 20))) << "where the diagonals cross";
  EXPECT_TRUE(Near(img.pixelColor(20 + 30, 20 + 10), Qt::white, 10));
  EXPECT_TRUE(Near(img.pixelColor(20 + 20, 20 + 3), Qt::white, 10));

  InstallPictureSizeReader();
  TempFolder dir;
  QImage red(30, 12, QImage::Format_RGB32);
  red.fill(QColor(255, 0, 0));
  ASSERT_TRUE(red.save(QString::fromStdString(dir.File("red.bmp")), "BMP"));
  LoadedPicture loaded = LoadPictureFile(dir.File("red.bmp"));
  ASSERT_TRUE(loaded.Pic.Data) << loaded.Problem;
  logo->TakePicture(dir.File("red.bmp"), std::move(loaded));
  // Taking the picture gives the element the picture's 30 x 12 size.
  EXPECT_EQ(logo->Width, 30);
  EXPECT_EQ(logo->Height, 12);
  img = Shot();
  EXPECT_TRUE(Near(img.pixelColor(20 + 15, 20 + 6), QColor(255, 0, 0), 10));
  // Row 20 lies below the 12-pixel picture, so neither the picture nor the placeholder is drawn
  // there.
  EXPECT_TRUE(Near(img.pixelColor(20 + 15, 20 + 20), QColor(200, 200, 200), 10)) << "below it: no placeholder";
}

TEST_F(DecorationViewTest, ScaleShowsLongAndShortTicks) {
  Place<TSkale>("TSkale", 20, 20);  // 200 x 30, long ticks at 0, 49, 99, 149, 199
  const QImage img = Shot();
  // The pixel left of x is checked too, since a tick may fall on either of the two.
  auto darkNear = [&](int x, int y) { return Dark(img.pixelColor(20 + x, 20 + y)) || Dark(img.pixelColor(20 + x - 1, 20 + y)); };
  EXPECT_TRUE(darkNear(49, 5)) << "a long tick reaches the top";
  EXPECT_TRUE(darkNear(9, 25)) << "a short tick at the bottom";
  EXPECT_FALSE(darkNear(9, 5)) << "a short tick ends half-way";
  EXPECT_FALSE(darkNear(35, 25)) << "between ticks";
}

// Runs act on the next message box once it is shown, then closes it. The
// chooser before it ends its own event loop first, so this waits by time
// rather than by turns of the loop.
void AnswerMessageBox(std::function<void(QMessageBox&)> act, int triesLeft = 500) {
  // Each pass looks for a visible box once. Without one it schedules the next pass, up to 500
  // passes 10 ms apart (about five seconds), and then records a failure.
  QTimer::singleShot(10, [act, triesLeft] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        act(*box);
        // Accepting after act closes the box, so the code that opened it can go on.
        box->accept();
        return;
      }
    if (triesLeft > 0)
      AnswerMessageBox(act, triesLeft - 1);
    else
      ADD_FAILURE() << "no message box opened";
  });
}

// The properties action of a picture element opens the file chooser on
// bitmaps; a chosen picture is taken with its size, a refused file is
// reported and changes nothing.
class PictureChooser : public DialogViewTest {
 protected:
  void TearDown() override {
    SetPictureSizeReader(nullptr);
    DialogViewTest::TearDown();
  }
  TempFolder dir_;
};

TEST_F(PictureChooser, TakesAPictureAndRefusesAnythingElse) {
  InstallPictureSizeReader();
  QImage blue(24, 16, QImage::Format_RGB32);
  blue.fill(QColor(0, 0, 255));
  ASSERT_TRUE(blue.save(QString::fromStdString(dir_.File("blue.bmp")), "BMP"));
  {
    // The scope closes the stream, so the text is on disk before the chooser picks the file.
    std::ofstream(dir_.File("notes.bmp")) << "no picture";
  }
  TDesign page;
  auto& logo = static_cast<TLogo&>(*page.AddElement("TLogo"));

  QStringList filters;
  QString message;
  OnNextModal([&](QDialog& d) {
    auto& chooser = dynamic_cast<QFileDialog&>(d);
    filters = chooser.nameFilters();
    chooser.selectFile(QString::fromStdString(dir_.File("notes.bmp")));
    // Armed before the accept, because the refusal message opens modally after the chooser closes,
    // inside EditProperties.
    AnswerMessageBox([&](QMessageBox& box) { message = box.text(); });
    static_cast<QDialog&>(chooser).accept();
  });
  logo.EditProperties();
  ASSERT_FALSE(filters.isEmpty());
  EXPECT_EQ(filters.front(), "Bitmaps (*.BMP)");
  EXPECT_TRUE(message.contains("notes.bmp")) << message.toStdString();
  // The refused file leaves the placeholder in place with its width of 40.
  EXPECT_FALSE(logo.ShowsPicture());
  EXPECT_EQ(logo.Width, 40);

  OnNextModal([&](QDialog& d) {
    auto& chooser = dynamic_cast<QFileDialog&>(d);
    chooser.selectFile(QString::fromStdString(dir_.File("blue.bmp")));
    static_cast<QDialog&>(chooser).accept();
  });
  logo.EditProperties();
  EXPECT_TRUE(logo.ShowsPicture());
  EXPECT_EQ(logo.Path.Get(), dir_.File("blue.bmp"));
  // The accepted file gives the element the picture's 24 x 16 size.
  EXPECT_EQ(logo.Width, 24);
  EXPECT_EQ(logo.Height, 16);
}

// The generic form shows each decoration's dialog under its caption; OK
// keeps the values it was opened with.
class DecorationForms : public DialogViewTest {};

TEST_F(DecorationForms, EachDialogOpensAndOkKeepsTheValues) {
  TDesign page;
  struct Case {
    const char* Class;
    const char* Caption;
  } cases[] = {{"TBeschriftung", "Beschriftung"}, {"TRahmen", "Rahmen"}, {"TFlaeche", "Fläche"}, {"TSkale", "Skale"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Class);
    TFP_Element* e = page.AddElement(k.Class);
    TWriter before;
    // The bytes saved before the dialog are compared with those saved after OK.
    e->SaveData(before);
    QString title;
    OnNextModal([&](QDialog& d) {
      title = d.windowTitle();
      d.findChild<QPushButton*>("ok")->click();
    });
    e->EditProperties();
    EXPECT_EQ(title, QString::fromUtf8(k.Caption));
    TWriter after;
    e->SaveData(after);
    EXPECT_EQ(after.Bytes(), before.Bytes());
  }
}

}  // namespace
}  // namespace telvarin
