// telvarin-cli run: prepare the run as the application does, step the root
// circuit, print probes, write traces, check expectations.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/model/settings.h"
#include "cli/commands.h"
#include "cli/errors.h"
#include "cli/load.h"
#include "cli/output_file.h"
#include "cli/probes.h"
#include "cli/trace.h"
#include "components/system.h"
#include "core/clock_service.h"
#include "core/ini_file.h"
#include "core/bt_makro.h"
#include "core/runner.h"
#include "frontpanel/bt_front.h"
#include "hardware/port_events.h"
#include "hardware/port_map.h"

namespace telvarin::cli {

namespace {

// Filled by the options registered in AddRunCommand. StepTime and StartTime stay text so that Run
// can check them before the project is read; TickEvery 0 leaves the tick source to the step time
// or the wall clock, and TraceEvery 1 samples every step.
struct RunOptions {
  std::string Project;
  long long Steps = 1000;
  long long TickEvery = 0;
  std::vector<std::string> Probes;
  bool ProbeAll = false;
  std::string Trace, Vcd;
  long long TraceEvery = 1;
  std::vector<std::string> Expect;
  bool Quiet = false;
  std::vector<std::string> Ports;
  std::vector<std::string> Sets;
  bool NoExec = false;
  std::string StepTime, StartTime;
  std::vector<std::string> Recordings;
};

// --no-exec: program starts and companion messages are reported on standard
// error instead of made, for regression runs of projects from elsewhere.
class ReportingLauncher : public ProgramLauncher {
 public:
  // Builds the argument list SpawnLauncher would use and prints it as one line, wrapping each
  // argument that is empty or holds a space, tab or double quote in double quotes: the arguments
  // prog and a b print as prog "a b". Standard output is flushed first so that the report follows
  // what was already printed there.
  void Open(const std::string& file, const std::string& parameters) override {
    std::string line;
    for (const std::string& a : SpawnLauncher::Command(file, parameters)) {
      const bool quote = a.empty() || a.find_first_of(" \t\"") != std::string::npos;
      line += (line.empty() ? "" : " ") + (quote ? "\"" + a + "\"" : a);
    }
    std::fflush(stdout);
    std::fprintf(stderr, "telvarin-cli: --no-exec: not started: %s\n", line.c_str());
  }
};

class ReportingCompanion : public CompanionLink {
 public:
  // Flushing standard output first keeps this report in order with the probe lines when both
  // streams go to one terminal.
  void Send(uint32_t function, int32_t value) override {
    std::fflush(stdout);
    std::fprintf(stderr, "telvarin-cli: --no-exec: not sent to the companion program: function %u, value %d\n",
                 static_cast<unsigned>(function), static_cast<int>(value));
  }
};

// Installs the reporting facilities for the run when asked.
struct NoExecFacilities {
  // Installs the reporting launcher and companion link only when on, and the destructor clears
  // them only then. The registered pointers point into this object, so it must outlive every use;
  // copying is deleted so that no second object clears the facilities. Run declares it before
  // loading the project, so it is destroyed after the project.
  explicit NoExecFacilities(bool on) : on_(on) {
    if (!on_) return;
    SetLauncher(&launcher_);
    SetCompanionLink(&companion_);
  }
  ~NoExecFacilities() {
    if (!on_) return;
    SetLauncher(nullptr);
    SetCompanionLink(nullptr);
  }
  NoExecFacilities(const NoExecFacilities&) = delete;
  NoExecFacilities& operator=(const NoExecFacilities&) = delete;

