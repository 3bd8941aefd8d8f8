/*
 * Implements multi-bit logic parts that share one pattern. The constructor fixes pin counts,
 * prefix and display name. NameInputs and NameOutputs label pins by index. Calculate reads input
 * bits with ReadWord as a word, least significant first, and sets the outputs, while ResetState
 * sets the outputs before a run. Width variants pass their width to one shared base, which derives
 * the whole pin layout from it. The address decoder also keeps two bounds, edited as hex text
 * through a dialog model and saved after the base data; registrars at the end add every concrete
 * class to a named library.
 */
#include "components/mux_arith.h"

#include <algorithm>
#include <cstdio>

#include "core/language.h"
#include "core/registry.h"

namespace telvarin {

namespace {

// Builds a pin label from a letter and an index, e.g. Numbered("S", 3) gives "S3".
std::string Numbered(const char* letter, int32_t n) { return letter + std::to_string(n); }

// Number of select inputs for n channels (n a power of two).
int32_t SelectBitsFor(int32_t n) {
  // Finds the smallest b with 2^b at least n: for 2 the loop stops at b = 1, for 8 at 3, for 16 at
  // 4.
  int32_t b = 0;
  while ((1 << b) < n) ++b;
  return b;
}

// The binary number on count logic inputs starting at first, bit 0 first.
uint32_t ReadWord(const TIOBauteil& c, int32_t first, int32_t count) {
  // Input first + i supplies bit i, so inputs first..first+2 reading 1, 0, 1 give 5; a count of 0
  // gives 0.
  uint32_t v = 0;
  for (int32_t i = 0; i < count; ++i)
    if (c.GetInput(first + i)) v |= 1u << i;
  return v;
}

constexpr Colour kCaptionColour = Rgb(0, 0, 0);

}  // namespace

// The base body is drawn first and the caption after it, so the caption lies over the body.
void TCaptionedBT::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyText(canvas, BodyCaption(), kCaptionColour);
}

// ---- multiplexers --------------------------------------------------------------

TDigitalMux::TDigitalMux(int32_t channels) : channels_(channels), selects_(SelectBitsFor(channels)) {
  // Input 0 is EN, inputs 1..selects_ are the select bits, then come the data inputs; 8 channels
  // give 1 + 3 + 8 = 12 inputs. Output 0 is /Q and output 1 is Q.
  SetInputCount(1 + selects_ + channels_);
  SetOutputCount(2);
  const std::string n = std::to_string(channels);
  // The 16-channel part shares "8MUX" with the 8-channel one; shared
  // prefixes are usual (counters, comparators, clocks, delays).
  Prefix = channels == 16 ? "8MUX" : n + "MUX";
  DisplayName = n + Tr("-Kanal\rMultiplexer", "-Channel\rMultiplexer");
  HelpContext = 27000;
}

void TDigitalMux::NameInputs() {
  InputPins[0].Label = "EN";
  for (int32_t b = 0; b < selects_; ++b) InputPins[1 + b].Label = Numbered("S", b);
  for (int32_t k = 0; k < channels_; ++k) InputPins[1 + selects_ + k].Label = Numbered("D", k);
}

void TDigitalMux::NameOutputs() {
  OutputPins[0].Label = "/Q";
  OutputPins[1].Label = "Q";
}

void TDigitalMux::Calculate() {
  bool q = false;
  // With EN high the select word picks a data input at offset 1 + selects_: with 4 channels and S1
  // S0 = 1 0 the word is 2, so input 1 + 2 + 2 = 5 (D2) is read. With EN low, Q is 0 and /Q is 1.
  if (GetInput(0)) q = GetInput(1 + selects_ + static_cast<int32_t>(ReadWord(*this, 1, selects_)));
  SetOutput(0, !q);
  SetOutput(1, q);
}

void TDigitalMux::ResetState() {
  // Before a run the outputs match a disabled mux: /Q high, Q low.
  SetOutput(0, true);
  SetOutput(1, false);
}

std::string TDigitalMux::BodyCaption() const { return "Mux (" + std::to_string(channels_) + ")"; }

// ---- demultiplexers ------------------------------------------------------------

