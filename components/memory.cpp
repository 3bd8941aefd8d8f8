/*
 * Implements the byte-wide memories and their text file format. Memory text files are written as
 * one hex pair per line and read back through PairScanner, which LoadMemoryText feeds piece by
 * piece and ParseMemoryText feeds at once. The shared TMemoryBT ties the input count to the
 * content size, decodes the address pins and drives the eight data outputs. TBTRAM adds eight data
 * inputs and an R/W pin, while TBTROM has only address pins. Each class keeps its own record
 * layout in SaveData and LoadData.
 */
#include "components/memory.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "components/memory_editor.h"
#include "core/folders.h"
#include "core/registry.h"

namespace telvarin {

// ---- memory text files --------------------------------------------------------------

namespace {

// Only '0'-'9' and 'A'-'F' count; lower-case letters give -1 and are skipped by the scanner like
// any other character.
int UpperHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool SaveMemoryText(const std::string& path, const std::vector<uint8_t>& content) {
  std::string text;
  // Each byte becomes two digits plus CR LF, four characters; 0x3A is written as "3A\r\n".
  text.reserve(content.size() * 4);
  static const char kDigits[] = "0123456789ABCDEF";
  for (uint8_t b : content) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
    text += "\r\n";
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // A failed close can lose buffered data, so its result counts as well as the write's.
  return std::fclose(f) == 0 && ok;
}

namespace {

// Collects pairs of adjacent upper-case hexadecimal digits, left to right,
// across pieces of text. A line break is no digit, so no pair spans lines.
struct PairScanner {
  std::vector<uint8_t>& content;
  size_t n = 0;
  // -1 when none. Any non-digit resets it; of "ABC" only 0xAB is stored and C waits, so a third
  // digit on a line only starts a new pair.
  int pending = -1;  // a digit waiting for its partner

