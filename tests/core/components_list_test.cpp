// The components list: kinds counted by palette library, gates and
// converters per pin count, hardware per device, macros by name, headlines
// and detailed macros.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/bibo.h"
#include "core/bt_makro.h"
#include "core/components_list.h"
#include "core/language.h"
#include "core/schaltung.h"
#include "hardware/bt_hardware.h"
#include "tools/circuit_gen.h"

namespace telvarin {
namespace {

namespace fs = std::filesystem;

class ComponentsList : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the process id and the test name, so concurrent runs and separate
    // tests never share library files.
    dir_ = fs::path(::testing::TempDir()) / ("slist_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clearing first removes anything left under the same name by an earlier run that did not
    // reach TearDown.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // A few libraries of the table; the others are missing and skipped.
    Write("gatter.bib", {"TBTAnd", "TBTOr"});
    Write("wandler.bib", {"TBTADC", "TBTDAC"});
    Write("analog.bib", {"TBTAnalogVgl"});
    Write("ports.bib", {"TBTPort_W", "TBTPort_R"});
    Write("digital.bib", {"TBTInverter"});  // named twice in the table
    // The folder string keeps a trailing slash; NothingListedWithoutLibraries builds its missing
    // folder the same way.
    options_.LibraryFolder = dir_.string() + "/";
    // The per-device lines of HardwareCountsPerDevice depend on this device lookup.
    options_.DeviceClass = hw::DeviceClassOf;
  }
  void TearDown() override {
    fs::remove_all(dir_);
    // LanguageIndex is global state; resetting it keeps the English headlines switched on in one
    // test from leaking into the next.
    LanguageIndex = 0;
  }

