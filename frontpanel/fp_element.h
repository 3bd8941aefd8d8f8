// TFP_Element: the base of every front-panel element (switches, LEDs,
// decorations, instruments and the page surface TDesign). A GUI-free model:
// its bounds on its page, its stored base data, its settings keys, and the
// operations a run calls. A view paints it through the canvas and turns
// mouse and keys into calls on the model.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/canvas.h"
#include "core/geometry.h"
#include "core/macro_page.h"
#include "core/stream.h"
#include "frontpanel/field_io.h"

namespace telvarin {

class TDesign;
class SettingsIni;

// The panel colour shared by every page and element (the system
// button-face colour until the window sets its own).
inline constexpr Colour kButtonFace = 0x8000000F;
inline constexpr Colour kButtonShadow = 0x80000010;
Colour PanelColor();
void SetPanelColor(Colour c);
// Whether element dialogs offer help (not in the standalone runtime).
bool ElementHelpShown();
void SetElementHelpShown(bool shown);

// The keys operating elements answer during a run.
enum class PanelKey : uint8_t { Other, Space, PageUp, PageDown, End, Home, Enter, Backspace, Escape };

class TFP_Element : public virtual PanelItem {
 public:
  TFP_Element();
  ~TFP_Element() override;
  TFP_Element(const TFP_Element&) = delete;
  TFP_Element& operator=(const TFP_Element&) = delete;

  virtual const char* ClassName() const = 0;

  // ---- virtual operations ----
  // The placeholder look: the panel colour (unless transparent), a frame
  // and the element's class and name. Element kinds replace it.
  virtual void Paint(Canvas& canvas);
  // Base data, then the kind's own fields (StoredFields).
  virtual void SaveData(TWriter& w) const;
  virtual void LoadData(TReader& r, int version);
  virtual void EditProperties() {}
  virtual void SetBisteTransparent(bool b) { BisteTransparent = b; }
  bool GetBisteTransparent() const { return BisteTransparent; }
  // Back to the configured initial value (operating elements).
  virtual void RestoreInitialState() {}
  // Once when a run starts.
  virtual void StartRun() {}
  virtual bool GetBisteHSkalierbar() const { return true; }
  virtual bool GetBisteVSkalierbar() const { return true; }
  virtual void SetFrontplattenNR(int32_t n) { FrontplattenNR = n; }
  // Settings files: section prefix + "." + ElementName.
  virtual void SaveSettings(SettingsIni& ini, const std::string& prefix) const {}
  // checkOnly: only tell whether every key the element needs exists.
  virtual bool LoadSettings(const SettingsIni& ini, const std::string& prefix, bool checkOnly) { return true; }
  virtual bool OwnsSection(const std::string& prefix, const std::string& section) const;
  // 0 = free; r > 0: resizing keeps width = r * height.
  virtual double AspectRatio() const { return 0; }
  // An element may refuse or adjust a size (minimum sizes, fixed sizes).
  virtual void SetSize(int32_t width, int32_t height);
  // Pages and decorations answer differently.
  virtual bool IsPage() const { return false; }
  virtual bool IsDecoration() const { return false; }
  // Element kinds that the user operates during a run (the panel-linked
  // components read them).
  virtual bool IsOperating() const { return false; }

  // ---- run-mode input, in element coordinates; the view turns mouse, wheel
  // and keys into these calls. Each answers whether it used the input. ----
  virtual bool PressMouse(Point local, bool left) { return false; }
  virtual void MoveMouse(Point local) {}
  virtual void ReleaseMouse(Point local, bool left) {}
  // steps > 0: wheel up.
  virtual bool TurnWheel(int steps) { return false; }
  // ch: the typed character (Windows-1252), 0 for keys without one.
  virtual bool PressKey(PanelKey key, char ch) { return false; }
  virtual bool ReleaseKey(PanelKey key) { return false; }
  // Timed movement (bar attack and decay, needle inertia): ms since the last
  // tick. Answers whether the element still moves.
  virtual bool Tick(int ms) { return false; }
  // The hint is suppressed while an element is turned with the mouse.
  virtual bool SuppressesHint() const { return false; }
  // The view puts the mouse cursor back where the press happened once the
  // button is released (turning a knob moves the mouse far away).
  virtual bool ReturnsCursorOnRelease() const { return false; }

  // ---- geometry (page coordinates) ----
  Rect Bounds() const { return Rect{Left, Top, Left + Width, Top + Height}; }
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  // Edges inclusive.
  bool Contains(Point p) const {
    return p.X >= Left && p.X <= Left + Width && p.Y >= Top && p.Y <= Top + Height;
  }
  std::string SettingsSection(const std::string& prefix) const { return prefix + "." + ElementName; }

  // Repaint request to the view (set by the view; empty headless).
  std::function<void(TFP_Element*)> OnInvalidate;
  void Invalidate() {
    if (OnInvalidate) OnInvalidate(this);
  }

  bool RuntimeEditable = false;
  bool userEdit = false;
  std::string Hint;       // hint text, stored with the base data
  int32_t HelpContext = 0;  // help topic of the element's kind: its component's
  bool ShowHint = true;   // decorations switch it off
  bool Visible = true;
  bool Enabled = true;
  bool Focused = false;
  TDesign* OwnerDesign = nullptr;
  // Listed on a page but owned elsewhere (a macro's page is owned by its
  // macro): the page never frees it.
  bool Borrowed = false;

 protected:
  // The kind's own fields after the base data, in file order; one list for
  // reading and writing. Reading leaves applying them to AfterLoad.
  virtual void StoredFields(FieldIO& io) {}
  virtual void AfterLoad(int version) {}
  // A framed box with a caption: the placeholder body.
  void PaintPlaceholder(Canvas& canvas, Colour fill, std::string_view caption);
};

// How a page holds its elements: it frees them unless they are borrowed.
struct ElementDeleter {
  void operator()(TFP_Element* e) const;
};
using ElementPtr = std::unique_ptr<TFP_Element, ElementDeleter>;

// The registered element classes, created from their stored class names.
class ElementRegistry {
 public:
  using Factory = std::function<std::unique_ptr<TFP_Element>()>;
  static ElementRegistry& Instance();
  void Register(std::string name, Factory factory, bool decoration);
  bool Contains(std::string_view name) const;
  bool IsDecoration(std::string_view name) const;
  // An unknown name raises the class lookup's "Klasse %s nicht gefunden".
  std::unique_ptr<TFP_Element> Create(std::string_view name) const;
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    Factory Create;
    bool Decoration;
  };
  std::unordered_map<std::string, Entry> entries_;
  std::vector<std::string> order_;
};

template <typename T>
struct RegisterElement {
  explicit RegisterElement(bool decoration = false) {
    ElementRegistry::Instance().Register(T().ClassName(), [] { return std::make_unique<T>(); }, decoration);
  }
};

// Copies an element's data into another of the same class, as duplicating
// does: through a memory stream, read back with version 10.
void CopyElementData(const TFP_Element& from, TFP_Element& to);

}  // namespace telvarin
