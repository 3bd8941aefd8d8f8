// Every property dialog opened through the desktop's host, as a user works
// it: values set in the widgets, then OK (the component takes them, with its
// OK logic) or Cancel (the component stays as it was, byte for byte).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/dialog_host.h"
#include "components/analog.h"
#include "components/bt_dll.h"
#include "components/clocks.h"
#include "components/flipflops.h"
#include "components/formula.h"
#include "components/files.h"
#include "components/gates.h"
#include "components/memory.h"
#include "components/mux_arith.h"
#include "components/system.h"
#include "components/timed_analog.h"
#include "core/bt_makro.h"
#include "core/bt_pin.h"
#include "core/language.h"
#include "core/registry.h"
#include "core/stream.h"
#include "core/text.h"
#include "tests/support/dialog_view_fixture.h"
#include "tests/support/modal_dialogs.h"

namespace telvarin {
namespace {

// One user action on a named widget: a spin box or list takes the number,
// an edit field the typed text, a radio button or push button a click.
struct Step {
  // The object name looked up with findChild in the dialog.
  const char* Widget;
  QString Value;
};

// Spin boxes are checked first, then combo boxes, line edits and any other button. An ASSERT or
// FAIL here only returns from Perform, and the handler that called it goes on with the next step.
void Perform(QDialog& dialog, const Step& s) {
  QWidget* w = dialog.findChild<QWidget*>(QString::fromLatin1(s.Widget));
  ASSERT_NE(w, nullptr) << s.Widget;
  if (auto* spin = qobject_cast<QSpinBox*>(w)) {
    spin->setValue(s.Value.toInt());
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    combo->setCurrentIndex(s.Value.toInt());
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    // Select-all and Delete clear the old text. The value is then typed key by key, so the field
    // reacts as to a user's typing.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, s.Value);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    // A step may not click a button a user could not click.
    ASSERT_TRUE(button->isEnabled()) << s.Widget;
    button->click();
  } else {
    FAIL() << s.Widget << " is no widget a step knows";
  }
}

void Press(QDialog& dialog, const char* name) {
  auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
  ASSERT_NE(button, nullptr) << name;
  button->click();
}

// Serializes the component through SaveData; Cancel is checked by comparing these bytes.
std::vector<uint8_t> Saved(const TBauteil& object) {
  TWriter w;
  object.SaveData(w);
  return w.Take();
}

struct DialogCase {
  const char* Class;
  const char* Caption;  // German
  // Compared with the one topic recorded when help is pressed.
  int Help;             // 0: the component's own topic
  std::vector<Step> Steps;
  std::function<void(TBauteil&)> Check;  // after OK
};

// Lets gtest print a case by its class name.
void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.Class; }

template <typename T>
T& As(TBauteil& o) {
  return dynamic_cast<T&>(o);
}

const std::vector<DialogCase>& Cases() {
  // Built once on first use, and shared by ValuesIn and every instantiated test. Some steps name
  // list widgets, whose value is an index rather than a count.
  static const std::vector<DialogCase> cases = {
      {"TBTAnd", "Eigenschaften", 0, {{"field0", "5"}}, [](TBauteil& o) { EXPECT_EQ(As<TBTAnd>(o).InputCount, 5); }},
      {"TBTBustreiber", "Eigenschaften", 18455, {{"field0", "1"}},
       [](TBauteil& o) {
         // Index 1 in the list gives 5 inputs and 4 outputs together.
         EXPECT_EQ(As<TBTBustreiber>(o).InputCount, 5);
         EXPECT_EQ(As<TBTBustreiber>(o).OutputCount, 4);
       }},
      {"TBTAdd", "Eigenschaften", 0, {{"field0", "16"}},
       [](TBauteil& o) { EXPECT_EQ(As<TGrundBT>(o).InputCount, 16); }},
      {"TBTFest", "Festwert", 0, {{"field0", "2,5"}}, [](TBauteil& o) { EXPECT_EQ(As<TBTFest>(o).Setting, 2.5L); }},
      {"TBTTrigger", "Triggergrenze", 0, {{"field0", "-1.25"}},
       [](TBauteil& o) { EXPECT_EQ(As<TBTTrigger>(o).Setting, -1.25L); }},
      {"TBTAnalogMux", "Eigenschaften", 18455, {{"field0", "3"}},
       [](TBauteil& o) { EXPECT_EQ(As<TAnalogMuxBase>(o).Channels(), 16); }},
      {"TBTMonoFlop", "Monoflop", 18280, {{"field0", "250"}},
       [](TBauteil& o) { EXPECT_EQ(As<TBTMonoFlop>(o).Time, 250); }},
      {"TBTOnOffDelay", "Schaltverzögerung", 18295, {{"field0", "3"}, {"field1", "9999"}},
       [](TBauteil& o) {
         EXPECT_EQ(As<TBTOnOffDelay>(o).OnDelay, 3);
         EXPECT_EQ(As<TBTOnOffDelay>(o).OffDelay, 9999);
       }},
      {"TBTVerzoegerung", "Verzögerung", 18535, {{"field0", "10"}},
       [](TBauteil& o) { EXPECT_EQ(As<TBTVerzoegerung>(o).Cycles, 10); }},
      {"TBTAdressdekoder", "Adressdekoder", 18365, {{"field0", "3"}, {"field1", "c000"}, {"field2", "1fffe"}},
       [](TBauteil& o) {
         auto& d = As<TBTAdressdekoder>(o);
         EXPECT_EQ(d.InputCount, 16);
         // The bound fields are read as hexadecimal: "c000" becomes 0xC000.
         EXPECT_EQ(d.LowerBound, 0xC000);
         // Typed "1fffe" is kept as 0xFFFE.
         EXPECT_EQ(d.UpperBound, 0xFFFE);
       }},
      {"TBTTaktgeber", "Taktgeber", 18270, {{"field0", "20"}},
       [](TBauteil& o) { EXPECT_EQ(As<TBTTaktgeber>(o).HalfPeriod, 20); }},
      {"TBTHiTakt", "Taktgeber", 18275, {{"field0", "500"}},
       [](TBauteil& o) { EXPECT_EQ(As<TBTHiTakt>(o).Frequency, 500); }},
      {"TBTRandom", "Zufallsgenerator", 18545, {{"field0", "9"}, {"field1", "2"}, {"field2.0", ""}},
       [](TBauteil& o) {
         auto& r = As<TBTRandom>(o);
         EXPECT_EQ(r.Von, 2);  // crossed bounds swapped
         EXPECT_EQ(r.Bis, 9);
         EXPECT_TRUE(r.Digital);
         EXPECT_EQ(r.OutputCount, 4);
       }},
      {"TBTFormel", "Formeleingabe", 18500, {{"field0", "3"}, {"field1", "sin(e0)+e2*0,5"}},
       [](TBauteil& o) {
         EXPECT_EQ(As<TBTFormel>(o).InputCount, 3);
         // The formula is stored upper-cased, with the decimal comma turned into a point.
         EXPECT_EQ(As<TBTFormel>(o).Formula(), "SIN(E0)+E2*0.5");
       }},
      {"TBTIntegrierer", "Zeitbasis", 0, {{"field0", "10"}},
       [](TBauteil& o) { EXPECT_EQ(As<TBTIntegrierer>(o).TimeIndex, 10); }},
      {"TBTDifferenzierer", "Zeitbasis", 0, {{"field0", "0"}},
       [](TBauteil& o) { EXPECT_EQ(As<TBTDifferenzierer>(o).TimeIndex, 0); }},
      {"TBTMittelwert", "Mittelwert", 18435, {{"field0", "3"}, {"field1", "1000"}},
       [](TBauteil& o) {
         auto& m = As<TBTMittelwert>(o);
         EXPECT_EQ(m.IntervalIndex, 3);
         EXPECT_EQ(m.TicksPerSample, 20);  // one second
         EXPECT_EQ(m.Samples, 1000);
       }},
      {"TBTADC", "Wandler", 31000, {{"field0", "12"}, {"field1", "-10"}, {"field2", "10"}},
       [](TBauteil& o) {
         auto& c = As<TBTADC>(o);
         // The output count follows the 12 chosen in field0.
         EXPECT_EQ(c.OutputCount, 12);
         EXPECT_EQ(c.Minimum, -10);
         EXPECT_EQ(c.Maximum, 10);
       }},
      {"TBTDAC", "Wandler", 31000, {{"field0", "2"}}, [](TBauteil& o) { EXPECT_EQ(As<TBTDAC>(o).InputCount, 2); }},
      {"TBTKorrekturtabelle", "Korrekturtabelle", 18410,
       {{"input", "0,5"}, {"output", "3"}, {"add", ""}, {"input", "2"}, {"output", "4"}, {"add", ""}, {"delete", ""}},
       [](TBauteil& o) {
         // (0.5, 3) added, (2, 4) added and deleted again.
         const std::vector<CorrectionPoint> expected{{0, 0}, {0.5L, 3}, {1, 1}};
         EXPECT_EQ(As<TBTKorrekturtabelle>(o).Points(), expected);
       }},
      {"TMakro", "Makro", 15000, {{"field0", "Pumpenstation"}},
       [](TBauteil& o) { EXPECT_EQ(As<TMakro>(o).MacroName.str(), "Pumpenstat"); }},
      {"TBTPin", "Makro-Pin", 18520, {{"field0", "Zulauf"}},
       [](TBauteil& o) { EXPECT_EQ(As<TBTPin>(o).PinName.str(), "Zulau"); }},
      {"TText", "Beschriftung", 9000, {{"field0", "Temperatur in \u00B0C"}},
       [](TBauteil& o) { EXPECT_EQ(As<TText>(o).Text.str(), "Temperatur in \xB0" "C"); }},
      {"TBTRAM", "Speicher RAM/ROM", 0,
       {{"size", "2"}, {"view2", ""}, {"fillByte", "9"}, {"loadAtStart", ""}, {"fileName", "ram.txt"}},
       [](TBauteil& o) {
         auto& ram = As<TBTRAM>(o);
         EXPECT_EQ(ram.InputCount, 10 + 9);
         // Size index 2 gives 1024 bytes of content.
         EXPECT_EQ(ram.Content.size(), 1024u);
         EXPECT_EQ(ram.View, MemoryView::Decimal);
         EXPECT_EQ(ram.FillByte, 9);
         EXPECT_TRUE(ram.LoadAtStart);
         EXPECT_EQ(ram.FileName, "ram.txt");
       }},
      {"TBTDLL", "DLL-Import", 0, {}, [](TBauteil& o) { EXPECT_EQ(As<TBTDLL>(o).InputCount, 0); }},
      {"TBTEXE", "Ausführen", 0, {{"field0", "\"/opt/a b/run\" -x"}},
       [](TBauteil& o) { EXPECT_EQ(As<TBTEXE>(o).CommandLineText, "\"/opt/a b/run\" -x"); }},
      {"TBtSendMessage", "Klangora 2.0 - message", 0, {{"field0", "100"}},
       [](TBauteil& o) { EXPECT_EQ(As<TBtSendMessage>(o).Function, 100); }},
      {"TBTFPActivate", "FPA", 0, {{"field0", "50"}}, [](TBauteil& o) { EXPECT_EQ(As<TBTFPActivate>(o).Page, 50); }},
      {"TBTFileRead", "Datei öffnen", 0, {{"field0", "/daten/maerz.bin"}},
       [](TBauteil& o) { EXPECT_EQ(As<TBTFileRead>(o).Path, "/daten/maerz.bin"); }},
      {"TBTFileWrite", "Ausgabedatei", 0, {{"field0", "/daten/out.bin"}},
       [](TBauteil& o) { EXPECT_EQ(As<TBTFileWrite>(o).Name, "out.bin"); }},
      {"TBTMesswertRecorder", "Messwertrecorder", 0, {{"field0", "kessel"}, {"field1", "3"}, {"field2", ""}},
       [](TBauteil& o) {
         auto& r = As<TBTMesswertRecorder>(o);
         // The prefix is stored upper-cased. field2 is a click that clears Overwrite.
         EXPECT_EQ(r.FilePrefix, "KESSEL");
         EXPECT_EQ(r.Channels, 3);
         EXPECT_EQ(r.InputCount, 5);
         EXPECT_FALSE(r.Overwrite);
       }},
      {"TBTSampler", "Sampler", 0, {{"field0", "2"}, {"field1", "250"}, {"field4", ""}},
       [](TBauteil& o) {
         auto& s = As<TBTSampler>(o);
         EXPECT_EQ(s.Channels, 2);
         // Two channels give four outputs.
         EXPECT_EQ(s.OutputCount, 4);
         EXPECT_EQ(s.Interval, 250);
         EXPECT_FALSE(s.Loop);
       }},
  };
  return cases;
}

class QtDialogs : public ::testing::TestWithParam<DialogCase> {
 protected:
  void SetUp() override {
    // Language 0 makes the captions in Cases() German. The help handler records topics instead of
    // opening help.
    LanguageIndex = 0;
    host_ = std::make_unique<QtDialogHost>();
    SetDialogHost(host_.get());
    SetDialogHelpHandler([this](int topic) { helpTopics_.push_back(topic); });
    // A fresh component of the case's class for each test.
    object_ = ClassRegistry::Instance().Create(GetParam().Class);
  }
  void TearDown() override {
    // The global host and handler are cleared here, before host_ is destroyed with the fixture, so
    // no later test reaches a deleted host.
    SetDialogHost(nullptr);
    SetDialogHelpHandler(nullptr);
  }

