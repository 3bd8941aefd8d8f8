// Line and pin helpers shared by the serial I/O interfaces. None of them
// throws: a port that went away reads nothing and takes nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "hardware/serial.h"

namespace telvarin::hw::serial_io {

// The performance counter, and the milliseconds since one of its readings.
int64_t Tick();
int64_t MillisecondsSince(int64_t start);
// Bytes waiting to be read (0 when unknown or closed).
int Queued(TCate& comm);
// Nothing waits to be sent.
bool OutputIdle(TCate& comm);
bool ReadOne(TCate& comm, uint8_t& b);
void Send(TCate& comm, const std::vector<uint8_t>& bytes);
// Bit i set when pin first + i is above 2.5.
uint32_t BitsOf(const TIOPort& port, int first, int count);
// Pins 0 .. count-1 to 5/0 from the bits, with the reading's time.
void PutBits(TIOPort& port, uint32_t bits, int count, int64_t time);
// A device code into a pin through its ranges, kept within its range.
void PutCode(TIOPort& port, int pin, int32_t code, int64_t time);
// A hexadecimal digit's value; anything else counts 0.
int HexDigit(char c);

}  // namespace telvarin::hw::serial_io
