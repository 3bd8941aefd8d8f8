// The element dialogs on screen: colour swatches open the colour chooser
// with the program's custom colours, font buttons the font chooser; what
// they give is taken on OK only.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <filesystem>
#include <string>

#include "app/dialogs/dialog_host.h"
#include "app/model/app_paths.h"
#include "app/model/settings.h"
#include "core/language.h"
#include "frontpanel/element_dialogs.h"
#include "tests/support/dialog_view_fixture.h"
#include "tests/support/modal_dialogs.h"
#include "tests/support/temp_folder.h"

namespace telvarin {
namespace {

class ElementDialogView : public DialogViewTest {
 protected:
  void SetUp() override {
    DialogViewTest::SetUp();
    saved_ = ProgramFolder();
    ProgramFolder() = folder_.Path();
  }
  void TearDown() override {
    ProgramFolder() = saved_;
    DialogViewTest::TearDown();
  }
  // The widget of field i of the open dialog.
  template <typename W>
  static W* Field(QDialog& d, int i) {
    return d.findChild<W*>(QStringLiteral("field%1").arg(i));
  }
  // The index of the field bound to a value of a model's form.
  template <typename Model>
  static int IndexOf(Model& model, const void* bound) {
    DialogForm form;
    model.Describe(form);
    for (size_t i = 0; i < form.Fields.size(); ++i) {
      const DialogField& f = form.Fields[i];
      if (f.Paint == bound || f.Typeface == bound) return static_cast<int>(i);
    }
    return -1;
  }
  // The index of the first field of a kind whose group is this German text.
  template <typename Model>
  static int IndexOfKind(Model& model, DialogField::Kind kind, std::string_view group = {}) {
    DialogForm form;
    model.Describe(form);
    for (size_t i = 0; i < form.Fields.size(); ++i)
      if (form.Fields[i].Type == kind && (group.empty() || group == form.Fields[i].Group.German)) return static_cast<int>(i);
    return -1;
  }
  static QGroupBox* Group(QDialog& d, const QString& title) {
    for (QGroupBox* box : d.findChildren<QGroupBox*>())
      if (box->title() == title) return box;
    return nullptr;
  }
  std::filesystem::path ColoursFile() const { return std::filesystem::path(folder_.Path()) / std::string(kColoursFileName); }