  // Opens the component's dialog, performs the case's steps, presses help
  // and then the given button.
  void Run(const char* button) {
    const DialogCase& c = GetParam();
    bool opened = false;
    // Armed before EditProperties because the dialog runs modally inside it.
    OnNextModal([&](QDialog& dialog) {
      opened = true;
      EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.Caption));
      for (const Step& s : c.Steps) Perform(dialog, s);
      // Help is pressed before the closing button while the dialog stays open, so exactly one
      // topic is expected.
      Press(dialog, "help");
      Press(dialog, button);
    });
    object_->EditProperties();
    EXPECT_TRUE(opened);
    ASSERT_EQ(helpTopics_.size(), 1u);
    // Help 0 in a case stands for the component's own HelpContext.
    EXPECT_EQ(helpTopics_[0], c.Help ? c.Help : object_->HelpContext);
  }

  std::unique_ptr<QtDialogHost> host_;
  std::unique_ptr<TBauteil> object_;
  std::vector<int> helpTopics_;
};

TEST_P(QtDialogs, OkTakesTheValues) {
  Run("ok");
  GetParam().Check(*object_);
}

TEST_P(QtDialogs, CancelChangesNothing) {
  // The steps change the widgets, and Cancel must leave the saved bytes untouched.
  const auto before = Saved(*object_);
  Run("cancel");
  EXPECT_EQ(Saved(*object_), before);
}

