/*
 * Tests the system components: the texts each class registers, how a command line is split into a
 * file and its parameters, and how that becomes the argument list the launcher starts. A Recorder
 * installs itself as launcher, sound player, companion link and panel pages for as long as it
 * lives, and logs every call. Tests then compare that log instead of starting, playing or sending
 * anything. Further tests cover the socket companion link against a local listener, the bytes each
 * class stores, page clamping on load, and the property dialogs answered by a test host.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "components/system.h"
#include "tests/components/component_io.h"
#include "tests/components/sequence.h"
#include "tests/support/circuit_fixture.h"

namespace telvarin {
namespace {

using test::CircuitFixture;

// Each parameter is one registered class; the test creates it through the registry and compares
// its prefix, help topic and pin labels.
class SystemClasses : public ::testing::TestWithParam<test::ClassCase> {};

TEST_P(SystemClasses, PrefixHelpAndLabels) { test::ExpectClassTexts(GetParam()); }

// None of these classes has an output pin, so every Outputs string is empty; the input labels are
// given exactly as the pins carry them.
INSTANTIATE_TEST_SUITE_P(System, SystemClasses,
                         ::testing::Values(test::ClassCase{"TBTEXE", "EXE", 18555, "|E", ""},
                                           test::ClassCase{"TBTSound", "SND", 18550, "|E", ""},
                                           test::ClassCase{"TBtSendMessage", "KL", 18565, "E", ""},
                                           test::ClassCase{"TBTStop", "Stp", 18570, "|Stp", ""},
                                           test::ClassCase{"TBTFPActivate", "FPA", 18580, "|CLK", ""}));

// ---- command lines ----

struct SplitCase {
  // The raw line given to SplitCommandLine.
  const char* Line;
  // The file part expected back, with its quotes removed.
  const char* File;
  // The parameter part expected back, without the blank that separates it from the file.
  const char* Parameters;
};

class CommandLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CommandLines, Split) {
  const CommandLine c = SplitCommandLine(GetParam().Line);
  EXPECT_EQ(c.File, GetParam().File);
  EXPECT_EQ(c.Parameters, GetParam().Parameters);
}

// A line without a leading quote is taken whole as the file. With a leading quote, the file runs
// to the last quote in the line, so "a" "b c" d yields the file a" "b c and the parameters d. A
// lone quote yields an empty file and empty parameters.
INSTANTIATE_TEST_SUITE_P(System, CommandLines,
                         ::testing::Values(SplitCase{"C:\\Tools\\run.exe", "C:\\Tools\\run.exe", ""},
                                           SplitCase{"\"/opt/my tools/run\" -x", "/opt/my tools/run", "-x"},
                                           // unquoted: the whole line is one file name
                                           SplitCase{"notepad.exe readme.txt", "notepad.exe readme.txt", ""},
                                           SplitCase{"\"/bin/x\"", "/bin/x", ""},
                                           // the last quote closes the file
                                           SplitCase{"\"a\" \"b c\" d", "a\" \"b c", "d"},
                                           SplitCase{"\"", "", ""}));

// A quoted file followed by 300 characters: only 255 of them are kept as parameters.
TEST(System, ParametersLongerThan255AreCut) {
  const std::string line = "\"/bin/x\" " + std::string(300, 'p');
  EXPECT_EQ(SplitCommandLine(line).Parameters.size(), 255u);
}

// Runs of blanks count as one separator, quotes group words, and shell characters such as $, ; and
// * stay literal text. An empty line gives no arguments at all, while a pair of quotes gives one
// empty argument.
TEST(System, ArgumentsWithoutAShell) {
  EXPECT_EQ(SplitArguments("-a  \"b c\" $HOME;rm *"),
            (std::vector<std::string>{"-a", "b c", "$HOME;rm", "*"}));
  EXPECT_EQ(SplitArguments(""), std::vector<std::string>{});
  EXPECT_EQ(SplitArguments("\"\""), std::vector<std::string>{""});
}

// The document must exist on disk for Command to treat it as a document, so a file is written
// first.
TEST(System, WhatTheLauncherStarts) {
  test::TempDir dir;
  test::WriteFile(dir.File("doc.txt"), "x");
  // A program is started itself with its arguments; a document goes to the
  // desktop's opener as one argument; a bare name is looked up in PATH.
  EXPECT_EQ(SpawnLauncher::Command("/bin/echo", "a \"b c\""), (std::vector<std::string>{"/bin/echo", "a", "b c"}));
  // For a document the parameters are dropped; only the opener and the path remain.
  EXPECT_EQ(SpawnLauncher::Command(dir.File("doc.txt"), "ignored"),
            (std::vector<std::string>{"xdg-open", dir.File("doc.txt")}));
  // A bare program name gives a list of one element; its exact text depends on where PATH finds
  // it.
  EXPECT_EQ(SpawnLauncher::Command("true", "").size(), 1u);
  // A name that is neither an existing program nor an existing file still goes to the opener as a
  // single argument.
  EXPECT_EQ(SpawnLauncher::Command("notepad.exe readme.txt", ""),
            (std::vector<std::string>{"xdg-open", "notepad.exe readme.txt"}));
  // A name starting with a dash reaches the opener as ./-n, so it is passed as a path and not as
  // something that begins with a dash.
  EXPECT_EQ(SpawnLauncher::Command("-n", ""), (std::vector<std::string>{"xdg-open", "./-n"}));
}

// Open starts what Command names; the start itself is recorded, not made.
TEST(System, LauncherStartsWhatItsCommandNames) {
  // Overrides only Start: it keeps each argument list and returns -1 without spawning, so Open
  // runs its normal path up to the start.
  struct Recording : SpawnLauncher {
    std::vector<std::vector<std::string>> Started;
    int Start(const std::vector<std::string>& argv) override {
      Started.push_back(argv);
      return -1;
    }
  } launcher;
  test::TempDir dir;
  test::WriteFile(dir.File("doc.txt"), "x");
  launcher.Open("/bin/echo", "a \"b c\"");
  launcher.Open(dir.File("doc.txt"), "");
  // These are the same lists that Command gives for the same two inputs, in the order Open was
  // called.
  EXPECT_EQ(launcher.Started, (std::vector<std::vector<std::string>>{{"/bin/echo", "a", "b c"},
                                                                     {"xdg-open", dir.File("doc.txt")}}));
}

// ---- falling-edge components with fake facilities ----

struct Recorder : ProgramLauncher, SoundPlayer, CompanionLink, PanelPages {
  // Installs this object as all four global facilities, so the components under test call it
  // instead of the real ones.
  Recorder() {
    SetLauncher(this);
    SetSoundPlayer(this);
    SetCompanionLink(this);
    SetFrontPanelPages(this);
  }
  // Clears the four globals again, so that no later test reaches a destroyed Recorder.
  ~Recorder() override {
    SetLauncher(nullptr);
    SetSoundPlayer(nullptr);
    SetCompanionLink(nullptr);
    SetFrontPanelPages(nullptr);
  }
  // Logged as "open file|parameters" to show where the split happened.
  void Open(const std::string& file, const std::string& parameters) override {
    log.push_back("open " + file + "|" + parameters);
  }
  void Play(const std::string& path) override { log.push_back("play " + path); }
  void Send(uint32_t function, int32_t value) override {
    log.push_back("send " + std::to_string(function) + " " + std::to_string(value));
  }
  void ActivatePage(int32_t index) override { log.push_back("page " + std::to_string(index)); }
  // One entry per call, in call order.
  std::vector<std::string> log;
};

// A trigger class, the setup that gives it something to act on, and the single log entry one
// falling edge must produce.
struct EdgeCase {
  const char* Class;
  std::function<void(TIOBauteil&)> Setup;
  const char* Action;
};

class FallingEdges : public ::testing::TestWithParam<EdgeCase> {};

// Rising edges and steady levels do nothing; each falling edge acts once,
// and the first cycle of a run (previous level 0) never does.
TEST_P(FallingEdges, ActOncePerFallingEdge) {
  // Declared before the fixture, so it is destroyed after the circuit and outlives every call the
  // circuit makes.
  Recorder r;
  CircuitFixture f;
  auto* src = f.Source(1);
  TIOBauteil* c = f.Add(GetParam().Class);
  GetParam().Setup(*c);
  f.Wire(src, 0, c, 0);
  // The input is low before Start, so the first cycle sees no change.
  src->SetLogic(0, false);
  f.Start();
  // Falling edges happen at the fourth level (true to false) and the seventh; the first false
  // comes right after Start and must not act, so exactly two actions are expected.
  for (bool level : {false, true, true, false, false, true, false}) {
    src->SetLogic(0, level);
    f.Step();
  }
  EXPECT_EQ(r.log, (std::vector<std::string>{GetParam().Action, GetParam().Action}));
}

// A stored Page of 1 activates page index 0.
INSTANTIATE_TEST_SUITE_P(
    System, FallingEdges,
    ::testing::Values(
        EdgeCase{"TBTEXE", [](TIOBauteil& c) { static_cast<TBTEXE&>(c).CommandLineText = "\"/bin/prog\" -v x"; },
                 "open /bin/prog|-v x"},
        EdgeCase{"TBTSound", [](TIOBauteil& c) { static_cast<TBTSound&>(c).SoundFile = "/s/ding.wav"; },
                 "play /s/ding.wav"},
        EdgeCase{"TBTFPActivate", [](TIOBauteil& c) { static_cast<TBTFPActivate&>(c).Page = 1; }, "page 0"}),
    [](const auto& info) { return std::string(info.param.Class); });

// Neither trigger is wired, and an open input reads 1; the level never falls, so nothing is logged
// and the stop block leaves the run going.
TEST(System, UnconnectedTriggerNeverActs) {
  Recorder r;
  CircuitFixture f;
  static_cast<TBTEXE*>(f.Add("TBTEXE"))->CommandLineText = "/bin/x";
  f.Add("TBTStop");
  f.Start();
  f.Step(10);
  EXPECT_TRUE(r.log.empty());
  EXPECT_EQ(f.Running(), true);
}

// StepsDone(10) asks for ten steps but reports only two, because the run stops after the step in
// which the stop block sees its first falling edge.
TEST(System, StopEndsTheRunAfterTheStep) {
  // A self-looped inverter toggles every step: the stop block sees 1 in
  // the first step and its first falling edge in the second.
  CircuitFixture f;
  TIOBauteil* clock = f.Add("TBTInverter");
  f.Wire(clock, 0, clock, 0);
  TIOBauteil* stop = f.Add("TBTStop");
  f.Wire(clock, 0, stop, 0);
  f.Start();
  EXPECT_EQ(f.StepsDone(10), 2u);
  EXPECT_FALSE(f.Running());
}

// The sent value is the input rounded. The second 2.5 sends nothing because the rounded value has
// not changed. 25000 sends nothing while 21000 does, so the upper bound lies between them. Every
// message uses function 33.
TEST(System, MessagesOnChangeWithinRange) {
  Recorder r;
  CircuitFixture f;
  auto* src = f.Source(1);
  auto* kl = f.AddAs<TBtSendMessage>("TBtSendMessage");
  f.Wire(src, 0, kl, 0);
  f.Start();
  for (Value v : {0.0L, 2.5L, 2.5L, 3.5L, 25000.0L, -100000.0L, -250000.0L, 20999.6L}) {
    src->SetAnalog(0, v);
    f.Step();
  }
  // 2.5 rounds to even; 25000 and -250000 are out of range (the lower bound
  // is -210000) and send nothing; 20999.6 rounds to 21000.
  EXPECT_EQ(r.log, (std::vector<std::string>{"send 33 0", "send 33 2", "send 33 4", "send 33 -100000",
                                             "send 33 21000"}));
}

// A companion listening on a local socket: it answers every message with
// one byte, as "handled".
TEST(System, SocketLinkDeliversTheMessage) {
  test::TempDir dir;
  const std::string path = dir.File("companion.sock");
  // A local stream socket plays the companion; it listens on a file inside the temporary folder.
  const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(server, 1), 0);
  // Zeroed, so bytes that never arrive make the comparison fail.
  uint8_t got[12] = {};
  // Accepts one connection and reads until twelve bytes have come or the peer closes; only then
  // does it answer with the single byte.
  std::thread companion([&] {
    const int c = ::accept(server, nullptr, nullptr);
    size_t n = 0;
    while (n < sizeof got) {
      const ssize_t k = ::recv(c, got + n, sizeof got - n, 0);
      // A closed connection or an error ends the read early, leaving the rest of got at zero.
      if (k <= 0) break;
      n += static_cast<size_t>(k);
    }
    const uint8_t handled = 1;
    ::send(c, &handled, 1, 0);
    ::close(c);
  });
  // Send must go through the connection and wait for the answer byte; the thread is joined before
  // the server socket is closed.
  SocketCompanionLink link(path);
  link.Send(33, -2);
  companion.join();
  ::close(server);
  // The exact twelve bytes that Send(33, -2) must put on the connection.
  const uint8_t expected[12] = {0x00, 0x04, 0, 0, 33, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(got, expected, 12), 0);
  // Nobody listening: nothing happens, nothing waits.
  SocketCompanionLink(dir.File("nobody.sock")).Send(1, 1);
}

// ---- stored settings and dialogs ----

TEST(System, StoredFields) {
  // OwnFields gives only the bytes a class adds after the common record. For the command line
  // these are a leading 6, the length 5, and the five characters.
  TBTEXE exe;
  exe.CommandLineText = "\"a\" b";
  EXPECT_EQ(test::OwnFields(exe), (std::vector<uint8_t>{6, 5, '"', 'a', '"', ' ', 'b'}));
  TBtSendMessage kl;
  // The function number is stored in two bytes, low byte first, and reads back unchanged.
  kl.Function = 0x1234;
  EXPECT_EQ(test::OwnFields(kl), (std::vector<uint8_t>{0x34, 0x12}));
  EXPECT_EQ(test::Reload(kl)->Function, 0x1234);
  TBTFPActivate fpa;
  fpa.Page = 7;
  // The leading 2 is the same tag that the correction table test marks as int8, followed by the
  // page.
  EXPECT_EQ(test::OwnFields(fpa), (std::vector<uint8_t>{2, 7}));
  // The stop block stores nothing of its own.
  EXPECT_EQ(test::OwnFields(TBTStop()), std::vector<uint8_t>{});
  TBTSound snd;
  snd.SoundFile = "/no/such/folder/a.wav";
  const auto bytes = test::OwnFields(snd);
  // The sound file takes a fixed 256 bytes: the length 21, the 21 characters, and padding after
  // them.
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(bytes[0], 21);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 22), snd.SoundFile);
  // The stored path names no file and is not empty: the bare name in the
  // current folder is used instead.
  EXPECT_EQ(test::Reload(snd)->SoundFile, "a.wav");
}

// The record is written by hand, so that values the setter would refuse reach the file. 0 and -5
// load as 1, 51 loads as 50, and 12 stays 12.
TEST(System, PageNumbersOutsideThePanelAreClamped) {
  for (auto [stored, page] : {std::pair{0, 1}, {-5, 1}, {51, 50}, {12, 12}}) {
    TBTFPActivate fpa;
    TWriter w;
    // Only the common part is written through the base class; the raw page integer follows it.
    fpa.TIOBauteil::SaveData(w);
    w.WriteInteger(stored);
    TBTFPActivate loaded;
    TReader r(w.Bytes());
    loaded.LoadData(r, 3);
    EXPECT_EQ(loaded.Page, page) << stored;
  }
}

// Browse puts quotes round a path that contains a blank and leaves a path without blanks as it is.
TEST(System, Dialogs) {
  test::AnsweringHost host;
  ExeDialog exeDlg;
  exeDlg.Browse("/opt/my app/run");
  EXPECT_EQ(exeDlg.CommandLine, "\"/opt/my app/run\"");
  exeDlg.Browse("/bin/ls");
  EXPECT_EQ(exeDlg.CommandLine, "/bin/ls");

  TBTFPActivate fpa;
  // The host calls Answer for the dialog that EditProperties opens; returning true stands for OK.
  host.Answer = [](DialogModel& m) {
    dynamic_cast<PageNumberDialog&>(m).Page = 60;
    return true;
  };
  fpa.EditProperties();
  // The page of 60 accepted in the dialog is clamped to 50.
  EXPECT_EQ(fpa.Page, 50);

  TBtSendMessage kl;
  // The dialog is preset with the current function 33, and returning false discards the edit to 7.
  host.Answer = [](DialogModel& m) {
    auto& d = dynamic_cast<SendMessageDialog&>(m);
    EXPECT_EQ(d.Function, 33);
    d.Function = 7;
    return false;
  };
  kl.EditProperties();
  EXPECT_EQ(kl.Function, 33);

  TBTSound snd;
  host.Answer = [](DialogModel& m) {
    dynamic_cast<SoundFileDialog&>(m).Path = std::string(300, 'w');
    return true;
  };
  snd.EditProperties();
  // A 300-character path chosen in the dialog is cut to 255 characters.
  EXPECT_EQ(snd.SoundFile.size(), 255u);
}

}  // namespace
}  // namespace telvarin