 private:
  bool on_;
  ReportingLauncher launcher_;
  ReportingCompanion companion_;
};

// Set by SIGINT or SIGTERM; the run ends after the whole step in progress.
volatile std::sig_atomic_t stopSignal = 0;

// Only stores the signal number in a volatile sig_atomic_t; the run loop polls it between chunks.
extern "C" void OnStopSignal(int sig) { stopSignal = sig; }

// Until the run is over, SIGINT and SIGTERM only ask it to stop; a second
// one ends the program at once (the handler resets itself).
struct StopSignals {
  // Clears any signal left by an earlier run, then installs the handler for SIGINT and SIGTERM
  // with SA_RESETHAND, so after the first delivery the default action returns and a second signal
  // ends the process. The previous handlers are kept and put back by the destructor.
  StopSignals() {
    stopSignal = 0;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sa.sa_flags = SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &oldInt);
    sigaction(SIGTERM, &sa, &oldTerm);
  }
  ~StopSignals() {
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
  }
  struct sigaction oldInt {}, oldTerm {};
};

// Text keeps VALUE as typed for the mismatch message; the check compares ProbeText of Output with
// FormatValue of Expected, so both sides pass through the same formatting.
struct Expectation {
  Probe Output;
  Value Expected;
  std::string Text;
};

// Splits each item at its last '=' and requires text on both sides; VALUE must parse with strtold
// to its end, so CNT4.2=3 gives 3 and CNT4.2=3x is refused. A REF pattern that matches several
// outputs yields one expectation per output, all with the same value.
std::vector<Expectation> ParseExpectations(TPlatine& root, const std::vector<std::string>& items) {
  std::vector<Expectation> out;
  for (const std::string& item : items) {
    const size_t eq = item.rfind('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == item.size())
      throw CliError{"--expect needs REF=VALUE, not \"" + item + "\""};
    const std::string value = item.substr(eq + 1);
    char* end = nullptr;
    const Value v = std::strtold(value.c_str(), &end);
    if (*end != '\0') throw CliError{"--expect " + item + ": \"" + value + "\" is not a number"};
    for (Probe& p : ResolveProbes(root, item.substr(0, eq))) out.push_back(Expectation{p, v, value});
  }
  return out;
}

// --step-time: a decimal number of milliseconds above 0, as nanoseconds.
int64_t ParseStepTime(const std::string& text) {
  // strtod must consume the whole text, and !(ms > 0) also refuses NaN. Example: 0.5 gives 500000
  // ns; 1e-7 passes the range check but rounds to 0 ns and is refused below. The upper bound, 86
  // 400 000 ms, is one day.
  char* end = nullptr;
  const double ms = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(ms > 0) || ms > 86'400'000)
    throw CliError{"--step-time needs a number of milliseconds above 0 (up to a day), not \"" + text + "\""};
  const auto ns = static_cast<int64_t>(std::llround(ms * 1e6));
  if (ns < 1) throw CliError{"--step-time " + text + " is shorter than a nanosecond"};
  return ns;
}

// --save-recording REF=FILE: the instrument and where its recording goes.
struct RecordingTarget {
  // Grf selects the instrument's data file over the CSV table; File is held through unique_ptr so
  // the target can be moved into the vector.
  std::string Ref;
  TBTFront* Instrument = nullptr;
  bool Grf = false;
  std::unique_ptr<OutputFile> File;
};

// Compares the last four characters, lowered, with extension, so extension must be four lower-case
// characters: OUT.CSV matches .csv, and a path shorter than four characters matches nothing.
bool EndsWith(const std::string& path, const char* extension) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == extension;
}

// An instrument whose default is the data file writes it unless the path ends in .csv; any other
// writes it only for .grf. So out.txt gives a table's export file but a recorder's CSV.
bool WantsDataFile(const TBTFront& instrument, const std::string& path) {
  return instrument.DataFileByDefault() ? !EndsWith(path, ".csv") : EndsWith(path, ".grf");
}

// Splits at the first '=' (unlike --expect), so FILE may contain '='. A REF that resolves to an
// output (output >= 0) or to anything but an instrument with a front-panel element is refused, as
// is a data file asked of an instrument whose RecordingDataFile is empty. Each target's OutputFile
// is created here, before the run.
std::vector<RecordingTarget> ParseRecordings(TPlatine& root, const std::vector<std::string>& items) {
  std::vector<RecordingTarget> out;
  for (const std::string& item : items) {
    const size_t eq = item.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == item.size())
      throw CliError{"--save-recording needs REF=FILE, not \"" + item + "\""};
    RecordingTarget t;
    t.Ref = item.substr(0, eq);
    const std::string path = item.substr(eq + 1);
    int32_t output = -1;
    TIOBauteil* c = ResolveComponent(root, t.Ref, &output);
    t.Instrument = dynamic_cast<TBTFront*>(c);
    if (output >= 0 || !t.Instrument || !t.Instrument->IsInstrument() || !t.Instrument->FrontElement)
      throw CliError{"--save-recording: " + t.Ref + " is not an instrument (a recorder, oscilloscope, analyser or table)"};
    t.Grf = WantsDataFile(*t.Instrument, path);
    if (t.Grf && t.Instrument->RecordingDataFile().empty())
      throw CliError{"--save-recording: " + t.Ref + " has no .GRF form; name a .csv file"};
    t.File = std::make_unique<OutputFile>("--save-recording " + t.Ref, path, true);
    out.push_back(std::move(t));
  }
  return out;
}

