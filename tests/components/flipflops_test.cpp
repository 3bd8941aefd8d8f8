/*
 * Runs the flip-flops, latches, monoflop, delays and power-on reset through input/output
 * sequences, and checks their property dialogs, class texts and saved records. Sequence and class
 * cases go to the shared helpers `test::RunSequence` and `test::ExpectClassTexts`. The dialog
 * tests put in a `TypingHost` that fills the dialog's text fields and answers OK or Cancel. The
 * file tests build records byte by byte with `TWriter` and load them back through `LoadData`. They
 * check that a record is read to its end, and whether loading is clean, warns or throws.
 */
#include <gtest/gtest.h>

#include "components/flipflops.h"
#include "core/registry.h"
#include "tests/components/sequence.h"

namespace telvarin {
namespace {

using test::ClassCase;

using test::CircuitFixture;
using test::Join;
using test::Repeat;
using test::SequenceCase;

// Flip-flops are probed as Q, /Q.
const std::vector<int32_t> kQ{1, 0};

// Each parameter is a full `SequenceCase`, which `test::RunSequence` drives, so adding a case
// needs no new test code.
class FlipFlopSequence : public ::testing::TestWithParam<SequenceCase> {};
TEST_P(FlipFlopSequence, Outputs) { test::RunSequence(GetParam()); }

// Each step reads "inputs:outputs", with pins listed in the case's input order and outputs probed
// as Q then /Q. For example, RS "11:01" has S and R both high, which gives Q=0 and /Q=1, so reset
// wins. The `_Open` cases drive no inputs, and the results match open inputs reading high: RS
// gives Q=0 (reset wins), while RSZ and DLatch give Q=1 (set, or D latched while C1 is high).
INSTANTIATE_TEST_SUITE_P(
    FlipFlops, FlipFlopSequence,
    ::testing::Values(
        // S, R. Reset wins.
        SequenceCase{"RS", "TBTRSFF", {0, 1}, kQ, {"00:01", "10:10", "00:10", "01:01", "00:01", "11:01", "10:10", "11:01"}},
        SequenceCase{"RS_Open", "TBTRSFF", {}, kQ, {":01", ":01"}},
        // 1S, C1, 1R. Set wins while C1 is high.
        SequenceCase{"RSZ",
                     "TBTRSFFZ",
                     {0, 1, 2},
                     kQ,
                     {"000:10", "001:10", "011:01", "010:01", "110:10", "111:10", "001:10", "011:01"}},
        SequenceCase{"RSZ_Open", "TBTRSFFZ", {}, kQ, {":10"}},
        // 1D, C1.
        SequenceCase{"DLatch", "TBTDFFZ", {0, 1}, kQ, {"00:10", "01:01", "11:10", "10:10", "00:10", "01:01", "00:01"}},
        SequenceCase{"DLatch_Open", "TBTDFFZ", {}, kQ, {":10"}},
        // /S, 1D, |C1, /R.
        SequenceCase{"DEdge",
                     "TBTDFFF",
                     {0, 1, 2, 3},
                     kQ,
                     {"1011:10", "1001:01", "1101:01", "1111:01", "1101:10", "1001:10",
                      "1010:01",  // /R at once
                      "1100:01",  // a falling edge under /R is lost ...
                      "1101:01",  // ... and not taken later
                      "0101:10", "0100:01", "1111:01", "1001:01"}},
        SequenceCase{"DEdge_Open", "TBTDFFF", {}, kQ, {":10", ":10", ":10"}},
        // /S, 1S, |C1, 1R, /R. The master follows 1S/1R outside falling edges.
        SequenceCase{"RSEdge",
                     "TBTRSFFF",
                     {0, 1, 2, 3, 4},
                     kQ,
                     {"10111:10", "10011:01",
                      "11001:01",  // a 1S pulse while the clock is low ...
                      "10001:01", "10101:01",
                      "10001:10",  // ... is taken at the next falling edge
                      "11111:10", "11011:01",  // 1S and 1R: the master resets
                      "00001:10", "00000:01"}},
        SequenceCase{"RSEdge_Open", "TBTRSFFF", {}, kQ, {":10", ":10", ":10"}},
        // /S, 1J, |C1, 1K, /R. J and K are latched at the rising edge.
        SequenceCase{"JK",
                     "TBTJKFF",
                     {0, 1, 2, 3, 4},
                     kQ,
                     {"11111:10", "11011:01", "11111:01", "11011:10",  // toggles
                      "10101:10",
                      "11111:10",  // J and K changed while the clock is high ...
                      "11011:10",  // ... do not act at the falling edge
                      "10111:10", "11001:01", "11101:01", "10001:10", "00000:01"}},
        SequenceCase{"JK_Open", "TBTJKFF", {}, kQ, {":10", ":10", ":10"}},
        // A new run starts with the clock level the last one ended with: a
        // clock that ended high and starts low is a falling edge ...
        SequenceCase{"DEdge_Restart", "TBTDFFF", {0, 1, 2, 3}, kQ, {"1011:10", "R", "1001:01"}},
        // ... and one that stays high is no rising edge, so J and K are not
        // latched.
        SequenceCase{"JK_Restart", "TBTJKFF", {0, 1, 2, 3, 4}, kQ, {"10101:10", "R", "10111:10", "10011:10"}}),
    test::PrintCaseName);

// The monoflop and the delays: |E, /RST; In; E. Ticks are the 50 ms timer.
void MonoTime(TIOBauteil& c, int32_t n) { dynamic_cast<TBTMonoFlop&>(c).Time = n; }
// Throws `std::bad_cast` if the case names a class other than `TBTOnOffDelay`, so the setup lambda
// must match the case's class.
void Delays(TIOBauteil& c, int32_t on, int32_t off) {
  auto& d = dynamic_cast<TBTOnOffDelay&>(c);
  d.OnDelay = on;
  d.OffDelay = off;
}
// Sets the number of steps the line delays its input; `Line_Three` shows an input high at step 0
// reaching the output at step 3.
void Cycles(TIOBauteil& c, int32_t n) { dynamic_cast<TBTVerzoegerung&>(c).Cycles = n; }

class TimingSequence : public ::testing::TestWithParam<SequenceCase> {};
TEST_P(TimingSequence, Outputs) { test::RunSequence(GetParam()); }

// A "t" step advances the 50 ms timer. In `Delay_OnTwoOffOne`, the input rises and the output
// follows on the second tick ("t:1"). After the input falls, one tick brings the output low. In
// `Delay_ShortPulse`, the input falls before the on delay runs out, so the output never rises.
INSTANTIATE_TEST_SUITE_P(
    Timing, TimingSequence,
    ::testing::Values(
        SequenceCase{"Mono_OneTick", "TBTMonoFlop", {0, 1}, kQ, {"01:01", "11:01", "01:10", "01:10", "t:01", "t:01"}},
        SequenceCase{"Mono_Retrigger",
                     "TBTMonoFlop",
                     {0, 1},
                     kQ,
                     {"11:01", "01:10", "t:10", "t:10", "11:10", "01:10", "t:10", "t:10", "t:01"},
                     [](TIOBauteil& c) { MonoTime(c, 3); }},
        SequenceCase{"Mono_Reset",
                     "TBTMonoFlop",
                     {0, 1},
                     kQ,
                     {"11:01", "01:10", "00:01", "10:01", "00:01", "t:01"},
                     [](TIOBauteil& c) { MonoTime(c, 5); }},
        // A trigger that ended the last run high and starts this one low is
        // a falling edge.
        SequenceCase{"Mono_Restart", "TBTMonoFlop", {0, 1}, kQ, {"11:01", "R", "01:10"}},
        SequenceCase{"Delay_Zero", "TBTOnOffDelay", {0}, {0}, {"0:0", "1:1", "0:0", "1:1", "t:1"}},
        SequenceCase{"Delay_OnTwoOffOne",
                     "TBTOnOffDelay",
                     {0},
                     {0},
                     {"0:0", "1:0", "t:0", "t:1", "t:1", "t:1", "0:1", "t:0", "t:0"},
                     [](TIOBauteil& c) { Delays(c, 2, 1); }},
        SequenceCase{"Delay_ShortPulse",
                     "TBTOnOffDelay",
                     {0},
                     {0},
                     {"1:0", "t:0", "0:0", "t:0", "t:0", "t:0"},
                     [](TIOBauteil& c) { Delays(c, 2, 0); }},
        SequenceCase{"Delay_Restart",
                     "TBTOnOffDelay",
                     {0},
                     {0},
                     {"1:0", "t:0", "t:1", "R", "1:1", "0:1", "t:1", "t:0", "t:0"},
                     [](TIOBauteil& c) { Delays(c, 2, 2); }},
        SequenceCase{"Line_Three",
                     "TBTVerzoegerung",
                     {0},
                     {0},
                     {"1:0", "0:0", "0:0", "0:1", "0:0", "0:0", "0:0"},
                     [](TIOBauteil& c) { Cycles(c, 3); }},
        SequenceCase{"Line_One", "TBTVerzoegerung", {0}, {0}, {"1:0", "0:1", "1:0", "1:1", "0:1", "0:0"}},
        SequenceCase{"Line_Ten",
                     "TBTVerzoegerung",
                     {0},
                     {0},
                     Join({{"1:0"}, Repeat("0:0", 9), {"0:1", "0:0"}}),
                     [](TIOBauteil& c) { Cycles(c, 10); }},
        SequenceCase{"Line_Restart",
                     "TBTVerzoegerung",
                     {0},
                     {0},
                     {"1:0", "1:0", "R", "0:0", "0:0", "0:0"},
                     [](TIOBauteil& c) { Cycles(c, 2); }},
        SequenceCase{"PowerOn",
                     "TBTPowerOnReset",
                     {},
                     {0},
                     Join({Repeat(":1", 19), Repeat(":0", 20), Repeat(":1", 6), {"R"}, Repeat(":1", 19), {":0"}})}),
    test::PrintCaseName);

// ---- dialogs -------------------------------------------------------------------

struct SpinCase {
  const char* Text;
  int32_t Min, Max, Expected;
};

// `SpinValue` turns typed text into an integer held within [Min, Max]. Text that does not parse
// cleanly gives Min.
class SpinField : public ::testing::TestWithParam<SpinCase> {};

TEST_P(SpinField, Value) {
  const SpinCase& c = GetParam();
  EXPECT_EQ(SpinValue(c.Text, c.Min, c.Max), c.Expected) << '"' << c.Text << '"';
}

// Surrounding spaces and a leading '+' are accepted, and out-of-range numbers clamp: "10000" gives
// 9999 and "-3" gives 0. Twenty-digit values clamp rather than fail. Text that is not a plain
// whole number, such as "", "abc", "12x" or "1.5", gives Min.
INSTANTIATE_TEST_SUITE_P(Dialogs, SpinField,
                         ::testing::Values(SpinCase{"5", 1, 9999, 5}, SpinCase{" 42 ", 1, 9999, 42},
                                           SpinCase{"+7", 1, 10, 7}, SpinCase{"0", 1, 9999, 1},
                                           SpinCase{"10000", 1, 9999, 9999}, SpinCase{"-3", 0, 9999, 0},
                                           SpinCase{"99999999999999999999", 1, 10, 10},
                                           SpinCase{"-99999999999999999999", 1, 10, 1}, SpinCase{"", 0, 9999, 0},
                                           SpinCase{"abc", 1, 9999, 1}, SpinCase{"12x", 1, 10, 1},
                                           SpinCase{"1.5", 1, 10, 1}));

// A host that types into the dialog's fields and presses OK or Cancel.
class TypingHost : public DialogHost {
 public:
  // Registers itself as the dialog host for its lifetime; the destructor clears the registration,
  // so the object must stay in scope around `EditProperties`.
  TypingHost(std::vector<std::string> texts, bool ok) : texts_(std::move(texts)), ok_(ok) { SetDialogHost(this); }
  ~TypingHost() override { SetDialogHost(nullptr); }