TDigitalDemux::TDigitalDemux(int32_t outputs) : outputs_(outputs), selects_(SelectBitsFor(outputs)) {
  // Only EN and the select bits are inputs; EN is the data routed to the selected output.
  SetInputCount(1 + selects_);
  SetOutputCount(outputs_);
  const std::string n = std::to_string(outputs);
  Prefix = n + "DMX";
  DisplayName = n + Tr("-Kanal\rDemultiplexer", "-Channel\rDemultiplexer");
  HelpContext = 27000;
}

void TDigitalDemux::NameInputs() {
  InputPins[0].Label = "EN";
  for (int32_t b = 0; b < selects_; ++b) InputPins[1 + b].Label = Numbered("S", b);
}

void TDigitalDemux::NameOutputs() {
  // Pins run in reverse: with 4 outputs, pin 0 is Q3 and pin 3 is Q0.
  for (int32_t j = 0; j < outputs_; ++j) OutputPins[j].Label = Numbered("Q", outputs_ - 1 - j);
}

void TDigitalDemux::Calculate() {
  // EN low maps to selection -1, which matches no output, so all go low. Comparing with the cached
  // selection_ skips rewriting when neither EN nor the select word changed.
  const int32_t sel = GetInput(0) ? static_cast<int32_t>(ReadWord(*this, 1, selects_)) : -1;
  if (sel == selection_) return;
  // Pin j goes high only when its label number outputs_ - 1 - j equals sel; with 4 outputs and sel
  // 1, only pin 2 (Q1) is high.
  for (int32_t j = 0; j < outputs_; ++j) SetOutput(j, outputs_ - 1 - j == sel);
  selection_ = sel;
}

void TDigitalDemux::ResetState() {
  for (int32_t j = 0; j < outputs_; ++j) SetOutput(j, false);
  // Setting selection_ to -1 matches the all-low outputs, so the first Calculate with EN low
  // writes nothing.
  selection_ = -1;
}

std::string TDigitalDemux::BodyCaption() const {
  // The two-output part shows a bare caption; the others add their count.
  return outputs_ == 2 ? "DMux" : "DMux (" + std::to_string(outputs_) + ")";
}

// ---- address decoder -----------------------------------------------------------

void AddressDecoderDialog::Describe(DialogForm& form) {
  form.Caption = {"Adressdekoder", "Address decoder"};
  // The combo's four entries map to the numeric widths stored in Inputs; From and To below share
  // one range heading.
  form.Combo({"Eingänge", "Inputs"}, {}, Inputs, {"2", "4", "8", "16"}).Values = {2, 4, 8, 16};
  const Text2 range{"Adressbereich (HEX)", "Address range (HEX)"};
  form.Edit(range, {"von", "from"}, From);
  form.Edit(range, {"bis", "to"}, To);
}

std::string HexBoundText(int32_t bound) {
  char buf[16];
  // Formats the bound as unsigned: 255 gives "00FF", and a negative bound prints as eight hex
  // digits.
  std::snprintf(buf, sizeof buf, "%04X", static_cast<uint32_t>(bound));
  return buf;
}

int32_t ParseHexBound(std::string_view text) {
  // Only the last four characters count, so "12345" reads as 0x2345 and every result lies in
  // 0..65535.
  const std::string_view last = text.size() > 4 ? text.substr(text.size() - 4) : text;
  int32_t v = 0;
  for (char ch : last) {
    int digit = 0;
    if (ch >= '0' && ch <= '9')
      digit = ch - '0';
    else if (ch >= 'A' && ch <= 'F')
      digit = ch - 'A' + 10;
    else if (ch >= 'a' && ch <= 'f')  // upper-cased first
      digit = ch - 'a' + 10;
    // A character that is not a hex digit adds 0 but still shifts the value, so "1G" reads as
    // 0x10.
    v = v * 16 + digit;
  }
  return v;
}

int32_t AddressWidthFromInputs(int32_t inputs) {
  // Any count outside the dialog's choices, e.g. 5 or 32, is offered as 8.
  return inputs == 2 || inputs == 4 || inputs == 16 ? inputs : 8;
}

TBTAdressdekoder::TBTAdressdekoder() {
  // Eight address inputs and one chip-select output by default; ApplyDialog may change the input
  // count.
  SetInputCount(8);
  SetOutputCount(1);
  Prefix = "ADEC";
  DisplayName = Tr("Adressdekoder", "Address decoder");
  HelpContext = 18365;
  HasPropertiesDialog = true;
}

