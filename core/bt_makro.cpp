/*
 * Implements the macro component: its stored name and body, the name dialog, the pin counts and
 * labels taken from the inner circuit, the macro body in the circuit stream, and the painted
 * symbol. BuildMacro is the common build path. It gives the macro a new page and an inner circuit
 * linked to the parent sheet, reads that circuit and its page data, fits and tidies the page, then
 * relabels the pins from the inner macro pins. ReadMacroBody reads the page geometry before
 * calling BuildMacro and copies it onto the new page afterwards. WriteMacroBody always writes the
 * newest of the three layouts that ReadMacroBody accepts.
 */
#include "core/bt_makro.h"

#include "core/bt_pin.h"
#include "core/dialog_seam.h"
#include "core/encoding.h"
#include "core/grundbt.h"
#include "core/language.h"
#include "core/runner.h"
#include "core/schaltung.h"

namespace telvarin {

TMakro::TMakro() {
  Kind = kKindMacro;
  IsMacro = true;
  HasPropertiesDialog = true;
  DisplayName = Tr("Makro", "Macro");
  HelpContext = 13010;
}

TMakro::~TMakro() = default;

void TMakro::SetInnerCircuit(std::unique_ptr<TPlatine> circuit) { inner_ = std::move(circuit); }

std::string TMakro::PageCaption() const { return "Makro " + std::to_string(Number) + ": " + MacroName.str(); }

// The order is base data, then name, then body; LoadData reads in exactly this order.
void TMakro::SaveData(TWriter& w) const {
  TIOBauteil::SaveData(w);
  w.WriteString(MacroName.str());
  if (OnSaveBody) OnSaveBody(this, w);
}

void TMakro::LoadData(TReader& r, int version) {
  TIOBauteil::LoadData(r, version);
  MacroName = r.ReadString();
  // Without a body reader the rest of the record would stay unread and every later read would be
  // out of step, so loading stops here.
  if (!OnLoadBody) throw StreamError(kErrReadError);  // a macro record always has a body
  OnLoadBody(this, r, version);
}

void MacroNameDialog::Describe(DialogForm& form) {
  form.Caption = {"Makro", "Macro"};
  form.Edit({"Bezeichnung", "Designation"}, {}, Name, 10);
}

void TMakro::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  MacroNameDialog dlg;
  dlg.Name = MacroName.str();
  if (host->Execute(dlg)) RenameMacro(*this, dlg.Name);
}

// An odd total is rounded up to even and split in half. For example, n = 5 gives PinTotal 6, with
// 3 inputs and 3 outputs.
void SetPinTotal(TMakro& macro, int32_t n) {
  macro.PinTotal = n + (n & 1);
  macro.SetInputCount(macro.PinTotal / 2);
  macro.SetOutputCount(macro.PinTotal / 2);
}

// Pin numbers count from 1, inputs first, then outputs. With 3 inputs, k = 4 selects
// OutputPins[0]. A k below 1 or above the total changes nothing.
void SetPinLabel(TMakro& macro, int32_t k, std::string_view name) {
  if (k < 1) return;
  TPin* pin = nullptr;
  if (k <= macro.InputCount)
    pin = &macro.InputPins[k - 1];
  else if (k - macro.InputCount <= macro.OutputCount)
    pin = &macro.OutputPins[k - macro.InputCount - 1];
  if (pin) pin->Label = name;
}

void RelabelMacro(TMakro& macro) {
  const TPlatine* inner = macro.InnerCircuit();
  if (!inner) return;
  // One pass over the inner circuit: the first pin name found per number.
  std::vector<const TBTPin*> byNumber;
  int32_t count = 0;
  for (const auto& o : inner->Objects) {
    if (!o->IsMacroPin) continue;
    // Every macro pin counts towards the total, even one whose number is below 1 and so never
    // names a pin.
    ++count;
    const auto& pin = static_cast<const TBTPin&>(*o);
    if (pin.Number < 1) continue;
    // Grown to Number + 1 so that index Number exists; the gaps stay null.
    if (static_cast<size_t>(pin.Number) >= byNumber.size()) byNumber.resize(pin.Number + 1, nullptr);
    if (!byNumber[pin.Number]) byNumber[pin.Number] = &pin;
  }
  SetPinTotal(macro, count);
  // Pins with no matching number get an empty label, so labels left over from an earlier pin set
  // are cleared.
  for (int32_t k = 1; k <= macro.PinTotal; ++k) {
    const bool known = static_cast<size_t>(k) < byNumber.size() && byNumber[k];
    SetPinLabel(macro, k, known ? byNumber[k]->PinName.str() : std::string());
  }
}