// Each test is named after its class name, which is a valid identifier.
INSTANTIATE_TEST_SUITE_P(EveryDialog, QtDialogs, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.Class); });

// Fixture for the single-dialog cases below.
using QtDialog = DialogViewTest;

TEST_F(QtDialog, EnglishTextsWithLanguageIndexOne) {
  LanguageIndex = 1;
  TBTOnOffDelay delay;
  QStringList groups, buttons;
  QString title;
  OnNextModal([&](QDialog& dialog) {
    title = dialog.windowTitle();
    for (auto* g : dialog.findChildren<QGroupBox*>()) groups << g->title();
    for (auto* b : dialog.findChildren<QPushButton*>()) buttons << b->text();
    dialog.reject();
  });
  delay.EditProperties();
  EXPECT_EQ(title, "Switch delay");
  EXPECT_EQ(groups, (QStringList{"On delay", "Off delay"}));
  // Sorted so the check does not depend on the order findChildren returns.
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{"&Cancel", "&Help", "&OK"}));
}

TEST_F(QtDialog, FieldWithFocusAndDialogsOnTop) {
  TBTPin pin;
  bool focused = false;
  OnNextModal([&](QDialog& dialog) {
    // The first field holds the focus when the dialog shows.
    focused = dialog.focusWidget() == dialog.findChild<QWidget*>("field0");
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    dialog.reject();
  });
  pin.EditProperties();
  EXPECT_TRUE(focused);

  TBTVerzoegerung delay;
  bool onTop = false;
  OnNextModal([&](QDialog& dialog) {
    // Unlike the pin's dialog, this one stays on top.
    onTop = dialog.windowFlags() & Qt::WindowStaysOnTopHint;
    dialog.reject();
  });
  delay.EditProperties();
  EXPECT_TRUE(onTop);
}

