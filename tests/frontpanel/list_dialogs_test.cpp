// The dialogs that edit a list through a form: the time switches' sequence
// and the projector's slide tray, worked through their forms as the view
// does (choosing a line, changing an editor, pressing a button).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialog_form.h"
#include "core/dialog_seam.h"
#include "core/recording_canvas.h"
#include "frontpanel/element_dialogs.h"
#include "frontpanel/elements_misc.h"
#include "tests/support/language_guard.h"
#include "tests/support/temp_folder.h"

namespace telvarin {
namespace {

// Answers the dialog (OK or Cancel, after Fill changed the model) and the
// questions it asks, and keeps the questions.
class FakeDialogHost : public DialogHost {
 public:
  // The host puts itself in place as the dialog host for its lifetime and takes itself out again,
  // so later tests run without a host.
  FakeDialogHost() { SetDialogHost(this); }
  ~FakeDialogHost() override { SetDialogHost(nullptr); }
  // Fill stands for the user's edits made while the dialog is open; the return value is the button
  // that closes it.
  bool Execute(DialogModel& m) override {
    if (Fill) Fill(m);
    return Ok;
  }
  // Each question is kept in order, so tests can check both the wording and how many were asked.
  bool Ask(std::string_view question) override {
    Questions.emplace_back(question);
    return Yes;
  }
  std::function<void(DialogModel&)> Fill;
  bool Ok = false;
  bool Yes = false;
  std::vector<std::string> Questions;
};

// The first list field of the form; when there is none, the failure is recorded and the first
// field is still returned, so the caller holds a reference.
DialogField& ListOf(DialogForm& form) {
  for (DialogField& f : form.Fields)
    if (f.Type == DialogField::Kind::List) return f;
  ADD_FAILURE() << "the form has no list";
  return form.Fields.front();
}

// What the view does when the user chooses a line.
void Choose(DialogField& list, int32_t line) {
  *list.Number = line;
  // The bound number is set before OnSelect, so the handler reads the new line as the choice.
  if (list.OnSelect) list.OnSelect(line);
}

// What the view does when the user changed the field bound to `value`.
void Edited(DialogForm& form, const int32_t& value) {
  // The field is found by the address it is bound to, not by its value; the ASSERT returns from
  // this helper only, not from the test.
  for (DialogField& f : form.Fields)
    if (f.Number == &value) {
      ASSERT_TRUE(f.OnChange) << "the field tells the model nothing";
      f.OnChange();
      return;
    }
  ADD_FAILURE() << "no field is bound to that value";
}

// Weekday counts from Sunday as 1, and Action is 1 for switching on.
TSchaltZeit Entry(int weekday, int h, int m, bool on) {
  TSchaltZeit t;
  t.Weekday = static_cast<int16_t>(weekday);
  t.Hour = static_cast<int16_t>(h);
  t.Minute = static_cast<int16_t>(m);
  t.Action = on ? 1 : 0;
  return t;
}

// Friday is 6 here, but the weekday buttons count from Monday as 0, so Friday is button 4,
// Saturday 5 and Sunday 6.
constexpr int kMonday = 2, kFriday = 6, kSunday = 1, kSaturday = 7;

// ---- time switch -----------------------------------------------------------------------------

class TimeSwitchList : public ::testing::Test {
 protected:
  // The form is described once the dialog exists; members are made in the order declared, so the
  // language guard, the element and its entries come first.
  TimeSwitchList() { d.Describe(form); }
  std::vector<std::string> Lines() { return ListOf(form).Lines(); }
  // Returns true only so that it can set up a member before the dialog is made.
  static bool Fill(TWochenSchaltuhr& e) {
    e.Entries = {Entry(kMonday, 8, 0, true), Entry(kFriday, 17, 0, false)};
    return true;
  }

