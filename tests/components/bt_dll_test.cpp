// The user-library component with real shared objects built from the
// example in sdk/ (three variants, see tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <filesystem>

#include "components/bt_dll.h"
#include "core/folders.h"
#include "core/runner.h"
#include "tests/components/component_io.h"
#include "tests/components/sequence.h"
#include "tests/support/circuit_fixture.h"

namespace telvarin {
namespace {

using test::CircuitFixture;

TEST(UserLibrary, PinsAndLabelsFromTheLibrary) {
  TBTDLL dll;
  EXPECT_EQ(dll.InputCount, 0);  // none until a library is loaded
  EXPECT_EQ(dll.Prefix.str(), "DLL");
  EXPECT_EQ(dll.HelpContext, 18515);
  dll.LoadLibrary(USER_LIBRARY_FULL);
  ASSERT_TRUE(dll.LibraryLoaded());
  EXPECT_EQ(test::Labels(dll.InputPins), "A B C_LONG_NAM");  // cut to 10
  // Output channel 0 is the top output, the last by index.
  EXPECT_EQ(test::Labels(dll.OutputPins), "COUNT DOUBLE SUM");
}

struct LibraryCase {
  const char* Name;
  const char* Path;
  int32_t Inputs, Outputs;
  bool Loaded;
};

class UserLibraryVariants : public ::testing::TestWithParam<LibraryCase> {};

TEST_P(UserLibraryVariants, Pins) {
  TBTDLL dll;
  dll.LoadLibrary(USER_LIBRARY_FULL);
  dll.LoadLibrary(GetParam().Path);  // the previous library is replaced
  EXPECT_EQ(dll.LibraryLoaded(), GetParam().Loaded);
  EXPECT_EQ(dll.InputCount, GetParam().Inputs);
  EXPECT_EQ(dll.OutputCount, GetParam().Outputs);
  EXPECT_EQ(dll.LibraryPath, GetParam().Path);
}

INSTANTIATE_TEST_SUITE_P(
    UserLibrary, UserLibraryVariants,
    ::testing::Values(LibraryCase{"OnlyCalculateAndOneOutput", USER_LIBRARY_MINIMAL, 0, 1, true},
                      // 102 inputs would overrun the 101-value arrays: refused.
                      LibraryCase{"TooManyPins", USER_LIBRARY_TOO_MANY, 0, 0, false},
                      LibraryCase{"Missing", "/nonexistent/lib.so", 0, 0, false},
                      LibraryCase{"NotALibrary", "/etc/hostname", 0, 0, false},
                      LibraryCase{"Empty", "", 0, 0, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(UserLibrary, MinimalLibraryWritesItsOutput) {
  CircuitFixture f;
  auto* dll = f.AddAs<TBTDLL>("TBTDLL");
  dll->LoadLibrary(USER_LIBRARY_MINIMAL);
  EXPECT_EQ(test::Labels(dll->OutputPins), "");
  f.Start();
  f.Step();
  EXPECT_EQ(CircuitFixture::Val(dll, 0), 42);
}

// Inputs as the library sees them: the value, 5.0 when open, and for an
// inverted input 0.0 above 2.5 and 5.0 otherwise.
struct ExchangeCase {
  const char* Name;
  Value A, B, C;      // what the source drives; NaN leaves C open
  bool InvertC;
  Value Sum, Double;  // output channels 0 and 1
};

class UserLibraryExchange : public ::testing::TestWithParam<ExchangeCase> {};

TEST_P(UserLibraryExchange, Channels) {
  const ExchangeCase& c = GetParam();
  CircuitFixture f;
  auto* src = f.Source(3);
  auto* dll = f.AddAs<TBTDLL>("TBTDLL");
  dll->LoadLibrary(USER_LIBRARY_FULL);
  f.Wire(src, 0, dll, 0);
  f.Wire(src, 1, dll, 1);
  if (c.C == c.C) f.Wire(src, 2, dll, 2);
  dll->SetInputInverted(2, c.InvertC);
  src->SetAnalog(0, c.A);
  src->SetAnalog(1, c.B);
  if (c.C == c.C) src->SetAnalog(2, c.C);
  f.Start();
  f.Step(4);
  EXPECT_EQ(CircuitFixture::Val(dll, 2), c.Sum);     // channel 0: top output
  EXPECT_EQ(CircuitFixture::Val(dll, 1), c.Double);  // channel 1
  EXPECT_EQ(CircuitFixture::Val(dll, 0), 4);         // channel 2: steps since SimStart
  f.Stop();
  EXPECT_EQ(CircuitFixture::Val(dll, 2), -1);  // SimStop ran and its outputs were written
}

constexpr Value kOpen = std::numeric_limits<Value>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(UserLibrary, UserLibraryExchange,
                         ::testing::Values(ExchangeCase{"Values", 1.5L, 2, 0.25L, false, 3.5L, 0.5L},
                                           ExchangeCase{"OpenInputReadsFive", 0, 0, kOpen, false, 0, 10},
                                           ExchangeCase{"InvertedHighReadsZero", 0, 0, 3, true, 0, 0},
                                           ExchangeCase{"InvertedLowReadsFive", 0, 0, 2.5L, true, 0, 10},
                                           ExchangeCase{"InvertedOpenReadsZero", 0, 0, kOpen, true, 0, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(UserLibrary, EachComponentHasItsOwnUserArea) {
  CircuitFixture f;
  auto* a = f.AddAs<TBTDLL>("TBTDLL");
  auto* b = f.AddAs<TBTDLL>("TBTDLL");
  a->LoadLibrary(USER_LIBRARY_FULL);
  b->LoadLibrary(USER_LIBRARY_FULL);
  f.Start();
  f.Step(3);
  EXPECT_EQ(CircuitFixture::Val(a, 0), 3);
  EXPECT_EQ(CircuitFixture::Val(b, 0), 3);
}

TEST(UserLibrary, StoredPathAndPinLimits) {
  TBTDLL dll;
  dll.LibraryPath = "/x/lib.so";
  EXPECT_EQ(test::OwnFields(dll), (std::vector<uint8_t>{6, 9, '/', 'x', '/', 'l', 'i', 'b', '.', 's', 'o'}));
  EXPECT_EQ(dll.RunnablePinCounts({101, 101}), (PinCounts{101, 101}));
  EXPECT_EQ(dll.RunnablePinCounts({102, 0}), (PinCounts{101, 0}));
}

// A project with a library component, saved with the library somewhere
// that no longer exists, and the library next to the project file.
class UserLibraryProject : public ::testing::Test {
 protected:
  UserLibraryProject() {
    std::filesystem::copy_file(USER_LIBRARY_FULL, dir.File("example_full.so"));
    CircuitFixture f;
    auto* dll = f.AddAs<TBTDLL>("TBTDLL");
    dll->LoadLibrary(USER_LIBRARY_FULL);
    dll->LibraryPath = "/moved/away/example_full.so";
    bytes = SaveProjectBytes(f.GetProject());
    Folders().Projects = dir.Path();
  }
  ~UserLibraryProject() override {
    Folders().Projects.clear();
    LoadUserLibraries = false;
  }
  TBTDLL* Loaded(Project& p) {
    LoadProjectBytes(bytes, p);
    return dynamic_cast<TBTDLL*>(p.Root.Objects.back().get());
  }
  test::TempDir dir;
  std::vector<uint8_t> bytes;
};

TEST_F(UserLibraryProject, ListingDoesNotLoadTheLibrary) {
  LoadUserLibraries = false;
  Project p;
  TBTDLL* dll = Loaded(p);
  ASSERT_NE(dll, nullptr);
  EXPECT_FALSE(dll->LibraryLoaded());
  EXPECT_EQ(dll->InputCount, 3);  // the stored pins
  EXPECT_EQ(dll->OutputCount, 3);
  EXPECT_EQ(dll->LibraryPath, "/moved/away/example_full.so");
  EXPECT_EQ(SaveProjectBytes(p), bytes);
}

TEST_F(UserLibraryProject, RunningFindsTheLibraryNextToTheProject) {
  LoadUserLibraries = true;
  Project p;
  TBTDLL* dll = Loaded(p);
  ASSERT_NE(dll, nullptr);
  EXPECT_TRUE(dll->LibraryLoaded());
  EXPECT_EQ(dll->LibraryPath, dir.File("example_full.so"));  // saved so next time
  EXPECT_EQ(test::Labels(dll->OutputPins), "COUNT DOUBLE SUM");
}

// A consent of the test's own while it lives; it records what it was asked.
class ConsentGuard {
 public:
  explicit ConsentGuard(bool allow)
      : saved_(SetUserLibraryConsent([this, allow](const std::string& path) {
          Asked.push_back(path);
          return allow;
        })) {}
  ~ConsentGuard() { SetUserLibraryConsent(std::move(saved_)); }
  std::vector<std::string> Asked;

 private:
  UserLibraryConsent saved_;
};

// The desktop's set-up: opening loads nothing and asks nothing; the run
// start loads what the consent allows. What is not loaded keeps the stored
// pins and gives neutral outputs.
struct RunStartCase {
  const char* Name;
  bool Allowed;
  bool LibraryThere;
  bool Loaded;
};

class UserLibraryRunStart : public UserLibraryProject, public ::testing::WithParamInterface<RunStartCase> {};

TEST_P(UserLibraryRunStart, LoadsWhenTheRunStarts) {
  const RunStartCase& c = GetParam();
  LoadUserLibraries = false;
  if (!c.LibraryThere) std::filesystem::remove(dir.File("example_full.so"));
  ConsentGuard consent(c.Allowed);
  Project p;
  TBTDLL* dll = Loaded(p);
  ASSERT_NE(dll, nullptr);
  EXPECT_FALSE(dll->LibraryLoaded());
  EXPECT_TRUE(consent.Asked.empty());

  LoadUserLibrariesForRun(p.Root);
  EXPECT_EQ(dll->LibraryLoaded(), c.Loaded);
  // Asked about the library as it would be loaded: found next to the project.
  EXPECT_EQ(consent.Asked,
            std::vector<std::string>{c.LibraryThere ? dir.File("example_full.so") : std::string("example_full.so")});
  EXPECT_EQ(dll->InputCount, 3);
  EXPECT_EQ(dll->OutputCount, 3);
  EXPECT_EQ(test::Labels(dll->OutputPins), c.Loaded ? "COUNT DOUBLE SUM" : "");
  EXPECT_EQ(dll->LibraryPath, c.Loaded ? dir.File("example_full.so") : "/moved/away/example_full.so");

  SimulationRunner runner(p.Root);
  ASSERT_TRUE(runner.Start());
  runner.Loop(2);
  EXPECT_EQ(CircuitFixture::Val(dll, 0), c.Loaded ? 2 : 0);  // steps since SimStart
  runner.Stop();
  LoadUserLibrariesForRun(p.Root);  // a second run start asks only about what is not loaded
  EXPECT_EQ(consent.Asked.size(), c.Loaded ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(UserLibrary, UserLibraryRunStart,
                         ::testing::Values(RunStartCase{"Allowed", true, true, true},
                                           RunStartCase{"Refused", false, true, false},
                                           RunStartCase{"AllowedButMissing", true, false, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A library may bring other pins than the project stored: they are taken
// before the run is prepared.
TEST(UserLibrary, RunStartTakesTheLibrarysPins) {
  CircuitFixture saved;
  auto* stored = saved.AddAs<TBTDLL>("TBTDLL");
  stored->LoadLibrary(USER_LIBRARY_FULL);
  stored->LibraryPath = USER_LIBRARY_MINIMAL;
  const std::vector<uint8_t> bytes = SaveProjectBytes(saved.GetProject());

  Project p;
  LoadProjectBytes(bytes, p);
  auto* dll = dynamic_cast<TBTDLL*>(p.Root.Objects.back().get());
  ASSERT_NE(dll, nullptr);
  EXPECT_EQ(dll->InputCount, 3);
  LoadUserLibrariesForRun(p.Root);
  EXPECT_EQ(dll->InputCount, 0);
  EXPECT_EQ(dll->OutputCount, 1);
  SimulationRunner runner(p.Root);
  ASSERT_TRUE(runner.Start());
  runner.Loop(1);
  EXPECT_EQ(CircuitFixture::Val(dll, 0), 42);
  runner.Stop();
}

// The dialog runs the library it lists: not the one of a refused project,
// but one the user imports.
TEST(UserLibrary, DialogOfARefusedLibraryLoadsOnlyAnImportedOne) {
  test::AnsweringHost host;
  ConsentGuard consent(false);
  TBTDLL dll;
  dll.LibraryPath = USER_LIBRARY_FULL;
  std::vector<std::string> listed;
  host.Answer = [&](DialogModel& m) {
    listed = dynamic_cast<DllDialog&>(m).Imported;
    return true;
  };
  dll.EditProperties();
  EXPECT_EQ(consent.Asked, std::vector<std::string>{USER_LIBRARY_FULL});
  EXPECT_EQ(listed, std::vector<std::string>{"Keine Funktionen importiert."});
  EXPECT_FALSE(dll.LibraryLoaded());
  EXPECT_EQ(dll.LibraryPath, USER_LIBRARY_FULL);

  host.Answer = [&](DialogModel& m) {
    dynamic_cast<DllDialog&>(m).Import(USER_LIBRARY_MINIMAL);
    return true;
  };
  dll.EditProperties();
  EXPECT_TRUE(dll.LibraryLoaded());
  EXPECT_EQ(dll.OutputCount, 1);
}

TEST(UserLibrary, DialogListsTheExportsAndCancelChangesNothing) {
  test::AnsweringHost host;
  TBTDLL dll;
  std::vector<std::string> listed;
  std::string shown;
  host.Answer = [&](DialogModel& m) {
    auto& d = dynamic_cast<DllDialog&>(m);
    shown = d.PathText();
    listed = d.Imported;
    d.Import(USER_LIBRARY_FULL);
    return false;
  };
  dll.EditProperties();
  EXPECT_EQ(shown, "Keine DLL-Datei geladen.");
  EXPECT_EQ(listed, std::vector<std::string>{"Keine Funktionen importiert."});
  EXPECT_EQ(dll.InputCount, 0);
  EXPECT_FALSE(dll.LibraryLoaded());

  host.Answer = [&](DialogModel& m) {
    auto& d = dynamic_cast<DllDialog&>(m);
    d.Import(USER_LIBRARY_FULL);
    listed = d.Imported;
    return true;
  };
  dll.EditProperties();
  EXPECT_EQ(listed, (std::vector<std::string>{"SimStart", "SimStop", "NumInputs = 3", "NumOutputs = 3", "Calculate",
                                              "InputName", "OutputName"}));
  EXPECT_TRUE(dll.LibraryLoaded());
  EXPECT_EQ(dll.InputCount, 3);

  host.Answer = [&](DialogModel& m) {
    auto& d = dynamic_cast<DllDialog&>(m);
    d.Import(USER_LIBRARY_MINIMAL);
    listed = d.Imported;
    return false;
  };
  dll.EditProperties();
  EXPECT_EQ(listed, (std::vector<std::string>{"NumOutputs = 1", "Calculate"}));
  EXPECT_EQ(dll.InputCount, 3);  // cancelled: pins and library unchanged
  EXPECT_EQ(dll.LibraryPath, USER_LIBRARY_FULL);
}

}  // namespace
}  // namespace telvarin
