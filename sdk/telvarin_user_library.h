/*
 * Telvarin user libraries: the interface a shared library (.so) implements
 * so that the "DLL-Import" component (TBTDLL) can run it as a component.
 *
 * Build the library as position-independent code for x86-64 Linux and
 * export the functions below with C linkage (plain C, or extern "C" in
 * C++), e.g.
 *
 *     cc -shared -fPIC -O2 -o mylib.so mylib.c
 *
 * Every function is optional; a missing one is skipped.
 *
 *   NumInputs, NumOutputs   the pin counts, 0 to 101 each. A library that
 *                           reports more is refused (the component gets no
 *                           pins and calls nothing).
 *   InputName, OutputName   the label of one channel: write a length byte
 *                           and then the characters into the 256-byte
 *                           buffer (Windows-1252). Labels are cut to 10
 *                           characters. Never write past 256 bytes.
 *   SimStart                once when a run starts,
 *   Calculate               once in every simulation step,
 *   SimStop                 once when the run stops.
 *
 * The three run functions get three arrays of 101 values each:
 *
 *   in    in[i] is the value of input i (inputs are numbered from the top).
 *         An open input reads 5.0; an input whose inversion mark is set
 *         reads 0.0 for values above 2.5 and 5.0 otherwise.
 *   out   what the library writes to out[i] appears on output channel i
 *         after the call; channel 0 is the top output. The values stay
 *         where they are between calls.
 *   user  yours: the program never reads or writes it after clearing it
 *         once when the component is created, and does not save it. One
 *         per component, kept across runs.
 *
 * A value is an 80-bit x87 extended float in 10 bytes, little-endian (the
 * first 10 bytes of a `long double` on x86-64), and the 101 values of an
 * array follow each other without gaps (element i starts at byte 10 * i).
 * Use the helpers below to read and write them.
 *
 * Logic levels: 5.0 is logic 1, 0.0 logic 0; 2.5 or more reads as 1.
 *
 * Everything is called on the program's user-interface thread, one call at
 * a time. A library runs inside the program: a crash in it ends the program.
 */
#ifndef TELVARIN_USER_LIBRARY_H
#define TELVARIN_USER_LIBRARY_H

#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TELVARIN_MAX_CHANNELS 101
#define TELVARIN_VALUE_BYTES 10
#define TELVARIN_NAME_BUFFER 256

#if defined(__GNUC__)
#define TELVARIN_EXPORT __attribute__((visibility("default")))
#else
#define TELVARIN_EXPORT
#endif

TELVARIN_EXPORT uint8_t NumInputs(void);
TELVARIN_EXPORT uint8_t NumOutputs(void);
TELVARIN_EXPORT void InputName(int32_t channel, uint8_t* buffer256);
TELVARIN_EXPORT void OutputName(int32_t channel, uint8_t* buffer256);
TELVARIN_EXPORT void SimStart(uint8_t* in, uint8_t* out, uint8_t* user);
TELVARIN_EXPORT void Calculate(uint8_t* in, uint8_t* out, uint8_t* user);
TELVARIN_EXPORT void SimStop(uint8_t* in, uint8_t* out, uint8_t* user);

/* Reads value i of an array. */
static inline long double telvarin_get(const uint8_t* array, int i) {
  long double v = 0;
  memcpy(&v, array + TELVARIN_VALUE_BYTES * i, TELVARIN_VALUE_BYTES);
  return v;
}

/* Writes value i of an array (exactly 10 bytes). */
static inline void telvarin_set(uint8_t* array, int i, long double v) {
  memcpy(array + TELVARIN_VALUE_BYTES * i, &v, TELVARIN_VALUE_BYTES);
}

/* Writes a label into a name buffer. */
static inline void telvarin_name(uint8_t* buffer256, const char* text) {
  size_t n = strlen(text);
  if (n > TELVARIN_NAME_BUFFER - 1) n = TELVARIN_NAME_BUFFER - 1;
  buffer256[0] = (uint8_t)n;
  memcpy(buffer256 + 1, text, n);
}

#ifdef __cplusplus
}
#endif

#endif
