// The element dialogs on screen: colour swatches open the colour chooser
// with the program's custom colours, font buttons the font chooser; what
// they give is taken on OK only.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QPushButton>
#include <QToolButton>

#include <filesystem>
#include <string>

#include "app/dialogs/dialog_host.h"
#include "app/model/app_paths.h"
#include "app/model/settings.h"
#include "core/language.h"
#include "frontpanel/element_dialogs.h"
#include "tests/support/modal_dialogs.h"
#include "tests/support/temp_folder.h"

namespace telvarin {
namespace {

class ElementDialogView : public ::testing::Test {
 protected:
  void SetUp() override {
    LanguageIndex = 0;
    SetDialogHost(&host_);
    saved_ = ProgramFolder();
    ProgramFolder() = folder_.Path();
  }
  void TearDown() override {
    ProgramFolder() = saved_;
    SetDialogHost(nullptr);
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
  std::filesystem::path ColoursFile() const { return std::filesystem::path(folder_.Path()) / std::string(kColoursFileName); }

  QtDialogHost host_;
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

}  // namespace
}  // namespace telvarin