  // Records which dialog was shown and its help topic, and saves the field texts the component put
  // in before overwriting them. It then types the given texts into the fields in order and answers
  // with the fixed OK/Cancel result.
  bool Execute(DialogModel& model) override {
    Shown = std::string(model.DialogClass());
    Help = model.HelpTopic();
    std::vector<std::string*> fields;
    // Only these three dialog models have fields filled here; any other model is reported but left
    // as it is.
    if (auto* m = dynamic_cast<MonoDialog*>(&model)) fields = {&m->Time};
    if (auto* m = dynamic_cast<OnOffDelayDialog*>(&model)) fields = {&m->OnDelay, &m->OffDelay};
    if (auto* m = dynamic_cast<DelayDialog*>(&model)) fields = {&m->Cycles};
    for (std::string* f : fields) Preset.push_back(*f);
    // Extra texts beyond the dialog's fields are ignored, and missing ones leave the preset text
    // in place.
    for (size_t i = 0; i < fields.size() && i < texts_.size(); ++i) *fields[i] = texts_[i];
    return ok_;
  }

  std::string Shown;
  int Help = 0;
  // The field texts as the component preset them, before any typing.
  std::vector<std::string> Preset;

 private:
  std::vector<std::string> texts_;
  bool ok_;
};

struct DialogCase {
  const char* Class;
  const char* Dialog;
  int Help;
  std::vector<std::string> Typed;
  bool Ok;
  // Left empty in Cancel cases, since the check then compares against the settings from before.
  std::vector<int32_t> Expected;  // the settings afterwards
};

// Reads a component's dialog-backed settings in the same order as the dialog fields; classes
// without such settings give an empty list.
std::vector<int32_t> Settings(TIOBauteil& c) {
  if (auto* m = dynamic_cast<TBTMonoFlop*>(&c)) return {m->Time};
  if (auto* d = dynamic_cast<TBTOnOffDelay*>(&c)) return {d->OnDelay, d->OffDelay};
  if (auto* v = dynamic_cast<TBTVerzoegerung*>(&c)) return {v->Cycles};
  return {};
}

class PropertiesDialog : public ::testing::TestWithParam<DialogCase> {};

// Creates a fresh component by class name, opens its dialog through the typing host, then checks
// the dialog's name, help topic and preset texts, and the settings after OK or Cancel.
TEST_P(PropertiesDialog, OkStoresCancelKeeps) {
  const DialogCase& c = GetParam();
  auto object = ClassRegistry::Instance().Create(c.Class);
  auto& part = static_cast<TIOBauteil&>(*object);
  // Stops the test early, since a component without a dialog would never reach the host.
  ASSERT_TRUE(part.HasPropertiesDialog);
  const std::vector<int32_t> before = Settings(part);
  TypingHost host(c.Typed, c.Ok);
  part.EditProperties();
  EXPECT_EQ(host.Shown, c.Dialog);
  EXPECT_EQ(host.Help, c.Help);
  // A dialog with a different number of fields than the component has settings fails here before
  // the per-field checks.
  EXPECT_EQ(host.Preset.size(), before.size());
  for (size_t i = 0; i < before.size() && i < host.Preset.size(); ++i)
    EXPECT_EQ(host.Preset[i], std::to_string(before[i]));  // opens preset from the component
  // After OK, the typed text passes through the same clamping as `SpinValue`. The monoflop's "0"
  // becomes 1, the on/off delay's "12000" becomes 9999 and the line's "11" becomes 10.
  EXPECT_EQ(Settings(part), c.Ok ? c.Expected : before);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, PropertiesDialog,
    ::testing::Values(DialogCase{"TBTMonoFlop", "TMono_Dlg", 18280, {"40"}, true, {40}},
                      DialogCase{"TBTMonoFlop", "TMono_Dlg", 18280, {"0"}, true, {1}},
                      DialogCase{"TBTMonoFlop", "TMono_Dlg", 18280, {"40"}, false, {}},
                      DialogCase{"TBTOnOffDelay", "TOnOffDelay_Dlg", 18295, {"3", "12000"}, true, {3, 9999}},
                      DialogCase{"TBTOnOffDelay", "TOnOffDelay_Dlg", 18295, {"3", "4"}, false, {}},
                      DialogCase{"TBTVerzoegerung", "TVerzDlg", 18535, {"10"}, true, {10}},
                      DialogCase{"TBTVerzoegerung", "TVerzDlg", 18535, {"11"}, true, {10}},
                      DialogCase{"TBTVerzoegerung", "TVerzDlg", 18535, {"x"}, true, {1}}));

// ---- classes and stored fields -------------------------------------------------

class FlipFlopClass : public ::testing::TestWithParam<ClassCase> {};

TEST_P(FlipFlopClass, PinsAndNames) {
  test::ExpectClassTexts(GetParam());
}

// Each case gives class name, short name, help topic, then the input and output pin labels
// separated by spaces; the power-on reset has no pins at all.
INSTANTIATE_TEST_SUITE_P(Classes, FlipFlopClass,
                         ::testing::Values(ClassCase{"TBTRSFF", "RS", 18300, "S R", "/Q Q"},
                                           ClassCase{"TBTRSFFZ", "RSZ", 18305, "1S C1 1R", "/Q Q"},
                                           ClassCase{"TBTRSFFF", "RSF", 18310, "/S 1S |C1 1R /R", "/Q Q"},
                                           ClassCase{"TBTJKFF", "JK", 18315, "/S 1J |C1 1K /R", "/Q Q"},
                                           ClassCase{"TBTDFFZ", "DZ", 18320, "1D C1", "/Q Q"},
                                           ClassCase{"TBTDFFF", "DF", 18325, "/S 1D |C1 /R", "/Q Q"},
                                           ClassCase{"TBTMonoFlop", "MF", 18280, "|E /RST", "/Q Q"},
                                           ClassCase{"TBTOnOffDelay", "DLY", 18295, "In", "Out"},
                                           ClassCase{"TBTVerzoegerung", "DLY", 18535, "E", "A"},
                                           ClassCase{"TBTPowerOnReset", "PON", 18540, "", ""}));

// Saves a project holding four components and reloads it, checking that each component's own
// settings come back.
TEST(FlipFlopFile, SettingsSurviveSaveAndLoad) {
  CircuitFixture f;
  auto* mono = f.AddAs<TBTMonoFlop>("TBTMonoFlop");
  auto* delay = f.AddAs<TBTOnOffDelay>("TBTOnOffDelay");
  auto* line = f.AddAs<TBTVerzoegerung>("TBTVerzoegerung");
  // If any earlier component read too many or too few bytes, this JK record would be misread, and
  // its class or inverted output would come back wrong.
  auto* after = f.Add("TBTJKFF");  // reads on exactly where the others stopped
  mono->Time = 9999;
  delay->OnDelay = 300;
  delay->OffDelay = 0;
  line->Cycles = 7;
  after->SetOutputInverted(0, true);

  // `RoundTrip` returns a new project; the objects are read from the copy, not from the fixture.
  const auto copy = test::RoundTrip(f.GetProject());
  const auto& objects = copy->Root.Objects;
  std::vector<TIOBauteil*> parts;
  // Only objects with pins are kept, and in saved order, so indexes 0 to 3 match the order the
  // components were added.
  for (const auto& o : objects)
    if (o->HasPins) parts.push_back(static_cast<TIOBauteil*>(o.get()));
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(dynamic_cast<TBTMonoFlop&>(*parts[0]).Time, 9999);
  EXPECT_EQ(dynamic_cast<TBTOnOffDelay&>(*parts[1]).OnDelay, 300);
  EXPECT_EQ(dynamic_cast<TBTOnOffDelay&>(*parts[1]).OffDelay, 0);
  EXPECT_EQ(dynamic_cast<TBTVerzoegerung&>(*parts[2]).Cycles, 7);
  EXPECT_STREQ(parts[3]->ClassName(), "TBTJKFF");
  EXPECT_TRUE(parts[3]->OutputInverted(0));
}

// The settings follow the pin record as plain integers.
TEST(FlipFlopFile, SettingBytes) {
  TBTOnOffDelay delay;
  delay.OnDelay = 5;
  delay.OffDelay = 300;
  TWriter w;
  delay.SaveData(w);
  // The last five bytes are the two settings written after the pin record; 5 and 300 take
  // different widths here, so the check also pins down the integer encoding.
  const std::vector<uint8_t> tail(w.Bytes().end() - 5, w.Bytes().end());
  EXPECT_EQ(tail, (std::vector<uint8_t>{0x02, 0x05, 0x03, 0x2C, 0x01}));
}

// A record as a file would hold it: kind, place, pin counts, rotation, the
// pins' inversion flags, then the class's own integers.
std::vector<uint8_t> Record(int32_t inputs, int32_t outputs, std::vector<int32_t> settings) {
  // Writes the record by hand in the same order `LoadData` reads it, so each case can give pin
  // counts and settings a class would never save itself.
  TWriter w;
  w.WriteInteger(kKindComponent);
  w.WriteInteger(300);
  w.WriteInteger(300);
  w.WriteInteger(inputs);
  w.WriteInteger(outputs);
  w.WriteBoolean(false);
  for (int32_t i = 0; i < inputs + outputs; ++i) w.WriteBoolean(false);
  for (int32_t v : settings) w.WriteInteger(v);
  return w.Take();
}

// Kept means it loads with no warning, Adjusted means it loads with exactly one warning, and
// Refused means `StreamError` is thrown.
enum class Outcome { Kept, Adjusted, Refused };

struct BadRecordCase {
  const char* Class;
  int32_t Inputs, Outputs;
  std::vector<int32_t> Settings;
  Outcome Expected;
};

class FlipFlopRecord : public ::testing::TestWithParam<BadRecordCase> {};

// What the class can run with is kept; what it cannot is adjusted with a
// warning; only a record cut short ends the load.
TEST_P(FlipFlopRecord, KeepsWhatCanRun) {
  const BadRecordCase& c = GetParam();
  auto object = ClassRegistry::Instance().Create(c.Class);
  const std::vector<uint8_t> bytes = Record(c.Inputs, c.Outputs, c.Settings);
  TReader r(bytes);
  if (c.Expected == Outcome::Refused) {
    // A record with too few bytes cannot be read past, so the load throws instead of warning.
    EXPECT_THROW(object->LoadData(r, 3), StreamError);
    return;
  }
  object->LoadData(r, 3);
  // Even an adjusted record must be consumed to its last byte, so the next record in a file would
  // start in the right place.
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(r.Warnings().List().size(), c.Expected == Outcome::Adjusted ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, FlipFlopRecord,
                         ::testing::Values(BadRecordCase{"TBTMonoFlop", 2, 2, {1}, Outcome::Kept},
                                           BadRecordCase{"TBTMonoFlop", 2, 2, {9999}, Outcome::Kept},
                                           BadRecordCase{"TBTMonoFlop", 2, 2, {0}, Outcome::Adjusted},
                                           BadRecordCase{"TBTMonoFlop", 2, 2, {10000}, Outcome::Kept},
                                           BadRecordCase{"TBTMonoFlop", 2, 2, {}, Outcome::Refused},  // cut short
                                           BadRecordCase{"TBTOnOffDelay", 1, 1, {0, 9999}, Outcome::Kept},
                                           BadRecordCase{"TBTOnOffDelay", 1, 1, {-1, 0}, Outcome::Adjusted},
                                           BadRecordCase{"TBTOnOffDelay", 1, 1, {0, 10000}, Outcome::Kept},
                                           BadRecordCase{"TBTVerzoegerung", 1, 1, {10}, Outcome::Kept},
                                           BadRecordCase{"TBTVerzoegerung", 1, 1, {0}, Outcome::Adjusted},
                                           BadRecordCase{"TBTVerzoegerung", 1, 1, {11}, Outcome::Adjusted},
                                           BadRecordCase{"TBTJKFF", 5, 2, {}, Outcome::Kept},
                                           BadRecordCase{"TBTJKFF", 2, 2, {}, Outcome::Adjusted},
                                           BadRecordCase{"TBTDFFF", 4, 1, {}, Outcome::Adjusted},
                                           BadRecordCase{"TBTPowerOnReset", 1, 1, {}, Outcome::Adjusted}));

}  // namespace
}  // namespace telvarin
