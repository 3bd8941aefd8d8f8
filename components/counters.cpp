/*
 * Implements the counter, register and shift register families. For each family, one run kernel
 * template does all the logic on a RunEntry's input links and output cells, and is instantiated
 * for every width and mode. The TCounter, TRegister and TShiftRegister bases build pins, labels,
 * reset and drawing from the width and the texts handed to them. Each kernel finds clock edges by
 * comparing the clock with the PrevClock stored in the object, so an edge is seen only between
 * successive calls. The bit outputs are rewritten only when the stored word changes, so ResetState
 * zeroes outputs and word together to keep them matched.
 */
#include "components/counters.h"

#include <string>

#include "core/language.h"
#include "core/registry.h"

namespace telvarin {

namespace {

// Bit k from input k.
template <int W>
uint32_t ReadWord(const InputLink* in) {
  // Inputs are read through ReadLogic and ORed in at shift k; W is at most 16 in the
  // instantiations below, so the word fits. Example, W = 4 with inputs 0..3 at 1,0,1,1: 0b1101 =
  // 13.
  uint32_t word = 0;
  for (int k = 0; k < W; ++k) word |= static_cast<uint32_t>(ReadLogic(in[k])) << k;
  return word;
}

// Bit k to output W-1-k, so that the top output carries bit 0.
template <int W>
void WriteWord(OutputCell* out, uint32_t word) {
  // Example, W = 4 and word 6 (0b0110): outputs 0..3 become 0,1,1,0, with output 3 taking bit 0
  // and output 0 taking bit 3.
  for (int k = 0; k < W; ++k) WriteLogic(out[W - 1 - k], (word >> k) & 1u);
}

void NameData(std::vector<TPin>& pins, int32_t first, int32_t width) {
  // The bound on pins.size() stops the loop instead of indexing past the vector. A counter without
  // load has only 5 inputs, so a first pin of kData (6) writes no labels at all.
  for (int32_t k = 0; k < width && first + k < static_cast<int32_t>(pins.size()); ++k)
    pins[first + k].Label = "D" + std::to_string(k);
}

void NameBits(std::vector<TPin>& pins, int32_t first, int32_t width) {
  // Labels run in reverse, like WriteWord: for first = 1 and width 4, pin 4 gets Q0 and pin 1 gets
  // Q3, which is where CounterKernel writes bit 0 and bit 3.
  for (int32_t k = 0; k < width && first + width - 1 - k < static_cast<int32_t>(pins.size()); ++k)
    pins[first + width - 1 - k].Label = "Q" + std::to_string(k);
}

void AllOutputsLow(TIOBauteil& c) {
  // Each output goes through SetOutput, so the pins agree with a stored word of 0 after a reset.
  for (int32_t j = 0; j < c.OutputCount; ++j) c.SetOutput(j, false);
}

}  // namespace

// ---- counters ----------------------------------------------------------------

TCounter::TCounter(int32_t width, int32_t top, bool loadable, const WidthClassTexts& texts)
    : Width(width), Top(top), Loadable(loadable), texts_(texts) {
  // A plain counter ends before /LD (kLoad = 5 inputs); a loadable one adds /LD and the data pins,
  // so the 8-bit loadable counter gets 6 + 8 = 14 inputs. There are outputs for /RCO plus one per
  // bit.
  SetInputCount(loadable ? kData + width : kLoad);
  SetOutputCount(1 + width);
  Prefix = texts.Prefix;
  DisplayName = Tr(texts.NameDe, texts.NameEn);
  HelpContext = 24000;
}

const char* TCounter::BodyCaption() const { return Tr(texts_.CaptionDe, texts_.CaptionEn); }

void TCounter::NameInputs() {
  SetPinLabels(InputPins, {"|CK", "/RST", "U/D", "/ENT", "/ENP", "/LD"});
  NameData(InputPins, kData, Width);
}

void TCounter::NameOutputs() {
  SetPinLabels(OutputPins, {"/RCO"});
  NameBits(OutputPins, 1, Width);
}

// The previous clock level is kept: a run starts with the level the last one
// ended with (a new or loaded counter with 0). The same holds for the
// registers below.
void TCounter::ResetState() {
  AllOutputsLow(*this);
  // Count must match the zeroed outputs, since the kernel writes bits only when its result differs
  // from Count.
  Count = 0;
  // Clearing Carry keeps /RCO low in the first cycle, because the kernel outputs the carry of the
  // cycle before.
  Carry = false;
}

// One counter step. /RST low forces 0 at once. Otherwise a falling clock edge with /ENT and /ENP
// high counts one up or down. In loadable counters, /LD low replaces the count with D0..D(w-1) in
// every cycle and blocks counting. /RCO shows the carry computed by the previous call, so it
// follows the terminal count one cycle late.
template <int W, int32_t Max, bool Load>
void CounterKernel(const RunEntry& e) {
  using I = TCounter::Input;
  auto& c = static_cast<TCounter&>(*e.Object);
  const InputLink* in = e.In;
  const bool clock = ReadLogic(in[I::kClock]);
  const bool up = ReadLogic(in[I::kUpDown]);
  const bool enableT = ReadLogic(in[I::kEnableT]);
  int32_t count = 0;  // reset acts without a clock and wins over load
  if (ReadLogic(in[I::kReset])) {
    count = c.Count;
    const bool load = Load && !ReadLogic(in[I::kLoad]);
    // The edge is falling: the clock is low now and was high in the previous cycle. PrevClock is
    // updated even under reset, so a clock that fell during reset is not counted afterwards.
    if (!clock && c.PrevClock && enableT && ReadLogic(in[I::kEnableP]) && !load) {
      // For a decade counter at 9 counting up, 10 exceeds Max and wraps to 0; counting down from 0
      // gives -1, which wraps to 9.
      count += up ? 1 : -1;
      // Also wraps a decade counter loaded with 10 to 15: anything above 9
      // becomes 0, in either direction.
      if (count > Max)
        count = 0;
      else if (count < 0)
        count = Max;
    }
    // The counting step is skipped whenever load is set, so the loaded word is the result; a 4-bit
    // decade counter can take 10 to 15 this way.
    if (load) count = static_cast<int32_t>(ReadWord<W>(in + I::kData));
  }
  // Skipping unchanged words relies on the outputs having been written from Count the last time it
  // changed.
  if (count != c.Count) {
    WriteWord<W>(e.Out + 1, static_cast<uint32_t>(count));
    c.Count = count;
  }
  WriteLogic(e.Out[0], c.Carry);  // the carry of the previous cycle
  // The new carry depends on /ENT only, not /ENP, and on the count being at the end in the
  // counting direction: 15 up or 0 down for a 4-bit binary counter, 9 up for a decade one.
  c.Carry = enableT && count == (up ? Max : 0);
  c.PrevClock = clock;
}

namespace {
// Each counter keeps a reference to its texts in texts_, so the texts must outlive every counter;
// these namespace-scope constants last for the whole program.
const WidthClassTexts kCNT4{"ZBIN", "4-bit Zähler", "Counter\r(4 bit)", "Zähler (4)", "Counter (4)"};
const WidthClassTexts kCNT8{"ZBIN", "8-bit Zähler", "Counter\r(8 bit)", "Zähler (8)", "Counter (8)"};
const WidthClassTexts kCNT16{"ZBIN", "16-bit Zähler", "Counter\r(16 bit)", "Zähler (16)", "Counter (16)"};
const WidthClassTexts kCNT4D{"ZDEK", "4-bit Zähler\r(dekade)", "Decade counter\r(4 bit)", "Zähler (Dez)", "D-counter"};
const WidthClassTexts kCNTLD{"ZDEKL", "4-bit Zähler\r(dekade, ladbar)", "Decade counter\rwith load",
                        "Zähler, ladbar (Dez)", "Decade counter"};
const WidthClassTexts kCNTL{"ZBINL", "4-bit Zähler\r(ladbar)", "Counter\rwith load (4 bit)", "Zähler, ladbar (4)",
                       "Counter (4)"};
const WidthClassTexts kCNTL8{"ZBINL", "8-bit Zähler\r(ladbar)", "Counter (8 bit)\rwith load", "Zähler, ladbar (8)",
                        "Counter (8)"};
const WidthClassTexts kCNTL16{"ZBINL", "16-bit Zähler\r(ladbar)", "Counter (16 bit)\rwith load", "Zähler, ladbar (16)",
                         "Counter (16)"};
}  // namespace

// Each class passes only its texts; width, top value and load come from its TCounterOf template
// arguments.
TBTCNT4::TBTCNT4() : TCounterOf(kCNT4) {}
TBTCNT8::TBTCNT8() : TCounterOf(kCNT8) {}
TBTCNT16::TBTCNT16() : TCounterOf(kCNT16) {}
TBTCNT4D::TBTCNT4D() : TCounterOf(kCNT4D) {}
TBTCNTLD::TBTCNTLD() : TCounterOf(kCNTLD) {}
TBTCNTL::TBTCNTL() : TCounterOf(kCNTL) {}
TBTCNTL8::TBTCNTL8() : TCounterOf(kCNTL8) {}
TBTCNTL16::TBTCNTL16() : TCounterOf(kCNTL16) {}

// ---- registers and latches ---------------------------------------------------

TRegister::TRegister(int32_t width, bool edge, const WidthClassTexts& texts)
    : Width(width), EdgeControlled(edge), texts_(texts) {
  // Inputs are /RST and the clock, followed by one per bit (kData = 2), so the 8-bit register has
  // 10; the outputs are the bits alone.
  SetInputCount(kData + width);
  SetOutputCount(width);
  Prefix = texts.Prefix;
  DisplayName = Tr(texts.NameDe, texts.NameEn);
  HelpContext = 25000;
}

const char* TRegister::BodyCaption() const { return Tr(texts_.CaptionDe, texts_.CaptionEn); }

void TRegister::NameInputs() {
  // The edge-controlled register shows |CK and the latch plain CK, matching whether Paint draws
  // the clock mark.
  SetPinLabels(InputPins, {"/RST", EdgeControlled ? "|CK" : "CK"});
  NameData(InputPins, kData, Width);
}

void TRegister::NameOutputs() { NameBits(OutputPins, 0, Width); }

void TRegister::ResetState() {
  AllOutputsLow(*this);
  // Both the shown word and the sample waiting in the master stage are cleared, so a falling edge
  // before any rising one shows 0.
  Word = 0;
  MasterWord = 0;
}

// One register step. /RST low clears the shown word but keeps the master stage. The
// edge-controlled kind copies D into MasterWord on a rising edge and shows it on the next falling
// edge. The latch copies D while the clock is high and holds it once the clock is low.
template <int W, bool Edge>
void RegisterKernel(const RunEntry& e) {
  using I = TRegister::Input;
  auto& r = static_cast<TRegister&>(*e.Object);
  const bool clock = ReadLogic(e.In[I::kClock]);
  int32_t word = r.Word;
  if (!ReadLogic(e.In[I::kReset])) {
    word = 0;  // the master word stays
  } else if constexpr (Edge) {
    // Example: D = 5 at the rising edge, then D = 9 while the clock stays high, then the clock
    // falls; the outputs show 5, since only the rising edge samples.
    if (clock && !r.PrevClock)
      r.MasterWord = static_cast<int32_t>(ReadWord<W>(e.In + I::kData));
    else if (!clock && r.PrevClock)
      word = r.MasterWord;
  } else if (clock) {
    word = static_cast<int32_t>(ReadWord<W>(e.In + I::kData));
  }
  if (word != r.Word) {
    WriteWord<W>(e.Out, static_cast<uint32_t>(word));
    r.Word = word;
  }
  // Only the edge kind needs PrevClock; it is updated under reset too, so edges that passed during
  // reset are not acted on later.
  if constexpr (Edge) r.PrevClock = clock;
}

namespace {
// These texts are held by reference in each register, like the counter texts above, and so need
// the same static lifetime.
const WidthClassTexts kREG2{"2REG", "2-bit Register", "Register (2 bit)", "Regist.(2)", "Regist.(2)"};
const WidthClassTexts kREG4{"4REG", "4-bit Register", "Register (4 bit)", "Register (4)", "Register (4)"};
const WidthClassTexts kREG8{"8REG", "8-bit Register", "Register (8 bit)", "Register (8)", "Register (8)"};
const WidthClassTexts kREG16{"16REG", "16-bit Register", "Register (16 bit)", "Register (16)", "Register (16)"};
const WidthClassTexts kLAT2{"2LAT", "2-bit Latch", "Latch (2-bit)", "Latch (2)", "Latch (2)"};
const WidthClassTexts kLAT4{"4LAT", "4-bit Latch", "Latch (4-bit)", "Latch (4)", "Latch (4)"};
const WidthClassTexts kLAT8{"8LAT", "8-bit Latch", "Latch (8-bit)", "Latch (8)", "Latch (8)"};
const WidthClassTexts kLAT16{"16LAT", "16-bit Latch", "Latch (16-bit)", "Latch (16)", "Latch (16)"};
}  // namespace

TBTREG2::TBTREG2() : TRegisterOf(kREG2) {}
TBTREG4::TBTREG4() : TRegisterOf(kREG4) {}
TBTREG8::TBTREG8() : TRegisterOf(kREG8) {}
TBTREG16::TBTREG16() : TRegisterOf(kREG16) {}
TBTREG2_T::TBTREG2_T() : TRegisterOf(kLAT2) {}
TBTREG4_T::TBTREG4_T() : TRegisterOf(kLAT4) {}
TBTREG8_T::TBTREG8_T() : TRegisterOf(kLAT8) {}
TBTREG16_T::TBTREG16_T() : TRegisterOf(kLAT16) {}

// ---- shift registers ---------------------------------------------------------

TShiftRegister::TShiftRegister(int32_t width, bool loadable, const WidthClassTexts& texts)
    : Width(width), Loadable(loadable), texts_(texts) {
  // The layout is the same as the counter's: without load the inputs end at kLoad (5); with load
  // they add /LD and the data pins, so the 16-bit loadable one has 6 + 16 = 22.
  SetInputCount(loadable ? kData + width : kLoad);
  SetOutputCount(width);
  Prefix = texts.Prefix;
  DisplayName = Tr(texts.NameDe, texts.NameEn);
  HelpContext = 26000;
}

const char* TShiftRegister::BodyCaption() const { return Tr(texts_.CaptionDe, texts_.CaptionEn); }

void TShiftRegister::NameInputs() {
  SetPinLabels(InputPins, {"|CK", "/RST", "L/R", "DL", "DR", "/LD"});
  NameData(InputPins, kData, Width);
}

void TShiftRegister::NameOutputs() { NameBits(OutputPins, 0, Width); }

void TShiftRegister::ResetState() {
  AllOutputsLow(*this);
  Word = 0;
  // With the latched serial and parallel inputs cleared, a shift or load straight after a reset
  // uses 0 until a cycle without a falling edge latches new values.
  LatchedLeft = LatchedRight = false;
  LatchedParallel = 0;
}

// One shift register step. A shift happens only on a falling clock edge and uses the DL, DR and D
// values latched in the cycles before it. A change of a serial input in the same cycle as the edge
// is therefore not taken.
template <int W, bool Load>
void ShiftKernel(const RunEntry& e) {
  using I = TShiftRegister::Input;
  // The mask keeps the word to W bits after a left shift; the W >= 32 branch avoids shifting 1u by
  // its full width. For W = 8 the mask is 0xFF.
  constexpr uint32_t kMask = W >= 32 ? ~0u : (1u << W) - 1;
  auto& s = static_cast<TShiftRegister&>(*e.Object);
  const bool clock = ReadLogic(e.In[I::kClock]);
  uint32_t word = s.Word;
  // While /RST is low the word is forced to 0 in every cycle, but /LD low below still overrides it
  // with the parallel word latched before the reset began.
  if (!ReadLogic(e.In[I::kReset])) {
    word = 0;  // nothing is latched meanwhile
  } else if (clock || !s.PrevClock) {
    // Not a falling edge: take the inputs the next edge will use.
    s.LatchedLeft = ReadLogic(e.In[I::kDataLeft]);
    s.LatchedRight = ReadLogic(e.In[I::kDataRight]);
    if constexpr (Load) s.LatchedParallel = ReadWord<W>(e.In + I::kData);
  } else if (ReadLogic(e.In[I::kLeftRight])) {
    // Example, W = 4: word 0b0110 with DL latched high becomes 0b1101, and the mask drops the
    // former top bit.
    word = ((word << 1) & kMask) | static_cast<uint32_t>(s.LatchedLeft);
  } else {
    // Example, W = 4: word 0b0110 with DR latched high becomes 0b1011, and the low bit falls off.
    word = (word >> 1) | (static_cast<uint32_t>(s.LatchedRight) << (W - 1));
  }
  // Loading acts in every cycle while /LD is low, even under /RST.
  if constexpr (Load)
    if (!ReadLogic(e.In[I::kLoad])) word = s.LatchedParallel;
  if (word != s.Word) {
    WriteWord<W>(e.Out, word);
    s.Word = word;
  }
  // Unlike the register's, this PrevClock is recorded in every path, reset included.
  s.PrevClock = clock;
}

namespace {
const WidthClassTexts kSR4{"SR-", "Schieberegister\r(4 bit)", "Shift register\r(4 bit)", "Shift (4)", "Shift (4)"};
const WidthClassTexts kSR8{"SR8-", "Schieberegister\r(8 bit)", "Shift register\r(8 bit)", "Shift (8)", "Shift (8)"};
const WidthClassTexts kSR16{"SR16-", "Schieberegister\r(16 bit)", "Shift register\r(16 bit)", "Shift (16)", "Shift (16)"};
const WidthClassTexts kSRL4{"SRL-", "Schieberegister\r(4 bit, ladbar)", "Shift register\rwith load (4 bit)", "Shift (4)",
                       "Shift (4)"};
const WidthClassTexts kSRL8{"SRL8-", "Schieberegister\r(8 bit, ladbar)", "Shift register\rwith load (8 bit)", "Shift (8)",
                       "Shift (8)"};
const WidthClassTexts kSRL16{"SRL16-", "Schieberegister\r(16it, ladbar)", "Shift register\rwith load (16it)",
                        "Shift (16)", "Shift (16)"};
}  // namespace

TBTSREG::TBTSREG() : TShiftRegisterOf(kSR4) {}
TBTSREG8::TBTSREG8() : TShiftRegisterOf(kSR8) {}
TBTSREG16::TBTSREG16() : TShiftRegisterOf(kSR16) {}
TBTSREGL::TBTSREGL() : TShiftRegisterOf(kSRL4) {}
TBTSREGL8::TBTSREGL8() : TShiftRegisterOf(kSRL8) {}
TBTSREGL16::TBTSREGL16() : TShiftRegisterOf(kSRL16) {}

// The kernels of every width, for the classes' inline Kernel().
template void CounterKernel<4, 15, false>(const RunEntry&);
// The kernel templates are defined only in this file, so these explicit instantiations are what
// let the header's Kernel() and Calculate() link. A new width or mode needs its line here as well
// as its class macro.
template void CounterKernel<8, 255, false>(const RunEntry&);
template void CounterKernel<16, 65535, false>(const RunEntry&);
template void CounterKernel<4, 9, false>(const RunEntry&);
template void CounterKernel<4, 9, true>(const RunEntry&);
template void CounterKernel<4, 15, true>(const RunEntry&);
template void CounterKernel<8, 255, true>(const RunEntry&);
template void CounterKernel<16, 65535, true>(const RunEntry&);
template void RegisterKernel<2, true>(const RunEntry&);
template void RegisterKernel<4, true>(const RunEntry&);
template void RegisterKernel<8, true>(const RunEntry&);
template void RegisterKernel<16, true>(const RunEntry&);
template void RegisterKernel<2, false>(const RunEntry&);
template void RegisterKernel<4, false>(const RunEntry&);
template void RegisterKernel<8, false>(const RunEntry&);
template void RegisterKernel<16, false>(const RunEntry&);
template void ShiftKernel<4, false>(const RunEntry&);
template void ShiftKernel<8, false>(const RunEntry&);
template void ShiftKernel<16, false>(const RunEntry&);
template void ShiftKernel<4, true>(const RunEntry&);
template void ShiftKernel<8, true>(const RunEntry&);
template void ShiftKernel<16, true>(const RunEntry&);

// ---- drawing -----------------------------------------------------------------

void TCounter::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyText(canvas, BodyCaption(), colours::kBlack);
  DrawClockMark(canvas, kClock);
}