// CSV rows join the cells with commas and end each row with a newline; cells are written as they
// are.
void WriteRecording(RecordingTarget& t) {
  std::string text;
  if (t.Grf) {
    text = t.Instrument->RecordingDataFile();
  } else {
    for (const std::vector<std::string>& row : t.Instrument->RecordingTable()) {
      for (size_t i = 0; i < row.size(); ++i) text += (i ? "," : "") + row[i];
      text += '\n';
    }
  }
  WriteOutput(*t.File, std::vector<uint8_t>(text.begin(), text.end()));
}

// Whether any sheet of a prepared run has components that wait for ticks.
bool HasTimedObjects(const TPlatine& c) {
  // TimedObjects is filled by preparation, so the answer is only meaningful after the runner has
  // started; it descends through every macro's inner circuit.
  if (!c.TimedObjects.empty()) return true;
  for (const TMakro* m : c.Macros)
    if (HasTimedObjects(*m->InnerCircuit())) return true;
  return false;
}

// The devices the user chose for the COM numbers: the program settings'
// (shared with the desktop where both programs are installed side by side),
// then those the project's HARDWARE.INI names. --port wins over both.
void ApplyChosenPorts(const std::string& project) {
  // Device paths come first from the program settings file, when one is found, then from a
  // HARDWARE.INI looked up without regard to case in the project's folder ("." for a bare file
  // name). Run applies the --port mappings after this, so they take precedence.
  const SettingsLocation where = SettingsLocation::ForProgramFolder(RunningProgramFolder());
  if (const std::string settings = where.PathToRead(kSettingsFileName); !settings.empty())
    hw::ReadComDevicePaths(IniFile(settings));
  std::string folder = std::filesystem::path(project).parent_path().string();
  if (folder.empty()) folder = ".";
  if (const std::string ini = FindNoCase(folder, "HARDWARE.INI"); !ini.empty()) hw::ReadDevicePathKeys(IniFile(ini));
}