TMakro* AddMacro(TPlatine& parent, std::string_view name) {
  auto macro = std::make_unique<TMakro>();
  macro->MacroName = name;
  // The page is made before the inner circuit. The inner circuit shares the parent's host and root
  // and points back to both the parent sheet and the macro.
  macro->Page = parent.Host().CreateMacroPage(*macro);
  auto inner = std::make_unique<TPlatine>(&parent.Host());
  inner->ParentCircuit = &parent;
  inner->Root = parent.Root;
  inner->OwnerMacro = macro.get();
  macro->SetInnerCircuit(std::move(inner));
  return parent.Add(std::move(macro));
}

// ---- the macro body in the circuit stream -----------------------------------

void CircuitHost::WriteMacroBody(const TMakro& macro, TWriter& w) {
  const MacroPage& page = *macro.Page;
  // -2 marks the layout that carries z-order, transparency and the front-panel number;
  // ReadMacroBody reads the fields in this same order.
  w.WriteInteger(-2);
  w.WriteInteger(page.ZOrderNo);
  w.WriteBoolean(page.BisteTransparent);
  w.WriteInteger(page.Left);
  w.WriteInteger(page.Top);
  w.WriteInteger(page.Width);
  w.WriteInteger(page.Height);
  w.WriteInteger(page.FrontplattenNR);
  macro.InnerCircuit()->SaveCircuit(w, false);
  page.WritePageData(w);
}

std::unique_ptr<MacroPage> CircuitHost::CreateMacroPage(TMakro& macro) { return std::make_unique<MacroPage>(); }

TMakro* BuildMacro(TMakro* macro, TReader& r, const std::string* fileName, int version, TPlatine& parent,
                   bool fromFile) {
  // Checked before anything is created, so a file nested deeper than kMaxMacroDepth throws while
  // the parent sheet is still unchanged.
  if (parent.Depth() + 1 > kMaxMacroDepth)
    throw StreamError(Tr("Makros sind zu tief verschachtelt (mehr als 64 Ebenen)",
                         "Macros are nested too deeply (more than 64 levels)"));
  CircuitHost& host = parent.Host();
  std::unique_ptr<TMakro> created;
  // The new macro is owned by created until the very end. If reading throws, it is freed and never
  // reaches the parent.
  if (!macro) {
    created = std::make_unique<TMakro>();
    macro = created.get();
    if (fileName) macro->MacroName = MacroNameFromFile(*fileName);
  }
  macro->Page = host.CreateMacroPage(*macro);
  // Defaults to the active page; ReadMacroBody may overwrite this when loading from a file.
  macro->Page->FrontplattenNR = host.ActivePageNumber();
  auto inner = std::make_unique<TPlatine>(&host);
  inner->ParentCircuit = &parent;
  inner->Root = parent.Root;
  inner->OwnerMacro = macro;
  // The reference is taken before the move, so it still reaches the circuit after the macro owns
  // it.
  TPlatine& circuit = *inner;
  macro->SetInnerCircuit(std::move(inner));

  // Page data follows the inner circuit in the stream. RelabelMacro needs the fully read circuit,
  // so it comes last.
  circuit.LoadCircuit(r, version, false, fromFile);
  macro->Page->ReadPageData(r, version);
  macro->Page->FitToElements();
  circuit.TidyAll();
  RelabelMacro(*macro);
  if (created) parent.Add(std::move(created));
  // A page with no elements stays hidden.
  macro->Page->IsVisible = macro->Page->ElementCount() > 0;
  return macro;
}

