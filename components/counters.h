// Counters, registers and shift registers, each family one implementation
// parameterised by width. All of them act on the falling edge of their clock
// unless said otherwise, and rewrite their bit outputs only on a change.
//
// Bit outputs stand in descending order: bit k of a w-bit word drives the
// output labelled Qk, which is output w-1-k of the word (counters have /RCO
// as output 0 before it).
#pragma once

#include "core/grundbt.h"

namespace telvarin {

// The texts a member of a width family differs in, declared once per class.
struct WidthClassTexts {
  const char* Prefix;
  const char* NameDe;
  const char* NameEn;
  const char* CaptionDe;  // body caption
  const char* CaptionEn;
};

// ---- counters ----------------------------------------------------------------

// Up/down counter: inputs |CK, /RST, U/D, /ENT, /ENP (and, loadable, /LD and
// D0..D(w-1)); outputs /RCO, then Q(w-1)..Q0. The enables enable and /RCO is
// high while the carry is active, despite the bars in their labels.
class TCounter : public TGrundBT {
 public:
  enum Input : int32_t { kClock = 0, kReset, kUpDown, kEnableT, kEnableP, kLoad, kData };

  const int32_t Width;
  const int32_t Top;  // 15, 255, 65535, or 9 for the decade counters
  const bool Loadable;

  void NameInputs() override;
  void NameOutputs() override;
  void ResetState() override;
  const char* BodyCaption() const;  // drawn in the body
  void Paint(Canvas& canvas) override;

  int32_t Count = 0;
  bool Carry = false;
  bool PrevClock = false;

 protected:
  TCounter(int32_t width, int32_t top, bool loadable, const WidthClassTexts& texts);

 private:
  const WidthClassTexts& texts_;
};

template <int W, int32_t Max, bool Load>
void CounterKernel(const RunEntry& e);

template <int W, int32_t Max, bool Load>
class TCounterOf : public TCounter {
 public:
  RunKernel Kernel() const override { return CounterKernel<W, Max, Load>; }
  void Calculate() override { CounterKernel<W, Max, Load>(SelfEntry()); }

 protected:
  explicit TCounterOf(const WidthClassTexts& texts) : TCounter(W, Max, Load, texts) {}
};

#define TELVARIN_COUNTER(Name, W, Max, Load)                  \
  class Name : public TCounterOf<W, Max, Load> {              \
   public:                                                    \
    Name();                                                   \
    const char* ClassName() const override { return #Name; } \
  };

TELVARIN_COUNTER(TBTCNT4, 4, 15, false)
TELVARIN_COUNTER(TBTCNT8, 8, 255, false)
TELVARIN_COUNTER(TBTCNT16, 16, 65535, false)
TELVARIN_COUNTER(TBTCNT4D, 4, 9, false)
TELVARIN_COUNTER(TBTCNTLD, 4, 9, true)
TELVARIN_COUNTER(TBTCNTL, 4, 15, true)
TELVARIN_COUNTER(TBTCNTL8, 8, 255, true)
TELVARIN_COUNTER(TBTCNTL16, 16, 65535, true)

// ---- registers and latches ---------------------------------------------------

// Inputs /RST, the clock, D0..D(w-1); outputs Q(w-1)..Q0. The edge-controlled
// register samples at the rising edge and shows at the falling one; the
// latch passes its data while the clock is high.
class TRegister : public TGrundBT {
 public:
  enum Input : int32_t { kReset = 0, kClock, kData };

  const int32_t Width;
  const bool EdgeControlled;

  void NameInputs() override;
  void NameOutputs() override;
  void ResetState() override;
  const char* BodyCaption() const;  // drawn in the body
  void Paint(Canvas& canvas) override;

  int32_t Word = 0;
  int32_t MasterWord = 0;
  bool PrevClock = false;

 protected:
  TRegister(int32_t width, bool edge, const WidthClassTexts& texts);

