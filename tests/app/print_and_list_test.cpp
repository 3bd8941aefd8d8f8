// The print dialog (preview page, panning, size, printing to a file) and the
// components list window (building, options, text files, printing).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>

#include <filesystem>

#include "app/components_list_window.h"
#include "app/print_dialog.h"
#include "core/bibo.h"
#include "core/language.h"
#include "core/schaltung.h"
#include "tests/support/language_guard.h"
#include "tests/support/modal_dialogs.h"
#include "tests/support/temp_folder.h"
#include "tools/circuit_gen.h"

namespace telvarin {
namespace {

// Builds a mouse event at a point local to the widget, with the matching global position, and
// delivers it at once. Move events report no triggering button, while press and release report the
// left one. `held` gives the buttons still down after the event.
void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// A file counts as a PDF only if it starts with "%PDF-" and has more than 100 bytes, so an empty
// or header-only file does not pass.
bool IsPdf(const std::string& bytes) {
  return bytes.size() > 100 && bytes.compare(0, 5, "%PDF-") == 0;
}

TEST(PrintDialog, PreviewPansByDraggingAndCloses) {
  LanguageGuard german(0);
  TPlatine circuit;
  TIOBauteil* gate = gen::Place(circuit, "TBTAnd", 200, 200);
  gate->SetSelected(true);
  TPrintDlg dialog;

  bool checked = false;
  // ShowPrintDialog runs the dialog modally, so every check runs in this callback. The callback
  // ends by clicking "close", and `checked` proves it ran.
  OnNextModal([&](QDialog& d) {
    ASSERT_EQ(&d, &dialog);
    EXPECT_TRUE(d.isMaximized());
    EXPECT_FALSE(gate->Selected) << "the dialog opens with nothing selected";
    // The preview title is checked only when the dialog's printer reports an empty name.
    if (dialog.Printer().printerName().isEmpty()) {
      EXPECT_EQ(d.windowTitle(), QStringLiteral("Druckvorschau"));
    }

    // The page keeps the paper's proportions and sits inside its panel.
    QWidget* page = dialog.Page();
    const QSizeF mm = dialog.Printer().pageLayout().fullRect(QPageLayout::Millimeter).size();
    // The page widget's width-to-height ratio must match the paper's, in millimetres, to within
    // 0.02.
    EXPECT_NEAR(double(page->width()) / page->height(), mm.width() / mm.height(), 0.02);
    const QRect inPanel = page->geometry();
    // The page's right edge stays at least 10 pixels inside its parent.
    EXPECT_LE(inPanel.right(), page->parentWidget()->width() - 10);
    EXPECT_EQ(page->cursor().shape(), Qt::SizeAllCursor);

    // White paper, a black outline, the silver folded corner.
    const QImage shot = page->grab().toImage();
    const int w = shot.width(), h = shot.height();
    // Probes: the middle of the bottom row is the outline, a point near the top right is white
    // paper, and a point near the bottom right is the silver corner.
    EXPECT_EQ(shot.pixelColor(w / 2, h - 1), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(w - 4, 4), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(w - 5, h - 9), QColor(192, 192, 192));

    // Dragging left and up moves the offset right and down by the movement
    // in units; the size slider changes the units per pixel.
    const double upp = dialog.PreviewUnitsPerPixel();
    // The preview's units per pixel must equal the mapping's value for this paper size and page
    // widget size.
    EXPECT_NEAR(upp, dialog.Mapping().UnitsPerPixel(mm.width(), mm.height(), page->width(), page->height()), 1e-9);
    // The press is at (100,100) and the moves end at (60,70), a total of -40 px in x and -30 px in
    // y. The pan is therefore expected at (+40·upp, +30·upp), within 2 units. The intermediate
    // move at (80,90) checks that steps add up.
    SendMouse(page, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
    SendMouse(page, QEvent::MouseMove, QPoint(80, 90), Qt::LeftButton);
    SendMouse(page, QEvent::MouseMove, QPoint(60, 70), Qt::LeftButton);
    SendMouse(page, QEvent::MouseButtonRelease, QPoint(60, 70), Qt::NoButton);
    const Point afterDrag = dialog.Mapping().Pan;
    EXPECT_NEAR(afterDrag.X, 40 * upp, 2);
    EXPECT_NEAR(afterDrag.Y, 30 * upp, 2);
    SendMouse(page, QEvent::MouseMove, QPoint(0, 0), Qt::NoButton);  // released: no panning
    EXPECT_EQ(dialog.Mapping().Pan, afterDrag);

    // Slider value 120 must give a scale near 1.41 and shrink the units per pixel below a
    // twentieth of the earlier value.
    dialog.SizeSlider()->setValue(120);
    EXPECT_NEAR(dialog.Mapping().Scale, 1.41, 0.01);
    EXPECT_LT(dialog.PreviewUnitsPerPixel(), upp / 20);

    d.findChild<QPushButton*>(QStringLiteral("close"))->click();
    checked = true;
  });
  ShowPrintDialog(dialog, circuit);
  EXPECT_TRUE(checked);
  // After the dialog closes, the circuit must be out of print mode, and the gate's monochrome flag
  // must be off.
  EXPECT_FALSE(circuit.PrintMode);
  EXPECT_FALSE(gate->Monochrome) << "print painting leaves the editor's colours alone";
}

// PrintTo writes to the given printer directly, without opening the dialog, so a PDF file printer
// can be used as the output.
TEST(PrintDialog, PrintsTheCircuitToAFile) {
  TempFolder dir;
  TPlatine circuit;
  gen::Place(circuit, "TBTAnd", 200, 200);
  TPrintDlg dialog;
  dialog.SetCircuit(&circuit);
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setOutputFileName(QString::fromStdString(dir.File("circuit.pdf")));
  dialog.PrintTo(pdf);
  EXPECT_TRUE(IsPdf(dir.Read("circuit.pdf")));
}

class ComponentsListWindow : public ::testing::Test {
 protected:
  ComponentsListWindow() {
    // The library file with the two gate types is written into the folder that LibraryFolder
    // points to. The list takes its group names from this file, including the "Gatter" headline.
    const std::vector<uint8_t> bytes = LibraryFileBytes({"TBTAnd", "TBTOr"});
    dir_.Write("gatter.bib", std::string(bytes.begin(), bytes.end()));
    list_.Options.LibraryFolder = dir_.Path();
    // The list gets the circuit through this callback, and reads it when it builds.
    list_.Circuit = [this]() -> const TPlatine* { return &circuit_; };
    // Three ANDs placed at different heights collapse into the single line "3x AND".
    for (int k = 0; k < 3; ++k) gen::Place(circuit_, "TBTAnd", 300, 300 + 200 * k);
  }
  QString Text() const { return list_.Text()->toPlainText(); }

  TempFolder dir_;
  LanguageGuard german_{0};  // texts checked in German
  TPlatine circuit_;
  TSList list_;
};

TEST_F(ComponentsListWindow, BuildsWithTheCaptionAndRebuildsOnEitherOption) {
  EXPECT_EQ(list_.windowTitle(), QStringLiteral("Stückliste"));
  EXPECT_FALSE(list_.DetailedMacros()->isChecked());
  EXPECT_FALSE(list_.GroupHeadlines()->isChecked());
  list_.Build();
  EXPECT_EQ(Text(), QStringLiteral("Stückliste\n\n3x AND, 2 Eingänge\n"));
  EXPECT_EQ(list_.Text()->textCursor().position(), 0);

  // Overwriting the text shows that toggling an option rebuilds the list rather than keeping
  // edits. The group headline adds a blank line and "--- Gatter ---".
  list_.Text()->setPlainText(QStringLiteral("edited"));
  list_.GroupHeadlines()->click();
  EXPECT_EQ(Text(), QStringLiteral("Stückliste\n\n\n--- Gatter ---\n3x AND, 2 Eingänge\n"));
  list_.GroupHeadlines()->click();
  EXPECT_EQ(Text(), QStringLiteral("Stückliste\n\n3x AND, 2 Eingänge\n"));
}

TEST_F(ComponentsListWindow, TextFilesAreWindows1252WithCrLf) {
  list_.Build();
  ASSERT_TRUE(list_.SaveFile(QString::fromStdString(dir_.File("list.txt"))));
  // Saving writes CRLF line ends and stores each umlaut as a single byte.
  EXPECT_EQ(dir_.Read("list.txt"), "St\xFC" "ckliste\r\n\r\n3x AND, 2 Eing\xE4nge\r\n");

  dir_.Write("other.txt", "Gr\xFC\xDF" "e\r\n\tTab\r\n");
  ASSERT_TRUE(list_.LoadFile(QString::fromStdString(dir_.File("other.txt"))));
  // Loading turns CRLF into "\n" and keeps the tab.
  EXPECT_EQ(Text(), QStringLiteral("Grüße\n\tTab\n"));

  QString error;
  // A failed load or save returns false and fills `error`, and the text from the last good load
  // stays unchanged.
  EXPECT_FALSE(list_.LoadFile(QString::fromStdString(dir_.File("missing.txt")), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(list_.SaveFile(QString::fromStdString(dir_.File("no/such/folder/list.txt")), &error));
  EXPECT_EQ(Text(), QStringLiteral("Grüße\n\tTab\n"));
}

TEST_F(ComponentsListWindow, PrintsOverAsManyPagesAsItTakes) {
  QString many;
  for (int k = 0; k < 200; ++k) many += QStringLiteral("%1x line\n").arg(k);
  list_.Text()->setPlainText(many);
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setOutputFileName(QString::fromStdString(dir_.File("list.pdf")));
  list_.PrintTo(pdf);
  const std::string bytes = dir_.Read("list.pdf");
  ASSERT_TRUE(IsPdf(bytes));
  // A PDF page-count entry must exist and must not be 1.
  EXPECT_NE(bytes.find("/Count "), std::string::npos);
  EXPECT_EQ(bytes.find("/Count 1\n"), std::string::npos) << "200 lines do not fit one page";
}

}  // namespace
}  // namespace telvarin