void CircuitHost::ReadMacroBody(TMakro& macro, TPlatine& parent, TReader& r, int version, bool fromFile) {
  // The page's place on its parent page comes first, in one of three layouts.
  MacroPage geometry;
  bool stacking = false;
  const int32_t marker = r.ReadInteger();
  if (marker == -2 || marker == -1) {
    stacking = true;
    geometry.ZOrderNo = r.ReadInteger();
    geometry.BisteTransparent = r.ReadBoolean();
    geometry.Left = r.ReadInteger();
  } else {
    geometry.Left = marker;  // oldest layout: the first value is the left edge
  }
  geometry.Top = r.ReadInteger();
  geometry.Width = r.ReadInteger();
  geometry.Height = r.ReadInteger();
  if (marker == -2) geometry.FrontplattenNR = r.ReadInteger();

  // BuildMacro replaces macro.Page with a fresh page. That is why the geometry is held in a local
  // until now.
  BuildMacro(&macro, r, nullptr, version, parent, fromFile);

  MacroPage& page = *macro.Page;
  page.Left = geometry.Left;
  page.Top = geometry.Top;
  page.Width = geometry.Width;
  page.Height = geometry.Height;
  if (stacking) {
    page.ZOrderNo = geometry.ZOrderNo;
    page.BisteTransparent = geometry.BisteTransparent;
    // Only when loading from a file. Layout -2 takes the stored panel number and layout -1 takes
    // 0; otherwise the active page number from BuildMacro stays.
    if (fromFile) page.FrontplattenNR = marker == -2 ? geometry.FrontplattenNR : 0;
  }
}

std::string MacroNameFromFile(const std::string& path) {
  // With no '/' in the path, npos + 1 wraps to 0 and the whole path is used. A leading dot, as in
  // ".mak", is not treated as an extension.
  std::string base = path.substr(path.find_last_of('/') + 1);
  if (const size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0) base.resize(dot);
  // Cut to 10 bytes after conversion to CP1252, the size of MacroName. For example,
  // "VeryLongMacroName.mak" becomes "VeryLongMa".
  return Utf8ToCp1252(base).substr(0, 10);
}

void RenameMacro(TMakro& macro, std::string_view name) {
  macro.MacroName = name;
  // "Makro: " takes 7 of the 17 characters, which leaves room for a full 10-character name.
  if (macro.Page) macro.Page->ElementName = ("Makro: " + macro.MacroName.str()).substr(0, 17);
  if (macro.OnNameChanged) macro.OnNameChanged(&macro);
}

std::optional<std::string> SaveAsMacroRefusal(const TPlatine& displayed, int frontPanelPages) {
  // A circuit without pins is refused first. The front-panel limit applies only to a top-level
  // circuit, since a circuit with a parent skips that check.
  if (PinCount(displayed) == 0)
    return std::string(Tr("Diese Schaltung hat keine Pins für Makros definiert.\r"
                          "Wechseln Sie evt. in das Innenleben eines Makros\r"
                          "um dieses zu ändern und zu speichern.",
                          "Missing macro pins!\rActivate a macro circuit or add macro pins\rbefore saving as macro."));
  if (displayed.ParentCircuit == nullptr && frontPanelPages >= 2)
    return std::string(Tr("Diese Schaltung verwendet mehr als eine Frontplatte.\r"
                          "Dies ist für Makros nicht erlaubt. Setzen Sie alle Bedienungs-\r"
                          "elemente des Makros nur auf eine Frontplatte.",
                          "This circuit contains more than one front panel.\r"
                          "Move all macro controls to a single front panel\rbefore saving as macro."));
  return std::nullopt;
}

std::string SaveAsMacroTitle(const std::string& tabCaption) {
  return std::string(Tr("Als Makro speichern (", "Save as macro (")) + tabCaption + ")";
}

void CircuitHost::MacroPlaced(TMakro& macro) {
  // Unlike RenameMacro, this caption includes the macro number and is not shortened.
  if (macro.Page) macro.Page->ElementName = macro.PageCaption();
}

}  // namespace telvarin

