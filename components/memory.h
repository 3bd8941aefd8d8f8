// Byte-wide memories: the read-write memory TBTRAM and the read-only memory
// TBTROM, 256 bytes to 64 KiB, with their content stored in the project and
// optionally loaded from a memory text file at every run start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "components/mux_arith.h"

namespace telvarin {

// ---- memory text files --------------------------------------------------------------

// One line per byte, two upper-case hexadecimal digits, CR LF. False when
// the file cannot be written.
bool SaveMemoryText(const std::string& path, const std::vector<uint8_t>& content);
// Clears the content, then fills it from the start with every pair of
// adjacent upper-case hexadecimal digits of each line, left to right, until
// it is full or the file ends; everything else is skipped. Answers the
// number of bytes read, or -1 when the file cannot be opened.
int32_t LoadMemoryText(const std::string& path, std::vector<uint8_t>& content);
// The same on text already in memory.
int32_t ParseMemoryText(std::string_view text, std::vector<uint8_t>& content);

enum class MemoryView : uint8_t { Hex, Binary, Decimal };

// ---- the memories --------------------------------------------------------------------

class TMemoryBT : public TCaptionedBT {
 public:
  // Address bits 8 .. 16; the content follows the size.
  static constexpr int32_t kMinAddressBits = 8;
  static constexpr int32_t kMaxAddressBits = 16;

  void SetInputCount(int32_t n) override;
  void NameOutputs() override;
  void EditProperties() override;
  PinCounts RunnablePinCounts(PinCounts stored) const override;

  int32_t AddressBits() const { return InputCount - ExtraInputs(); }
  void SetAddressBits(int32_t k) { SetInputCount(k + ExtraInputs()); }

  std::vector<uint8_t> Content;
  bool LoadAtStart = false;
  std::string FileName;
  MemoryView View = MemoryView::Hex;  // the editor's, kept while the project is open
  int32_t FillByte = 0;               // likewise

 protected:
  // Inputs besides the address: 9 for the read-write memory, 0 for the other.
  virtual int32_t ExtraInputs() const = 0;
  void StartRun();  // the common part of ResetState
  uint32_t ReadAddress() const;
  void Show(uint8_t byte);

  int32_t lastByte_ = -1;
};

class TBTRAM : public TMemoryBT {
 public:
  TBTRAM();
  const char* ClassName() const override { return "TBTRAM"; }
  std::string BodyCaption() const override { return "RAM"; }
  void NameInputs() override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  void ResetState() override;
  void Calculate() override;

 protected:
  int32_t ExtraInputs() const override { return 9; }

 private:
  bool previousRW_ = false;
};

class TBTROM : public TMemoryBT {
 public:
  TBTROM();
  const char* ClassName() const override { return "TBTROM"; }
  std::string BodyCaption() const override { return "ROM"; }
  void NameInputs() override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  void ResetState() override { StartRun(); }
  void Calculate() override { Show(Content[ReadAddress()]); }

 protected:
  int32_t ExtraInputs() const override { return 0; }
};

}  // namespace telvarin