  // Language 0 gives the German texts the lines and buttons are compared with.
  LanguageGuard german{0};
  TWochenSchaltuhr w;
  bool filled = Fill(w);  // before the dialog copies the list
  TimeSwitchDialog d{w};
  DialogForm form;
};

// Walks through the dialog as a user would: choosing, editing, new and delete, always on the
// dialog's copy of the list.
TEST_F(TimeSwitchList, ChoosingALineLoadsTheEditorsAndEditingChangesThatEntry) {
  DialogField& list = ListOf(form);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Mo. 08:00:00 einschalten", "Fr. 17:00:00 ausschalten"}));
  // Nothing is chosen at first, so Delete is disabled.
  EXPECT_EQ(*list.Number, -1);
  EXPECT_FALSE(form.Enabled("&Löschen")) << "nothing chosen";

  Choose(list, 1);
  EXPECT_EQ(d.Hour, 17);
  EXPECT_EQ(d.WeekdayButton, 4) << "Friday";
  EXPECT_EQ(d.ActionOn, 0);
  EXPECT_EQ(Lines()[1], "Fr. 17:00:00 ausschalten") << "loading the editors changes nothing";
  EXPECT_TRUE(form.Enabled("&Löschen"));

  // Sunday sorts first, Saturday last: the edited entry stays chosen.
  d.WeekdayButton = 6;
  Edited(form, d.WeekdayButton);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"So. 17:00:00 ausschalten", "Mo. 08:00:00 einschalten"}));
  EXPECT_EQ(*list.Number, 0);
  d.WeekdayButton = 5;
  Edited(form, d.WeekdayButton);
  d.Hour = 6;
  Edited(form, d.Hour);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Mo. 08:00:00 einschalten", "Sa. 06:00:00 ausschalten"}));
  EXPECT_EQ(*list.Number, 1);
  EXPECT_EQ(d.Entries[1].Weekday, kSaturday);

  // With no line chosen the editors change no entry.
  Choose(list, -1);
  // The hour 23 changes no entry while nothing is chosen, but it stays in the editor and is used
  // by New below.
  d.Hour = 23;
  Edited(form, d.Hour);
  EXPECT_EQ(Lines()[1], "Sa. 06:00:00 ausschalten");
  EXPECT_FALSE(form.Press("&Löschen"));
  EXPECT_EQ(d.Entries.size(), 2u);

  // A new entry is chosen where it sorts in; deleting it leaves no choice.
  d.WeekdayButton = 6;
  d.ActionOn = 1;
  ASSERT_TRUE(form.Press("&Neu >>>"));
  EXPECT_EQ(*list.Number, 0);
  EXPECT_EQ(Lines()[0], "So. 23:00:00 einschalten");
  ASSERT_TRUE(form.Press("&Löschen"));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Mo. 08:00:00 einschalten", "Sa. 06:00:00 ausschalten"}));
  EXPECT_EQ(*list.Number, -1);
  // The element's own list still holds Friday, while the dialog's copy has already changed.
  EXPECT_EQ(w.Entries[1].Weekday, kFriday) << "the element's list waits for OK";
  EXPECT_EQ(d.Entries[0].Weekday, kMonday);
}

TEST_F(TimeSwitchList, DeleteAllAsksFirst) {
  {
    // Without a host nobody can say Yes: nothing is deleted.
    ASSERT_TRUE(form.Press("&Alle löschen"));
    // Without a host the question gets no Yes, so both entries stay, although Press still returns
    // true.
    EXPECT_EQ(Lines().size(), 2u);
  }
  FakeDialogHost host;
  host.Yes = false;
  ASSERT_TRUE(form.Press("&Alle löschen"));
  EXPECT_EQ(host.Questions, (std::vector<std::string>{"Liste mit Schaltzeiten komplett löschen?"}));
  EXPECT_EQ(Lines().size(), 2u) << "No keeps the list";

  // With Yes, the list empties and the choice goes back to -1.
  host.Yes = true;
  Choose(ListOf(form), 0);
  ASSERT_TRUE(form.Press("&Alle löschen"));
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(*ListOf(form).Number, -1);
  EXPECT_FALSE(form.Enabled("&Alle löschen")) << "an empty list";
  // The disabled button refuses the press and asks no third question.
  EXPECT_FALSE(form.Press("&Alle löschen"));
  EXPECT_EQ(host.Questions.size(), 2u) << "a disabled button asks nothing";
}

// ---- projector -------------------------------------------------------------------------------

