// The palette library generator end to end: the program writes every
// library of the palette's table, and each loads back into the palette with
// the classes the registry offers in it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "core/bibo.h"
#include "core/registry.h"

namespace telvarin {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(MakeBib, EveryLibraryLoadsBackWithTheRegistrysClasses) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("make_bib_" + std::to_string(::getpid())) / "TELVARIN_BIBO";
  fs::remove_all(dir.parent_path());
  ASSERT_EQ(std::system((std::string(TELVARIN_MAKE_BIB) + " '" + dir.string() + "'").c_str()), 0);

  const ClassRegistry& registry = ClassRegistry::Instance();
  TBibo bibo;
  bibo.ProgramFolder = dir.parent_path().string() + "/";
  for (const std::string& file : LibraryFiles()) {
    ASSERT_TRUE(fs::exists(dir / file)) << file;
    ASSERT_TRUE(bibo.LoadLibrary((dir / file).string())) << file;
    std::vector<std::string> expected;
    for (const std::string& library : registry.Libraries())
      if (Lower(library) == file)
        for (const std::string& name : registry.NamesInLibrary(library)) {
          // A device comes back as a hardware component showing its device.
          const auto made = registry.Create(name);
          const auto* c = dynamic_cast<const TIOBauteil*>(made.get());
          expected.push_back(std::string(made->ClassName()) + " " + (c ? c->DisplayName : ""));
        }
    std::vector<std::string> loaded;
    for (const auto& item : bibo.Items) {
      const auto* c = dynamic_cast<const TIOBauteil*>(item.get());
      loaded.push_back(std::string(item->ClassName()) + " " + (c ? c->DisplayName : ""));
    }
    EXPECT_EQ(loaded, expected) << file;
    EXPECT_EQ(bibo.Version, 3) << file;
  }
  EXPECT_TRUE(bibo.TakeMessages().empty());
  fs::remove_all(dir.parent_path());
}

}  // namespace
}  // namespace telvarin