// Any input count runs: the address is a 32-bit sum, to which inputs beyond
// the 32nd add nothing.
PinCounts TBTAdressdekoder::RunnablePinCounts(PinCounts stored) const { return {stored.Inputs, 1}; }

void TBTAdressdekoder::NameInputs() {
  // Labels follow the current InputCount, which ApplyDialog can change.
  for (int32_t i = 0; i < InputCount; ++i) InputPins[i].Label = Numbered("A", i);
}

void TBTAdressdekoder::NameOutputs() { OutputPins[0].Label = "CS"; }

void TBTAdressdekoder::Calculate() {
  // At most 32 inputs are read, A0 as bit 0, and the word is taken as signed, so with 32 inputs
  // and A31 high the address is negative. CS is high inside the inclusive range: bounds 0x10..0x1F
  // with only A4 high give 16, inside; if LowerBound exceeds UpperBound, CS stays low.
  const auto address = static_cast<int32_t>(ReadWord(*this, 0, std::min(InputCount, int32_t{32})));
  SetOutput(0, LowerBound <= address && address <= UpperBound);
}

void TBTAdressdekoder::FillDialog(AddressDecoderDialog& dlg) const {
  // Bounds appear as hex text, and a width the dialog does not offer appears as 8.
  dlg.Inputs = AddressWidthFromInputs(InputCount);
  dlg.From = HexBoundText(LowerBound);
  dlg.To = HexBoundText(UpperBound);
}

void TBTAdressdekoder::ApplyDialog(const AddressDecoderDialog& dlg) {
  // Only one of the four offered widths changes the pin count. Both bounds are always replaced by
  // the parsed text, at most four hex digits.
  if (dlg.Inputs == 2 || dlg.Inputs == 4 || dlg.Inputs == 8 || dlg.Inputs == 16) SetInputCount(dlg.Inputs);
  LowerBound = ParseHexBound(dlg.From);
  UpperBound = ParseHexBound(dlg.To);
}

void TBTAdressdekoder::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  AddressDecoderDialog dlg;
  FillDialog(dlg);
  if (host->Execute(dlg)) ApplyDialog(dlg);
}

void TBTAdressdekoder::SaveData(TWriter& w) const {
  TCaptionedBT::SaveData(w);
  // The bounds follow the base data as two raw 32-bit integers, lower first; LoadData reads them
  // in that order.
  w.WriteInt32Raw(LowerBound);
  w.WriteInt32Raw(UpperBound);
}

void TBTAdressdekoder::LoadData(TReader& r, int version) {
  TCaptionedBT::LoadData(r, version);
  // Must mirror SaveData: base data, then the lower, then the upper bound.
  LowerBound = r.ReadInt32Raw();
  UpperBound = r.ReadInt32Raw();
}

// ---- BCD decoder ---------------------------------------------------------------

TBTBCDDekoder::TBTBCDDekoder() {
  SetInputCount(4);
  SetOutputCount(10);
  Prefix = "BCD";
  DisplayName = Tr("BCD-Dekoder", "BCD Decoder");
  HelpContext = 18350;
}

void TBTBCDDekoder::NameInputs() {
  for (int32_t i = 0; i < 4; ++i) InputPins[i].Label = Numbered("B", i);
}

void TBTBCDDekoder::NameOutputs() {
  // Pin j is labelled D(9-j), so pin 0 is D9 and pin 9 is D0.
  for (int32_t j = 0; j < 10; ++j) OutputPins[j].Label = Numbered("D", 9 - j);
}

void TBTBCDDekoder::Calculate() {
  const auto v = static_cast<int32_t>(ReadWord(*this, 0, 4));  // 10..15 light nothing
  // Only pin 9 - v goes high: v = 3 raises pin 6 (D3). For 10..15 no pin matches, so all ten go
  // low.
  for (int32_t j = 0; j < 10; ++j) SetOutput(j, 9 - j == v);
}

void TBTBCDDekoder::ResetState() {
  // Before a run every output is high, unlike any pattern Calculate produces.
  for (int32_t j = 0; j < 10; ++j) SetOutput(j, true);
}

