// telvarin-cli: load a project, run it headless, print probes, write traces,
// measure the step rate.
//
//   telvarin-cli run PROJECT [--steps N] [--tick-every K] [--probe REF]...
//                            [--probe-all] [--trace FILE.csv] [--vcd FILE.vcd]
//                            [--program-folder DIR]
//   telvarin-cli info PROJECT [--json]
//   telvarin-cli resave PROJECT OUT
//   telvarin-cli bench PROJECT [--seconds S]
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/info.h"
#include "cli/probes.h"
#include "cli/trace.h"
#include "components/bt_dll.h"
#include "core/folders.h"
#include "project/project_file.h"
#include "core/runner.h"
#include "frontpanel/bt_front.h"
#include "hardware/port_events.h"
#include "hardware/port_map.h"

using namespace telvarin;
using namespace telvarin::cli;

namespace {

constexpr int kExitError = 2;

const char* kUsage =
    "usage: telvarin-cli run PROJECT [--steps N] [--tick-every K] [--probe REF]... [--probe-all]\n"
    "                        [--trace FILE.csv] [--vcd FILE.vcd] [--program-folder DIR]\n"
    "                        [--port COMn=PATH]... [--set REF=VALUE]...\n"
    "       telvarin-cli info PROJECT [--json]\n"
    "       telvarin-cli resave PROJECT OUT\n"
    "       telvarin-cli bench PROJECT [--seconds S]\n";

struct UsageError {
  std::string Message;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "telvarin-cli: %s\n", message.c_str());
  return kExitError;
}

// A whole, positive number from an option's argument.
long long ParseCount(const std::string& option, const char* text, long long min) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (errno || end == text || *end != '\0' || v < min)
    throw UsageError{option + " needs a whole number of at least " + std::to_string(min) + ", not \"" + text + "\""};
  return v;
}

double ParseSeconds(const char* text) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(v > 0) || v > 86400)
    throw UsageError{std::string("--seconds needs a positive number of seconds, not \"") + text + "\""};
  return v;
}

class Args {
 public:
  Args(int argc, char** argv, int first) : argc_(argc), argv_(argv), i_(first) {}
  bool More() const { return i_ < argc_; }
  std::string Next() { return argv_[i_++]; }
  const char* Value(const std::string& option) {
    if (i_ >= argc_) throw UsageError{option + " needs a value"};
    return argv_[i_++];
  }

 private:
  int argc_;
  char** argv_;
  int i_;
};

// Opening a project makes its folder the projects folder, where stored
// file names are looked for. Only commands that run the project load the
// user libraries it names.
std::unique_ptr<Project> Load(const std::string& path, bool forRunning = false) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (!ec) Folders().Projects = absolute.parent_path().string();
  LoadUserLibraries = forRunning;
  auto project = std::make_unique<Project>();
  LoadProject(path, *project);
  return project;
}

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenOutput(const std::string& path) {
  File f(std::fopen(path.c_str(), "w"));
  if (!f) throw FileError(path, std::strerror(errno));
  return f;
}

