// TMakro: the symbol of a sub-circuit. Its inner circuit is an ordinary sheet
// holding components, wires and macro pins (TBTPin).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/dialog_seam.h"
#include "core/iobt.h"
#include "core/macro_page.h"

namespace telvarin {

class TPlatine;

class TMakro : public TIOBauteil {
 public:
  TMakro();
  ~TMakro() override;
  const char* ClassName() const override { return "TMakro"; }

  // The macro pins of the inner circuit decide the counts once it is read.
  PinCounts RunnablePinCounts(PinCounts stored) const override { return stored; }
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  void EditProperties() override;
  void Paint(Canvas& canvas) override;

  // The inner circuit, owned by the macro. Always present once built.
  TPlatine* InnerCircuit() const { return inner_.get(); }
  void SetInnerCircuit(std::unique_ptr<TPlatine> circuit);

  int32_t PinTotal = 0;
  ShortString<10> MacroName;
  std::vector<const ValueCell*> InnerInputSources;
  std::vector<const ValueCell*> InnerOutputSources;
  std::string FilePath;
  // The macro's front-panel page (kept even while the panel is not shown).
  std::unique_ptr<MacroPage> Page;
  MacroPage* ParentPage = nullptr;

  std::function<void(TMakro*)> OnNameChanged;
  std::function<void(TMakro*, TReader&, int)> OnLoadBody;
  std::function<void(const TMakro*, TWriter&)> OnSaveBody;

  // The caption of the macro's page: "Makro " + number + ": " + name.
  std::string PageCaption() const;

 private:
  std::unique_ptr<TPlatine> inner_;
};

// The macro name dialog.
struct MacroNameDialog : DialogModel {
  std::string_view DialogClass() const override { return "TMakro_Dlg"; }
  int HelpTopic() const override { return 15000; }
  void Describe(DialogForm& form) override;
  std::string Name;  // at most 10 characters
};

// Pin totals of a macro and their labels.
void SetPinTotal(TMakro& macro, int32_t n);
void SetPinLabel(TMakro& macro, int32_t k, std::string_view name);
// Pin total and labels again from the macro pins of the inner circuit.
void RelabelMacro(TMakro& macro);

// A new, empty macro on a sheet: inner circuit and page ready, no pins yet
// (macro pins added to its inner circuit give it pins).
TMakro* AddMacro(TPlatine& parent, std::string_view name);

// Builds a macro from a circuit stream: its page, its inner circuit read
// from the stream, its pins. With no macro given a new one is made (named
// after the file, if any) and placed on the parent sheet. Used for loading,
// importing and placing macros.
TMakro* BuildMacro(TMakro* macro, TReader& r, const std::string* fileName, int version, TPlatine& parent,
                   bool fromFile = true);

// The name a macro gets from its file: the base name, at most 10 characters.
std::string MacroNameFromFile(const std::string& path);

// A new name from the name dialog: stored, the page caption follows, and the
// main window is told.
void RenameMacro(TMakro& macro, std::string_view name);

// Why a circuit cannot be saved as a macro (the message box text), or none.
std::optional<std::string> SaveAsMacroRefusal(const TPlatine& displayed, int frontPanelPages);
std::string SaveAsMacroTitle(const std::string& tabCaption);

// Macros nest at most this deep; a file nesting deeper is refused.
inline constexpr int kMaxMacroDepth = 64;

}  // namespace telvarin
