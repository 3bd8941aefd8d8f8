/*
 * An example user library: three inputs, three outputs.
 *
 *   output channel 0 "SUM"    = input A + input B
 *   output channel 1 "DOUBLE" = 2 x input C
 *   output channel 2 "COUNT"  = steps since the run started (kept in the
 *                               component's user array)
 *
 * At the end of a run SUM becomes -1, so that one can see SimStop ran.
 *
 *   cc -shared -fPIC -O2 -I sdk -o example_library.so sdk/example/example_library.c
 *
 * Built with EXAMPLE_MINIMAL it exports only NumOutputs (1) and Calculate
 * (output 42); with EXAMPLE_TOO_MANY it reports 102 inputs.
 */
#include "telvarin_user_library.h"

#if defined(EXAMPLE_MINIMAL)

uint8_t NumOutputs(void) { return 1; }
void Calculate(uint8_t* in, uint8_t* out, uint8_t* user) { telvarin_set(out, 0, 42.0L); }

#elif defined(EXAMPLE_TOO_MANY)

uint8_t NumInputs(void) { return 102; }
uint8_t NumOutputs(void) { return 1; }
void Calculate(uint8_t* in, uint8_t* out, uint8_t* user) { telvarin_set(out, 0, 1.0L); }

#else

uint8_t NumInputs(void) { return 3; }
uint8_t NumOutputs(void) { return 3; }

void InputName(int32_t channel, uint8_t* buffer256) {
  static const char* const names[] = {"A", "B", "C_LONG_NAME"};
  if (channel >= 0 && channel < 3) telvarin_name(buffer256, names[channel]);
}

void OutputName(int32_t channel, uint8_t* buffer256) {
  static const char* const names[] = {"SUM", "DOUBLE", "COUNT"};
  if (channel >= 0 && channel < 3) telvarin_name(buffer256, names[channel]);
}

void SimStart(uint8_t* in, uint8_t* out, uint8_t* user) {
  telvarin_set(user, 0, 0.0L);
  telvarin_set(out, 2, 0.0L);
}

void Calculate(uint8_t* in, uint8_t* out, uint8_t* user) {
  const long double count = telvarin_get(user, 0) + 1;
  telvarin_set(user, 0, count);
  telvarin_set(out, 0, telvarin_get(in, 0) + telvarin_get(in, 1));
  telvarin_set(out, 1, 2 * telvarin_get(in, 2));
  telvarin_set(out, 2, count);
}

void SimStop(uint8_t* in, uint8_t* out, uint8_t* user) { telvarin_set(out, 0, -1.0L); }

#endif