std::string TBTBCDDekoder::BodyCaption() const { return Tr("BCD-Dekoder", "BCD Decoder"); }

// ---- seven-segment decoder -----------------------------------------------------

namespace {
// Segments a..g as bits 0..6, for the values 0..9; 10..15 are dark.
constexpr uint8_t kSegments[16] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F, 0, 0, 0, 0, 0, 0};
}  // namespace

TBTSeg7Decoder::TBTSeg7Decoder() {
  SetInputCount(4);
  SetOutputCount(7);
  Prefix = "7SDEC";
  DisplayName = Tr("7-Segment-\rDekoder", "7-Segment\rDecoder");
  HelpContext = 18355;
}

void TBTSeg7Decoder::NameInputs() {
  for (int32_t i = 0; i < 4; ++i) InputPins[i].Label = Numbered("S", i);
}

void TBTSeg7Decoder::NameOutputs() {
  static const char* const kLabels[7] = {"g", "f", "e", "d", "c", "b", "a"};
  // Pin 0 is g and pin 6 is a; Calculate's bit selection relies on this order.
  for (int32_t j = 0; j < 7; ++j) OutputPins[j].Label = kLabels[j];
}

void TBTSeg7Decoder::Calculate() {
  // Every four-bit value indexes the 16-entry table. A value equal to shown_ leaves the outputs
  // unchanged.
  const auto v = static_cast<int32_t>(ReadWord(*this, 0, 4));
  if (v == shown_) return;
  // Output j carries segment g, f, ... a: segment bit 6 - j.
  for (int32_t j = 0; j < 7; ++j) SetOutput(j, (kSegments[v] >> (6 - j)) & 1);
  shown_ = v;
}

void TBTSeg7Decoder::ResetState() {
  // Outputs start high and shown_ is -1, which no four-bit value equals, so the first Calculate
  // writes all seven.
  for (int32_t j = 0; j < 7; ++j) SetOutput(j, true);
  shown_ = -1;
}

std::string TBTSeg7Decoder::BodyCaption() const { return Tr("Seg7-Dekoder", "Seg7-Decoder"); }

// ---- full adders ---------------------------------------------------------------

TFullAdder::TFullAdder(int32_t bits) : bits_(bits) {
  // A bits, B bits, then carry-in: 4 bits give 9 inputs; carry-out plus the sum bits give 5
  // outputs.
  SetInputCount(2 * bits_ + 1);
  SetOutputCount(bits_ + 1);
  const std::string n = std::to_string(bits);
  Prefix = n + "ADD";
  DisplayName = Tr((n + "-bit-Volladdierer").c_str(), ("Full adder (" + n + " bit)").c_str());
  HelpContext = 18375;
}

void TFullAdder::NameInputs() {
  for (int32_t i = 0; i < bits_; ++i) {
    InputPins[i].Label = Numbered("A", i);
    InputPins[bits_ + i].Label = Numbered("B", i);
  }
  InputPins[2 * bits_].Label = "C0";
}

void TFullAdder::NameOutputs() {
  OutputPins[0].Label = Numbered("C", bits_);
  for (int32_t j = 1; j <= bits_; ++j) OutputPins[j].Label = Numbered("S", bits_ - j);
}

void TFullAdder::Calculate() {
  // The sum is formed in 32 bits, so 8-bit operands cannot overflow it. With 4 bits, A = 9, B = 8,
  // C0 = 1 give 18 = 0b10010, and output 0 (C4) takes bit 4, which is 1.
  const uint32_t sum = ReadWord(*this, 0, bits_) + ReadWord(*this, bits_, bits_) + (GetInput(2 * bits_) ? 1u : 0u);
  SetOutput(0, (sum >> bits_) & 1);
  // Sum bit k goes to pin bits_ - k, matching labels S(bits_-1)..S0; with 4 bits, bit 0 lands on
  // pin 4 (S0).
  for (int32_t k = 0; k < bits_; ++k) SetOutput(bits_ - k, (sum >> k) & 1);
}

void TFullAdder::ResetState() {
  for (int32_t j = 0; j < OutputCount; ++j) SetOutput(j, false);
}

