// Lists in the generic form view, as a user works them: the list shows the
// model's lines, choosing a row reaches the model, editors and buttons
// change the list, and buttons follow the model's enabling rules.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <fstream>
#include <string>

#include "core/folders.h"
#include "frontpanel/elements_misc.h"
#include "tests/support/dialog_view_fixture.h"
#include "tests/support/modal_dialogs.h"
#include "tests/support/temp_folder.h"

namespace telvarin {
namespace {

using FormList = DialogViewTest;

// Finds a widget by its visible text, ampersand mnemonics included (for example "&Löschen"), and
// takes the first match in findChildren order. If nothing matches, it adds a non-fatal failure and
// returns null.
template <typename W>
W* Named(QDialog& dialog, const QString& text) {
  for (W* w : dialog.findChildren<W*>())
    if (w->text() == text) return w;
  ADD_FAILURE() << "no widget " << text.toStdString();
  return nullptr;
}

// A missing button counts as disabled, so the check fails through Named's reported failure instead
// of crashing.
bool Enabled(QDialog& dialog, const char* button) {
  QPushButton* b = Named<QPushButton>(dialog, QString::fromUtf8(button));
  return b && b->isEnabled();
}

// The rows as shown, columns joined by "|".
QStringList Rows(const QTreeWidget& list) {
  QStringList rows;
  for (int i = 0; i < list.topLevelItemCount(); ++i) {
    QStringList columns;
    // Every column is read. The projector's two columns give "1|a.gif", while the time switch list
    // has a single column and so gives lines without a "|".
    for (int c = 0; c < list.columnCount(); ++c) columns << list.topLevelItem(i)->text(c);
    rows << columns.join(QLatin1Char('|'));
  }
  return rows;
}

// Returns -1 when nothing is selected. Otherwise it gives the top-level index of the first
// selected item, so it checks the selection, not just the current item.
int ChosenRow(const QTreeWidget& list) {
  const QList<QTreeWidgetItem*> chosen = list.selectedItems();
  return chosen.isEmpty() ? -1 : list.indexOfTopLevelItem(chosen.first());
}

// Builds a switching time with only weekday, hour and action set. In the list, weekday 2 shows as
// "Mo." and weekday 6 as "Fr.".
TSchaltZeit Entry(int weekday, int h, bool on) {
  TSchaltZeit t;
  t.Weekday = static_cast<int16_t>(weekday);
  t.Hour = static_cast<int16_t>(h);
  t.Action = on ? 1 : 0;
  return t;
}

TEST_F(FormList, TimeSwitchSequenceFollowsTheChosenLineAndTheEditors) {
  TWochenSchaltuhr w;
  w.Entries = {Entry(2, 8, true), Entry(6, 17, false)};  // Monday on, Friday off
  OnNextModal([&](QDialog& dialog) {
    auto* list = dialog.findChild<QTreeWidget*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Rows(*list), (QStringList{"Mo. 08:00:00 einschalten", "Fr. 17:00:00 ausschalten"}));
    EXPECT_EQ(ChosenRow(*list), -1);
    EXPECT_FALSE(Enabled(dialog, "&Löschen"));
    EXPECT_TRUE(Enabled(dialog, "&Alle löschen"));

    // Choosing a row loads the editors.
    list->setCurrentItem(list->topLevelItem(1));
    // The first spin box in findChildren order is the hour editor; the row's hour of 17 confirms
    // it.
    auto* hour = dialog.findChildren<QSpinBox*>().value(0);
    ASSERT_NE(hour, nullptr);
    EXPECT_EQ(hour->value(), 17);
    EXPECT_TRUE(Named<QRadioButton>(dialog, "Fr")->isChecked());
    EXPECT_TRUE(Enabled(dialog, "&Löschen"));

    // The editors change the chosen entry, which stays chosen where it sorts to.
    Named<QRadioButton>(dialog, "So")->click();
    // Sunday sorts before Monday, so the edited entry moves from row 1 to row 0, and the selection
    // moves with it.
    EXPECT_EQ(Rows(*list), (QStringList{"So. 17:00:00 ausschalten", "Mo. 08:00:00 einschalten"}));
    EXPECT_EQ(ChosenRow(*list), 0);
    hour->setValue(9);
    EXPECT_EQ(Rows(*list).value(0), "So. 09:00:00 ausschalten");
    EXPECT_EQ(ChosenRow(*list), 0);

    // "Alle löschen" asks; No keeps the list.
    QString question;
    // The confirmation is a second modal opened over the form, so its handler is given the form as
    // the outer dialog.
    OnNextModal(
        [&](QDialog& box) {
          auto& message = dynamic_cast<QMessageBox&>(box);
          question = message.text();
          Named<QAbstractButton>(box, "&Nein")->click();
        },
        &dialog);
    Named<QPushButton>(dialog, "&Alle löschen")->click();
    EXPECT_EQ(question, "Liste mit Schaltzeiten komplett löschen?");
    EXPECT_EQ(Rows(*list).size(), 2);
    dialog.findChild<QPushButton*>("ok")->click();
  });
  w.EditProperties();
  ASSERT_EQ(w.Entries.size(), 2u);
  // The model keeps the sorted order: the edited Sunday entry is now first with weekday 1, and it
  // carries the hour of 9 set in the spin box.
  EXPECT_EQ(w.Entries[0].Weekday, 1);
  EXPECT_EQ(w.Entries[0].Hour, 9);
}

TEST_F(FormList, ProjectorTrayAddsChoosesAndMovesSlides) {
  TempFolder dir;
  // Only the file names matter here; the contents are never read as pictures.
  std::ofstream(dir.File("Zweite.BMP"), std::ios::binary) << "not decoded";
  std::ofstream(dir.File("a.gif"), std::ios::binary) << "not decoded";
  TProjektor p;
  OnNextModal([&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Projektor");
    auto* list = dialog.findChild<QTreeWidget*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->headerItem()->text(0), "Bild");
    EXPECT_EQ(list->headerItem()->text(1), "Datei");
    // An empty tray shows one placeholder row that cannot be selected, which leaves every slide
    // button disabled.
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "keine Bilder geladen");
    EXPECT_FALSE(list->topLevelItem(0)->flags() & Qt::ItemIsSelectable);
    for (const char* button : {"Bild &löschen", "Bild nach oben", "Bild nach unten"})
      EXPECT_FALSE(Enabled(dialog, button)) << button;

    // Each chosen file is appended and chosen.
    for (const char* file : {"Zweite.BMP", "a.gif"}) {
      // Each click on the add button opens a file chooser. It is answered with the next file,
      // nested under the form.
      OnNextModal(
          [&](QDialog& d) {
            auto& chooser = dynamic_cast<QFileDialog&>(d);
            chooser.selectFile(QString::fromStdString(dir.File(file)));
            static_cast<QDialog&>(chooser).accept();
          },
          &dialog);
      Named<QPushButton>(dialog, "Bild hin&zufügen")->click();
    }
    // The tray numbers rows by position and shows names in lower case, while the model keeps the
    // original case.
    EXPECT_EQ(Rows(*list), (QStringList{"1|zweite.bmp", "2|a.gif"}));
    EXPECT_EQ(ChosenRow(*list), 1);
    EXPECT_TRUE(Enabled(dialog, "Bild nach oben"));
    EXPECT_FALSE(Enabled(dialog, "Bild nach unten"));

    // The row the user chooses is the one the buttons act on.
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_FALSE(Enabled(dialog, "Bild nach oben"));
    EXPECT_TRUE(Enabled(dialog, "Bild nach unten"));
    // Moving down swaps the first two slides, and the chosen row follows to index 1.
    Named<QPushButton>(dialog, "Bild nach unten")->click();
    EXPECT_EQ(Rows(*list), (QStringList{"1|a.gif", "2|zweite.bmp"}));
    EXPECT_EQ(ChosenRow(*list), 1);
    dialog.findChild<QPushButton*>("ok")->click();
  });
  p.EditProperties();
  ASSERT_EQ(p.Pictures.size(), 2u);
  // After OK the model holds the reordered list with the names in their original case.
  EXPECT_EQ(BareFileName(p.Pictures[0]), "a.gif");
  EXPECT_EQ(BareFileName(p.Pictures[1]), "Zweite.BMP");
}

}  // namespace
}  // namespace telvarin
