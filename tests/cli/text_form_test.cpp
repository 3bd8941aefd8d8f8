// The JSON text form: export then import gives every file this program
// writes back byte for byte; an export is stable; import is strict and
// names the JSON path of a fault.
#include "cli/text_form.h"

#include <algorithm>

#include "cli/errors.h"
#include "core/bt_makro.h"
#include "core/encoding.h"
#include "core/text.h"
#include "tests/cli/cli_fixture.h"

namespace telvarin {
namespace {

// Copies a string's characters into bytes, so that files read with Slurp compare directly with
// SaveProjectBytes results.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Exports the file's text and imports it back, for the caller to compare with the file; a second,
// separate load must export to exactly the same text, so the export depends only on the file's
// bytes and not on one project object.
std::vector<uint8_t> RoundTrip(const std::vector<uint8_t>& file) {
  Project p;
  LoadProjectBytes(file, p);
  const std::string text = cli::ExportText(p);
  Project again;
  LoadProjectBytes(file, again);
  EXPECT_EQ(cli::ExportText(again), text) << "export is not stable";
  return cli::ImportText(text);
}

// Odd fields a generator never sets: texts, rotation, inversions, dots,
// characters outside ASCII, a macro file.
void OddFields(Project& p) {
  // The gate is rotated, with input 1 and output 0 inverted; FieldsAreNamedAndValuesTyped expects
  // these as "rotated":true, "inverted_inputs":[1] and "inverted_outputs":[0].
  auto* a = gen::Place(p.Root, "TBTAnd", 400, 400);
  a->SetRotated(true);
  a->SetInputInverted(1, true);
  a->SetOutputInverted(0, true);
  auto* f = gen::Place(p.Root, "TBTFormel", 900, 400);
  (void)f;
  auto* t = p.Root.Add(std::make_unique<TText>());
  // Stored in Windows-1252; the export must show it as the UTF-8 "Zähler €".
  t->Text = Utf8ToCp1252("Zähler €");
  t->X = -20;
  t->Font.Style = 5;
  auto* s = gen::Wire(p.Root, {0, 0}, {0, 100});
  s->DotAtEnd = true;
  // Ü is 0xDC in Windows-1252, then B, E, R and the 0x81 byte: the macro's export is therefore
  // expected as string_bytes "dc42455281", since 0x81 has no text form.
  TMakro* m = AddMacro(p.Root, Utf8ToCp1252("ÜBER") + "\x81");  // 0x81: no Windows-1252 character
  gen::BuildInverterRing(*m->InnerCircuit(), 3);
  gen::Place(*m->InnerCircuit(), "TBTPin", 0, 1000);
  p.Panel.SetTitle(Utf8ToCp1252("Prüfstand"));
  p.Root.TidyAll();
  p.Root.SelectAll(false);
}

TEST(TextForm, ExportThenImportGivesEveryFileBack) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  // Every example project is round-tripped alongside the generated files below.
  for (const auto& e : fs::directory_iterator(fs::path(TELVARIN_SOURCE_DIR) / "examples"))
    if (e.path().extension() == ".prj") files.emplace_back(e.path().filename(), Bytes(Slurp(e.path())));
  {
    Project p;
    gen::BuildGateChain(p.Root, 300, 7, true);
    p.Root.TidyAll();
    files.emplace_back("gate chain", SaveProjectBytes(p));
  }
  {
    Project p;
    gen::BuildNestedGateChain(p.Root, 200, 4, 3);
    p.Root.TidyAll();
    files.emplace_back("nested macros", SaveProjectBytes(p));
  }
  {
    // The sheet and macros as deep as they may nest: well inside the
    // reader's depth limit.
    Project p;
    // Both the chain length and the nesting depth follow kMaxMacroDepth, so this case keeps up if
    // the limit changes.
    gen::BuildNestedGateChain(p.Root, 2 * (kMaxMacroDepth + 1), kMaxMacroDepth + 1, 5);
    p.Root.TidyAll();
    files.emplace_back("macros nested 64 deep", SaveProjectBytes(p));
  }
  {
    Project p;
    OddFields(p);
    files.emplace_back("odd fields", SaveProjectBytes(p));
    // The macro OddFields added is saved alone as a macro file, with its page and the panel, which
    // is a second file kind the round trip must give back.
    const auto macro = std::find_if(p.Root.Objects.begin(), p.Root.Objects.end(), [](auto& o) { return o->IsMacro; });
    TMakro& m = static_cast<TMakro&>(**macro);
    files.emplace_back("macro file", SaveMacroBytes(*m.InnerCircuit(), *m.Page, p.Panel));
  }
  // Five entries are generated above, so this fails unless the examples folder gave at least five
  // .prj files.
  ASSERT_GE(files.size(), 10u);
  for (const auto& [name, bytes] : files) {
    // The file as a save after loading writes it (the generators build
    // some things, such as a macro's page, differently from a load).
    Project p;
    // Load then save first; only a file in the form a save writes must come back byte for byte.
    LoadProjectBytes(bytes, p);
    const std::vector<uint8_t> file = SaveProjectBytes(p);
    EXPECT_EQ(RoundTrip(file), file) << name;
  }
}

TEST(TextForm, FieldsAreNamedAndValuesTyped) {
  Project p;
  OddFields(p);
  const std::string text = cli::ExportText(p);
  // Each fragment must appear verbatim: top-level fields are spaced as "key": value, while objects
  // are written compactly.
  for (const char* part : {
           "\"format\": \"telvarin project text 1\"",
           "{\"class\":\"TBTAnd\",\"designator\":\"AND1\",\"x\":400,\"y\":400,\"inputs\":2,\"outputs\":1,"
           "\"rotated\":true,\"inverted_inputs\":[1],\"inverted_outputs\":[0]}",
           "\"text\":\"Zähler €\"",
           "{\"class\":\"TSegment\",\"x1\":0,\"y1\":0,\"x2\":0,\"y2\":100,\"dot_end\":true}",
           "\"macro\": {\"string_bytes\":\"dc42455281\"}, \"page\": {",
           "{\"class\":\"TBTPin\",\"designator\":\"Pin1\"",
       })
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

// Each expected message is a prefix of the real one (find must return 0), so trailing detail such
// as a range or a byte offset may vary; "/objects/0/x: needs an integer from" matches the message
// whatever range follows.
TEST(TextForm, ImportNamesThePathOfAFault) {
  struct Case {
    std::string Json, Message;
  } cases[] = {
      {"[1,", "/1: not JSON"},
      {R"({"objects":[]})", "/format: needs \"telvarin project text 1\""},
      {R"({"format":"telvarin project text 1","objects":[{"class":"TBTFoo"}]})",
       "/objects/0/class: Klasse TBTFoo nicht gefunden"},
      {R"({"format":"telvarin project text 1","objects":[{"class":"TBTAnd","x":"left"}]})",
       "/objects/0/x: needs an integer"},
      {R"({"format":"telvarin project text 1","objects":[{"class":"TBTAnd","x":4294967296}]})",
       "/objects/0/x: needs an integer from"},
      {R"({"format":"telvarin project text 1","objects":[{"class":"TBTAnd","colour":3}]})",
       "/objects/0/colour: unknown field"},
      {R"({"format":"telvarin project text 1","objects":[{"class":"TBTAnd","inverted_inputs":[2]}]})",
       "/objects/0/inverted_inputs/0: needs an integer from 0 to 1"},
      {R"({"format":"telvarin project text 1","objects":[{"class":"TBTAnd","inverted_inputs":[1,1]}]})",
       "/objects/0/inverted_inputs/1: names pin 1 twice"},
      {R"({"format":"telvarin project text 1","objects":[{"class":"TText","text":"€ but 日本"}]})",
       "/objects/0/text: has characters without a Windows-1252 form"},
      {R"({"format":"telvarin project text 1","objects":[{"class":"TBTAnd"},{"class":"TBTFormel","data":[5]}]})",
       "/objects/1/data/0: Ungültiger Wert der Eigenschaft at byte"},
      {R"({"format":"telvarin project text 1","objects":[{"class":"TBTFormel","data":[{"ext":"1,5"}]}]})",
       "/objects/0/data/0/ext: needs a decimal number"},
      {R"({"format":"telvarin project text 1","objects":[{"class":"TBTFormel","data":[{"colour":"red"}]}]})",
       "/objects/0/data/0: unknown typed value \"colour\""},
      {R"({"format":"telvarin project text 1","objects":[{"class":"TMakro","objects":[{"class":"TBTAnd","y":true}]}]})",
       "/objects/0/objects/0/y: needs an integer"},
      {R"({"format":"telvarin project text 1","panel_window":[]})", "/panel_window: Stream-Read-Fehler"},
      {R"({"format":"telvarin project text 1","objects":[{"class":"TBTAnd","x":1,"x":2}]})",
       "/objects/0/x: is given twice"},
  };
  for (const Case& c : cases) {
    try {
      cli::ImportText(c.Json);
      ADD_FAILURE() << c.Json << " was accepted";
    } catch (const cli::CliError& e) {
      EXPECT_EQ(e.Message.find(c.Message), 0u) << c.Json << " -> " << e.Message;
    }
  }
}

// Builds the deep brackets and long object lists the hostile cases need.
std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Texts made to break the reader are refused with one message: no abort, no
// recursion as deep as the text, no memory out of all proportion to it.
TEST(TextForm, HostileTextsAreRefused) {
  // Opens the objects list; each case supplies the objects and closes the list and the outer
  // object.
  const std::string head = R"({"format":"telvarin project text 1","objects":[)";
  std::string fields;
  // Sixty-five fields f0 to f64, plus "class", put 66 fields in one object, over the limit of 64.
  for (int i = 0; i < 65; ++i) fields += ",\"f" + std::to_string(i) + "\":0";
  struct Case {
    std::string Name, Json, Message;
  } cases[] = {
      {"a number too large for any type", head + R"({"class":"TBTAnd","x":1e400}]})",
       "/objects/0/x: the number 1e400 is out of range"},
      {"lists nested 30000 deep",
       head + R"({"class":"TBTFormel","data":)" + Repeat("[", 30000) + Repeat("]", 30000) + "}]}",
       "/objects/0/data" + Repeat("/0", 509) + ": nests lists and objects more than 512 levels deep"},
      {"an object of many fields", head + R"({"class":"TBTAnd")" + fields + "}]}",
       "/objects/0: has more than 64 fields"},
      {"thousands of pins for a few bytes", head + Repeat(R"({"class":"TBTAnd","inputs":4096},)", 300) + "{}]}",
       "/objects/255: makes more than 1048576 pins in all"},
  };
  // The whole message must match here, not just a prefix.
  for (const Case& c : cases) {
    try {
      cli::ImportText(c.Json);
      ADD_FAILURE() << c.Name << " was accepted";
    } catch (const cli::CliError& e) {
      EXPECT_EQ(e.Message, c.Message) << c.Name;
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.Name << ": " << e.what();
    }
  }
}

// The Python example builds a ring as JSON and imports it; it runs like the
// ring the generator builds.
TEST_F(Cli, PythonExampleBuildsARunnableProject) {
  // The test is skipped, not failed, on machines without python3.
  if (std::system("python3 --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  const std::string out = (dir_ / "ring5.prj").string();
  // The script is given the CLI's path and runs the import itself; only its exit status is checked
  // before the result is run.
  const std::string cmd = "python3 " + std::string(TELVARIN_SOURCE_DIR) + "/examples/build_ring.py 3 " + out +
                          " --cli " + TELVARIN_CLI;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // Both projects get the same steps and ticks, so their probe output must match line for line.
  const Result mine = Run("run " + out + " --steps 5 --tick-every 1 --quiet --probe 'INV*'");
  const Result generated = Run("run " + Ring() + " --steps 5 --tick-every 1 --quiet --probe 'INV*'");
  ASSERT_EQ(mine.Status, 0) << mine.Err;
  EXPECT_EQ(mine.Out, generated.Out);
}

TEST_F(Cli, ExportAndImportCommands) {
  const std::string ring = Ring();
  const std::string json = (dir_ / "ring.json").string(), back = (dir_ / "back.prj").string();
  // Export then import must give the ring file back byte for byte.
  ASSERT_EQ(Run("export " + ring + " " + json).Status, 0);
  Result r = Run("import " + json + " " + back);
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(Slurp(back), Slurp(ring));
  const std::pair<std::string, std::string> bad[] = {
      {R"({"class":"TBTAnd","x":"a"})", "/objects/0/x: needs an integer"},
      {R"({"class":"TBTAnd","x":1e400})", "/objects/0/x: the number 1e400 is out of range"},
  };
  for (const auto& [object, message] : bad) {
    // Each bad object is wrapped in a valid head, so the one fault is the field under test.
    std::ofstream(dir_ / "bad.json") << R"({"format":"telvarin project text 1","objects":[)" << object << "]}";
    r = Run("import " + (dir_ / "bad.json").string() + " " + (dir_ / "bad.prj").string());
    // A refused import exits with 2, prints the program name, the JSON file and the fault's path
    // on one line, and leaves no output file behind.
    EXPECT_EQ(r.Status, 2) << object;
    EXPECT_EQ(r.Err, "telvarin-cli: " + (dir_ / "bad.json").string() + ": " + message + "\n");
    EXPECT_FALSE(fs::exists(dir_ / "bad.prj"));
  }
}

}  // namespace
}  // namespace telvarin
