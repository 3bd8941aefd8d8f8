// The instrument families of the serial meters: line settings, channels,
// requests and the decoding of their answers. Each class only replaces
// what its instrument does differently from the polled exchange of
// TSerialMultimeter.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "hardware/meters.h"

namespace telvarin::hw {

// 14-character frames, one per measuring channel, and an overrange channel
// (types 0 and 1).
class TMetex : public TSerialMultimeter {
 public:
  explicit TMetex(int type = 0);
  void SetPort(int n) override;
  void Parse() override;

 protected:
  // Decodes frames 0 .. count-1; the overrange check only when `overrange`.
  void ParseFrames(int count, bool overrange, bool frequencyMode);
};

// As TMetex, with the request sent 400 ms after it is due (types 4, 5, 11).
class TME32 : public TMetex {
 public:
  explicit TME32(int type = 5);
  void Poll() override;
  TMMTimer PollDelay;
};

// 14-character frames, every channel with one, no overrange (type 7).
class TVC6x0 : public TMetex {
 public:
  TVC6x0();
  void Parse() override;
};

// Value and unit between blanks (type 2).
class TPR506 : public TSerialMultimeter {
 public:
  TPR506();
  void Parse() override;
};

// A stream of frames that begin with STX, read by the watchdog every 10 ms
// (types 3 and 19).
class TGDM70x : public TSerialMultimeter {
 public:
  explicit TGDM70x(int type = 3);
  void Poll() override {}
  void Parse() override;
  void WatchdogTick() override;
  std::string StreamText;
  int32_t QuietTicks = 0;
};

// Types 6 and 8: requested with two bytes, watchdog 300 ms.
class TVC350 : public TSerialMultimeter {
 public:
  explicit TVC350(int type = 6);
  void Poll() override;
  void Parse() override;
};

class TAnemometer8903 : public TSerialMultimeter {
 public:
  TAnemometer8903();
  void Poll() override {}
  void Parse() override;
};

class THygrometer8711 : public TSerialMultimeter {
 public:
  THygrometer8711();
  void Poll() override {}
  void Parse() override;
};

class TSartoriusWaage : public TSerialMultimeter {
 public:
  TSartoriusWaage();
  void Poll() override;
  void Parse() override;
};

// Lines ending in a line feed, received without a collect window (type 13).
class TVC6x5 : public TSerialMultimeter {
 public:
  TVC6x5();
  void Poll() override {}
  void RxChar(int count) override;
  void Parse() override;
};

// Display segments as bits: bit n (from 1) is bit 7 - (n-1) mod 8 of byte
// (n-1) div 8.
bool FrameBit(std::string_view frame, int n);

// 14-byte segment frames (type 14).
class TVC8x0 : public TSerialMultimeter {
 public:
  TVC8x0();
  void Poll() override {}
  void Parse() override;
};

// Segment frames ending in "]" (type 15).
class THC608 : public TSerialMultimeter {
 public:
  THC608();
  void Poll() override {}
  void RxChar(int count) override;
  void Parse() override;
  static constexpr std::size_t kFrameLength = 49;
};

// Types 16 (one channel) and 18 (two).
class TThermometer8851 : public TSerialMultimeter {
 public:
  explicit TThermometer8851(int type = 16);
  void Poll() override {}
  void Parse() override;
};

class TManometer82xxx : public TSerialMultimeter {
 public:
  TManometer82xxx();
  void Poll() override {}
  void Parse() override;
};

}  // namespace telvarin::hw