// Order matters: options are checked, ports mapped and --no-exec installed before the project
// loads; probes, expectations and recordings are resolved against the loaded circuit, outputs are
// opened and checked distinct, the clock is chosen, then the run starts, --set values apply and
// steps run in chunks. Results are read before Stop, because stopping resets components, and the
// trace files are committed after it.
int Run(const RunOptions& o) {
  // Options first: a malformed one is reported before the project is read.
  int64_t stepNs = 0;
  if (!o.StepTime.empty()) stepNs = ParseStepTime(o.StepTime);
  std::optional<LocalTime> startTime;
  if (!o.StartTime.empty()) {
    startTime = ParseLocalTime(o.StartTime);
    if (!startTime) throw CliError{"--start-time needs YYYY-MM-DDTHH:MM:SS, not \"" + o.StartTime + "\""};
    // The start time only seeds the virtual clock, which exists only with a step time.
    if (stepNs == 0) throw CliError{"--start-time needs --step-time (it sets the virtual clock)"};
  }
  ApplyChosenPorts(o.Project);
  for (const std::string& mapping : o.Ports)
    if (std::string e = hw::ApplyPortOverride(mapping); !e.empty()) throw CliError{e};
  // Port problems go to standard error with the program's prefix.
  hw::SetPortProblemReceiver([](const std::string& text) { std::fprintf(stderr, "telvarin-cli: %s\n", text.c_str()); });
  const NoExecFacilities noExec(o.NoExec);
  auto project = LoadInput(o.Project, true);
  TPlatine& root = project->Root;
  std::vector<Probe> printed;
  // Errors from resolving probes are prefixed with the project path, so the message names the file
  // whose circuit lacked the REF.
  try {
    for (const std::string& ref : o.Probes)
      for (Probe& p : ResolveProbes(root, ref)) printed.push_back(std::move(p));
    if (o.ProbeAll)
      for (Probe& p : AllProbes(root)) printed.push_back(std::move(p));
  } catch (CliError& e) {
    e.Message = o.Project + ": " + e.Message;
    throw;
  }
  std::vector<Expectation> expectations;
  std::vector<RecordingTarget> recordings;
  try {
    expectations = ParseExpectations(root, o.Expect);
    recordings = ParseRecordings(root, o.Recordings);
  } catch (CliError& e) {
    e.Message = o.Project + ": " + e.Message;
    throw;
  }
  // Traces without probes trace every output; display probes are printed only.
  std::vector<Probe> traced;
  // Display probes are only printed, never traced; with no probes at all every output is traced,
  // but if every probe given is a display probe, traced stays empty.
  for (const Probe& p : printed)
    if (!p.Display) traced.push_back(p);
  if (printed.empty()) traced = AllProbes(root);

  std::unique_ptr<OutputFile> traceOut, vcdOut;
  std::vector<const OutputFile*> outputs;
  // Every file the run writes (trace, VCD and each recording) goes into one list so that
  // CheckDistinct can refuse two options naming the same file before any step runs.
  if (!o.Trace.empty()) outputs.push_back((traceOut = std::make_unique<OutputFile>("--trace", o.Trace, true)).get());
  if (!o.Vcd.empty()) outputs.push_back((vcdOut = std::make_unique<OutputFile>("--vcd", o.Vcd, true)).get());
  for (const RecordingTarget& r : recordings) outputs.push_back(r.File.get());
  OutputFile::CheckDistinct(outputs);
  std::unique_ptr<CsvTrace> csv;
  std::unique_ptr<VcdTrace> vcd;
  if (traceOut) csv = std::make_unique<CsvTrace>(traceOut->Stream(), traced);
  if (vcdOut) vcd = std::make_unique<VcdTrace>(vcdOut->Stream(), traced);
  const bool tracing = csv || vcd;

  // Virtual time: every time reading of the circuit follows the steps.
  std::unique_ptr<VirtualClock> virtualClock;
  // Clears the global clock on every exit from Run, exceptions included. It is declared after
  // virtualClock, so it is destroyed first and the global clock never points at a freed object.
  struct ClockRestore {
    bool on = false;
    ~ClockRestore() {
      if (on) SetClock(nullptr);
    }
  } clockRestore;
  if (stepNs > 0) {
    // The start defaults to Clock().Now(), read before SetClock, so it is the real time.
    virtualClock = std::make_unique<VirtualClock>(startTime ? *startTime : Clock().Now());
    SetClock(virtualClock.get());
    clockRestore.on = true;
  }
  SimulationRunner runner(root);
  // --tick-every takes precedence over --step-time, which takes precedence over the wall clock;
  // the 50 ms tick then follows counted steps, virtual time or real time.
  runner.SetTickSource(o.TickEvery > 0 ? SimulationRunner::TickSource::EveryKSteps
                       : stepNs > 0    ? SimulationRunner::TickSource::VirtualTime
                                       : SimulationRunner::TickSource::WallClock,
                       o.TickEvery);
  if (virtualClock) runner.UseVirtualTime(virtualClock.get(), stepNs);
  // Declared after the runner, so the previous signal handlers come back before the runner is
  // destroyed.
  const StopSignals signals;
  using clock = std::chrono::steady_clock;
  // t0 is taken before Start, so the reported seconds and steps/s include preparation.
  const auto t0 = clock::now();
  runner.Start();
  PanelRunStarted(*project);
  // Values set on the command line take effect as if the user had operated
  // the elements after the start restored their initial states.
  try {
    // Applied after Start and PanelRunStarted have restored initial states; a bad --set stops the
    // run before the error leaves, so no run is left started.
    for (const std::string& a : o.Sets) SetPanelValue(root, a);
  } catch (CliError& e) {
    runner.Stop();
    PanelRunStopped(*project);
    e.Message = o.Project + ": " + e.Message;
    throw;
  }
  // Checked after Start, since preparation fills the timed-object lists.
  const bool timed = HasTimedObjects(root);
  const auto steps = static_cast<uint64_t>(o.Steps);
  const auto every = static_cast<uint64_t>(o.TraceEvery);
  uint64_t done = 0, sampled = 0;
  auto sample = [&] {
    if (csv) csv->Row(done);
    if (vcd) vcd->Sample(done);
    sampled = done;
  };
  while (done < steps && !stopSignal) {
    // Chunks short enough that a signal is noticed soon; a traced run stops
    // at every step it samples.
    uint64_t chunk = std::min<uint64_t>(steps - done, 256);
    // The chunk ends at the next multiple of every: with every 10 and done 7 it is 3 steps, so
    // done reaches 10 and that step is sampled. Without tracing it is at most 256 steps, so a
    // signal is noticed within one chunk.
    if (tracing) chunk = std::min(chunk, every - done % every);
    const uint64_t ran = runner.Loop(chunk);
    done += ran;
    if (tracing && done % every == 0) sample();
    // Loop may run fewer steps than asked, so done advances only by what it returns.
    if (!runner.IsRunning()) break;  // a stop block in the circuit ended the run
  }
  // The last step is in both traces, also when a signal ended the run.
  if (tracing && done > 0 && sampled != done) sample();
  if (vcd) vcd->End(done);
  const double seconds = std::chrono::duration<double>(clock::now() - t0).count();

  // The values of the last step: stopping resets components, and many
  // (counters, registers) clear their outputs then.
  for (const Probe& p : printed) std::printf("%s %s\n", p.Ref.c_str(), ProbeText(p).c_str());
  // Expectations are skipped when a signal cut the run short, since the values belong to an
  // unfinished run.
  std::vector<std::string> mismatches;
  if (!stopSignal)
    for (const Expectation& e : expectations)
      if (ProbeText(e.Output) != FormatValue(e.Expected))
        mismatches.push_back(e.Output.Ref + " is " + ProbeText(e.Output) + ", expected " + e.Text);
  // What the instruments hold, before stopping resets them.
  for (RecordingTarget& r : recordings) WriteRecording(r);
  // Read before Stop; stoppedByCircuit tells a circuit stop from reaching --steps or from a
  // signal.
  const uint64_t ticks = runner.TicksSinceStart();
  const bool stoppedByCircuit = !runner.IsRunning() && done < steps && !stopSignal;
  runner.Stop();
  PanelRunStopped(*project);
  // Traces are committed only after the run has stopped; recordings were already written before
  // Stop through WriteOutput.
  if (traceOut) traceOut->Commit();
  if (vcdOut) vcdOut->Commit();

  if (!o.Quiet)
    std::fprintf(stderr, "telvarin-cli: %llu steps, %llu ticks, %.3f s, %.0f steps/s%s\n",
                 static_cast<unsigned long long>(done), static_cast<unsigned long long>(ticks), seconds,
                 seconds > 0 ? static_cast<double>(done) / seconds : 0.0,
                 stopSignal == SIGINT ? ", stopped by SIGINT" : stopSignal == SIGTERM ? ", stopped by SIGTERM" : "");
  // Standard output is flushed first so this line comes after the probe lines; if flushing fails
  // the message is skipped.
  if (stoppedByCircuit && std::fflush(stdout) == 0)
    std::fprintf(stderr, "telvarin-cli: the circuit stopped the run after %llu steps\n",
                 static_cast<unsigned long long>(done));
  // Only in a wall-clock run (no --tick-every, no --step-time) of a circuit with timed components
  // that stepped without receiving a single tick.
  if (timed && ticks == 0 && done > 0 && o.TickEvery == 0 && stepNs == 0)
    std::fprintf(stderr,
                 "telvarin-cli: note: the run ended before the first 50 ms tick, so clocks, monoflops and other "
                 "timed components did not move; use --tick-every K for a tick after every K-th step\n");
  if (stopSignal) {
    FinishStdout();
    // Exit 128 plus the signal number, 130 for SIGINT and 143 for SIGTERM as the footer says;
    // expectation results are not reported then.
    return 128 + stopSignal;
  }
  for (const std::string& m : mismatches) std::fprintf(stderr, "telvarin-cli: %s\n", m.c_str());
  // kExitMismatch only after every mismatch has been listed.
  return mismatches.empty() ? 0 : kExitMismatch;
}

}  // namespace

