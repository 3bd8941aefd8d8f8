// The dialog descriptions of every class with a properties dialog: the
// generic view builds the dialog from them alone, so each field must be bound
// to the model, its range must be one the component's OK logic keeps, and
// every text must exist in both languages.
#include <gtest/gtest.h>

#include <deque>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/dialog_seam.h"
#include "core/registry.h"
#include "core/stream.h"

namespace telvarin {
namespace {

// Opens the dialog through the seam, describes it and lets a script act on
// the described fields as the generic view would; OK or Cancel as told.
class FormHost : public DialogHost {
 public:
  FormHost() { SetDialogHost(this); }
  ~FormHost() override { SetDialogHost(nullptr); }

  bool Execute(DialogModel& model) override {
    ++Opened;
    Class = std::string(model.DialogClass());
    Help = model.HelpTopic();
    DialogForm form;
    model.Describe(form);
    Form = form;
    // Texts may point into the model (a file name, say), which is gone
    // once the dialog closes: the copy keeps texts of its own.
    Own(Form.Caption);
    for (DialogField& f : Form.Fields) {
      for (Text2* t : {&f.Group, &f.Label, &f.Unit}) Own(*t);
      for (Text2& c : f.Choices) Own(c);
    }
    if (Act) Act(form);
    return Ok;
  }

  std::function<void(DialogForm&)> Act;
  bool Ok = true;
  int Opened = 0;
  std::string Class;
  int Help = 0;
  DialogForm Form;  // as described; value pointers lead into a model that is gone

