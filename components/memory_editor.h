// The memory editor THexEditor without its window: the content being
// edited, its size, the three views of it as text (rows, columns, cells),
// checking an edited cell, toggling bits, filling, loading and saving memory
// text files, going to an address. The Qt window shows a virtual grid of
// rows over this model; nothing here knows about widgets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/memory.h"
#include "core/dialog_seam.h"

namespace telvarin {

class HexEditor : public DialogModel {
 public:
  explicit HexEditor(int helpTopic = 18385) : help_(helpTopic) {}
  std::string_view DialogClass() const override { return "THexEditor"; }
  int HelpTopic() const override { return help_; }
  // The texts and the fields the window binds: size, display, fill byte,
  // load-at-start flag and file name.
  void Describe(DialogForm& form) override;

  // Choices of the form; SetSizeIndex and SetView keep them in step, and
  // TakeChoices makes what a form chose the editor's size and view.
  int32_t SizeChoice = 0;
  int32_t ViewChoice = 0;
  int32_t FillByte = 0;  // 0 .. 255
  void TakeChoices();

  std::vector<uint8_t> Content;
  bool LoadAtStart = false;
  std::string FileName;

  // ---- size: choice i is 2^(8+i) bytes ----
  static constexpr int32_t kSizeChoices = 9;
  static const char* SizeChoiceText(int32_t i);  // "256" ... "1k" ... "64k"
  int32_t SizeIndex() const;
  // The content takes the new size; bytes beyond the old end are 0.
  void SetSizeIndex(int32_t i);

  // ---- the grid ----
  MemoryView View() const { return view_; }
  // Switching keeps the first visible address.
  void SetView(MemoryView v);
  int32_t BytesPerRow() const { return view_ == MemoryView::Binary ? 1 : 8; }
  int32_t Columns() const { return 8; }
  int32_t Rows() const { return static_cast<int32_t>(Content.size()) / BytesPerRow(); }
  std::string ColumnHeader(int32_t col) const;
  std::string RowHeader(int32_t row) const;
  std::string CellText(int32_t row, int32_t col) const;
  // The note shown in the binary view only (empty otherwise).
  std::string Note() const;

  // First visible address (the view's scroll position).
  uint32_t TopAddress = 0;
  int32_t TopRow() const { return static_cast<int32_t>(TopAddress) / BytesPerRow(); }
  // Scrolls to the row holding the address (limited to the content).
  void GotoAddress(uint32_t address);

  // ---- editing ----
  struct CellCheck {
    bool Ok = false;
    std::string Text;     // the cell in normal form, when Ok
    std::string Title;    // the warning box, when not
    std::string Message;
  };
  // Checks what was typed into a cell; a valid entry is stored in the
  // content and comes back in normal form, an invalid one changes nothing.
  CellCheck CommitCell(int32_t row, int32_t col, std::string_view typed);
  // Binary view: a double click inverts the bit.
  void ToggleBit(int32_t row, int32_t col);

  // ---- commands ----
  static std::string FillQuestion();
  static std::string FillTitle();
  void Fill(uint8_t byte);
  // Loads a memory text file and scrolls to the top; the number of bytes
  // read, or -1 when the file cannot be opened (the content is unchanged).
  int32_t Load(const std::string& path);
  static std::string LoadReport(int32_t count);
  bool Save(const std::string& path) const { return SaveMemoryText(path, Content); }

  static std::string Caption();
  static Text2 LoadButton() { return {"&Laden...", "&Load..."}; }
  static Text2 SaveButton() { return {"&Speichern...", "&Save..."}; }
  static Text2 FillButton() { return {"&Füllen... ", "&Fill..."}; }
  static Text2 FileFilter() { return {"Alle Dateien|*.*", "All files|*.*"}; }
  static Text2 GotoLabel() { return {"Gehe zu &Adresse:", "Go to &address:"}; }
  static Text2 SaveFailed() { return {"Die Datei konnte nicht geschrieben werden.", "The file could not be written."}; }
  // An address typed into the go-to field: "$" and hexadecimal digits, or
  // digits in the view's own base (decimal in the decimal view, else
  // hexadecimal). Nothing for anything else or an address beyond 64 KiB.
  std::optional<uint32_t> ParseAddress(std::string_view typed) const;

 private:
  uint32_t CellAddress(int32_t row, int32_t col) const;
  int help_;
  MemoryView view_ = MemoryView::Hex;

 public:
  // Set by the component before the dialog opens.
  void InitView(MemoryView v) {
    view_ = v;
    ViewChoice = static_cast<int32_t>(v);
    SizeChoice = SizeIndex();
  }
};

}  // namespace telvarin