// Enter in a dialog is OK.
TEST_F(QtDialog, EnterPressesOk) {
  TBTMonoFlop mono;
  OnNextModal([&](QDialog& dialog) {
    Perform(dialog, {"field0", "77"});
    // Return in the field acts as OK, so the typed 77 is taken.
    QTest::keyClick(dialog.findChild<QWidget*>("field0"), Qt::Key_Return);
  });
  mono.EditProperties();
  EXPECT_EQ(mono.Time, 77);
}

TEST_F(QtDialog, FormulaGroupTitleFollowsTheInputCount) {
  TBTFormel formula;
  QString before, after;
  OnNextModal([&](QDialog& dialog) {
    // field1's parent is expected to be the formula's group box.
    auto* box = dialog.findChild<QWidget*>("field1")->parentWidget();
    auto* group = qobject_cast<QGroupBox*>(box);
    ASSERT_NE(group, nullptr);
    before = group->title();
    Perform(dialog, {"field0", "4"});
    after = group->title();
    dialog.reject();
  });
  formula.EditProperties();
  // The title lists E0 up to E(inputs - 1): E0 ... E0 at first, E0 ... E3 after field0 is set to
  // 4.
  EXPECT_EQ(before, "Formel  (Variablen E0 ... E0)");
  EXPECT_EQ(after, "Formel  (Variablen E0 ... E3)");
}