  bool Full() const { return n >= content.size(); }
  void Feed(std::string_view text) {
    for (char c : text) {
      // Stops at the content's size; later text is not examined.
      if (Full()) return;
      const int d = UpperHexDigit(c);
      if (pending >= 0 && d >= 0) {
        content[n++] = static_cast<uint8_t>(pending * 16 + d);
        pending = -1;
      } else {
        pending = d;
      }
    }
  }
};

}  // namespace

int32_t ParseMemoryText(std::string_view text, std::vector<uint8_t>& content) {
  // Bytes the text does not reach stay 0 rather than keeping old content.
  std::fill(content.begin(), content.end(), 0);
  PairScanner scan{content};
  scan.Feed(text);
  return static_cast<int32_t>(scan.n);
}

int32_t LoadMemoryText(const std::string& path, std::vector<uint8_t>& content) {
  std::ifstream in(path, std::ios::binary);
  // Returns before touching the content, so a file that cannot be opened leaves it as it was.
  if (!in) return -1;
  std::fill(content.begin(), content.end(), 0);
  PairScanner scan{content};
  // Read in pieces and only until the memory is full: the file's size is
  // not trusted to be anything like the memory's.
  std::string chunk(1 << 16, '\0');
  while (!scan.Full() && in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    // gcount is the number of bytes actually read, short on the last piece; the scanner's pending
    // digit carries over, so a pair split across two pieces is still joined.
    scan.Feed(std::string_view(chunk.data(), static_cast<size_t>(in.gcount())));
  }
  return static_cast<int32_t>(scan.n);
}

// ---- common part ----------------------------------------------------------------------

void TMemoryBT::SetInputCount(int32_t n) {
  TCaptionedBT::SetInputCount(n);
  // The address bits are the pins beyond the extra ones, clamped to 0..16; a RAM with 17 inputs
  // has 8 address bits and 256 bytes. Resizing keeps existing bytes and zero-fills new ones.
  const int32_t k = std::clamp(n - ExtraInputs(), 0, kMaxAddressBits);
  Content.resize(size_t{1} << k, 0);
}

PinCounts TMemoryBT::RunnablePinCounts(PinCounts stored) const {
  // The count fixes how many content bytes follow in the record, so a count
  // outside the sizes cannot be read as anything else: the record is
  // refused rather than misread.
  const int32_t k = stored.Inputs - ExtraInputs();
  // A RAM stored with 21 inputs (12 address bits) passes; one with 16 inputs (7 bits) is refused.
  if (stored.Outputs != 8 || k < kMinAddressBits || k > kMaxAddressBits) throw StreamError(kErrInvalidValue);
  return stored;
}

void TMemoryBT::NameOutputs() {
  // Pin j shows bit 7-j, matching Show, so output 0 carries the most significant bit.
  for (int32_t j = 0; j < OutputCount && j < 8; ++j) OutputPins[j].Label = "D" + std::to_string(7 - j);
}

uint32_t TMemoryBT::ReadAddress() const {
  uint32_t a = 0;
  const int32_t k = AddressBits();
  for (int32_t i = 0; i < k; ++i)
    if (GetInput(i)) a |= 1u << i;
  return a;
}

void TMemoryBT::Show(uint8_t byte) {
  // An unchanged byte sets no outputs; lastByte_ of -1 never matches, so the first call after a
  // run start drives all eight.
  if (byte == lastByte_) return;
  for (int32_t i = 0; i < 8; ++i) SetOutput(7 - i, (byte >> i) & 1);
  lastByte_ = byte;
}

void TMemoryBT::StartRun() {
  lastByte_ = -1;
  if (!LoadAtStart || FileName.empty()) return;
  const std::string path = ResolveNearProject(FileName, false);
  // A missing file is skipped and the stored content kept; an existing one replaces the content
  // from the start and zero-fills the rest.
  if (FileExists(path)) LoadMemoryText(path, Content);
}

void TMemoryBT::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  HexEditor dlg(HelpContext);
  dlg.Content = Content;
  dlg.LoadAtStart = LoadAtStart;
  dlg.FileName = FileName;
  dlg.InitView(View);
  dlg.FillByte = FillByte;
  if (!host->Execute(dlg)) return;
  dlg.TakeChoices();
  // The size comes from the dialog's content through its SizeIndex: the 4k choice gives index 4,
  // 12 address bits and, on the RAM, 21 inputs.
  SetAddressBits(dlg.SizeIndex() + kMinAddressBits);
  LoadAtStart = dlg.LoadAtStart;
  FileName = dlg.FileName;
  Content = dlg.Content;
  // Makes the content exactly 2^AddressBits bytes, so it matches the pin count that the record
  // layout relies on.
  Content.resize(size_t{1} << AddressBits(), 0);
  View = dlg.View();
  FillByte = dlg.FillByte;
}

// ---- read-write memory ------------------------------------------------------------------

TBTRAM::TBTRAM() {
  SetOutputCount(8);
  // Eight address bits plus eight data inputs and R/W: 256 bytes.
  SetInputCount(8 + 9);
  Prefix = "RAM";
  DisplayName = "RAM";
  HelpContext = 18385;
  HasPropertiesDialog = true;
}

void TBTRAM::NameInputs() {
  // Inputs are the address bits, then Di0..Di7, then R/W as the last pin.
  const int32_t k = InputCount - 9;
  for (int32_t i = 0; i < k; ++i) InputPins[i].Label = "A" + std::to_string(i);
  for (int32_t i = 0; i < 8 && k + i < InputCount; ++i) InputPins[k + i].Label = "Di" + std::to_string(i);
  if (InputCount > 0) InputPins[InputCount - 1].Label = "|R/W";
}

void TBTRAM::SaveData(TWriter& w) const {
  TCaptionedBT::SaveData(w);
  w.WriteBoolean(LoadAtStart);
  w.WriteString(FileName);
  w.Write(Content.data(), Content.size());
}

void TBTRAM::LoadData(TReader& r, int version) {
  TCaptionedBT::LoadData(r, version);
  // Records of version 1 or below end here; flag, file name and content keep their current values.
  if (version <= 1) return;
  LoadAtStart = r.ReadBoolean();
  FileName = r.ReadString();
  // Reads exactly the current content size, so the content must already be sized from the pin
  // count; the RAM's order is flag, name, content.
  r.Read(Content.data(), Content.size());
}

void TBTRAM::ResetState() {
  StartRun();
  previousRW_ = false;
}

void TBTRAM::Calculate() {
  const int32_t k = AddressBits();
  // The last input is R/W; high means read.
  const bool rw = GetInput(InputCount - 1);
  int32_t show = lastByte_;
  if (rw) {
    show = Content[ReadAddress()];
  } else if (previousRW_) {
    uint8_t data = 0;
    for (int32_t i = 0; i < 8; ++i)
      if (GetInput(k + i)) data |= static_cast<uint8_t>(1u << i);
    Content[ReadAddress()] = data;
  }
  // During a write the outputs keep the last byte read; -1 (nothing shown since the run start)
  // leaves them untouched.
  if (show >= 0) Show(static_cast<uint8_t>(show));
  previousRW_ = rw;
}

// ---- read-only memory -------------------------------------------------------------------

TBTROM::TBTROM() {
  SetOutputCount(8);
  // Ten address bits: 1024 bytes.
  SetInputCount(10);
  Prefix = "ROM";
  DisplayName = "ROM";
  HelpContext = 18390;
  HasPropertiesDialog = true;
}

void TBTROM::NameInputs() {
  for (int32_t i = 0; i < InputCount; ++i) InputPins[i].Label = "A" + std::to_string(i);
}

void TBTROM::SaveData(TWriter& w) const {
  TCaptionedBT::SaveData(w);
  // The ROM stores content first, then flag and name; LoadData reads in the same order.
  w.Write(Content.data(), Content.size());
  w.WriteBoolean(LoadAtStart);
  w.WriteString(FileName);
}

void TBTROM::LoadData(TReader& r, int version) {
  TCaptionedBT::LoadData(r, version);
  r.Read(Content.data(), Content.size());
  // Records before version 2 have no flag or file name.
  if (version < 2) return;
  LoadAtStart = r.ReadBoolean();
  FileName = r.ReadString();
}

namespace {
const RegisterClass<TBTRAM> regRam("ramrom.bib");
const RegisterClass<TBTROM> regRom("ramrom.bib");
}  // namespace

}  // namespace telvarin