int Run(Args& args) {
  if (!args.More()) throw UsageError{"run needs a PROJECT"};
  const std::string path = args.Next();
  long long steps = 1000, tickEvery = 0;
  std::vector<std::string> refs, sets;
  bool all = false;
  std::string tracePath, vcdPath;
  while (args.More()) {
    const std::string a = args.Next();
    if (a == "--steps")
      steps = ParseCount(a, args.Value(a), 0);
    else if (a == "--tick-every")
      tickEvery = ParseCount(a, args.Value(a), 1);
    else if (a == "--probe")
      refs.push_back(args.Value(a));
    else if (a == "--set")
      sets.push_back(args.Value(a));
    else if (a == "--probe-all")
      all = true;
    else if (a == "--trace")
      tracePath = args.Value(a);
    else if (a == "--vcd")
      vcdPath = args.Value(a);
    else if (a == "--program-folder")
      Folders().Program = args.Value(a);
    else if (a == "--port") {
      if (std::string e = hw::ApplyPortOverride(args.Value(a)); !e.empty()) throw UsageError{e};
    } else
      throw UsageError{"unknown option " + a};
  }
  hw::SetPortProblemReceiver([](const std::string& text) { std::fprintf(stderr, "telvarin-cli: %s\n", text.c_str()); });

  auto project = Load(path, true);
  std::vector<Probe> probes;
  for (const std::string& ref : refs) {
    Probe p;
    if (!ResolveProbe(project->Root, ref, p)) {
      std::string known;
      for (const std::string& d : ListDesignators(project->Root)) known += (known.empty() ? "" : " ") + d;
      return Fail(path + ": no output " + ref + " in this circuit; designators: " +
                  (known.empty() ? "(none)" : known));
    }
    probes.push_back(p);
  }
  if (all)
    for (const Probe& p : AllProbes(project->Root)) probes.push_back(p);
  // Traces record outputs; display probes are printed only.
  std::vector<Probe> traced;
  for (const Probe& p : probes)
    if (!p.Display) traced.push_back(p);

  File trace, vcd;
  if (!tracePath.empty()) trace = OpenOutput(tracePath);
  if (!vcdPath.empty()) vcd = OpenOutput(vcdPath);
  std::unique_ptr<CsvTrace> csv;
  std::unique_ptr<VcdTrace> dump;
  if (trace) csv = std::make_unique<CsvTrace>(trace.get(), traced);
  if (vcd) dump = std::make_unique<VcdTrace>(vcd.get(), traced);

  SimulationRunner runner(project->Root);
  runner.SetTickSource(tickEvery > 0 ? SimulationRunner::TickSource::EveryKSteps
                                     : SimulationRunner::TickSource::WallClock,
                       tickEvery);
  runner.Start();
  PanelRunStarted(*project);
  // Values set from the command line take effect as if the user had operated
  // the elements after the start restored their initial states.
  for (const std::string& s : sets)
    if (std::string e = SetPanelValue(project->Root, s); !e.empty()) {
      runner.Stop();
      return Fail(path + ": " + e);
    }
  if (dump) dump->Sample(0);
  uint64_t done = 0;
  if (!csv && !dump) {
    done = runner.Loop(static_cast<uint64_t>(steps));
  } else {
    for (long long s = 1; s <= steps && runner.IsRunning(); ++s) {
      done += runner.Loop(1);
      if (csv) csv->Row(static_cast<uint64_t>(s));
      if (dump) dump->Sample(static_cast<uint64_t>(s));
    }
  }
  // The values of the last step: stopping resets components, and many
  // (counters, registers) clear their outputs then.
  for (const Probe& p : probes)
    std::printf("%s %s\n", p.Ref.c_str(), (p.Display ? p.Display->ShownValue() : FormatValue(p.Cell())).c_str());
  if (!runner.IsRunning() && done < static_cast<uint64_t>(steps) && std::fflush(stdout) == 0)
    std::fprintf(stderr, "telvarin-cli: the circuit stopped the run after %llu steps\n",
                 static_cast<unsigned long long>(done));
  runner.Stop();
  PanelRunStopped(*project);
  for (File* f : {&trace, &vcd})
    if (*f && (std::fflush(f->get()) != 0 || std::ferror(f->get())))
      return Fail((f == &trace ? tracePath : vcdPath) + ": " + std::strerror(errno));
  return 0;
}

int Info(Args& args) {
  if (!args.More()) throw UsageError{"info needs a PROJECT"};
  const std::string path = args.Next();
  bool json = false;
  while (args.More()) {
    const std::string a = args.Next();
    if (a == "--json")
      json = true;
    else
      throw UsageError{"unknown option " + a};
  }
  auto project = Load(path);
  std::fputs((json ? InfoJson(project->Root) : InfoText(project->Root)).c_str(), stdout);
  return 0;
}

int Resave(Args& args) {
  if (!args.More()) throw UsageError{"resave needs a PROJECT and OUT"};
  const std::string path = args.Next();
  if (!args.More()) throw UsageError{"resave needs OUT"};
  const std::string out = args.Next();
  if (args.More()) throw UsageError{"unexpected argument " + args.Next()};
  auto project = Load(path);
  SaveProject(out, *project);
  return 0;
}

int Bench(Args& args) {
  if (!args.More()) throw UsageError{"bench needs a PROJECT"};
  const std::string path = args.Next();
  double seconds = 3;
  while (args.More()) {
    const std::string a = args.Next();
    if (a == "--seconds")
      seconds = ParseSeconds(args.Value(a));
    else
      throw UsageError{"unknown option " + a};
  }
  auto project = Load(path, true);
  SimulationRunner runner(project->Root);
  using clock = std::chrono::steady_clock;
  const auto t0 = clock::now();
  runner.Start();
  const auto t1 = clock::now();
  uint64_t steps = 0;
  const auto until = t1 + std::chrono::duration<double>(seconds);
  auto now = t1;
  while (now < until) {
    steps += runner.Loop(4096);
    now = clock::now();
  }
  runner.Stop();
  const double elapsed = std::chrono::duration<double>(now - t1).count();
  std::printf("steps_per_second %.0f\n", static_cast<double>(steps) / elapsed);
  std::printf("prepare_ms %.3f\n", std::chrono::duration<double, std::milli>(t1 - t0).count());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Logs and byte files go to the program folder: the folder of this
  // program unless --program-folder names another.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) Folders().Program = self.parent_path().string();
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return kExitError;
  }
  const std::string command = argv[1];
  Args args(argc, argv, 2);
  try {
    if (command == "run") return Run(args);
    if (command == "info") return Info(args);
    if (command == "resave") return Resave(args);
    if (command == "bench") return Bench(args);
    if (command == "--help" || command == "-h" || command == "help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    throw UsageError{"unknown command " + command};
  } catch (const UsageError& e) {
    std::fprintf(stderr, "telvarin-cli: %s\n%s", e.Message.c_str(), kUsage);
    return kExitError;
  } catch (const FileError& e) {
    return Fail(e.File + ": " + e.Reason);
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  }
}
