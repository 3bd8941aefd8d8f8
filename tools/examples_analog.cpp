// Analog examples: fixed values into a formula, an amplifier and a limiter,
// and a sample-and-hold clocked by the 50 ms tick.
#include "components/analog.h"
#include "components/clocks.h"
#include "components/formula.h"
#include "tools/circuit_gen.h"
#include "tools/examples.h"

namespace telvarin::gen {

namespace {

// A straight wire where output and input are level, else one routed at column.
void Wire(TPlatine& sheet, TIOBauteil* from, int32_t output, TIOBauteil* to, int32_t input, int32_t column) {
  if (from->OutputPins[output].Tip.Y == to->InputPins[input].Tip.Y)
    Link(sheet, from, output, to, input);
  else
    Route(sheet, from, output, to, input, column);
}

TIOBauteil* Fixed(TPlatine& sheet, Value v, int32_t x, int32_t y) {
  auto* f = static_cast<TBTFest*>(Place(sheet, "TBTFest", x, y));
  f->Setting = v;
  return f;
}

// FRM1 = SIN(0.5)*2 + 3/2 - 1^2; AMP1 = 2 FRM1 + 1; LIM1 limits it to 0..3.
// SH1 takes AMP1 while the slow clock G1 is high: it follows the tick.
void AnalogChain(TPlatine& sheet) {
  auto* frm = static_cast<TBTFormel*>(Place(sheet, "TBTFormel", 900, 200));
  frm->SetInputCount(4);
  frm->SetFormula("SIN(E0)*E1+E2/2-E3^2");
  const Value inputs[] = {0.5L, 2, 3, 1};
  for (int32_t k = 0; k < 4; ++k) Wire(sheet, Fixed(sheet, inputs[k], 300, 100 + 200 * k), 0, frm, k, 600 + 20 * k);

  TIOBauteil* amp = Place(sheet, "TBTVerstaerker", 1500, 200);
  Wire(sheet, frm, 0, amp, 0, 1200);
  Wire(sheet, Fixed(sheet, 2, 1000, 500), 0, amp, 1, 1220);  // gain
  Wire(sheet, Fixed(sheet, 1, 1000, 700), 0, amp, 2, 1240);  // offset

  TIOBauteil* lim = Place(sheet, "TBTLimiter", 2100, 200);
  Wire(sheet, Place(sheet, "TBTVcc", 1700, 900), 0, lim, 0, 1960);
  Wire(sheet, amp, 0, lim, 1, 1900);
  Wire(sheet, Fixed(sheet, 3, 1700, 500), 0, lim, 2, 1980);  // upper limit
  Wire(sheet, Fixed(sheet, 0, 1700, 700), 0, lim, 3, 2000);  // lower limit

  TIOBauteil* sh = Place(sheet, "TBTSample", 2100, 1000);
  Wire(sheet, amp, 0, sh, 0, 1880);
  Wire(sheet, Place(sheet, "TBTTaktgeber", 1700, 1100), 0, sh, 1, 1940);
}

const RegisterExample regAnalog{"analog_chain.prj", AnalogChain};

}  // namespace

}  // namespace telvarin::gen