void TRegister::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyText(canvas, BodyCaption(), colours::kBlack);
  if (EdgeControlled) DrawClockMark(canvas, kClock);  // latches have a level clock
}

void TShiftRegister::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyText(canvas, BodyCaption(), colours::kBlack);
  DrawClockMark(canvas, kClock);
}

namespace {
// Each class is registered with the library name given; the counters, the registers and the shift
// registers each share one name.
const RegisterClass<TBTCNT4> regCNT4("zaehler.bib");
const RegisterClass<TBTCNT8> regCNT8("zaehler.bib");
const RegisterClass<TBTCNT16> regCNT16("zaehler.bib");
const RegisterClass<TBTCNT4D> regCNT4D("zaehler.bib");
const RegisterClass<TBTCNTLD> regCNTLD("zaehler.bib");
const RegisterClass<TBTCNTL> regCNTL("zaehler.bib");
const RegisterClass<TBTCNTL8> regCNTL8("zaehler.bib");
const RegisterClass<TBTCNTL16> regCNTL16("zaehler.bib");
const RegisterClass<TBTREG2> regREG2("register.bib");
const RegisterClass<TBTREG4> regREG4("register.bib");
const RegisterClass<TBTREG8> regREG8("register.bib");
const RegisterClass<TBTREG16> regREG16("register.bib");
const RegisterClass<TBTREG2_T> regREG2T("register.bib");
const RegisterClass<TBTREG4_T> regREG4T("register.bib");
const RegisterClass<TBTREG8_T> regREG8T("register.bib");
const RegisterClass<TBTREG16_T> regREG16T("register.bib");
const RegisterClass<TBTSREG> regSREG("schieber.bib");
const RegisterClass<TBTSREG8> regSREG8("schieber.bib");
const RegisterClass<TBTSREG16> regSREG16("schieber.bib");
const RegisterClass<TBTSREGL> regSREGL("schieber.bib");
const RegisterClass<TBTSREGL8> regSREGL8("schieber.bib");
const RegisterClass<TBTSREGL16> regSREGL16("schieber.bib");
}  // namespace

}  // namespace telvarin