  // Serialises the class names with LibraryFileBytes and writes them in binary mode, so the bytes
  // land unchanged.
  void Write(const std::string& file, const std::vector<std::string>& classes) {
    const std::vector<uint8_t> bytes = LibraryFileBytes(classes);
    std::ofstream out(dir_ / file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Each placement sits 200 units right of the one before, starting at x 300: the third part goes
  // to 700. An inputs value of 0 keeps the kind's default pin count.
  TIOBauteil* Place(TPlatine& sheet, const std::string& className, int32_t inputs = 0) {
    TIOBauteil* p = gen::Place(sheet, className, 300 + 200 * placed_, 300);
    ++placed_;
    if (inputs > 0) p->SetInputCount(inputs);
    return p;
  }

  // Inner parts go through Place too, so they advance placed_ and shift later positions on the
  // outer sheet as well.
  TMakro* Macro(TPlatine& sheet, const char* name, const std::vector<std::string>& inner) {
    TMakro* m = AddMacro(sheet, name);
    for (const std::string& c : inner) Place(*m->InnerCircuit(), c);
    return m;
  }

  std::string List(const TPlatine& sheet, int indent = 0) { return BuildComponentsList(sheet, indent, options_); }

  fs::path dir_;
  ComponentsListOptions options_;
  int placed_ = 0;
};

TEST_F(ComponentsList, GatesAndConvertersAreListedPerPinCount) {
  TPlatine sheet;
  // Three 2-input ANDs merge into one "3x" line; the 4-input AND gets a line of its own.
  for (int k = 0; k < 3; ++k) Place(sheet, "TBTAnd", 2);
  Place(sheet, "TBTAnd", 4);
  Place(sheet, "TBTOr", 3);
  // D/A converters are counted by input count and A/D converters by output count.
  Place(sheet, "TBTDAC")->SetInputCount(8);
  for (int k = 0; k < 2; ++k) Place(sheet, "TBTADC")->SetOutputCount(12);
  Place(sheet, "TBTAnalogVgl");
  Place(sheet, "TBTInverter");
  // Lines follow library order and, within a library, the order of class names in its file: A/D
  // comes before D/A although the DAC was placed first.
  EXPECT_EQ(List(sheet),
            "3x AND, 2 Eingänge\n"
            "1x AND, 4 Eingänge\n"
            "1x OR, 3 Eingänge\n"
            "2x A/D-Wandler, 12 Ausgänge\n"
            "1x D/A-Wandler, 8 Eingänge\n"
            "1x Analog- Vergleicher\n"
            "1x Inverter\n")
      << "the duplicate entry of the library table lists its kinds once";
}

TEST_F(ComponentsList, HardwareCountsPerDevice) {
  TPlatine sheet;
  Place(sheet, "TBTPort_W");
  Place(sheet, "TBTPort_R");
  Place(sheet, "TBTPort_W");
  // Both writes share one line, and WRITE precedes READ as in ports.bib, not in drawing order.
  EXPECT_EQ(List(sheet), "2x Port-WRITE\n1x Port-READ\n");
}

TEST_F(ComponentsList, MacrosByNameInDrawingOrderOfTheFirst) {
  TPlatine sheet;
  Macro(sheet, "ZAEHLER", {});
  Macro(sheet, "UHR", {});
  Place(sheet, "TBTOr", 2);
  Macro(sheet, "ZAEHLER", {});
  // Macros come after all library kinds, merged by name and ordered by their first appearance.
  EXPECT_EQ(List(sheet), "1x OR, 2 Eingänge\n2x ZAEHLER\n1x UHR\n");
}

TEST_F(ComponentsList, HeadlinesPerLibraryAndNoneForMissingMacros) {
  // A headline appears only for a library that has at least one part on the sheet.
  options_.GroupHeadlines = true;
  TPlatine sheet;
  Place(sheet, "TBTOr", 2);
  Place(sheet, "TBTAnalogVgl");
  const std::string expected =
      "\n--- Gatter ---\n1x OR, 2 Eingänge\n"
      "\n--- Analogfunktionen ---\n1x Analog- Vergleicher\n";
  EXPECT_EQ(List(sheet), expected);

  Macro(sheet, "UHR", {});
  EXPECT_EQ(List(sheet), expected + "\n--- Makros ---\n1x UHR\n");
  // Index 1 switches the headlines to their English form.
  LanguageIndex = 1;
  EXPECT_NE(List(sheet).find("\n--- Macros ---\n1x UHR\n"), std::string::npos);
  EXPECT_NE(List(sheet).find("\n--- Gates ---\n"), std::string::npos);
}

TEST_F(ComponentsList, DetailedMacrosListTheirInnerCircuitsIndented) {
  options_.DetailedMacros = true;
  options_.GroupHeadlines = true;
  TPlatine sheet;
  TMakro* outer = Macro(sheet, "ZAEHLER", {"TBTAnd", "TBTAnd"});
  Macro(*outer->InnerCircuit(), "UHR", {"TBTInverter"});
  Macro(sheet, "LEER", {});
  // Each nesting level adds three spaces (2, 5, 8). Every expanded macro is followed by a blank
  // line, including LEER, whose empty inner circuit lists nothing; only one Makros headline covers
  // both top-level macros.
  EXPECT_EQ(List(sheet, 2),
            "\n  --- Makros ---\n"
            "  1x ZAEHLER\n"
            "\n     --- Gatter ---\n"
            "     2x AND, 2 Eingänge\n"
            "\n     --- Makros ---\n"
            "     1x UHR\n"
            "\n        --- Digitales ---\n"
            "        1x Inverter\n"
            "\n"
            "\n"
            "  1x LEER\n"
            "\n");
}

TEST_F(ComponentsList, NothingListedWithoutLibraries) {
  // With no library found, placed gates produce no lines at all, while macros are still listed by
  // name.
  options_.LibraryFolder = (dir_ / "missing").string() + "/";
  TPlatine sheet;
  Place(sheet, "TBTAnd", 2);
  EXPECT_EQ(List(sheet), "");
  Macro(sheet, "UHR", {});
  EXPECT_EQ(List(sheet), "1x UHR\n");
}

}  // namespace
}  // namespace telvarin
