/*
 * Implements the models of the hardware dialogs. The pin editor copies a device's ports on Attach
 * and edits that copy through SelectPort, SelectPin, Store and the range fields; only WriteBack
 * puts descriptions and ranges back into the device. The overview writes the circuit's devices to
 * a per-process temporary INI file and reads it back as one row per section. EditRow and
 * ApplyRowEdit change a row's value, and Ok writes the rows over a fresh INI and reads that into
 * the circuit. Each Describe turns a model into form fields, keeping UTF-8 copies of its texts in
 * a FormTexts store.
 */
#include "hardware/dialogs.h"

#include "core/encoding.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "core/encoding.h"
#include "core/language.h"
#include "core/number_text.h"
#include "hardware/hardware_ini.h"

namespace telvarin::hw {

// ---- pin editor ----------------------------------------------------------------------

TPinEdit::PortCopy TPinEdit::CopyOf(const TIOPort& port) { return {port.Name, port.Pins}; }

// No port or pin selected: Port and Pin are -1, the label and description columns are empty, and
// the range fields show "0" and are locked.
void TPinEdit::ClearSelection() {
  Port = Pin = -1;
  Labels.clear();
  Descriptions.clear();
  RangeMinText = RangeMaxText = "0";
  RangeEnabled = false;
}

// Copies each port's name and pins; a null device leaves an empty port list. Clearing the
// selection keeps old indexes from pointing into the new list.
void TPinEdit::Attach(TIOInterface* device) {
  device_ = device;
  ports_.clear();
  if (device_)
    for (const auto& p : device_->Ports) ports_.push_back(CopyOf(*p));
  ClearSelection();
}

// Store runs first so the current port's pending edits reach the copy before it shrinks. Ports are
// matched by position, e.g. copy 4 and device 2 keeps copies 0 and 1, while copy 4 and device 6
// adds ports 4 and 5 fresh from the device.
void TPinEdit::FollowPorts() {
  Store();
  const std::size_t n = device_ ? device_->Ports.size() : 0;
  if (ports_.size() > n) ports_.resize(n);
  for (std::size_t k = ports_.size(); k < n; ++k) ports_.push_back(CopyOf(*device_->Ports[k]));
  ClearSelection();
}

std::vector<std::string> TPinEdit::PortNames() const {
  std::vector<std::string> names;
  for (const PortCopy& p : ports_) names.push_back(p.Name);
  return names;
}

// Null while Port is -1 or past the list. The pointer dies with any resize or push_back of ports_.
TPinEdit::PortCopy* TPinEdit::CurrentPort() {
  if (Port < 0 || Port >= static_cast<int>(ports_.size())) return nullptr;
  return &ports_[static_cast<std::size_t>(Port)];
}

// Descriptions go in pairwise up to the shorter of the two lists. A range is stored only for a
// valid, RangeEditable pin, and only when both texts parse to finite numbers. Otherwise both
// bounds become 0 and 5, e.g. "1" and "abc" give 0..5.
void TPinEdit::Store() {
  PortCopy* p = CurrentPort();
  if (!p) return;
  for (std::size_t i = 0; i < Descriptions.size() && i < p->Pins.size(); ++i) p->Pins[i].Description = Descriptions[i];
  if (Pin < 0 || Pin >= static_cast<int>(p->Pins.size())) return;
  TPin& pin = p->Pins[static_cast<std::size_t>(Pin)];
  if (!pin.RangeEditable) return;
  Value lo = 0, hi = 0;
  if (TextToValue(RangeMinText, lo) && TextToValue(RangeMaxText, hi) && std::isfinite(lo) && std::isfinite(hi)) {
    pin.RangeMin = lo;
    pin.RangeMax = hi;
  } else {
    pin.RangeMin = 0;
    pin.RangeMax = 5;
  }
}

// Only descriptions, plus ranges of pins the device marks RangeEditable, are written; labels stay.
// Ports or pins beyond the shorter side are skipped.
void TPinEdit::WriteBack() {
  Store();
  if (!device_) return;
  for (std::size_t k = 0; k < ports_.size() && k < device_->Ports.size(); ++k) {
    std::vector<TPin>& target = device_->Ports[k]->Pins;
    const std::vector<TPin>& edited = ports_[k].Pins;
    for (std::size_t i = 0; i < target.size() && i < edited.size(); ++i) {
      target[i].Description = edited[i].Description;
      if (target[i].RangeEditable) {
        target[i].RangeMin = edited[i].RangeMin;
        target[i].RangeMax = edited[i].RangeMax;
      }
    }
  }
}

// Store must come before ClearSelection, which drops Descriptions and Port. An out-of-range index
// is still kept in Port, but CurrentPort then yields null and the columns stay empty.
void TPinEdit::SelectPort(int port) {
  Store();
  ClearSelection();
  Port = port;
  if (const PortCopy* p = CurrentPort())
    for (const TPin& pin : p->Pins) {
      Labels.push_back(pin.Label);
      Descriptions.push_back(pin.Description);
    }
}

// Stores the previous pin's range first. Labels and descriptions are left as they are; an invalid
// pin only locks and zeroes the range fields.
void TPinEdit::SelectPin(int pin) {
  Store();
  const PortCopy* p = CurrentPort();
  if (!p || pin < 0 || pin >= static_cast<int>(p->Pins.size())) {
    Pin = -1;
    RangeMinText = RangeMaxText = "0";
    RangeEnabled = false;
    return;
  }
  Pin = pin;
  const TPin& x = p->Pins[static_cast<std::size_t>(pin)];
  RangeMinText = ValueToText(x.RangeMin);
  RangeMaxText = ValueToText(x.RangeMax);
  RangeEnabled = x.RangeEditable;
}

// ---- hardware overview ------------------------------------------------------------------

namespace {

// One file per process: two programs showing their overviews at once (the
// editor and a compiled program) must not read each other's devices.
std::string TempIniPath() {
  // Falls back to /tmp when the system temporary directory cannot be found; the process ID in the
  // name keeps the file per process.
  std::error_code ec;
  auto dir = std::filesystem::temp_directory_path(ec);
  return (ec ? std::filesystem::path("/tmp") : dir).string() + "/TEMP-" + std::to_string(getpid()) + ".INI";
}

// The keys in the order they are checked; a later one wins.
const struct {
  const char* Key;
  const char* Kind;
} kKinds[] = {{"Basisadresse", "PORT"}, {"COM", "COM"},       {"LPT", "LPT"},
              {"Device", "ID"},         {"DeviceIndex", "ID"}, {"Joystick#", "JOYST"}};

// Commas become dots so "2,0" parses like "2.0". nearbyint rounds in the current rounding mode, so
// by default 2.5 gives 2.
int ListIndex(const std::string& value) {
  Value v = 0;
  std::string t = value;
  for (char& c : t)
    if (c == ',') c = '.';
  TextToValue(t, v);
  return static_cast<int>(std::nearbyint(static_cast<double>(v)));
}

}  // namespace

void THardware_Dlg::Fill(TPlatine& root) {
  const std::string temp = TempIniPath();
  std::remove(temp.c_str());
  IniFile f;
  WriteHardwareIni(root, f);
  f.SaveAs(temp);
  const IniFile read(temp);
  std::remove(temp.c_str());

  Caption = Text("Hardware - Übersicht", "Hardware - Overview");
  Header = {Text("Bezeichnung", "Designation"), "Name", Text("Verbindung", "Connection"), Text("Wert", "Value")};
  Rows.clear();
  for (const std::string& s : read.ReadSections()) {
    Row r{s, read.ReadString(s, "Name", ""), "???", "", ""};
    // With both "COM" and "Device" present, the row ends with Kind "ID", Key "Device" and that
    // key's value.
    for (const auto& k : kKinds)
      if (read.ValueExists(s, k.Key)) {
        r.Kind = k.Kind;
        r.Key = k.Key;
        r.Value = read.ReadString(s, k.Key, "");
      }
    Rows.push_back(r);
  }
  // The placeholder row for an empty project has ChangeEnabled false, so EditRow and ApplyRowEdit
  // ignore it.
  ChangeEnabled = !Rows.empty();
  if (Rows.empty()) Rows.push_back({"-", Text("Projekt verwendet keine Hardware", "No hardware devices in project"), "-", "-", ""});
}

TCLabDlg THardware_Dlg::EditRow(int row) const {
  TCLabDlg d;
  if (!ChangeEnabled || row < 0 || row >= static_cast<int>(Rows.size())) return d;
  const Row& r = Rows[static_cast<std::size_t>(row)];
  d.PinInfoVisible = false;
  d.Caption = r.Name;
  d.GroupCaption = r.Kind;
  if (r.Kind == "COM") {
    // "KEIN" plus COM1 to COM19 gives 20 entries, so a stored value equals its list index.
    d.ComListe = NumberedList("KEIN", "COM", 19);
    d.Memo1 = {Text("Wählen Sie den COM-Port,", "Select the COM port"), Text("an dem das Gerät", "which is connected"),
               Text("angeschlossen ist.", "with the device.")};
  } else if (r.Kind == "JOYST") {
    d.ComListe = {Text("kein", "None")};
    for (int j : Joysticks) d.ComListe.push_back("Joystick #" + std::to_string(j));
    d.Memo1 = {Text("Wählen Sie die", "Select the Joystick"), Text("Jostick-Nummer", "you are using.")};
    // The German memo needs a third line for the same sentence.
    if (LanguageIndex == 0) d.Memo1.push_back("Ihres Josticks.");
  } else if (r.Kind == "LPT") {
    d.ComListe = {Text("kein", "None"), "LPT1", "LPT2", "LPT3"};
  } else {
    d.PortEditVisible = true;
    d.PortEdit = r.Value;
    if (r.Kind == "PORT")
      d.Memo1 = {Text("Geben Sie die Portadresse", "Enter the port address"), Text("für das Gerät als", "of the device as"),
                 Text("hexadezimalen Wert ein.", "hexadecimal value.")};
    else
      d.Memo1 = {Text("Geben Sie die Geräte-ID", "Enter the device ID"), Text("des Gerätes als", "of the device as"),
                 Text("hexadezimalen Wert ein.", "hexadecimal value.")};
  }
  if (!d.PortEditVisible) {
    const int i = ListIndex(r.Value);
    // An index outside the list selects entry 0, e.g. value "25" for a COM row.
    d.ComIndex = i >= 0 && i < static_cast<int>(d.ComListe.size()) ? i : 0;
  }
  return d;
}

void THardware_Dlg::ApplyRowEdit(int row, const TCLabDlg& d) {
  if (!ChangeEnabled || row < 0 || row >= static_cast<int>(Rows.size())) return;
  Row& r = Rows[static_cast<std::size_t>(row)];
  // A hex value goes through HexToWord and WordToHex and is written in WordToHex's form. A list
  // choice is kept as decimal text, which ListIndex reads back.
  r.Value = d.PortEditVisible ? WordToHex(HexToWord(d.PortEdit)) : std::to_string(d.ComIndex);
}

void THardware_Dlg::Ok(TPlatine& root) const {
  const std::string temp = TempIniPath();
  IniFile f;
  WriteHardwareIni(root, f);
  for (const Row& r : Rows)
    if (!r.Key.empty()) f.WriteString(r.Section, r.Key, r.Value);
  // Through the file, as the compiled program reads its settings.
  f.SaveAs(temp);
  const IniFile read(temp);
  ReadHardwareIni(root, read);
  std::remove(temp.c_str());
}

// Ok runs only after Execute accepts, so a missing host or a cancel leaves the circuit untouched.
bool ShowHardwareOverview(TPlatine& root, bool runtimeMode) {
  DialogHost* host = GetDialogHost();
  if (!host) return false;
  THardware_Dlg d;
  d.Fill(root);
  d.HelpVisible = !runtimeMode;
  if (!host->Execute(d)) return false;
  d.Ok(root);
  return true;
}

// ---- descriptions -------------------------------------------------------------------------

const char* FormTexts::Keep(const std::string& cp1252) { return texts_.emplace_back(Cp1252ToUtf8(cp1252)).c_str(); }

void TPinEdit::Describe(DialogForm& form) {
  const Text2 range("Bereich", "Range");
  form.Edit(range, "Min", RangeMinText, 30);
  form.Edit(range, "Max", RangeMaxText, 30);
}

void TCLabDlg::Describe(DialogForm& form) {
  // Clearing invalidates the text pointers of the previous Describe, so the form must not hold on
  // to them.
  Texts.Clear();
  form.Caption = Texts.Keep(Caption);
  const Text2 group = GroupCaption.empty() ? Text2("Anschluß", "COM-Port") : Text2(Texts.Keep(GroupCaption));
  if (PortEditVisible) {
    form.Edit(group, "", PortEdit, 4).Focus = true;
  } else {
    std::vector<Text2> choices;
    for (const std::string& c : ComListe) choices.emplace_back(Texts.Keep(c));
    form.Combo(group, "", ComIndex, std::move(choices)).Focus = true;
  }
  std::string memo;
  // Joins the memo lines with newlines, e.g. {"a", "b"} becomes "a\nb".
  for (const std::string& line : Memo1) memo += (memo.empty() ? "" : "\n") + line;
  if (!memo.empty()) form.Note("", Texts.Keep(memo));
  if (AnalogLowVisible) form.Check("", {"DI0...DI3 als Analogeingang", "DI0..DI3 as analogue inputs"}, AnalogLow);
  if (AnalogHighVisible) form.Check("", {"DI4...DI7 als Analogeingang", "DI4..DI7 as analogue inputs"}, AnalogHigh);
  if (PortCVisible) form.Check("", "Port &C als Ausgang", PortCOutput);
}

void THardware_Dlg::Describe(DialogForm& form) {
  texts_.Clear();
  form.Caption = {"Hardware - Übersicht", "Hardware - Overview"};
  // The header line is built only when there are exactly four column titles; otherwise the group
  // text is empty.
  const Text2 group(texts_.Keep(Header.size() == 4 ? Header[0] + " | " + Header[1] + " | " + Header[2] + " | " + Header[3]
                                                    : std::string()));
  for (const Row& r : Rows) form.Note(group, texts_.Keep(r.Section + " | " + r.Name + " | " + r.Kind + " | " + r.Value));
}

}  // namespace telvarin::hw
