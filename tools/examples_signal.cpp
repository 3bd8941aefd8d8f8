// Example: a 5 Hz sine from the signal generator, digitised by an 8-bit A/D
// converter over -5..5 and compared with the code 128, the middle of the
// range: the comparator's "A>B" is high while the sine is positive.
#include "components/timed_analog.h"
#include "tools/circuit_gen.h"
#include "tools/examples.h"

namespace telvarin::gen {

namespace {

void SignalAdcCompare(TPlatine& sheet) {
  TIOBauteil* vcc = Place(sheet, "TBTVcc", 100, 100);
  // 5.0 on both inputs: 5 Hz, amplitude 5.
  TIOBauteil* sg = Place(sheet, "TBTFktGenerator", 500, 100);
  Route(sheet, vcc, 0, sg, 0, 300);
  Route(sheet, vcc, 0, sg, 1, 320);

  auto* adc = static_cast<TBTADC*>(Place(sheet, "TBTADC", 900, 100));
  adc->Minimum = -5;
  adc->Maximum = 5;
  Route(sheet, sg, 4, adc, 0, 760);  // "SIN"

  // Offset by half a pin step, so that no wire runs along another.
  TIOBauteil* cmp = Place(sheet, "TBTVGL8", 1500, 120);
  for (int32_t k = 0; k < 8; ++k) Route(sheet, adc, 7 - k, cmp, k, 1120 + 20 * k);  // Dk to Ak

  // B = 128: B7 high, B0..B6 low.
  TIOBauteil* high = Place(sheet, "TBTVcc", 1100, 900);
  TIOBauteil* low = Place(sheet, "TBTMasse", 1100, 1100);
  for (int32_t k = 0; k < 7; ++k) Route(sheet, low, 0, cmp, 8 + k, 1280 + 20 * k);
  Route(sheet, high, 0, cmp, 15, 1440);
}

const RegisterExample regSignal{"signal_adc_compare.prj", SignalAdcCompare};

}  // namespace

}  // namespace telvarin::gen