 private:
  const WidthClassTexts& texts_;
};

template <int W, bool Edge>
void RegisterKernel(const RunEntry& e);

template <int W, bool Edge>
class TRegisterOf : public TRegister {
 public:
  RunKernel Kernel() const override { return RegisterKernel<W, Edge>; }
  void Calculate() override { RegisterKernel<W, Edge>(SelfEntry()); }

 protected:
  explicit TRegisterOf(const WidthClassTexts& texts) : TRegister(W, Edge, texts) {}
};

#define TELVARIN_REGISTER(Name, W, Edge)                      \
  class Name : public TRegisterOf<W, Edge> {                  \
   public:                                                    \
    Name();                                                   \
    const char* ClassName() const override { return #Name; } \
  };

TELVARIN_REGISTER(TBTREG2, 2, true)
TELVARIN_REGISTER(TBTREG4, 4, true)
TELVARIN_REGISTER(TBTREG8, 8, true)
TELVARIN_REGISTER(TBTREG16, 16, true)
TELVARIN_REGISTER(TBTREG2_T, 2, false)
TELVARIN_REGISTER(TBTREG4_T, 4, false)
TELVARIN_REGISTER(TBTREG8_T, 8, false)
TELVARIN_REGISTER(TBTREG16_T, 16, false)

// ---- shift registers ---------------------------------------------------------

// Inputs |CK, /RST, L/R, DL, DR (and, loadable, /LD and D0..D(w-1));
// outputs Q(w-1)..Q0. The serial and parallel inputs are latched in the
// cycles before the falling edge; L/R = 1 shifts towards Q(w-1) with DL
// entering at Q0, L/R = 0 towards Q0 with DR entering at Q(w-1).
class TShiftRegister : public TGrundBT {
 public:
  enum Input : int32_t { kClock = 0, kReset, kLeftRight, kDataLeft, kDataRight, kLoad, kData };

  const int32_t Width;
  const bool Loadable;

  void NameInputs() override;
  void NameOutputs() override;
  void ResetState() override;
  const char* BodyCaption() const;  // drawn in the body
  void Paint(Canvas& canvas) override;

  uint32_t Word = 0;
  bool LatchedLeft = false;   // DL
  bool LatchedRight = false;  // DR
  uint32_t LatchedParallel = 0;
  bool PrevClock = false;

 protected:
  TShiftRegister(int32_t width, bool loadable, const WidthClassTexts& texts);

 private:
  const WidthClassTexts& texts_;
};

template <int W, bool Load>
void ShiftKernel(const RunEntry& e);

template <int W, bool Load>
class TShiftRegisterOf : public TShiftRegister {
 public:
  RunKernel Kernel() const override { return ShiftKernel<W, Load>; }
  void Calculate() override { ShiftKernel<W, Load>(SelfEntry()); }

 protected:
  explicit TShiftRegisterOf(const WidthClassTexts& texts) : TShiftRegister(W, Load, texts) {}
};

#define TELVARIN_SHIFT_REGISTER(Name, W, Load)                \
  class Name : public TShiftRegisterOf<W, Load> {             \
   public:                                                    \
    Name();                                                   \
    const char* ClassName() const override { return #Name; } \
  };

TELVARIN_SHIFT_REGISTER(TBTSREG, 4, false)
TELVARIN_SHIFT_REGISTER(TBTSREG8, 8, false)
TELVARIN_SHIFT_REGISTER(TBTSREG16, 16, false)
TELVARIN_SHIFT_REGISTER(TBTSREGL, 4, true)
TELVARIN_SHIFT_REGISTER(TBTSREGL8, 8, true)
TELVARIN_SHIFT_REGISTER(TBTSREGL16, 16, true)

#undef TELVARIN_COUNTER
#undef TELVARIN_REGISTER
#undef TELVARIN_SHIFT_REGISTER

}  // namespace telvarin
