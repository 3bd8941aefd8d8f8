/*
 * Implements the element base: a process-wide panel colour and help flag, default geometry, the
 * base-data stream format that every element writes before its own fields, a placeholder paint,
 * and the name-keyed registry that creates elements from stored class names. Reading and writing
 * share one field list through FieldIO, and CopyElementData chains the two through a memory
 * stream.
 */
#include "frontpanel/fp_element.h"

#include "core/encoding.h"

namespace telvarin {

namespace {
Colour g_panelColor = kButtonFace;
bool g_helpShown = true;
}  // namespace

Colour PanelColor() { return g_panelColor; }
void SetPanelColor(Colour c) { g_panelColor = c; }
bool ElementHelpShown() { return g_helpShown; }
void SetElementHelpShown(bool shown) { g_helpShown = shown; }

TFP_Element::TFP_Element() {
  Left = 10;
  Top = 10;
  Width = 100;
  Height = 40;
}

TFP_Element::~TFP_Element() = default;

void ElementDeleter::operator()(TFP_Element* e) const {
  // Null and borrowed elements are left alone, so erasing a borrowed page from a list does not
  // free it.
  if (e && !e->Borrowed) delete e;
}

void TFP_Element::SaveData(TWriter& w) const {
  // Order: ZOrderNo, transparency, page number, hint, run-time editing, then the kind's fields.
  // LoadData reads the same order. The const_cast is needed because StoredFields is the single
  // non-const list used for both directions.
  w.WriteInteger(ZOrderNo);
  w.WriteBoolean(BisteTransparent);
  w.WriteInteger(FrontplattenNR);
  w.WriteString(Hint);
  w.WriteBoolean(RuntimeEditable);
  FieldIO io(w);
  const_cast<TFP_Element*>(this)->StoredFields(io);
}

void TFP_Element::LoadData(TReader& r, int version) {
  ZOrderNo = r.ReadInteger();
  BisteTransparent = r.ReadBoolean();
  // Versions 3 and later store the page number, hint and run-time flag; earlier versions get
  // defaults.
  if (version > 2) {
    SetFrontplattenNR(r.ReadInteger());
    Hint = r.ReadString();
    RuntimeEditable = r.ReadBoolean();
  } else {
    // Older files knew no page, hint or run-time editing.
    SetFrontplattenNR(0);
    Hint.clear();
    RuntimeEditable = false;
  }
  FieldIO io(r, version);
  StoredFields(io);
  AfterLoad(version);
}

bool TFP_Element::OwnsSection(const std::string& prefix, const std::string& section) const {
  return SettingsSection(prefix) == section;
}

void TFP_Element::SetSize(int32_t width, int32_t height) {
  // Negative sizes are clamped to 0.
  Width = std::max<int32_t>(width, 0);
  Height = std::max<int32_t>(height, 0);
}

void TFP_Element::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  Left = left;
  Top = top;
  SetSize(width, height);
}

void TFP_Element::PaintPlaceholder(Canvas& canvas, Colour fill, std::string_view caption) {
  const Rect r{0, 0, Width, Height};
  canvas.SetPen(colours::kGrey, 1);
  canvas.SetBrush(fill, BisteTransparent);
  canvas.Rectangle(r);
  // Clipping to the element's rectangle keeps a long caption inside the box. The caption is
  // converted from Windows-1252 to UTF-8.
  ClipGuard clip(canvas, r);
  canvas.SetFont("Arial", 12, 0);
  canvas.SetTextColour(colours::kBlack);
  canvas.Text(Point{3, 2}, Cp1252ToUtf8(std::string(caption)));
}

void TFP_Element::Paint(Canvas& canvas) {
  PaintPlaceholder(canvas, PanelColor(), ElementName.empty() ? ClassName() : ElementName);
}

// ---- registry ----------------------------------------------------------------

ElementRegistry& ElementRegistry::Instance() {
  static ElementRegistry registry;
  return registry;
}

void ElementRegistry::Register(std::string name, Factory factory, bool decoration) {
  // Registering a name again keeps its first place in Names but replaces the factory and the
  // decoration flag. The check runs before the name is moved.
  if (!entries_.count(name)) order_.push_back(name);
  entries_[std::move(name)] = Entry{std::move(factory), decoration};
}

bool ElementRegistry::Contains(std::string_view name) const { return entries_.count(std::string(name)) > 0; }

bool ElementRegistry::IsDecoration(std::string_view name) const {
  const auto it = entries_.find(std::string(name));
  return it != entries_.end() && it->second.Decoration;
}

std::unique_ptr<TFP_Element> ElementRegistry::Create(std::string_view name) const {
  const auto it = entries_.find(std::string(name));
  // An unknown name throws StreamError, so nothing is created.
  if (it == entries_.end()) throw StreamError(ClassNotFoundMessage(name));
  return it->second.Create();
}

std::vector<std::string> ElementRegistry::Names() const { return order_; }

void CopyElementData(const TFP_Element& from, TFP_Element& to) {
  TWriter w;
  from.SaveData(w);
  const std::vector<uint8_t> bytes = w.Take();
  TReader r(bytes);
  // Version 10 makes LoadData take the branch for versions above 2, so every base field written by
  // SaveData is read back.
  to.LoadData(r, 10);
}

}  // namespace telvarin