// Each repeatable option takes one value per occurrence (expected(1)) and keeps all of them
// (TakeAll). The callback only stores the work in action; Run executes when the caller invokes it,
// with the options kept alive by the shared_ptr.
void AddRunCommand(CLI::App& app, Action& action) {
  auto o = std::make_shared<RunOptions>();
  CLI::App* sub = app.add_subcommand("run", "Run a project headless and print the probed outputs");
  AddProjectArgument(*sub, o->Project);
  sub->add_option("--steps", o->Steps, "steps to run")->check(WholeNumber(0));
  sub->add_option("--tick-every", o->TickEvery,
                  "deliver the 50 ms timer tick after every K-th step (deterministic) instead of every 50 ms of "
                  "wall-clock time")
      ->check(WholeNumber(1))
      ->type_name("K");
  sub->add_option("--probe", o->Probes, "print output REF after the last step; repeatable; see REF below")
      ->type_name("REF")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  sub->add_option("--set", o->Sets,
                  "operate front-panel element REF before the first step: a switch 0/1, a potentiometer, slider, "
                  "numeric or hex input a number, a selection list an index; repeatable")
      ->type_name("REF=VALUE")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  sub->add_flag("--probe-all", o->ProbeAll, "print every output of every component");
  sub->add_option("--trace", o->Trace, "write one CSV row per step (- for standard output)")->type_name("FILE.csv");
  sub->add_option("--vcd", o->Vcd, "write a Value Change Dump (- for standard output)")->type_name("FILE.vcd");
  sub->add_option("--trace-every", o->TraceEvery, "trace every N-th step only (and the last)")->check(WholeNumber(1));
  sub->add_option("--expect", o->Expect,
                  "after the run, check that output REF prints as VALUE; repeatable; exit 1 listing every mismatch")
      ->type_name("REF=VALUE")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  sub->add_option("--step-time", o->StepTime,
                  "run on virtual time: every step takes MS milliseconds (a decimal number); the 50 ms tick, "
                  "timers, clocks and every time reading follow it, so the run is deterministic")
      ->type_name("MS");
  sub->add_option("--start-time", o->StartTime,
                  "with --step-time: the virtual wall clock at step 0 (default: now)")
      ->type_name("YYYY-MM-DDTHH:MM:SS");
  sub->add_option("--save-recording", o->Recordings,
                  "after the run (also after Ctrl-C) write what instrument REF holds: a recorder's data file when "
                  "FILE ends in .grf, a table's export file unless FILE ends in .csv, else CSV with a header row; "
                  "repeatable")
      ->type_name("REF=FILE")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  sub->add_flag("-q,--quiet", o->Quiet, "no summary line on standard error");
  sub->add_flag("--no-exec", o->NoExec,
                "start no program and send no message to the companion program; report each on standard error "
                "instead (for projects from elsewhere)");
  sub->add_option("--port", o->Ports, "use device PATH for serial port COMn in this run; repeatable")
      ->type_name("COMn=PATH")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  sub->footer(
      "REF names an output: the designator as drawn (AND1; CNT4.2 for output 2 of CNT4); components inside\n"
      "macros through NAME:NUMBER/ per level (UHR:1/CNT1.2). Where two components of one sheet share a\n"
      "designator, DESIGNATOR@CLASS picks one (G1@TBTTaktgeber, G1@TBTTaktgeber.1); --probe-all prints that\n"
      "form for shared designators. A REF with * ? or [ is a pattern over what --probe-all prints\n"
      "('ZDEK1.*'). Values print with up to 10 significant digits; --expect compares in the same form.\n"
      "A display component's designator (LED1, ND1) prints what its front-panel element shows.\n"
      "Traces without --probe trace every output. Ctrl-C or SIGTERM stops at a whole step, finishes the\n"
      "traces, prints the probes and exits with 130 or 143.");
  sub->callback([o, &action] { action = [o] { return Run(*o); }; });
}

}  // namespace telvarin::cli