// The font chooser opens on the label's font; the chosen font is taken on
// OK and kept by the dialog for the next label, but not on Cancel.
TEST_F(QtDialog, LabelFontChooser) {
  // The font the dialog keeps is global. It is reset before the test and again after it, so no
  // other test sees the chosen font.
  LabelDialogFont() = FontSpec{};
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    TText label;
    label.Font.Height = 48;  // 36 pt
    QFont shown;
    OnNextModal([&](QDialog& dialog) {
      // The inner handler, given the dialog as parent, catches the font chooser that the "font"
      // button opens from inside the dialog.
      OnNextModal(
          [&](QDialog& chooser) {
            auto& fonts = dynamic_cast<QFontDialog&>(chooser);
            shown = fonts.currentFont();
            QFont f = fonts.currentFont();
            f.setPointSizeF(18);  // 24 units
            f.setUnderline(true);  // effects: the same in every family
            f.setStrikeOut(true);
            fonts.setCurrentFont(f);
            fonts.accept();
          },
          &dialog);
      Press(dialog, "font");
      Press(dialog, ok ? "ok" : "cancel");
    });
    label.EditProperties();
    // 48 units show as 36 points, three quarters of the height. The chosen 18 points come back as
    // 24 units on OK.
    EXPECT_DOUBLE_EQ(shown.pointSizeF(), 36);
    EXPECT_EQ(label.Font.Height, ok ? 24 : 48);
    // The underline and strike-out chosen in the chooser reach Style only on OK.
    EXPECT_EQ(label.Font.Style, ok ? 12 : 0);
    EXPECT_EQ(LabelDialogFont().Height, ok ? 24 : 36);
  }
  LabelDialogFont() = FontSpec{};
}