std::string TFullAdder::BodyCaption() const {
  // The English captions differ in spelling from width to width.
  switch (bits_) {
    case 2:
      return Tr("Addierer (2)", "Full Adder");
    case 4:
      return Tr("Addierer (4)", "Full adder (4)");
    default:
      return Tr("Addierer (8)", "Full Adder (8)");
  }
}

// ---- comparators ---------------------------------------------------------------

namespace {
// Named output indices, since their order differs from the cascade inputs' order A<B, A>B, A=B.
enum : int32_t { kOutEq = 0, kOutGt = 1, kOutLt = 2 };
}

TComparator::TComparator(int32_t bits) : bits_(bits) {
  // Two words plus three cascade inputs: 4 bits give 11 inputs.
  SetInputCount(2 * bits_ + 3);
  SetOutputCount(3);
  const std::string n = std::to_string(bits);
  // The prefix also goes through Tr, so it differs between the two texts.
  Prefix = Tr("VGL", "CMP");
  DisplayName = Tr((n + "-bit Vergleicher").c_str(), ("Comparator (" + n + " bit)").c_str());
  HelpContext = 18380;
}

void TComparator::NameInputs() {
  for (int32_t i = 0; i < bits_; ++i) {
    InputPins[i].Label = Numbered("A", i);
    InputPins[bits_ + i].Label = Numbered("B", i);
  }
  InputPins[2 * bits_].Label = "A<B";
  InputPins[2 * bits_ + 1].Label = "A>B";
  InputPins[2 * bits_ + 2].Label = "A=B";
}

void TComparator::NameOutputs() {
  OutputPins[kOutEq].Label = "A=B";
  OutputPins[kOutGt].Label = "A>B";
  OutputPins[kOutLt].Label = "A<B";
}

void TComparator::Calculate() {
  const uint32_t a = ReadWord(*this, 0, bits_);
  const uint32_t b = ReadWord(*this, bits_, bits_);
  bool eq = false, gt = false, lt = false;
  // Unequal words set exactly one output and never read the cascade inputs.
  if (a < b) {
    lt = true;
  } else if (a > b) {
    gt = true;
  } else {
    // Equal words: the cascade inputs of the less significant stage decide.
    const bool cl = GetInput(2 * bits_), cg = GetInput(2 * bits_ + 1), ce = GetInput(2 * bits_ + 2);
    // Cascade A=B high wins. With all three cascade inputs low the result is equal. A>B high with
    // A=B low gives greater even if A<B is high too, and A<B alone gives less.
    eq = ce || (!cl && !cg);
    lt = cl && !ce && !cg;
    gt = cg && !ce;
  }
  SetOutput(kOutEq, eq);
  SetOutput(kOutGt, gt);
  SetOutput(kOutLt, lt);
}

void TComparator::ResetState() {
  for (int32_t j = 0; j < 3; ++j) SetOutput(j, false);
}

std::string TComparator::BodyCaption() const {
  const std::string n = std::to_string(bits_);
  return Tr(("Vergleicher (" + n + ")").c_str(), ("Comparator (" + n + ")").c_str());
}

namespace {
// Each registrar adds one concrete class to the named library during static initialization.
const RegisterClass<TBTMUX2> regMux2("mux.bib");
const RegisterClass<TBTMUX4> regMux4("mux.bib");
const RegisterClass<TBTMUX8> regMux8("mux.bib");
const RegisterClass<TBTMUX16> regMux16("mux.bib");
const RegisterClass<TBTDMUX2> regDmux2("mux.bib");
const RegisterClass<TBTDMUX4> regDmux4("mux.bib");
const RegisterClass<TBTDMUX8> regDmux8("mux.bib");
const RegisterClass<TBTDMUX16> regDmux16("mux.bib");
const RegisterClass<TBTAdressdekoder> regAdec("dekoder.bib");
const RegisterClass<TBTBCDDekoder> regBcd("dekoder.bib");
const RegisterClass<TBTSeg7Decoder> regSeg7("dekoder.bib");
const RegisterClass<TBTADD2> regAdd2("arithm.bib");
const RegisterClass<TBTADD4> regAdd4("arithm.bib");
const RegisterClass<TBTADD8> regAdd8("arithm.bib");
const RegisterClass<TBTVGL4> regVgl4("arithm.bib");
const RegisterClass<TBTVGL8> regVgl8("arithm.bib");
}  // namespace

}  // namespace telvarin
