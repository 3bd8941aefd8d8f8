// The desktop program's information options: answered on standard output
// without a display, as command-line users expect.
#include <string>

#include "tests/cli/cli_fixture.h"

namespace telvarin {
namespace {

class DesktopOptions : public Cli {
 protected:
  // No display at all: the information options must not need one.
  Result App(const std::string& args) {
    const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
    return Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + std::string(TELVARIN_APP) + " " + args +
                     " >" + out.string() + " 2>" + err.string(),
                 out, err);
  }
};

TEST_F(DesktopOptions, HelpAndVersionAnswerWithoutAWindow) {
  struct Case {
    const char* Args;
    const char* Out;
  } cases[] = {
      {"--help", "Usage: telvarin30 [PROJECT]"},
      {"-h", "Usage: telvarin30 [PROJECT]"},
      {"--version", "telvarin30 "},
      {"some.prj --help", "Usage: telvarin30 [PROJECT]"},
  };
  for (const Case& c : cases) {
    const Result r = App(c.Args);
    EXPECT_EQ(r.Status, 0) << c.Args << ": " << r.Err;
    EXPECT_EQ(r.Out.rfind(c.Out, 0), 0u) << c.Args << ": " << r.Out;
    EXPECT_EQ(r.Err, "") << c.Args;
  }
}

}  // namespace
}  // namespace telvarin