 private:
  void Own(Text2& t) {
    if (t.German) t.German = texts_.emplace_back(t.German).c_str();
    if (t.English) t.English = texts_.emplace_back(t.English).c_str();
  }
  std::deque<std::string> texts_;
};

bool Bound(const DialogField& f) {
  using K = DialogField::Kind;
  switch (f.Type) {
    case K::Spin:
      return (f.Text != nullptr) != (f.Number != nullptr) && f.Min <= f.Max;
    case K::Edit:
    case K::Memo:
      return f.Text != nullptr;
    case K::Check:
      return f.Flag != nullptr;
    case K::Radio:
    case K::Combo:
      return (f.Number != nullptr) != (f.Flag != nullptr) && !f.Choices.empty() &&
             (f.Values.empty() || f.Values.size() == f.Choices.size()) && (!f.Flag || f.Choices.size() == 2);
    case K::Note:
      return !f.Label.Empty();
    case K::Colour:
      return f.Paint != nullptr;
    case K::Font:
      return f.Typeface != nullptr;
    case K::File:
      return static_cast<bool>(f.LoadFile) && !f.Label.Empty();
  }
  return false;
}

bool Bilingual(const Text2& t) { return t.Empty() || (t.English && *t.English); }

// What a spin or list field holds, as a number: a spin's value, a list's
// value or index.
int32_t Read(const DialogField& f) {
  if (f.Flag) return *f.Flag ? 0 : 1;
  if (f.Number) return *f.Number;
  return static_cast<int32_t>(std::strtol(f.Text->c_str(), nullptr, 10));
}

void Write(DialogField& f, int32_t v) {
  if (f.Flag)
    *f.Flag = v == 0;
  else if (f.Number)
    *f.Number = v;
  else
    *f.Text = std::to_string(v);
}

bool IsNumeric(const DialogField& f) {
  using K = DialogField::Kind;
  return f.Type == K::Spin || f.Type == K::Combo || f.Type == K::Radio;
}

// The numbers a list field offers.
std::vector<int32_t> Offered(const DialogField& f) {
  if (!f.Values.empty()) return f.Values;
  std::vector<int32_t> v;
  for (size_t i = 0; i < f.Choices.size(); ++i) v.push_back(static_cast<int32_t>(i));
  return v;
}

bool Acceptable(const DialogField& f, int32_t v) {
  if (f.Type == DialogField::Kind::Spin) return v >= f.Min && v <= f.Max;
  for (int32_t o : Offered(f))
    if (o == v) return true;
  return false;
}

std::vector<std::string> ClassesWithDialog() {
  std::vector<std::string> names;
  for (const std::string& n : ClassRegistry::Instance().Names())
    if (ClassRegistry::Instance().Create(n)->HasPropertiesDialog) names.push_back(n);
  return names;
}

class DialogForms : public ::testing::TestWithParam<std::string> {};

TEST_P(DialogForms, DescribeBindsEveryFieldWithBothLanguages) {
  FormHost host;
  auto object = ClassRegistry::Instance().Create(GetParam());
  std::vector<int32_t> presets;
  std::vector<bool> inRange;
  host.Act = [&](DialogForm& form) {
    for (const DialogField& f : form.Fields) {
      if (!IsNumeric(f) || !Bound(f)) continue;
      inRange.push_back(Acceptable(f, Read(f)));
    }
  };
  object->EditProperties();
  ASSERT_EQ(host.Opened, 1) << "no dialog opened";
  const DialogForm& form = host.Form;
  EXPECT_FALSE(form.Caption.Empty()) << host.Class;
  EXPECT_TRUE(Bilingual(form.Caption)) << host.Class;
  EXPECT_GT(host.Help, 0) << host.Class;
  ASSERT_FALSE(form.Fields.empty()) << host.Class;
  for (size_t i = 0; i < form.Fields.size(); ++i) {
    const DialogField& f = form.Fields[i];
    EXPECT_TRUE(Bound(f)) << host.Class << " field " << i;
    EXPECT_TRUE(Bilingual(f.Group) && Bilingual(f.Label) && Bilingual(f.Unit)) << host.Class << " field " << i;
    for (const Text2& c : f.Choices) EXPECT_TRUE(!c.Empty() && Bilingual(c)) << host.Class << " field " << i;
    if (f.TitleFollows) {
      EXPECT_NE(f.TitleOf, nullptr);
      bool found = false;
      for (const DialogField& g : form.Fields) found = found || (g.Number == f.TitleFollows && &g != &f);
      EXPECT_TRUE(found) << host.Class << ": the title follows no field of the form";
    }
  }
  for (size_t i = 0; i < inRange.size(); ++i)
    EXPECT_TRUE(inRange[i]) << host.Class << ": preset of numeric field " << i << " outside what the field offers";
}

// Every number field set to each end of its range (all at once, so that
// rules between fields such as swapping crossed bounds do not apply) and to
// every entry of a list is what the dialog shows when it opens next; a
// number beyond the range is held within it.
TEST_P(DialogForms, RangesAreWhatOkKeeps) {
  FormHost host;
  auto object = ClassRegistry::Instance().Create(GetParam());
  auto numericFields = [](DialogForm& form) {
    std::vector<DialogField*> v;
    for (DialogField& f : form.Fields)
      if (IsNumeric(f) && Bound(f)) v.push_back(&f);
    return v;
  };
  // Sets field k (or every spin with k < 0) by pick, OK, then reads what
  // the dialog shows when it opens again.
  auto roundTrip = [&](const std::function<void(DialogField&, size_t)>& set) {
    host.Ok = true;
    host.Act = [&](DialogForm& form) {
      auto fields = numericFields(form);
      for (size_t i = 0; i < fields.size(); ++i) set(*fields[i], i);
    };
    object->EditProperties();
    std::vector<int32_t> shown;
    host.Ok = false;
    host.Act = [&](DialogForm& form) {
      for (DialogField* f : numericFields(form)) shown.push_back(Read(*f));
    };
    object->EditProperties();
    return shown;
  };
  const auto spinsTo = [&](auto pick) {
    return roundTrip([&](DialogField& f, size_t) {
      if (f.Type == DialogField::Kind::Spin) Write(f, pick(f));
    });
  };

  DialogForm probe;
  host.Act = [&](DialogForm& form) { probe = form; };
  host.Ok = false;
  object->EditProperties();
  const size_t count = numericFields(probe).size();
  if (count == 0) return;  // text fields only

  for (auto pick : {+[](const DialogField& f) { return f.Min; }, +[](const DialogField& f) { return f.Max; }}) {
    const auto shown = spinsTo(pick);
    auto fields = numericFields(probe);
    ASSERT_EQ(shown.size(), count);
    for (size_t i = 0; i < count; ++i) {
      if (fields[i]->Type == DialogField::Kind::Spin) {
        EXPECT_EQ(shown[i], pick(*fields[i])) << "field " << i;
      }
    }
  }
  for (auto pick : {+[](const DialogField& f) { return f.Min - 1; }, +[](const DialogField& f) { return f.Max + 1; }}) {
    const auto shown = spinsTo(pick);
    auto fields = numericFields(probe);
    for (size_t i = 0; i < count; ++i)
      EXPECT_TRUE(Acceptable(*fields[i], shown[i])) << "field " << i << " shows " << shown[i];
  }
  // Each entry of each list, one list at a time.
  for (size_t k = 0; k < count; ++k) {
    const DialogField& f = *numericFields(probe)[k];
    if (f.Type == DialogField::Kind::Spin) continue;
    for (int32_t v : Offered(f)) {
      const auto shown = roundTrip([&](DialogField& g, size_t i) {
        if (i == k) Write(g, v);
      });
      ASSERT_EQ(shown.size(), count);
      EXPECT_EQ(shown[k], v) << "list field " << k;
    }
  }
}

TEST_P(DialogForms, CancelLeavesTheComponentAlone) {
  FormHost host;
  auto object = ClassRegistry::Instance().Create(GetParam());
  auto saved = [&] {
    TWriter w;
    object->SaveData(w);
    return w.Take();
  };
  const auto before = saved();
  host.Ok = false;
  host.Act = [](DialogForm& form) {
    for (DialogField& f : form.Fields) {
      if (f.Text) *f.Text = "7";
      if (f.Number) *f.Number = f.Values.empty() ? 1 : f.Values.front();
      if (f.Flag) *f.Flag = !*f.Flag;
    }
  };
  object->EditProperties();
  EXPECT_EQ(saved(), before);
}

INSTANTIATE_TEST_SUITE_P(EveryClass, DialogForms, ::testing::ValuesIn(ClassesWithDialog()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace telvarin
