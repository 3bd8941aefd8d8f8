// The memory editor window over a 64 KiB read-only memory: load a text
// file, switch views, go to an address, edit a cell (a refused entry first),
// save as text, fill, OK.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <cstdio>
#include <string>

#include "app/dialogs/dialog_host.h"
#include "app/memory_editor_window.h"
#include "components/memory.h"
#include "core/language.h"
#include "tests/support/dialog_view_fixture.h"
#include "tests/support/modal_dialogs.h"
#include "tests/support/temp_folder.h"

namespace telvarin {
namespace {

uint8_t Pattern(uint32_t address) { return static_cast<uint8_t>(address * 7 + (address >> 8)); }

// The memory text form: one line of two upper-case digits per byte.
std::string TextOf(const std::vector<uint8_t>& bytes) {
  std::string text;
  char line[8];
  for (uint8_t b : bytes) {
    std::snprintf(line, sizeof line, "%02X\r\n", b);
    text += line;
  }
  return text;
}

// Answers the next file chooser with the file, from inside the editor.
void ChooseNext(QDialog& editor, const std::string& file) {
  OnNextModal(
      [file](QDialog& d) {
        auto& chooser = dynamic_cast<QFileDialog&>(d);
        chooser.selectFile(QString::fromStdString(file));
        static_cast<QDialog&>(chooser).accept();  // the chooser's own check of the name runs
      },
      &editor);
}

// Answers the next message box with the button of the role; returns its text.
void AnswerBox(QDialog& outer, QMessageBox::StandardButton button, QString* text) {
  OnNextModal(
      [button, text](QDialog& d) {
        auto& box = dynamic_cast<QMessageBox&>(d);
        if (text) *text = box.text();
        box.button(button)->click();
      },
      &outer);
}

class MemoryEditorWindowTest : public DialogViewTest {
 protected:
  TempFolder dir_;
};

TEST_F(MemoryEditorWindowTest, SixtyFourKilobytes) {
  std::vector<uint8_t> rom(65536);
  for (uint32_t a = 0; a < rom.size(); ++a) rom[a] = Pattern(a);
  dir_.Write("rom.txt", TextOf(rom));

  TBTROM memory;
  memory.SetAddressBits(16);
  bool done = false;
  OnNextModal([&](QDialog& dialog) {
    auto& window = dynamic_cast<MemoryEditorWindow&>(dialog);
    QTableView* grid = window.Table();
    QAbstractItemModel* cells = grid->model();
    EXPECT_EQ(window.windowTitle(), "Speicher RAM/ROM");
    EXPECT_EQ(window.findChild<QComboBox*>("size")->currentText(), "64k");

    // Load: the chooser, then the report.
    QString report;
    ChooseNext(window, dir_.File("rom.txt"));
    AnswerBox(window, QMessageBox::Ok, &report);
    QTest::mouseClick(window.findChild<QPushButton*>("load"), Qt::LeftButton);
    EXPECT_EQ(report, "Es wurden 65536 Bytes eingelesen.");
    EXPECT_EQ(window.Editor().Content, rom);
    ASSERT_EQ(cells->rowCount(), 8192);
    EXPECT_EQ(cells->headerData(8191, Qt::Vertical).toString(), "$FFF8");
    EXPECT_EQ(cells->index(8191, 7).data().toString(), QString::asprintf("%02X", Pattern(0xFFFF)));

    // Binary view, go to $ABCD: that byte's row is the first one shown.
    window.findChild<QRadioButton*>("view1")->click();
    ASSERT_EQ(cells->rowCount(), 65536);
    EXPECT_EQ(cells->headerData(0, Qt::Horizontal).toString(), "bit 0");
    EXPECT_TRUE(window.findChild<QLabel*>("note")->isVisible());
    auto* go = window.findChild<QLineEdit*>("goto");
    go->setText("$abcd");
    QTest::keyClick(go, Qt::Key_Return);
    EXPECT_EQ(window.TopVisibleAddress(), 0xABCDu);
    EXPECT_EQ(grid->currentIndex().row(), 0xABCD);
    EXPECT_EQ(cells->index(0xABCD, 3).data().toString(), (Pattern(0xABCD) >> 3) & 1 ? "1" : "0");

    // Decimal view keeps the first visible address (its row of eight).
    window.findChild<QRadioButton*>("view2")->click();
    EXPECT_EQ(window.TopVisibleAddress(), 0xABC8u);
    EXPECT_EQ(cells->headerData(0xABC8 / 8, Qt::Vertical).toString(), "43976");
    EXPECT_FALSE(window.findChild<QLabel*>("note")->isVisible());

    // Hex view: "1G" in a cell is refused and the cell opens again with
    // it; "7" is taken as 07.
    window.findChild<QRadioButton*>("view0")->click();
    const QModelIndex cell = cells->index(2, 0);  // address $0010
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    editor->setText("1G");
    QString warning;
    AnswerBox(window, QMessageBox::Ok, &warning);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(warning, QString::fromUtf8("Kein gültiger HEX-Wert"));
    QTRY_VERIFY(grid->indexWidget(cell) != nullptr);
    editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "1G");
    EXPECT_EQ(window.Editor().Content[0x10], Pattern(0x10));
    editor->setText("7");
    QTest::keyClick(editor, Qt::Key_Return);  // the item view commits after the key
    QTRY_COMPARE(cells->index(2, 0).data().toString(), QStringLiteral("07"));
    rom[0x10] = 0x07;

    // Save as text: the file holds every byte, one line each.
    ChooseNext(window, dir_.File("saved.txt"));
    QTest::mouseClick(window.findChild<QPushButton*>("save"), Qt::LeftButton);
    EXPECT_EQ(dir_.Read("saved.txt"), TextOf(rom));

    // Fill asks first: Cancel keeps the content, OK fills it.
    window.findChild<QSpinBox*>("fillByte")->setValue(0x5A);
    AnswerBox(window, QMessageBox::Cancel, nullptr);
    QTest::mouseClick(window.findChild<QPushButton*>("fill"), Qt::LeftButton);
    EXPECT_EQ(window.Editor().Content, rom);
    QString question;
    AnswerBox(window, QMessageBox::Ok, &question);
    QTest::mouseClick(window.findChild<QPushButton*>("fill"), Qt::LeftButton);
    EXPECT_TRUE(question.startsWith(QString::fromUtf8("Soll der gesamte Inhalt gefüllt werden?\n")));
    EXPECT_EQ(cells->index(8191, 7).data().toString(), "5A");
    window.findChild<QPushButton*>("ok")->click();
    done = true;
  });
  memory.EditProperties();
  ASSERT_TRUE(done);
  EXPECT_EQ(memory.Content, std::vector<uint8_t>(65536, 0x5A));
  EXPECT_EQ(memory.View, MemoryView::Hex);
  EXPECT_EQ(memory.FillByte, 0x5A);
}

// A cell still open when OK is pressed is checked first: a refused entry
// keeps the window open.
TEST_F(MemoryEditorWindowTest, OkChecksTheOpenCell) {
  TBTRAM memory;
  int oks = 0;
  OnNextModal([&](QDialog& dialog) {
    auto& window = dynamic_cast<MemoryEditorWindow&>(dialog);
    QTableView* grid = window.Table();
    const QModelIndex cell = grid->model()->index(0, 1);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    qobject_cast<QLineEdit*>(grid->indexWidget(cell))->setText("zz");
    AnswerBox(window, QMessageBox::Ok, nullptr);
    window.findChild<QPushButton*>("ok")->click();
    ++oks;
    EXPECT_TRUE(window.isVisible());
    QTRY_VERIFY(grid->indexWidget(cell) != nullptr);
    qobject_cast<QLineEdit*>(grid->indexWidget(cell))->setText("c3");
    window.findChild<QPushButton*>("ok")->click();
    ++oks;
  });
  memory.EditProperties();
  EXPECT_EQ(oks, 2);
  EXPECT_EQ(memory.Content[1], 0xC3);
}

}  // namespace
}  // namespace telvarin