namespace telvarin {

// The macro symbol: pins as for components (labels as they are), a black
// body with a notch, the name written upwards in white, and the pin status
// from the nets' drivers inside.
void TMakro::Paint(Canvas& canvas) {
  using namespace colours;
  canvas.SetFont("ARIAL", 26, kFontItalic);
  auto drawPins = [&](std::vector<TPin>& pins, const std::vector<const ValueCell*>& drivers) {
    for (std::size_t i = 0; i < pins.size(); ++i) {
      const TPin& pin = pins[i];
      // The side is chosen by where the pin tip lies. The stub runs 40 units from the tip towards
      // the body.
      const bool left = pin.Tip.X < BodyRect.Left;
      const Point inner{pin.Tip.X + (left ? 40 : -40), pin.Tip.Y};
      Colour line = Selected ? kRed : (pin.Connected ? kBlack : kSilver);
      Colour label = Selected ? kRed : (pin.Connected ? kDarkRed : kSilver);
      if (Monochrome) line = label = kBlack;
      canvas.SetPen(line, 3);
      canvas.Line(pin.Tip, inner);
      // Drawn over the stub just painted. It is red when there is no driver or the driver is high,
      // and black when the driver is low.
      if (ShowLineState && !Monochrome) {
        const ValueCell* d = i < drivers.size() ? drivers[i] : nullptr;
        canvas.SetPen(!d || d->High() ? kRed : kBlack, 3);
        canvas.Line(pin.Tip, inner);
      }
      if (pin.Label.empty()) continue;
      const std::string text = Cp1252ToUtf8(pin.Label.str());
      canvas.SetTextColour(label);
      // Left-side labels end 6 units before the body; right-side labels start 6 units after it.
      const int32_t x = left ? BodyRect.Left - 6 - canvas.TextWidth(text) : BodyRect.Right + 6;
      canvas.Text(Point{x, pin.Tip.Y - 26}, text);
    }
  };
  drawPins(InputPins, InnerInputSources);
  drawPins(OutputPins, InnerOutputSources);

  // The body with a notch 40 wide and 20 deep in the middle of its top
  // edge (the bottom edge when turned).
  const Rect b{BodyRect.Left, BodyRect.Top, BodyRect.Right, BodyRect.Bottom - 1};
  const int32_t mid = (b.Left + b.Right) / 2;
  std::vector<Point> body;
  if (!Rotated) {
    body = {{b.Left, b.Top},    {mid - 20, b.Top},   {mid - 20, b.Top + 20}, {mid + 20, b.Top + 20},
            {mid + 20, b.Top},  {b.Right, b.Top},    {b.Right, b.Bottom},    {b.Left, b.Bottom}};
  } else {
    body = {{b.Left, b.Top},     {b.Right, b.Top},       {b.Right, b.Bottom},   {mid + 20, b.Bottom},
            {mid + 20, b.Bottom - 20}, {mid - 20, b.Bottom - 20}, {mid - 20, b.Bottom}, {b.Left, b.Bottom}};
  }
  const Colour fill = Monochrome ? kWhite : (Selected ? kRed : kBlack);
  canvas.SetPen(Monochrome ? kBlack : fill, 8);
  canvas.SetBrush(fill);
  canvas.Polygon(body);

  // Painting also stores the name in upper case, changing MacroName itself.
  MacroName = Cp1252Upper(MacroName.str());
  const std::string name = Cp1252ToUtf8(MacroName.str());
  canvas.SetFont("ARIAL", 50, 0, 900);
  const int room = BodyRect.Bottom - BodyRect.Top - 32;
  // Characters are added while the text is still narrower than the room;
  // whole characters only, as the name may hold accented letters.
  std::string shown;
  std::size_t end = 0;
  // Each pass extends by one UTF-8 character: it skips continuation bytes (10xxxxxx) so that a
  // multi-byte letter is never split.
  while (end < name.size() && canvas.TextWidth(shown) < room) {
    ++end;
    while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
    shown = name.substr(0, end);
  }
  if (!shown.empty()) {
    canvas.SetTextColour(Monochrome ? kBlack : kWhite);
    const int w = canvas.TextWidth(shown);
    const int h = canvas.TextHeight(shown);
    // The text runs upwards, so its width lies along y and its height along x. Offsetting by h / 2
    // and w / 2 centres it on the body.
    canvas.Text(Point{mid - h / 2, (BodyRect.Top + BodyRect.Bottom) / 2 + w / 2}, shown);
  }

  if (!ShowPinStatus) return;
  // The nets' drivers inside: an input without one reads logic 1, an output
  // without one logic 0.
  auto driven = [](const std::vector<const ValueCell*>& drivers, std::size_t i, bool open) {
    const ValueCell* d = i < drivers.size() ? drivers[i] : nullptr;
    return d ? d->High() : open;
  };
  const int32_t inEdge = Rotated ? BodyRect.Right : BodyRect.Left;
  const int32_t outEdge = Rotated ? BodyRect.Left : BodyRect.Right;
  for (std::size_t i = 0; i < InputPins.size(); ++i)
    DrawStatusTriangle(canvas, inEdge, InputPins[i].Tip.Y, Rotated, Running && driven(InnerInputSources, i, true));
  for (std::size_t j = 0; j < OutputPins.size(); ++j)
    DrawStatusTriangle(canvas, outEdge, OutputPins[j].Tip.Y, Rotated,
                       Running && driven(InnerOutputSources, j, false));
}

}  // namespace telvarin
