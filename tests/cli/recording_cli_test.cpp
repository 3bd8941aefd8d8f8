// telvarin-cli run --save-recording: what a recorder holds after a run on
// virtual time, as CSV and as its data file, the same in every run and also
// after a signal.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "components/analog.h"
#include "frontpanel/grf_file.h"
#include "frontpanel/recorders.h"
#include "tests/cli/cli_fixture.h"

namespace telvarin {
namespace {

class RecordingCli : public Cli {
 protected:
  // A 2 Hz signal of amplitude 5: the sine to E1, the triangle to E2 of a
  // Y-t recorder sampling every 10 ms; a 50 ms clock on |RUN starts the
  // recording with its first falling edge.
  std::string Recorder() {
    Project p;
    TPlatine& s = p.Root;
    auto* f = static_cast<TValueSetting*>(gen::Place(s, "TBTFest", 100, 100));
    f->Setting = 2;
    auto* a = static_cast<TValueSetting*>(gen::Place(s, "TBTFest", 100, 400));
    a->Setting = 5;
    TIOBauteil* sg = gen::Place(s, "TBTFktGenerator", 600, 100);
    gen::Link(s, f, 0, sg, 0);
    gen::Link(s, a, 0, sg, 1);
    TIOBauteil* clock = gen::Place(s, "TBTTaktgeber", 100, 800);
    TIOBauteil* yt = gen::Place(s, "TBTGraf", 1200, 100);
    gen::Link(s, clock, 0, yt, 0);
    gen::Link(s, sg, 4, yt, 2);  // SIN
    gen::Link(s, sg, 2, yt, 3);  // TRI
    auto* graf = static_cast<TFPGraf*>(yt->FrontElement);
    graf->TimeBaseIndex = 3;  // 10 ms
    graf->ApplyTimeBase();
    return Write("recorder.prj", p);
  }

  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
};

TEST_F(RecordingCli, ARecorderOnVirtualTimeWritesTheSameRecordingEveryRun) {
  const std::string prj = Recorder();
  auto run = [&](const std::string& tag) {
    const Result r = Run("run " + prj + " --steps 2000 --step-time 1 --save-recording YT1=" +
                         (dir_ / (tag + ".csv")).string() + " --save-recording YT1=" + (dir_ / (tag + ".GRF")).string());
    EXPECT_EQ(r.Status, 0) << r.Err;
  };
  run("a");
  run("b");
  const std::string csv = Slurp(dir_ / "a.csv");
  EXPECT_EQ(csv, Slurp(dir_ / "b.csv"));
  EXPECT_EQ(Slurp(dir_ / "a.GRF"), Slurp(dir_ / "b.GRF"));

  // Started at 100 ms, a sample every 10 ms up to 2 s: 190 samples, their
  // times k * 10 ms.
  const std::vector<std::string> rows = Lines(csv);
  ASSERT_EQ(rows.size(), 191u) << csv.substr(0, 200);
  EXPECT_EQ(rows[0], "t,E1,E2");
  EXPECT_EQ(rows[1].substr(0, 2), "0,");
  EXPECT_EQ(rows[2].substr(0, 5), "0.01,");
  EXPECT_EQ(rows[190].substr(0, 5), "1.89,");
  for (size_t k = 1; k < rows.size(); ++k) {
    const double sine = std::stod(rows[k].substr(rows[k].find(',') + 1));
    EXPECT_LE(std::abs(sine), 5.0) << rows[k];
  }

  // The data file holds the same samples.
  const GrfContent grf = ReadGrf(Slurp(dir_ / "a.GRF"));
  EXPECT_EQ(grf.TimeBaseIndex, 3);
  size_t recorded = 0;
  for (const GrfCurve& c : grf.Curves) recorded = std::max(recorded, c.Samples.size());
  EXPECT_EQ(recorded, 190u);
}

// The instruments example: recorder, oscilloscope and XY recorder, each
// saved after three virtual seconds.
TEST_F(RecordingCli, TheInstrumentsExampleRecordsOnEveryInstrument) {
  const std::string example = std::string(TELVARIN_SOURCE_DIR) + "/examples/instruments.prj";
  std::string args = "run " + example + " --steps 3000 --step-time 1";
  for (const char* ref : {"YT1", "SCP1", "XY1"}) args += std::string(" --save-recording ") + ref + "=" + (dir_ / ref).string();
  args += " --save-recording YT1=" + (dir_ / "yt.grf").string();
  const Result r = Run(args);
  ASSERT_EQ(r.Status, 0) << r.Err;
  const std::vector<std::string> yt = Lines(Slurp(dir_ / "YT1"));
  ASSERT_FALSE(yt.empty());
  EXPECT_EQ(yt[0], "t,E1,E2");
  EXPECT_GT(yt.size(), 250u);  // 10 ms samples from the first falling clock edge on
  const std::vector<std::string> scope = Lines(Slurp(dir_ / "SCP1"));
  ASSERT_EQ(scope.size(), 101u);
  EXPECT_EQ(scope[0], "index,A,B");
  // Triggered on A's rising crossing of 0: the sweep starts there, a
  // quarter of it (a quarter period at 1 Hz, 100 ms/div) later near 5.
  EXPECT_LT(std::abs(std::stod(scope[1].substr(2))), 0.2) << scope[1];
  EXPECT_GT(std::stod(scope[26].substr(3)), 4.8) << scope[26];
  const std::vector<std::string> xy = Lines(Slurp(dir_ / "XY1"));
  ASSERT_FALSE(xy.empty());
  EXPECT_EQ(xy[0], "x,y");
  EXPECT_GT(xy.size(), 10u);
  EXPECT_EQ(ReadGrf(Slurp(dir_ / "yt.grf")).TimeBaseIndex, 3);
}

// Ctrl-C or SIGTERM in a long run: the recording is still written, whole.
TEST_F(RecordingCli, ASignalStillWritesTheRecording) {
  const std::string prj = Recorder();
  const std::string csv = (dir_ / "r.csv").string();
  // After a few hundred virtual milliseconds the recording is under way.
  const Result r = RunAndSignal({"run", prj, "--steps", "1000000000", "--step-time", "1", "--trace-every", "100",
                                 "--trace", "-", "--probe", "SG1.4", "--save-recording", "YT1=" + csv},
                                50, SIGTERM);
  EXPECT_EQ(r.Status, 128 + SIGTERM) << r.Err;
  const std::vector<std::string> rows = Lines(Slurp(csv));
  ASSERT_GT(rows.size(), 30u);
  EXPECT_EQ(rows[0], "t,E1,E2");
  EXPECT_EQ(std::count(rows.back().begin(), rows.back().end(), ','), 2);
}

}  // namespace
}  // namespace telvarin