TEST_F(QtDialog, CorrectionTableButtonsFollowTheRules) {
  TBTKorrekturtabelle table;
  OnNextModal([&](QDialog& dialog) {
    auto enabled = [&](const char* name) { return dialog.findChild<QPushButton*>(name)->isEnabled(); };
    auto* grid = dialog.findChild<QTableWidget*>("grid");
    // A new table starts with two points.
    EXPECT_EQ(grid->rowCount(), 2);
    // Two points: nothing may be deleted; the typed input equals row 0.
    EXPECT_FALSE(enabled("delete"));
    EXPECT_FALSE(enabled("clear"));
    EXPECT_FALSE(enabled("add"));
    EXPECT_FALSE(enabled("change"));
    // With the typed input equal to row 0, only the output differs, which enables "change".
    Perform(dialog, {"output", "7"});
    EXPECT_TRUE(enabled("change"));  // same input, another output
    Perform(dialog, {"input", "5"});
    EXPECT_EQ(grid->currentRow(), 1);  // no input reaches 5: the last row
    Perform(dialog, {"add", ""});
    EXPECT_EQ(grid->rowCount(), 3);
    // The added point appears as row 2.
    EXPECT_EQ(grid->item(2, 0)->text(), "5");
    EXPECT_EQ(grid->item(2, 1)->text(), "7");
    EXPECT_TRUE(enabled("clear"));
    // Clicking a row copies its values into the fields.
    grid->setCurrentCell(1, 1);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("input")->text(), "1");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("output")->text(), "1");
    // "Clear" asks first: No keeps the table, Yes resets it.
    for (bool yes : {false, true}) {
      QString question;
      // Parented to the dialog, this catches the question that "clear" asks inside it.
      OnNextModal(
          [&](QDialog& box) {
            auto& message = dynamic_cast<QMessageBox&>(box);
            question = message.text();
            // The buttons are matched by their German texts, mnemonic marks included.
            for (QAbstractButton* b : message.buttons())
              if (b->text() == (yes ? "&Ja" : "&Nein")) b->click();
          },
          &dialog);
      Perform(dialog, {"clear", ""});
      EXPECT_EQ(question, "Liste mit Korrekturwerten komplett löschen?");
      // No keeps the three rows, and Yes goes back to the two starting points.
      EXPECT_EQ(grid->rowCount(), yes ? 2 : 3);
    }
    Press(dialog, "ok");
  });
  table.EditProperties();
  // After clearing with Yes and pressing OK, the component holds the default table.
  EXPECT_EQ(table.Points(), DefaultCorrectionTable());
}

TEST(QtDialogHostTest, InstallMakesTheHostTheSeamsHost) {
  QWidget window;
  // Installs a Qt host whose dialogs get this window as parent.
  InstallDialogHost(&window);
  EXPECT_EQ(GetDialogHost(), InstalledDialogHost());
  ASSERT_NE(InstalledDialogHost(), nullptr);
  // A view registered for a class replaces the form for it.
  bool custom = false;
  InstalledDialogHost()->Register("TMono_Dlg", [&](DialogModel& m, QWidget* parent) -> std::unique_ptr<DialogView> {
    custom = true;
    // Returning nullptr declines, so the host builds its generic form after calling this factory.
    return nullptr;  // declined: the form is shown
  });
  MonoDialog dlg;
  auto view = InstalledDialogHost()->CreateView(dlg);
  EXPECT_TRUE(custom);
  EXPECT_EQ(view->parentWidget(), &window);
  // Clears the global host so no later test uses it.
  SetDialogHost(nullptr);
}

}  // namespace
}  // namespace telvarin
