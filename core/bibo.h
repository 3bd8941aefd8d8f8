// TBibo: the component palette. It shows one library at a time, the
// ready-made objects of a ".bib" file or the macros of a macro folder, lays
// them out in a column and turns a click into a one-object circuit stream
// for placing. No widgets here: the view paints it through the canvas and
// forwards clicks and commands.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "core/iobt.h"

namespace telvarin {

class CircuitHost;
class TMakro;

// ---- the library table ------------------------------------------------------

struct LibraryCategory {
  const char* German;
  const char* English;
  const char* Picture;  // picture of the library button
};

struct LibraryEntry {
  const char* German;   // at most 30 characters; "&&" shows a single "&" in a menu
  const char* English;
  const char* File;     // at most 12 characters, lower case
  uint8_t Category;
  std::string Name() const;  // in the current language
};

inline constexpr int kLibraryCategoryCount = 5;
const std::array<LibraryCategory, kLibraryCategoryCount>& LibraryCategories();
const std::vector<LibraryEntry>& LibraryTable();
// The entries the library menu offers, in the order they are added to their
// category's submenu. Entries 17 and 27 (duplicates) are not offered.
const std::vector<int>& LibraryMenuOrder();
inline constexpr int kStartLibrary = 16;
// Every distinct library file of the table.
std::vector<std::string> LibraryFiles();

// The menu as it reads from top to bottom: category by category, each with
// its entries in menu order. Categories without entries do not appear.
std::vector<int> MenuSequence(const std::vector<LibraryEntry>& table, const std::vector<int>& order);
// The entry `step` (+1 or -1) places from `current` in the sequence,
// wrapping at both ends; from an entry not in it (the macro palette) the
// first or the last.
int StepMenuEntry(const std::vector<int>& sequence, int current, int step);

// The drawing palette entry 0, the palette's background, and the colour of a
// disabled palette (while a circuit runs).
inline constexpr Colour kPaletteBackground = Rgb(230, 240, 248);
inline constexpr Colour kPaletteDisabled = colours::kSilver;

// Library files sit in this folder of the program folder.
inline constexpr const char* kLibraryFolderName = "TELVARIN_BIBO";

// ---- the palette -----------------------------------------------------------

class TBibo {
 public:
  TBibo();
  ~TBibo();
  TBibo(const TBibo&) = delete;
  TBibo& operator=(const TBibo&) = delete;

  // ---- set by the application ----
  std::string ProgramFolder;   // with a trailing '/'
  std::string TempFolder;      // where "Temp.bib" is written; the system's by default
  CircuitHost* MacroHost = nullptr;  // builds the palette's macros; the default host if none
  // Asks a question with OK and Cancel; true on OK. Without it nothing is deleted.
  std::function<bool(const std::string& title, const std::string& text)> Confirm;
  // The macro palette is being built: done of total files.
  std::function<void(int done, int total)> OnProgress;

  // ---- state ----
  static constexpr double Zoom = 5.0;  // one unit = 80 / 254 pixels
  std::vector<std::unique_ptr<TIOBauteil>> Items;
  std::vector<int32_t> ItemBottoms;  // per item the lower y of its slot
  int32_t LayoutY = 0;
  int32_t Width = 600;
  std::vector<uint8_t> PlacementStream;
  bool NoPaint = false;
  uint8_t Version = 3;
  bool TextOnly = false;
  std::string File;
  TMakro* ClickedMacro = nullptr;
  std::string MacroFolder;  // with a trailing '/'
  int CurrentEntry = kStartLibrary;  // the table entry shown; -1: the macro palette
  bool ShowingMacros() const { return CurrentEntry < 0; }

  // ---- loading ----
  // Replaces the items by the library's. False when the file cannot be read
  // or is malformed: the palette is then empty and a message names the file.
  bool LoadLibrary(const std::string& path);
  bool LoadLibraryBytes(const std::vector<uint8_t>& bytes);
  void Layout();
  void SetWidth(int32_t units);
  void SetTextOnly(bool on);

  // ---- the menu and paging ----
  std::string LibraryFolder() const;  // ProgramFolder + "TELVARIN_BIBO/"
  // Shows a table entry, loaded from the library folder.
  void ShowLibrary(int entry);
  void NextPage();
  void PreviousPage();
  // The library button: caption and picture of what is shown.
  std::string Caption() const;
  std::string Picture() const;

  // ---- the macro palette ----
  // Builds the palette from the macro folder's "*.mak" files.
  void ShowMacros();
  // A folder typed into the folder field: an existing one becomes the macro
  // folder and the macro palette is rebuilt. False when it does not exist.
  bool SetMacroFolder(const std::string& folder);
  // The menu entry for deleting the right-clicked macro, empty when none.
  std::string DeleteMacroCaption() const;
  // Asks, then deletes the clicked macro's file and rebuilds the macro
  // palette. True when the file was deleted.
  bool DeleteClickedMacro();

  // ---- clicking ----
  struct ClickResult {
    enum Kind { None, PlaceComponent, PlaceMacro, Menu } What = None;
    std::string MacroPath;  // for PlaceMacro
  };
  // The item whose slot holds y: the first whose bottom lies below it; -1 for none.
  int ItemAt(int32_t y) const;
  // A left or right click at a palette point (units). A hit builds the
  // placement stream; a left click then asks to place it (or to import the
  // macro's file), a right click to open the library menu.
  ClickResult Click(Point p, bool right);
  // The hint of the item at y: its note (see TIOBauteil::PaletteNote);
  // empty for none.
  std::string NoteAt(int32_t y) const;

  // ---- painting ----
  // Paints the palette from the top down to at least `height` units.
  void Paint(Canvas& canvas, bool enabled, int32_t height);

  // ---- messages ----
  // Files that were skipped and why, for the view to show; emptied by taking.
  std::vector<std::string> TakeMessages();

  // Texts of the view, from here so that the view does not repeat them.
  static const char* TextMacros();
  static const char* TextNextPage();
  static const char* TextPreviousPage();
  static const char* TextTextOnly();

 private:
  void ClearItems();
  void Problem(const std::string& file, const std::string& reason);
  std::string DefaultMacroFolder() const;

  std::vector<std::string> messages_;
  bool offerDelete_ = false;
};

// A library file (".bib") of the given classes: the header and a circuit
// stream of one default object per class, without element Booleans.
std::vector<uint8_t> LibraryFileBytes(const std::vector<std::string>& classNames);

}  // namespace telvarin
