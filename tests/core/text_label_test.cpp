// The text label's dialog: what OK takes, what Cancel leaves, and the font
// the dialog keeps for the next label.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/text.h"

namespace telvarin {
namespace {

class LabelHost : public DialogHost {
 public:
  LabelHost() {
    SetDialogHost(this);
    LabelDialogFont() = FontSpec{};
  }
  ~LabelHost() override {
    SetDialogHost(nullptr);
    LabelDialogFont() = FontSpec{};
  }
  bool Execute(DialogModel& model) override {
    auto& d = dynamic_cast<LabelDialog&>(model);
    Shown = d;
    if (Edit) Edit(d);
    return Ok;
  }
  std::function<void(LabelDialog&)> Edit;
  bool Ok = true;
  LabelDialog Shown;
};

FontSpec Courier() {
  FontSpec f;
  f.Name = "Courier New";
  f.Height = 20;
  f.Style = 3;
  f.Color = 0x0000FF;
  return f;
}

TEST(TextLabelDialog, OkTakesTextAndFontAndRepaints) {
  struct Case {
    const char* Name;
    std::string Typed;
    const char* FontName;
    std::string Text;        // the label's text afterwards
    const char* LabelFont;  // and its font name
  };
  const Case cases[] = {
      {"plain", "Pumpe 1", "Courier New", "Pumpe 1", "Courier New"},
      {"long text cut to 50", std::string(60, 'x'), "Courier New", std::string(50, 'x'), "Courier New"},
      {"exactly 50 kept", std::string(50, 'y'), "Courier New", std::string(50, 'y'), "Courier New"},
      {"empty font name", "T", "", "T", "ARIAL"},
      {"Windows-1252 bytes kept", "Temperatur \xB0" "C", "Courier New", "Temperatur \xB0" "C", "Courier New"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LabelHost host;
    TText label;
    int repaints = 0;
    label.OnNeuZeichnen = [&](TText* t) {
      EXPECT_EQ(t, &label);
      ++repaints;
    };
    host.Edit = [&](LabelDialog& d) {
      d.Text = c.Typed;
      d.Font = Courier();
      d.Font.Name = c.FontName;
    };
    label.EditProperties();
    EXPECT_EQ(label.Text.str(), c.Text);
    EXPECT_EQ(label.Font.Name.str(), c.LabelFont);
    EXPECT_EQ(label.Font.Height, 20);
    EXPECT_EQ(label.Font.Style, 3);
    EXPECT_EQ(label.Font.Color, 0x0000FFu);
    EXPECT_EQ(repaints, 1);
    // The next label is placed and opened with that font.
    EXPECT_EQ(LabelDialogFont().Name.str(), c.LabelFont);
  }
}

TEST(TextLabelDialog, CancelChangesNothing) {
  LabelHost host;
  TText label;
  label.Text = "Ventil";
  int repaints = 0;
  label.OnNeuZeichnen = [&](TText*) { ++repaints; };
  host.Ok = false;
  host.Edit = [](LabelDialog& d) {
    d.Text = "anders";
    d.Font = Courier();
  };
  label.EditProperties();
  EXPECT_EQ(label.Text.str(), "Ventil");
  EXPECT_EQ(label.Font.Name.str(), "Arial");
  EXPECT_EQ(repaints, 0);
  EXPECT_EQ(LabelDialogFont().Name.str(), "Arial");
}

// The dialog opens on the label's own text and font: a new text alone
// leaves a label's font as it was, even when another font was chosen last.
TEST(TextLabelDialog, OpensOnTheLabelsOwnFont) {
  LabelHost host;
  TText first;
  host.Edit = [](LabelDialog& d) { d.Font = Courier(); };
  first.EditProperties();

  TText second;
  second.Text = "Motor";
  second.Font.Name = "Times New Roman";
  host.Edit = [](LabelDialog& d) { d.Text = "Motor 2"; };
  second.EditProperties();
  EXPECT_EQ(host.Shown.Text, "Motor");
  EXPECT_EQ(host.Shown.Font.Name.str(), "Times New Roman");
  EXPECT_EQ(second.Text.str(), "Motor 2");
  EXPECT_EQ(second.Font.Name.str(), "Times New Roman");
}

}  // namespace
}  // namespace telvarin
