/*
 * Tests the timed and analog components on a fake clock: integrator, differentiator, mean value,
 * signal generator, analog-to-digital and digital-to-analog converters, and the correction table.
 * TimedFixture installs the fake clock, places a source in front of the component and wires source
 * output i to input i; time moves only through Advance or Tick, never by Step itself. Storage
 * tests read back the class's own bytes through Tail, or hand-build whole records with Record for
 * a chosen format version and load them. Helper-level tests cover the six-byte real encoding, ADC
 * codes, interpolation and the correction table dialog model.
 */
#include "components/timed_analog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/clock_service.h"
#include "core/extended.h"
#include "core/language.h"
#include "core/registry.h"
#include "tests/support/circuit_fixture.h"

namespace telvarin {
namespace {

using test::CircuitFixture;

// A circuit on the fake clock: a source with analog outputs in front of the
// component under test.
class TimedFixture : public ::testing::Test {
 protected:
  // Components read time from the clock installed here, so every step sees only the fake time.
  void SetUp() override { SetClock(&clock); }
  // The run is stopped while the fake clock is still installed; only then is it removed.
  void TearDown() override {
    f.Stop();
    SetClock(nullptr);
  }
  // Creates a source with the given number of outputs and wires output i to input i of the new
  // component; inputs beyond that count stay open.
  template <typename T>
  T* Place(const char* cls, int32_t sources) {
    src = f.Source(sources);
    auto* c = f.AddAs<T>(cls);
    for (int32_t i = 0; i < sources; ++i) f.Wire(src, i, c, i);
    return c;
  }
  // Moves only the fake clock; the next Step sees the elapsed time.
  void Advance(double seconds) { clock.AdvanceSeconds(seconds); }