TEST(ProjectorDialogTest, TrayButtonsMoveDeleteAndAddWithTheirEnabling) {
  LanguageGuard german(0);
  TProjektor p;
  // Folders with both kinds of separator and mixed case, to check how the tray shows file names.
  p.Pictures = {"/dias/Erste.BMP", "C:\\Dias\\ÄRGER.Gif", "dritte.bmp"};
  p.PictureIndex = 2;
  ProjectorDialog d(p);
  DialogForm form;
  d.Describe(form);
  DialogField& list = ListOf(form);
  ASSERT_EQ(list.Columns.size(), 2u);
  EXPECT_STREQ(list.Columns[0].Get(), "Bild");
  EXPECT_STREQ(list.Columns[1].Get(), "Datei");
  // Each line is the slide number from 1, a tab, and the file name without its folder in lower
  // case.
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"1\terste.bmp", "2\tärger.gif", "3\tdritte.bmp"}));
  DialogField* add = nullptr;
  // The add button is the one field that takes a path.
  for (DialogField& f : form.Fields)
    if (f.TakePath) add = &f;
  ASSERT_NE(add, nullptr);

  struct Case {
    const char* Act;  // a button, "add", or "choose N"
    std::vector<std::string> Names;
    int32_t Chosen;
    bool Delete, Up, Down;
  };
  // Each row does one act and then checks the tray names, the choice, and which of Delete, Up and
  // Down are enabled; Up is disabled on the first line, Down on the last, and all three with no
  // choice.
  const Case cases[] = {
      {"", {"Erste", "ÄRGER", "dritte"}, 1, true, true, true},  // the slide on show
      {"Bild nach oben", {"ÄRGER", "Erste", "dritte"}, 0, true, false, true},
      {"Bild nach unten", {"Erste", "ÄRGER", "dritte"}, 1, true, true, true},
      {"Bild nach unten", {"Erste", "dritte", "ÄRGER"}, 2, true, true, false},
      {"Bild &löschen", {"Erste", "dritte"}, 1, true, true, false},
      {"add", {"Erste", "dritte", "neu"}, 2, true, true, false},
      {"choose 0", {"Erste", "dritte", "neu"}, 0, true, false, true},
      {"Bild &löschen", {"dritte", "neu"}, 0, true, false, true},
      {"choose -1", {"dritte", "neu"}, -1, false, false, false},
      {"Bild nach unten", {"dritte", "neu"}, -1, false, false, false},
      {"choose 1", {"dritte", "neu"}, 1, true, true, false},
      {"Bild &löschen", {"dritte"}, 0, true, false, false},
      {"Bild &löschen", {}, -1, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Act);
    const std::string act = c.Act;
    if (act == "add")
      add->TakePath("/home/dias/neu");
    else if (act.rfind("choose ", 0) == 0)
      Choose(list, std::stoi(act.substr(7)));
    else if (!act.empty())
      form.Press(c.Act);
    std::vector<std::string> names;
    // The names are the paths without folder, by either separator, and without extension, so they
    // can be compared with the table.
    for (const std::string& path : d.Pictures) {
      const size_t cut = path.find_last_of("/\\");
      const std::string bare = path.substr(cut + 1);
      names.push_back(bare.substr(0, bare.find('.')));
    }
    EXPECT_EQ(names, c.Names);
    EXPECT_EQ(d.Selected, c.Chosen);
    EXPECT_EQ(form.Enabled("Bild &löschen"), c.Delete);
    EXPECT_EQ(form.Enabled("Bild nach oben"), c.Up);
    EXPECT_EQ(form.Enabled("Bild nach unten"), c.Down);
  }
  EXPECT_TRUE(list.Lines().empty());
  EXPECT_STREQ(list.EmptyText.Get(), "keine Bilder geladen");
  // The element's tray keeps its three pictures until OK.
  EXPECT_EQ(p.Pictures.size(), 3u) << "the element's tray waits for OK";
}

// The two files hold 5 and 7 bytes, so the size drawn tells which slide is shown; a missing file
// or no choice draws nothing.
TEST(ProjectorDialogTest, PreviewShowsTheChosenSlide) {
  TempFolder dir;
  std::ofstream(dir.File("a.bmp"), std::ios::binary) << "first";
  std::ofstream(dir.File("b.bmp"), std::ios::binary) << "second!";
  TProjektor p;
  p.Pictures = {dir.File("a.bmp"), dir.File("b.bmp"), dir.File("missing.bmp")};
  ProjectorDialog d(p);
  DialogForm form;
  d.Describe(form);
  const DialogField* preview = nullptr;
  for (const DialogField& f : form.Fields)
    if (f.Type == DialogField::Kind::Preview) preview = &f;
  ASSERT_NE(preview, nullptr);
  // The bytes drawn, or 0 when nothing is.
  auto drawn = [&] {
    RecordingCanvas c;
    preview->PaintPreview(c, 0);
    for (const auto& item : c.Items())
      if (item.Kind == RecordingCanvas::Op::Picture && item.Drawn.Data) return item.Drawn.Data->size();
    return size_t{0};
  };
  EXPECT_EQ(drawn(), 5u) << "the first slide is chosen when none is on show";
  Choose(ListOf(form), 1);
  EXPECT_EQ(drawn(), 7u);
  Choose(ListOf(form), 2);
  EXPECT_EQ(drawn(), 0u);
  Choose(ListOf(form), -1);
  EXPECT_EQ(drawn(), 0u);
}

// OK takes the tray; after OK and after Cancel the element shows its current
// picture again.
TEST(ProjectorDialogTest, ClosingReloadsThePictureAndOkTakesTheTray) {
  TempFolder dir;
  const std::string slide = dir.File("slide.bmp");
  std::ofstream(slide, std::ios::binary) << "BM";
  FakeDialogHost host;
  TProjektor p;
  p.Pictures = {slide, dir.File("other.bmp")};
  p.PictureIndex = 1;  // as read from a file: nothing loaded yet
  ASSERT_FALSE(p.Shown.Data);

  host.Fill = [](DialogModel& m) { dynamic_cast<ProjectorDialog&>(m).MoveDown(); };
  host.Ok = false;
  p.EditProperties();
  EXPECT_EQ(p.Pictures[0], slide) << "Cancel keeps the tray";
  EXPECT_TRUE(p.Shown.Data) << "but the picture is loaded again";

  // After OK the tray is taken, and position 1 now holds other.bmp, which was never written, so no
  // picture is loaded.
  host.Ok = true;
  p.EditProperties();
  EXPECT_EQ(p.Pictures[1], slide);
  EXPECT_FALSE(p.Shown.Data) << "slide 1 is now a missing file";
}

}  // namespace
}  // namespace telvarin
