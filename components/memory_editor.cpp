/*
 * Implements the memory editor's model: it turns the content into a grid of text in hexadecimal,
 * binary or decimal form, checks what is typed into cells and the go-to field, and resizes, fills
 * and loads the content. Size choice i stands for 256 << i bytes. In the hex and decimal views
 * each row holds eight bytes; in the binary view each row is one byte and each column one bit.
 * TakeChoices and SetView keep the form's choices, the view and TopAddress in step.
 */
#include "components/memory_editor.h"

#include <algorithm>
#include <cstdio>

#include "core/language.h"

namespace telvarin {

namespace {

std::string Hex4(uint32_t v) {
  char buf[8];
  // Masked to 16 bits; 4096 gives "$1000".
  std::snprintf(buf, sizeof buf, "$%04X", v & 0xFFFFu);
  return buf;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// ASCII letters only; lets lower-case hex digits be typed.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

const char* HexEditor::SizeChoiceText(int32_t i) {
  static const char* const kTexts[kSizeChoices] = {"256", "512", "1k", "2k", "4k", "8k", "16k", "32k", "64k"};
  return kTexts[std::clamp(i, 0, kSizeChoices - 1)];
}

int32_t HexEditor::SizeIndex() const {
  int32_t i = 0;
  while (i + 1 < kSizeChoices && (size_t{256} << i) < Content.size()) ++i;
  return i;
}

void HexEditor::Describe(DialogForm& form) {
  form.Caption = {"Speicher RAM/ROM", "Memory RAM/ROM"};
  std::vector<Text2> sizes;
  for (int32_t i = 0; i < kSizeChoices; ++i) sizes.emplace_back(SizeChoiceText(i));
  // Each text is a German and English pair and each control is bound to a member; the chosen size
  // and view only take effect in TakeChoices.
  form.Combo({}, {"Speichergrösse [Byte] :", "Memory size [bytes] :"}, SizeChoice, std::move(sizes));
  form.Radio({"Darstellung", "Display"}, ViewChoice, {{"&Hex", "Hex"}, {"&Binär", "Binary"}, {"&Dezimal", "Decimal"}});
  form.Spin({}, {"Füllbyte (dez):", "Fill byte [Dec]"}, FillByte, 0, 255);
  const Text2 file{"Datei", "File"};
  form.Check(file, {"Datei bei Si&mulationsbeginn einlesen:", "Load file &on project start"}, LoadAtStart);
  form.Edit(file, {}, FileName);
}

void HexEditor::TakeChoices() {
  // Resizing only when the choice differs leaves the content untouched when the size is kept.
  if (SizeChoice != SizeIndex()) SetSizeIndex(SizeChoice);
  // Out-of-range indices are pulled into the three views.
  SetView(static_cast<MemoryView>(std::clamp(ViewChoice, 0, 2)));
  FillByte = std::clamp(FillByte, 0, 255);
}

std::optional<uint32_t> HexEditor::ParseAddress(std::string_view typed) const {
  while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
  while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
  // Without a "$" the base follows the view: "100" is 256 in the hex and binary views and 100 in
  // the decimal view; "$64" is 100 in any.
  bool hex = view_ != MemoryView::Decimal;
  if (!typed.empty() && typed.front() == '$') {
    hex = true;
    typed.remove_prefix(1);
  }
  // More than six characters is refused before the loop, so v cannot overflow; the range check
  // below then limits it to 64 KiB.
  if (typed.empty() || typed.size() > 6) return std::nullopt;
  uint32_t v = 0;
  for (char ch : typed) {
    const int d = hex ? HexDigit(Upper(ch)) : (ch >= '0' && ch <= '9' ? ch - '0' : -1);
    if (d < 0) return std::nullopt;
    v = v * (hex ? 16 : 10) + static_cast<uint32_t>(d);
  }
  if (v > 0xFFFF) return std::nullopt;
  return v;
}

void HexEditor::SetSizeIndex(int32_t i) {
  SizeChoice = std::clamp(i, 0, kSizeChoices - 1);
  Content.resize(size_t{256} << SizeChoice, 0);
  // Shrinking can leave the scroll position past the end; it then returns to the top.
  if (TopAddress >= Content.size()) TopAddress = 0;
}

void HexEditor::SetView(MemoryView v) {
  view_ = v;
  ViewChoice = static_cast<int32_t>(v);
  // Realigns the top to a row start of the new view: top 13 in the binary view becomes 8 in the
  // hex view.
  GotoAddress(TopAddress);
}

void HexEditor::GotoAddress(uint32_t address) {
  if (Content.empty()) return;
  // Clamped to the last byte, then rounded down to a row start: $1234 in the hex view scrolls to
  // $1230.
  address = std::min<uint32_t>(address, static_cast<uint32_t>(Content.size() - 1));
  TopAddress = address / BytesPerRow() * BytesPerRow();
}

std::string HexEditor::ColumnHeader(int32_t col) const {
  return (view_ == MemoryView::Binary ? "bit " : "+") + std::to_string(col);
}

std::string HexEditor::RowHeader(int32_t row) const {
  const uint32_t address = static_cast<uint32_t>(row) * BytesPerRow();
  // In the binary view the row number is the byte address itself.
  return view_ == MemoryView::Decimal ? std::to_string(address) : Hex4(address);
}

uint32_t HexEditor::CellAddress(int32_t row, int32_t col) const {
  // Binary: the row is the byte and the column its bit. Otherwise row 3, column 5 is byte 29.
  return view_ == MemoryView::Binary ? static_cast<uint32_t>(row) : static_cast<uint32_t>(row) * 8 + col;
}

std::string HexEditor::CellText(int32_t row, int32_t col) const {
  const uint8_t b = Content[CellAddress(row, col)];
  switch (view_) {
    case MemoryView::Hex: {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%02X", b);
      return buf;
    }
    case MemoryView::Binary:
      // Column col shows bit col, so bit 0 is in the first column.
      return (b >> col) & 1 ? "1" : "0";
    case MemoryView::Decimal:
      return std::to_string(b);
  }
  return {};
}

std::string HexEditor::Note() const {
  return view_ == MemoryView::Binary ? Tr("(Doppelklick invertiert die Bits)", "Invert bits with double click!") : "";
}

HexEditor::CellCheck HexEditor::CommitCell(int32_t row, int32_t col, std::string_view typed) {
  CellCheck c;
  c.Title = Tr("Fehleingabe", "Invalid entry");
  uint8_t& cell = Content[CellAddress(row, col)];
  switch (view_) {
    case MemoryView::Hex: {
      std::string t(typed);
      if (t.size() > 2) break;
      while (t.size() < 2) t.insert(t.begin(), '0');
      for (char& ch : t) ch = Upper(ch);
      const int hi = HexDigit(t[0]), lo = HexDigit(t[1]);
      if (hi < 0 || lo < 0) break;
      cell = static_cast<uint8_t>(hi * 16 + lo);
      c.Ok = true;
      c.Text = t;
      return c;
    }
    case MemoryView::Binary: {
      // An empty cell counts as 0 and clears the bit.
      const std::string t = typed.empty() ? "0" : std::string(typed);
      if (t != "0" && t != "1") break;
      const uint8_t mask = static_cast<uint8_t>(1u << col);
      cell = t == "1" ? (cell | mask) : (cell & ~mask);
      c.Ok = true;
      c.Text = t;
      return c;
    }
    case MemoryView::Decimal: {
      // At most three characters; an empty entry runs no loop and stores 0. "042" is stored as 42
      // and shown without the leading zero.
      if (typed.size() > 3) break;
      int v = 0;
      bool digits = true;
      for (char ch : typed) {
        if (ch < '0' || ch > '9') digits = false;
        v = v * 10 + (ch - '0');
      }
      // Non-digits still pass through the sum, but the flag rejects them; "256" fails the range.
      if (!digits || v > 255) break;
      cell = static_cast<uint8_t>(v);
      c.Ok = true;
      c.Text = std::to_string(v);
      return c;
    }
  }
  // Only reached through a break above; the cell is unchanged and the message names the view's
  // format.
  switch (view_) {
    case MemoryView::Hex: c.Message = Tr("Kein gültiger HEX-Wert", "Invalid HEX value"); break;
    case MemoryView::Binary: c.Message = Tr("Kein gültiger Binärwert", "Invalid binary value"); break;
    case MemoryView::Decimal: c.Message = Tr("Kein gültiger Dezimalwert", "Invalid decimal value"); break;
  }
  return c;
}

void HexEditor::ToggleBit(int32_t row, int32_t col) {
  if (view_ != MemoryView::Binary) return;
  // Same addressing as CellAddress: flips bit col of the byte on that row.
  Content[CellAddress(row, col)] ^= static_cast<uint8_t>(1u << col);
}

std::string HexEditor::FillQuestion() {
  return Tr("Soll der gesamte Inhalt gefüllt werden?\rDer alte Inhalt geht dabei verloren.",
            "Current contents will be overwritten!.");
}

std::string HexEditor::FillTitle() { return Tr("Füllen", "Fill"); }

void HexEditor::Fill(uint8_t byte) { std::fill(Content.begin(), Content.end(), byte); }

int32_t HexEditor::Load(const std::string& path) {
  const int32_t n = LoadMemoryText(path, Content);
  // The content keeps its size because the file fills it in place; the scroll position resets only
  // when the file opened.
  if (n >= 0) TopAddress = 0;
  return n;
}

std::string HexEditor::LoadReport(int32_t count) {
  // Index 1 gets English; any other index gets the German text.
  return LanguageIndex == 1 ? std::to_string(count) + " bytes imported."
                            : "Es wurden " + std::to_string(count) + " Bytes eingelesen.";
}

std::string HexEditor::Caption() { return Tr("Speicher RAM/ROM", "Memory RAM/ROM"); }

}  // namespace telvarin