  FakeClock clock;
  CircuitFixture f;
  // Set by Place and used by the tests to drive inputs.
  test::TTestSource* src = nullptr;
};

// The last n bytes written by SaveData, where a class's own fields end the record; n must not
// exceed the record's length.
std::vector<uint8_t> Tail(const TBauteil& c, size_t n) {
  TWriter w;
  c.SaveData(w);
  const auto& b = w.Bytes();
  return std::vector<uint8_t>(b.end() - static_cast<std::ptrdiff_t>(n), b.end());
}

// A component record as the given format version stores it: the pin record
// with no inversion flags before version 3, then the class's own bytes.
std::vector<uint8_t> Record(int32_t inputs, int32_t outputs, int version, const std::vector<uint8_t>& own) {
  TWriter w;
  w.WriteInteger(kKindComponent);
  w.WriteInteger(0);
  w.WriteInteger(0);
  w.WriteInteger(inputs);
  w.WriteInteger(outputs);
  w.WriteBoolean(false);
  // One flag per input and output pin, so version 3 with two inputs and one output adds three
  // booleans.
  if (version >= 3)
    for (int32_t i = 0; i < inputs + outputs; ++i) w.WriteBoolean(false);
  w.Write(own.data(), own.size());
  // Take hands over the written bytes, ready for a TReader.
  return w.Take();
}

// ---- the 6-byte real -------------------------------------------------------------

class TimeBaseBytes : public ::testing::TestWithParam<int> {};

// Each time base entry must encode to exactly its stored bytes, and decode back within a relative
// error of 1e-11.
TEST_P(TimeBaseBytes, EncoderGivesTheStoredBytes) {
  const TimeBaseEntry& e = kTimeBases[GetParam()];
  EXPECT_EQ(EncodeReal48(e.Seconds), e.Bytes) << e.German;
  EXPECT_NEAR(DecodeReal48(e.Bytes), e.Seconds, std::fabs(e.Seconds) * 1e-11) << e.German;
}

// Runs once for every entry of the table.
INSTANTIATE_TEST_SUITE_P(TimedAnalog, TimeBaseBytes, ::testing::Range(0, kTimeBaseCount));

// Zero and values below the smallest exponent encode to all zero bytes. A value above the range
// saturates to the largest pattern instead of wrapping.
TEST(Real48, ZeroSmallLargeAndRoundingCarry) {
  EXPECT_EQ(EncodeReal48(0), Real48{});
  EXPECT_EQ(DecodeReal48(Real48{}), 0);
  EXPECT_EQ(EncodeReal48(1e-60), Real48{});  // below the smallest exponent
  EXPECT_EQ(EncodeReal48(1e60), (Real48{0xff, 0xff, 0xff, 0xff, 0xff, 0x7f}));
  // Just below 2: the fraction rounds up into the next exponent.
  EXPECT_EQ(EncodeReal48(std::nextafter(2.0, 0.0)), (Real48{0x82, 0, 0, 0, 0, 0}));
  EXPECT_EQ(DecodeReal48(Real48{0x81, 0, 0, 0, 0, 0x80}), -1.0);
}

// ---- integrator and differentiator: storage --------------------------------------

TEST(TimeBaseStorage, NewComponentsAndDialogChoice) {
  TBTIntegrierer in;
  // A new integrator stores the six bytes that the Real48 test decodes to -1.0, then index 0 in
  // two bytes. A new differentiator stores eight zero bytes.
  EXPECT_EQ(Tail(in, 8), (std::vector<uint8_t>{0x81, 0, 0, 0, 0, 0x80, 0, 0}));
  TBTDifferenzierer dif;
  EXPECT_EQ(Tail(dif, 8), std::vector<uint8_t>(8, 0));

  TimeBaseDialog dlg;
  // FillDialog presets the index, and ApplyDialog writes both the chosen entry's six bytes and its
  // index, here 20.
  in.FillDialog(dlg);
  EXPECT_EQ(dlg.Index, 0);
  dlg.Index = 20;
  in.ApplyDialog(dlg);
  EXPECT_EQ(Tail(in, 8), (std::vector<uint8_t>{0x8b, 0, 0, 0, 0, 0x61, 20, 0}));
}

// The same own bytes, with stored index 0, preset entry 7 when read as version 2 and entry 0 as
// version 3. AtEnd shows that each version consumes the whole record, with or without the
// inversion flags.
TEST(TimeBaseStorage, OlderFilesShiftTheIndex) {
  const std::vector<uint8_t> own = {0x7d, 0xcd, 0xcc, 0xcc, 0xcc, 0x4c, 0, 0};
  for (const auto& [version, index] : std::vector<std::pair<int, int>>{{2, 7}, {3, 0}}) {
    TBTDifferenzierer d;
    const auto bytes = Record(2, 1, version, own);
    TReader r(bytes);
    d.LoadData(r, version);
    EXPECT_TRUE(r.AtEnd());
    TimeBaseDialog dlg;
    d.FillDialog(dlg);
    EXPECT_EQ(dlg.Index, index) << version;
  }
  // An index outside the list presets the first entry.
  TBTIntegrierer in;
  // An index of 300 lies outside the list, so the dialog falls back to entry 0.
  in.TimeIndex = 300;
  TimeBaseDialog dlg;
  in.FillDialog(dlg);
  EXPECT_EQ(dlg.Index, 0);
}

// ---- integrator and differentiator: behaviour ------------------------------------

class Integration : public TimedFixture {};

// With a 1 s base and input 2, the output grows by 2 only at whole seconds. Four steps of 0.25 s
// reach 1 s, so the fourth value is 2, the eighth 4 and the twelfth 6.
TEST_F(Integration, FixedTimeBaseAddsOncePerPeriod) {
  auto* in = Place<TBTIntegrierer>("TBTIntegrierer", 1);
  in->ApplyDialog([] {
    TimeBaseDialog d;
    d.Index = 10;  // 1 s
    return d;
  }());
  src->SetAnalog(0, 2);
  f.Start();
  const Value expected[] = {0, 0, 0, 2, 2, 2, 2, 4, 4, 4, 4, 6};
  for (int step = 0; step < 12; ++step) {
    Advance(0.25);
    f.Step();
    EXPECT_EQ(CircuitFixture::Val(in, 0), expected[step]) << "after " << 0.25 * (step + 1) << " s";
  }
}

// The default base adds input times elapsed time in every cycle: after n steps of 0.1 s with input
// 2, the output is 0.2 times n.
TEST_F(Integration, ContinuousAddsInEveryCycle) {
  auto* in = Place<TBTIntegrierer>("TBTIntegrierer", 1);
  src->SetAnalog(0, 2);
  f.Start();
  for (int step = 1; step <= 5; ++step) {
    Advance(0.1);
    f.Step();
    EXPECT_NEAR(static_cast<double>(CircuitFixture::Val(in, 0)), 0.2 * step, 1e-9);
  }
}

// Input 1 resets while low. After 1 s the output is 2. Five seconds with the reset low keep it at
// 0. Half a second after release it reads 2 times 0.5, that is 1, so neither the earlier sum nor
// the reset time is counted.
TEST_F(Integration, ReleasingResetStartsFromZero) {
  auto* in = Place<TBTIntegrierer>("TBTIntegrierer", 2);
  src->SetAnalog(0, 2);
  src->SetLogic(1, true);
  f.Start();
  Advance(1);
  f.Step();
  EXPECT_NEAR(static_cast<double>(CircuitFixture::Val(in, 0)), 2, 1e-9);
  src->SetLogic(1, false);  // "/RST" low
  for (int i = 0; i < 5; ++i) {
    Advance(1);
    f.Step();
    EXPECT_EQ(CircuitFixture::Val(in, 0), 0);
  }
  src->SetLogic(1, true);
  Advance(0.5);
  f.Step();
  EXPECT_NEAR(static_cast<double>(CircuitFixture::Val(in, 0)), 1, 1e-9);
}

TEST_F(Integration, DifferentiatorOfARamp) {
  auto* d = Place<TBTDifferenzierer>("TBTDifferenzierer", 1);
  d->ApplyDialog([] {
    TimeBaseDialog dlg;
    dlg.Index = 7;  // 100 ms
    return dlg;
  }());
  f.Start();
  double t = 0;
  for (int step = 0; step < 40; ++step) {
    t += 0.03;
    Advance(0.03);
    src->SetAnalog(0, t);  // 1 per second
    f.Step();
  }
  EXPECT_NEAR(static_cast<double>(CircuitFixture::Val(d, 0)), 1, 0.35);
}

// The first step gives (1 - 0) / 0.5 = 2. The step with no elapsed time keeps 2, yet it still
// records the input 3: the last step gives (4 - 3) / 1 = 1, not (4 - 1) / 1.
TEST_F(Integration, ContinuousDifferentiatorSkipsAZeroTimeStep) {
  auto* d = Place<TBTDifferenzierer>("TBTDifferenzierer", 1);
  f.Start();
  src->SetAnalog(0, 1);
  Advance(0.5);
  f.Step();
  EXPECT_NEAR(static_cast<double>(CircuitFixture::Val(d, 0)), 2, 1e-9);
  src->SetAnalog(0, 3);
  f.Step();  // no time has passed: no division by zero, the output stays
  EXPECT_NEAR(static_cast<double>(CircuitFixture::Val(d, 0)), 2, 1e-9);
  Advance(1);
  src->SetAnalog(0, 4);
  f.Step();
  EXPECT_NEAR(static_cast<double>(CircuitFixture::Val(d, 0)), 1, 1e-9);
}

// ---- mean value -----------------------------------------------------------------

class MeanValue : public TimedFixture {};

// Each tick is 50 ms, and a sample is taken every second tick. The first sample, 1, shows at once;
// the block of 1 and 3 gives 2 at tick 3, and the block of 5 and 7 gives 6 at tick 7.
TEST_F(MeanValue, BlockAverageOfTwoSamplesEvery200ms) {
  auto* m = Place<TBTMittelwert>("TBTMittelwert", 1);
  f.Start();
  // The input is the tick number; samples are taken at ticks 1, 3, 5, 7.
  const Value expected[] = {1, 1, 2, 2, 2, 2, 6, 6};
  for (int tick = 1; tick <= 8; ++tick) {
    src->SetAnalog(0, tick);
    f.Step();
    f.Tick();
    EXPECT_EQ(CircuitFixture::Val(m, 0), expected[tick - 1]) << "tick " << tick;
  }
}

// Index 13 gives 36000 ticks per sample, which is 30 minutes in 50 ms ticks. The first sample, 3,
// shows at once. The next comes 36000 ticks later and completes the block of 3 and 7, giving 5.
TEST_F(MeanValue, ThirtyMinuteIntervalSamples) {
  auto* m = Place<TBTMittelwert>("TBTMittelwert", 1);
  MeanValueDialog dlg;
  m->FillDialog(dlg);
  dlg.Index = 13;
  m->ApplyDialog(dlg);
  EXPECT_EQ(m->TicksPerSample, 36000);
  src->SetAnalog(0, 3);
  f.Start();
  f.Step();
  f.Tick();
  EXPECT_EQ(CircuitFixture::Val(m, 0), 3);
  src->SetAnalog(0, 7);
  f.Step();
  f.Tick(35999);
  EXPECT_EQ(CircuitFixture::Val(m, 0), 3);
  f.Tick();  // 36000 ticks after the first sample: a 16-bit counter never gets here
  EXPECT_EQ(CircuitFixture::Val(m, 0), 5);
}

// The first run takes two of four samples and then stops. The new run needs four fresh samples, at
// ticks 1, 3, 5 and 7, before its block completes with 8.
TEST_F(MeanValue, UnfinishedBlockDoesNotCarryIntoTheNextRun) {
  auto* m = Place<TBTMittelwert>("TBTMittelwert", 1);
  MeanValueDialog dlg;
  m->FillDialog(dlg);
  dlg.Samples = 4;
  m->ApplyDialog(dlg);
  src->SetAnalog(0, 8);
  f.Start();
  f.Step();
  f.Tick(3);  // two samples of four
  f.Stop();
  f.Start();
  f.Step();
  f.Tick(7);  // four samples
  EXPECT_EQ(CircuitFixture::Val(m, 0), 8);
}

// Index 3 (1 s) gives 20 ticks per sample. A requested 5000 samples is limited to 1000. The stored
// tail holds the interval's six bytes, its index and the sample count.
TEST(MeanValueStorage, BytesAndCheckedSampleCount) {
  TBTMittelwert m;
  MeanValueDialog dlg;
  dlg.Index = 3;  // 1 s
  dlg.Samples = 5000;
  m.ApplyDialog(dlg);
  EXPECT_EQ(m.Samples, 1000);
  EXPECT_EQ(m.TicksPerSample, 20);
  EXPECT_EQ(Tail(m, 11), (std::vector<uint8_t>{0x81, 0, 0, 0, 0, 0, 3, 0, 0x03, 0xe8, 0x03}));

  // A stored N of 0 would divide by zero.
  const std::vector<uint8_t> own = {0x7e, 0xcd, 0xcc, 0xcc, 0xcc, 0x4c, 1, 0, 0x02, 0x00};
  // Loading this version-3 record consumes it entirely. The sample count and interval index come
  // from the own bytes, and the ticks per sample follow from the interval.
  const auto bytes = Record(1, 1, 3, own);
  TBTMittelwert back;
  TReader r(bytes);
  back.LoadData(r, 3);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(back.Samples, 2);
  EXPECT_EQ(back.TicksPerSample, 4);
  EXPECT_EQ(back.IntervalIndex, 1);
}

// ---- signal generator ------------------------------------------------------------

class SignalGenerator : public TimedFixture {};

// Time in seconds since Start and the expected value of each of the five outputs, in output order.
struct WaveCase {
  double Seconds;
  double Dwn, Rup, Tri, Rec, Sin;
};

// Frequency 1 Hz and amplitude 5. At 0.125 s: the falling ramp gives 5 - 10 * 0.125 = 3.75, the
// rising ramp its negative, the triangle -5 + 20 * 0.125 = -2.5, the square 5, the sine 5
// sin(pi/4). The value at 1.25 s repeats the value at 0.25 s.
TEST_F(SignalGenerator, WavesOverOnePeriod) {
  auto* g = Place<TBTFktGenerator>("TBTFktGenerator", 2);
  src->SetAnalog(0, 1);  // 1 Hz
  src->SetAnalog(1, 5);
  f.Start();
  double t = 0;
  for (const WaveCase& c : {WaveCase{0.125, 3.75, -3.75, -2.5, 5, 5 * std::sqrt(0.5)},
                            WaveCase{0.25, 2.5, -2.5, 0, 5, 5}, WaveCase{0.75, -2.5, 2.5, 0, -5, -5},
                            WaveCase{1.25, 2.5, -2.5, 0, 5, 5}}) {
    // Advancing by the difference keeps the fake time equal to c.Seconds.
    Advance(c.Seconds - t);
    t = c.Seconds;
    f.Step();
    const double expected[5] = {c.Dwn, c.Rup, c.Tri, c.Rec, c.Sin};
    for (int j = 0; j < 5; ++j)
      EXPECT_NEAR(static_cast<double>(CircuitFixture::Val(g, j)), expected[j], 1e-6)
          << g->OutputPins[j].Label.str() << " at " << c.Seconds << " s";
  }
}

// Only the frequency is driven; with the amplitude input open, every output stays 0.
TEST_F(SignalGenerator, OpenAmplitudeGivesZero) {
  auto* g = Place<TBTFktGenerator>("TBTFktGenerator", 1);
  src->SetAnalog(0, 3);
  f.Start();
  Advance(0.1);
  f.Step();
  for (int j = 0; j < 5; ++j) EXPECT_EQ(CircuitFixture::Val(g, j), 0) << j;
}

// A 0.1 s period with cycles of 0.35 s: the phase must stay within one period, and no output may
// exceed the amplitude.
TEST_F(SignalGenerator, PhaseStaysWithinAPeriodWhenCyclesAreSlow) {
  auto* g = Place<TBTFktGenerator>("TBTFktGenerator", 2);
  src->SetAnalog(0, 10);  // 0.1 s period, cycles of 0.35 s
  src->SetAnalog(1, 5);
  f.Start();
  for (int i = 0; i < 50; ++i) {
    Advance(0.35);
    f.Step();
    ASSERT_LT(g->PhaseTime(), 0.1 + 1e-12);
    for (int j = 0; j < 5; ++j) ASSERT_LE(std::fabs(static_cast<double>(CircuitFixture::Val(g, j))), 5 + 1e-9);
  }
}

// ---- converters ----------------------------------------------------------------

struct AdcCase {
  double Min, Max;
  int Bits;
  double Input;
  uint32_t Code;
};

class AdcCodes : public ::testing::TestWithParam<AdcCase> {};

// The bits and the range are set, and the state is reset before Code maps the input to an integer.
TEST_P(AdcCodes, Code) {
  const AdcCase& c = GetParam();
  TBTADC a;
  a.SetBits(c.Bits);
  a.Minimum = c.Min;
  a.Maximum = c.Max;
  a.ResetState();
  EXPECT_EQ(a.Code(c.Input), c.Code);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// With 0 to 255 in 8 bits the code is the input rounded to even and clamped to 0..255. A
// full-scale input gives the top code: 5 of 0..5 gives 255, and 5 of -5..5 in 16 bits gives 65535.
// With 0..3 in 2 bits, 1.5 maps to 1.5 and rounds to 2. A reversed 255..0 range turns 100 into
// 155. NaN gives 0.
INSTANTIATE_TEST_SUITE_P(TimedAnalog, AdcCodes,
                         ::testing::Values(AdcCase{0, 255, 8, 100.4, 100}, AdcCase{0, 255, 8, 100.6, 101},
                                           AdcCase{0, 255, 8, 300, 255}, AdcCase{0, 255, 8, -1, 0},
                                           AdcCase{0, 255, 8, 100.5, 100},  // ties to even
                                           AdcCase{0, 255, 8, 101.5, 102}, AdcCase{0, 5, 8, 5, 255},
                                           AdcCase{-5, 5, 16, 5, 65535}, AdcCase{0, 65535, 16, 40000.2, 40000}, AdcCase{0, 3, 2, 1.5, 2},
                                           // a range of zero width: no division by zero
                                           AdcCase{2, 2, 8, 2, 0}, AdcCase{2, 2, 8, 7, 0},
                                           // a reversed range maps the other way round
                                           AdcCase{255, 0, 8, 100, 155}, AdcCase{255, 0, 8, 400, 0},
                                           AdcCase{0, 255, 8, kNaN, 0}));

class Converters : public TimedFixture {};

TEST_F(Converters, AdcBitsOnTheLabelledOutputs) {
  // The input 165 in binary is 10100101; output j must be high exactly when bit 7 - j of that code
  // is set.
  auto* a = Place<TBTADC>("TBTADC", 1);
  a->Maximum = 255;
  src->SetAnalog(0, 0b10100101);
  f.Start();
  f.Step();
  for (int32_t j = 0; j < 8; ++j) {
    const int k = 7 - j;  // output j is labelled D(7 - j)
    EXPECT_EQ(a->OutputPins[j].Label.str(), "D" + std::to_string(k));
    EXPECT_EQ(CircuitFixture::High(a, j), ((0b10100101 >> k) & 1) != 0) << k;
  }
}

TEST_F(Converters, DacOfOpenAndDrivenInputs) {
  // This DAC has no wired inputs; every open input reads 1, so its code is 255 and its output is
  // the default maximum of 5.
  auto* open = f.AddAs<TBTDAC>("TBTDAC");
  auto* driven = Place<TBTDAC>("TBTDAC", 8);
  driven->Minimum = -1;
  driven->Maximum = 1;
  // Only input 7 is high, so input 7 carries the top bit; the output is -1 + 128 * 2 / 255.
  src->SetLogic(7, true);  // code 128
  f.Start();
  f.Step();
  EXPECT_NEAR(static_cast<double>(CircuitFixture::Val(open, 0)), 5.0, 1e-15);  // open inputs read 1
  EXPECT_NEAR(static_cast<double>(CircuitFixture::Val(driven, 0)), -1 + 128 * 2.0 / 255, 1e-15);
}

TEST(ConverterStorage, RangeAsRawExtendedValues) {
  TBTDAC d;
  d.Minimum = -2.5;
  d.Maximum = 5;
  // Two ten-byte extended values: the minimum first, then the maximum.
  const auto tail = Tail(d, 20);
  const Extended10 lo = EncodeExtended(-2.5), hi = EncodeExtended(5);
  EXPECT_EQ(std::vector<uint8_t>(tail.begin(), tail.begin() + 10), std::vector<uint8_t>(lo.begin(), lo.end()));
  EXPECT_EQ(std::vector<uint8_t>(tail.begin() + 10, tail.end()), std::vector<uint8_t>(hi.begin(), hi.end()));
  EXPECT_EQ(tail[17], 0xa0);  // 5.0: mantissa top byte, then the exponent 0x4001
  EXPECT_EQ(tail[18], 0x01);
  EXPECT_EQ(tail[19], 0x40);
}

// The dialog's default bounds are the texts "0" and "5". "-1,5" is read with a comma as the
// decimal separator. 12 bits give 12 outputs, the first labelled D11.
TEST(ConverterDialogLogic, FillAndApply) {
  TBTADC a;
  ConverterDialog dlg;
  a.FillDialog(dlg);
  EXPECT_EQ(dlg.Bits, 8);
  EXPECT_EQ(dlg.Minimum, "0");
  EXPECT_EQ(dlg.Maximum, "5");
  dlg.Bits = 12;
  dlg.Minimum = "-1,5";
  dlg.Maximum = "10";
  a.ApplyDialog(dlg);
  EXPECT_EQ(a.OutputCount, 12);
  EXPECT_EQ(a.OutputPins[0].Label.str(), "D11");
  EXPECT_EQ(a.Minimum, -1.5);
  EXPECT_EQ(a.Maximum, 10);

  TBTDAC d;
  // For the DAC the bit count sets the inputs, while the single output stays.
  d.FillDialog(dlg);
  dlg.Bits = 16;
  d.ApplyDialog(dlg);
  EXPECT_EQ(d.InputCount, 16);
  EXPECT_EQ(d.OutputCount, 1);
}

// ---- stored pin counts -------------------------------------------------------------

struct CountCase {
  const char* Class;
  int32_t Inputs, Outputs;
  // Counts stored in the record, then the counts the class runs with after loading.
  int32_t UsedInputs, UsedOutputs;  // what the class runs with
};

class TimedStoredCounts : public ::testing::TestWithParam<CountCase> {};

// Stored counts the class can run with are kept; others are replaced, and only then does the
// reader carry a warning. For example, an ADC stored with 17 outputs runs with 16, and a DAC
// stored with 20 inputs runs with 16.
TEST_P(TimedStoredCounts, KeptWhenRunnable) {
  const CountCase& c = GetParam();
  const auto bytes = Record(c.Inputs, c.Outputs, 3, std::vector<uint8_t>(20, 0));
  auto obj = ClassRegistry::Instance().Create(c.Class);
  auto& part = static_cast<TIOBauteil&>(*obj);
  TReader r(bytes);
  obj->LoadData(r, 3);
  EXPECT_EQ(part.InputCount, c.UsedInputs);
  EXPECT_EQ(part.OutputCount, c.UsedOutputs);
  EXPECT_EQ(r.Warnings().Empty(), c.Inputs == c.UsedInputs && c.Outputs == c.UsedOutputs);
}

INSTANTIATE_TEST_SUITE_P(TimedAnalog, TimedStoredCounts,
                         ::testing::Values(CountCase{"TBTADC", 1, 16, 1, 16}, CountCase{"TBTADC", 1, 17, 1, 16},
                                           CountCase{"TBTADC", 1, 1, 1, 1}, CountCase{"TBTADC", 1, 0, 1, 2},
                                           CountCase{"TBTDAC", 2, 1, 2, 1}, CountCase{"TBTDAC", 1, 1, 1, 1},
                                           CountCase{"TBTDAC", 8, 2, 8, 1}, CountCase{"TBTDAC", 20, 1, 16, 1},
                                           CountCase{"TBTIntegrierer", 2, 1, 2, 1},
                                           CountCase{"TBTIntegrierer", 1, 1, 2, 1},
                                           CountCase{"TBTFktGenerator", 2, 4, 2, 5}));

// ---- correction table ----------------------------------------------------------

struct InterpolationCase {
  // The table, an input, and the output it must give.
  std::vector<CorrectionPoint> Points;
  double X, Y;
};

class CorrectionTableValues : public ::testing::TestWithParam<InterpolationCase> {};

// Interpolate draws a straight line between neighbouring points; beyond either end it extends the
// first or the last segment. For zigzag at 3, the points (2, 0) and (4, 4) give 2. At 6, the
// segment from (4, 4) to (5, -1) has slope -5 and gives -6.
TEST_P(CorrectionTableValues, Interpolate) {
  EXPECT_NEAR(static_cast<double>(Interpolate(GetParam().Points, GetParam().X)), GetParam().Y, 1e-12);
}

const std::vector<CorrectionPoint> kLine = {{0, 0}, {10, 100}};
const std::vector<CorrectionPoint> kZigzag = {{0, 0}, {1, 10}, {2, 0}, {4, 4}, {5, -1}};

INSTANTIATE_TEST_SUITE_P(TimedAnalog, CorrectionTableValues,
                         ::testing::Values(InterpolationCase{kLine, 5, 50}, InterpolationCase{kLine, -1, -10},
                                           InterpolationCase{kLine, 20, 200}, InterpolationCase{kZigzag, 0, 0},
                                           InterpolationCase{kZigzag, 0.5, 5}, InterpolationCase{kZigzag, 1, 10},
                                           InterpolationCase{kZigzag, 1.5, 5}, InterpolationCase{kZigzag, 3, 2},
                                           InterpolationCase{kZigzag, 4.5, 1.5}, InterpolationCase{kZigzag, 5, -1},
                                           InterpolationCase{kZigzag, -1, -10},  // first segment
                                           InterpolationCase{kZigzag, 6, -6}));  // last segment

// The output is 0 before the first step; after it, 2.5 on the line through (0, 0) and (10, 100)
// gives 25.
TEST(CorrectionTable, InACircuit) {
  CircuitFixture f;
  auto* s = f.Source(1);
  auto* t = f.AddAs<TBTKorrekturtabelle>("TBTKorrekturtabelle");
  ASSERT_TRUE(t->SetPoints(kLine));
  f.Wire(s, 0, t, 0);
  s->SetAnalog(0, 2.5);
  f.Start();
  EXPECT_EQ(CircuitFixture::Val(t, 0), 0);
  f.Step();
  EXPECT_NEAR(static_cast<double>(CircuitFixture::Val(t, 0)), 25, 1e-12);
}

TEST(CorrectionTable, StoredPoints) {
  TBTKorrekturtabelle t;
  ASSERT_TRUE(t.SetPoints({{-1, 3}, {2.5, 7}}));
  TWriter w;
  t.SaveData(w);
  // count, then each value tagged as an extended float
  const auto& b = w.Bytes();
  // 46 bytes: a tag and a one-byte count, then four values of one tag byte and ten extended bytes
  // each, that is 2 + 4 * 11.
  const std::vector<uint8_t> tail(b.end() - 46, b.end());
  EXPECT_EQ(tail[0], 0x02);  // int8 tag
  EXPECT_EQ(tail[1], 2);
  EXPECT_EQ(tail[2], 0x05);  // extended tag
  TBTKorrekturtabelle back;
  TReader r(b);
  back.LoadData(r, 3);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(back.Points(), t.Points());
}

// Tables the program never writes: how a file with them loads.
struct LoadedTableCase {
  // Shown as the test's name.
  const char* Name;
  // The input and output pairs, in the order they are written.
  std::vector<std::pair<double, double>> Stored;
  int32_t StoredCount;  // the count written, when it differs from the points (-1: it does not)
  // False where loading must throw StreamError.
  bool Loads;
  // The points expected after loading; empty where the table is unusable and the default applies.
  std::vector<CorrectionPoint> Result;
};

void PrintTo(const LoadedTableCase& c, std::ostream* os) { *os << c.Name; }

class LoadedTables : public ::testing::TestWithParam<LoadedTableCase> {};

TEST_P(LoadedTables, Load) {
  const LoadedTableCase& c = GetParam();
  TWriter own;
  // A count of 1000000 makes the reader run out of bytes, and -5 is negative; both loads throw.
  own.WriteInteger(c.StoredCount != -1 ? c.StoredCount : static_cast<int32_t>(c.Stored.size()));
  for (const auto& [in, out] : c.Stored) {
    own.WriteFloat(in);
    own.WriteFloat(out);
  }
  const auto bytes = Record(1, 1, 3, own.Bytes());
  TBTKorrekturtabelle t;
  TReader r(bytes);
  if (!c.Loads) {
    EXPECT_THROW(t.LoadData(r, 3), StreamError);
    return;
  }
  t.LoadData(r, 3);
  EXPECT_TRUE(r.AtEnd());
  // A table that cannot be interpolated gives the default one, with a warning.
  const bool usable = !c.Result.empty();
  EXPECT_EQ(t.Points(), usable ? c.Result : DefaultCorrectionTable());
  EXPECT_EQ(r.Warnings().Empty(), usable);
}

// Unsorted points are sorted, and of equal inputs only the first is kept. Fewer than two distinct
// points, or a NaN input, leave the table unusable.
INSTANTIATE_TEST_SUITE_P(
    TimedAnalog, LoadedTables,
    ::testing::Values(
        LoadedTableCase{"unsorted", {{5, 1}, {0, 2}, {3, 3}}, -1, true, {{0, 2}, {3, 3}, {5, 1}}},
        LoadedTableCase{"duplicate_keeps_first", {{0, 1}, {0, 2}, {1, 3}}, -1, true, {{0, 1}, {1, 3}}},
        LoadedTableCase{"one_point", {{0, 1}}, -1, true, {}},
        LoadedTableCase{"no_points", {}, -1, true, {}},
        LoadedTableCase{"duplicates_leave_one", {{2, 1}, {2, 2}}, -1, true, {}},
        LoadedTableCase{"nan_input", {{0, 1}, {kNaN, 2}, {1, 3}}, -1, true, {}},
        LoadedTableCase{"count_beyond_the_file", {{0, 1}, {1, 2}}, 1000000, false, {}},
        LoadedTableCase{"negative_count", {}, -5, false, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- correction table dialog ------------------------------------------------------

class CorrectionDialog : public ::testing::Test {
 protected:
  // Three points with the first row selected, so each test starts from the same state.
  void SetUp() override {
    d.Points = {{0, 0}, {10, 100}, {20, 50}};
    d.Selected = 0;
  }
  CorrectionTableDialog d;
};

// Typing selects the first row whose input is at least the typed value, or the last row when none
// is. "10,5" is read with a decimal comma and lands on 20.
TEST_F(CorrectionDialog, TypingSelectsTheRow) {
  for (const auto& [text, row] :
       std::vector<std::pair<const char*, int>>{{"-3", 0}, {"0", 0}, {"5", 1}, {"10", 1}, {"10,5", 2}, {"99", 2}}) {
    d.TypeInput(text);
    EXPECT_EQ(d.Selected, row) << text;
  }
}

// Add needs an input no row has; Change needs the selected row's input with a different output.
TEST_F(CorrectionDialog, AddOnlyForANewInput) {
  d.TypeInput("10");
  d.OutputText = "7";
  EXPECT_FALSE(d.CanAdd());
  EXPECT_TRUE(d.CanChange());  // same input, other output
  d.TypeInput("15");
  d.OutputText = "70";
  ASSERT_TRUE(d.CanAdd());
  ASSERT_TRUE(d.Add());
  // The new point is inserted in input order, and the selection follows it to row 2.
  EXPECT_EQ(d.Points, (std::vector<CorrectionPoint>{{0, 0}, {10, 100}, {15, 70}, {20, 50}}));
  EXPECT_EQ(d.Selected, 2);
  // The typed input matching a row other than the selected one (the view
  // keeps them apart; the model refuses it all the same).
  d.Selected = 0;
  // Setting the text directly, unlike TypeInput, leaves row 0 selected, so the input matches
  // another row.
  d.InputText = "20";
  EXPECT_FALSE(d.Add());
  EXPECT_FALSE(d.Change());
}

// The changed point moves to its sorted place, and the selection follows it from row 0 to row 2.
TEST_F(CorrectionDialog, ChangeReplacesAndResorts) {
  d.ClickRow(0);
  EXPECT_EQ(d.InputText, "0");
  EXPECT_EQ(d.OutputText, "0");
  EXPECT_FALSE(d.CanChange());  // nothing differs
  d.InputText = "30";
  d.OutputText = "1";
  ASSERT_TRUE(d.Change());
  EXPECT_EQ(d.Points, (std::vector<CorrectionPoint>{{10, 100}, {20, 50}, {30, 1}}));
  EXPECT_EQ(d.Selected, 2);
}

// Delete and Clear are refused once only two points remain. Deleting the last row moves the
// selection to the new last row. Clear with three points restores the default table.
TEST_F(CorrectionDialog, DeleteAndClearKeepTwoPoints) {
  EXPECT_TRUE(d.CanDelete());
  d.ClickRow(2);
  ASSERT_TRUE(d.Delete());
  EXPECT_EQ(d.Points, (std::vector<CorrectionPoint>{{0, 0}, {10, 100}}));
  EXPECT_EQ(d.Selected, 1);
  EXPECT_FALSE(d.CanDelete());
  EXPECT_FALSE(d.Delete());
  EXPECT_FALSE(d.Clear());
  d.Points = {{0, 0}, {10, 100}, {20, 50}};
  ASSERT_TRUE(d.Clear());
  EXPECT_EQ(d.Points, DefaultCorrectionTable());
}

// Adding (2, 4) to the default table gives three points, so the default holds exactly (0, 0) and
// (1, 1).
TEST(CorrectionTableComponent, DialogRoundTrip) {
  TBTKorrekturtabelle t;
  CorrectionTableDialog d;
  t.FillDialog(d);
  EXPECT_EQ(d.Points, DefaultCorrectionTable());
  d.TypeInput("2");
  d.OutputText = "4";
  ASSERT_TRUE(d.Add());
  t.ApplyDialog(d);
  EXPECT_EQ(t.Points(), (std::vector<CorrectionPoint>{{0, 0}, {1, 1}, {2, 4}}));
}

}  // namespace
}  // namespace telvarin