  TempFolder folder_;
  std::string saved_;
};

// The swatch opens the chooser on the LED's colour; the chosen colour and a
// custom colour are kept after the chooser's OK, and the LED takes the
// colour only when the dialog is confirmed too.
TEST_F(ElementDialogView, ColourSwatchChoosesAndKeepsCustomColours) {
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    std::filesystem::remove(ColoursFile());
    TPLED led;
    LedDialog probe(led);
    const int index = IndexOf(probe, &probe.Colour1);
    ASSERT_GE(index, 0);
    QColor shown;
    OnNextModal([&](QDialog& dialog) {
      auto* swatch = Field<QToolButton>(dialog, index);
      ASSERT_NE(swatch, nullptr);
      OnNextModal(
          [&](QDialog& chooser) {
            auto& colours = dynamic_cast<QColorDialog&>(chooser);
            shown = colours.currentColor();
            QColorDialog::setCustomColor(3, QColor(1, 2, 3));
            colours.setCurrentColor(QColor(10, 20, 30));
            colours.accept();
          },
          &dialog);
      swatch->click();
      dialog.findChild<QPushButton*>(ok ? "ok" : "cancel")->click();
    });
    led.EditProperties();
    EXPECT_EQ(shown, QColor(0, 255, 0));
    EXPECT_EQ(led.Colour1, ok ? Rgb(10, 20, 30) : colours::kGreen);
    // The chooser was confirmed: its custom colours are saved either way.
    const CustomColours custom = LoadCustomColours(SettingsLocation::ForProgramFolder(ProgramFolder()));
    ASSERT_TRUE(custom[3].has_value());
    EXPECT_EQ(*custom[3], Rgb(1, 2, 3));
  }
}

// A cancelled chooser changes neither the colour nor the saved custom
// colours.
TEST_F(ElementDialogView, CancelledColourChooserKeepsEverything) {
  std::filesystem::remove(ColoursFile());
  T7Segment seg;
  SevenSegmentDialog probe(seg);
  const int index = IndexOf(probe, &probe.Unlit);
  OnNextModal([&](QDialog& dialog) {
    OnNextModal(
        [&](QDialog& chooser) {
          auto& colours = dynamic_cast<QColorDialog&>(chooser);
          QColorDialog::setCustomColor(5, QColor(9, 9, 9));
          colours.setCurrentColor(QColor(200, 0, 0));
          colours.reject();
        },
        &dialog);
    Field<QToolButton>(dialog, index)->click();
    dialog.findChild<QPushButton*>("ok")->click();
  });
  seg.EditProperties();
  EXPECT_EQ(seg.UnlitColour, Rgb(0, 128, 0));
  EXPECT_FALSE(std::filesystem::exists(ColoursFile()));
}

// The font button opens the chooser on the display's font; the chosen font
// (height in pixels, style bits) goes to the element on OK.
TEST_F(ElementDialogView, FontButtonChoosesTheDisplayFont) {
  TNumDisplay display;  // 20 pixels
  display.FontStyle = 4;  // underlined: effects are the same in every family
  NumDisplayDialog probe(display);
  const int index = IndexOf(probe, &probe.Font);
  ASSERT_GE(index, 0);
  QFont shown;
  OnNextModal([&](QDialog& dialog) {
    auto* button = Field<QPushButton>(dialog, index);
    ASSERT_NE(button, nullptr);
    OnNextModal(
        [&](QDialog& chooser) {
          auto& fonts = dynamic_cast<QFontDialog&>(chooser);
          shown = fonts.currentFont();
          QFont f = fonts.currentFont();
          f.setPointSizeF(24);  // 32 pixels
          f.setUnderline(false);
          f.setStrikeOut(true);
          fonts.setCurrentFont(f);
          fonts.accept();
        },
        &dialog);
    button->click();
    dialog.findChild<QPushButton*>("ok")->click();
  });
  display.EditProperties();
  EXPECT_DOUBLE_EQ(shown.pointSizeF(), 15);
  EXPECT_TRUE(shown.underline());
  EXPECT_EQ(display.FontHeight, 32);
  EXPECT_EQ(display.FontStyle & 12, 8);  // struck out, no longer underlined
}

// The switch dialog shows the group of the chosen style only; what was
// changed before Cancel leaves the switch as it was.
TEST_F(ElementDialogView, SwitchDialogShowsTheChosenStyle) {
  TSchalter s;
  SchalterDialog probe(s);
  const int style = IndexOfKind(probe, DialogField::Kind::Combo);
  OnNextModal([&](QDialog& dialog) {
    QGroupBox* props = Group(dialog, QStringLiteral("Eigenschaften"));
    QGroupBox* gradient = Group(dialog, QStringLiteral("Farbverlauf"));
    QGroupBox* design = Group(dialog, QStringLiteral("Design"));
    ASSERT_TRUE(props && gradient && design);
    EXPECT_FALSE(props->isHidden());
    EXPECT_TRUE(gradient->isHidden());
    Field<QComboBox>(dialog, style)->setCurrentIndex(1);
    EXPECT_TRUE(props->isHidden());
    EXPECT_FALSE(gradient->isHidden());
    Field<QComboBox>(dialog, style)->setCurrentIndex(3);
    EXPECT_FALSE(design->isHidden());
    dialog.findChild<QPushButton*>("cancel")->click();
  });
  s.EditProperties();
  EXPECT_EQ(s.Style, 0);
}

// A preset button shows its colours in the swatches and the preview at
// once; OK takes them, Cancel puts everything back.
TEST_F(ElementDialogView, PresetButtonsShowAtOnce) {
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    THexInput h;
    HexInputDialog probe(h);
    const int preset = IndexOfKind(probe, DialogField::Kind::Button);
    const int preview = IndexOfKind(probe, DialogField::Kind::Preview);
    const int back = IndexOf(probe, &probe.Background);
    OnNextModal([&](QDialog& dialog) {
      auto* red = Field<QPushButton>(dialog, preset + 2);  // "LED &rot"
      ASSERT_NE(red, nullptr);
      const QImage before = Field<QWidget>(dialog, back)->grab().toImage();
      red->click();
      const QImage after = Field<QWidget>(dialog, back)->grab().toImage();
      EXPECT_NE(before, after) << "the swatch shows the preset";
      QWidget* box = Field<QWidget>(dialog, preview);
      ASSERT_NE(box, nullptr);
      const QImage shown = box->grab().toImage();
      const QPoint inside(box->width() / 2 - 8, box->height() / 2 - 15);  // the digit's background
      EXPECT_EQ(QColor(shown.pixel(inside)), QColor(64, 0, 0));
      dialog.findChild<QPushButton*>(ok ? "ok" : "cancel")->click();
    });
    h.EditProperties();
    EXPECT_EQ(h.BKFarbe, ok ? Rgb(64, 0, 0) : colours::kBlack);
    EXPECT_EQ(h.ZeichenFarbe, ok ? colours::kRed : Rgb(0, 255, 0));
  }
}

// The potentiometer's dialog opens on the page shown last, even after
// Cancel.
TEST_F(ElementDialogView, PotentiometerOpensOnTheLastPage) {
  TPoti p;
  OnNextModal([&](QDialog& dialog) {
    auto* pages = dialog.findChild<QTabWidget*>("pages");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->currentIndex(), 0);
    pages->setCurrentIndex(2);
    dialog.findChild<QPushButton*>("cancel")->click();
  });
  p.EditProperties();
  EXPECT_EQ(p.DialogPage, 2);
  OnNextModal([&](QDialog& dialog) {
    EXPECT_EQ(dialog.findChild<QTabWidget*>("pages")->currentIndex(), 2);
    dialog.findChild<QPushButton*>("cancel")->click();
  });
  p.EditProperties();
}

// Element dialogs open their kind's help topic; the runtime offers none.
TEST_F(ElementDialogView, HelpButtonOutsideTheRuntime) {
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "editor" : "runtime");
    SetElementHelpShown(shown);
    TPLED led;
    led.HelpContext = 18005;
    OnNextModal([&](QDialog& dialog) {
      EXPECT_EQ(dialog.findChild<QPushButton*>("help") != nullptr, shown);
      dialog.findChild<QPushButton*>("cancel")->click();
    });
    led.EditProperties();
  }
  SetElementHelpShown(true);
}

}  // namespace
}  // namespace telvarin
