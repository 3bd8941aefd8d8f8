// Models of the dialogs shared by hardware devices: the pin editor, the
// device settings dialog and the hardware overview. The views read and
// write these; the OK logic lives here.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/dialog_seam.h"
#include "hardware/io_ports.h"

namespace telvarin {
class TPlatine;
}

namespace telvarin::hw {

// Pin editor: ports by name; the selected port's pins with their label
// and editable description; the selected pin's range. It works on a copy
// of the device's pins taken by Attach; only WriteBack (the dialog's OK)
// puts the edits into the device, so a cancelled dialog leaves it as it was.
class TPinEdit {
 public:
  void Attach(TIOInterface* device);
  // The device's port list changed while the dialog is open (a card
  // count): ports that are still there keep their edits, new ones come
  // from the device, the selection is cleared.
  void FollowPorts();
  std::vector<std::string> PortNames() const;
  // Selecting stores the pending edits of the current port and pin first.
  void SelectPort(int port);
  void SelectPin(int pin);
  // The fields into the copy.
  void Store();
  // OK: stores the fields, then the copy's descriptions and ranges go into
  // the device's ports (matched by position).
  void WriteBack();

  // The range fields; the port list and pin grid need a view of their own.
  void Describe(DialogForm& form);

  int Port = -1;
  int Pin = -1;
  std::vector<std::string> Labels;        // "Anschluss" / "Connection"
  std::vector<std::string> Descriptions;  // "Beschreibung" / "Comment"
  std::string RangeMinText = "0";
  std::string RangeMaxText = "0";
  bool RangeEnabled = false;

 private:
  struct PortCopy {
    std::string Name;
    std::vector<TPin> Pins;
  };
  static PortCopy CopyOf(const TIOPort& port);
  void ClearSelection();
  PortCopy* CurrentPort();
  TIOInterface* device_ = nullptr;
  std::vector<PortCopy> ports_;
};

// Keeps the UTF-8 copies of the model's own texts that a form points at.
class FormTexts {
 public:
  const char* Keep(const std::string& cp1252);
  void Clear() { texts_.clear(); }

 private:
  std::deque<std::string> texts_;
};

// The device settings dialog of serial devices and several others.
struct TCLabDlg : DialogModel {
  void Describe(DialogForm& form) override;
  std::string_view DialogClass() const override { return "TCLabDlg"; }
  int HelpTopic() const override { return Help; }
  // Widens to show the pin editor, narrows on the next call.
  void TogglePinInformation() { Wide = !Wide; }

  int Help = 35500;
  std::string Caption;
  std::string GroupCaption;          // "Anschluß" / "COM-Port"
  std::vector<std::string> ComListe;  // "KEIN", "COM1" ... "COM19"
  int ComIndex = 0;
  bool PortEditVisible = false;
  std::string PortEdit;
  bool PinInfoVisible = true;
  bool Wide = false;
  std::vector<std::string> Memo1;
  bool AnalogLowVisible = false, AnalogLow = false;    // "DI0...DI3 als Analogeingang"
  bool AnalogHighVisible = false, AnalogHigh = false;  // "DI4...DI7 als Analogeingang"
  bool PortCVisible = false, PortCOutput = false;      // "Port &C als Ausgang"
  // Which device the chosen COM number opens (empty: leave as it is).
  std::vector<std::string> DeviceCandidates;
  std::string DevicePath;
  // The device each entry of ComListe opens now, so that the device line
  // can follow a change of the number; and the path shown at the start.
  std::vector<std::string> ComPaths;
  std::string DevicePathShown;
  TPinEdit PinEdit1;

 protected:
  FormTexts Texts;
};

// "KEIN"/"None", then prefix + 1 ... prefix + count.
std::vector<std::string> NumberedList(const char* none, const char* prefix, int count);

// The hardware overview: one row per device of the project.
struct THardware_Dlg : DialogModel {
  struct Row {
    std::string Section, Name, Kind, Value, Key;
  };
  std::string_view DialogClass() const override { return "THardware_Dlg"; }
  int HelpTopic() const override { return HelpVisible ? 5600 : 0; }
  // One line per row; the change button needs the view of its own.
  void Describe(DialogForm& form) override;
  static Text2 ChangeButtonText() { return {"&Ändern...", "&Modify..."}; }

  // Builds the rows from the devices of a circuit (through a temporary INI
  // file of this process, as the compiled program's settings are kept).
  void Fill(TPlatine& root);
  // The device settings dialog for a row (double click or "&Ändern...").
  TCLabDlg EditRow(int row) const;
  // Takes the edited value of a row back.
  void ApplyRowEdit(int row, const TCLabDlg& dlg);
  // OK: every row's value goes back to its device.
  void Ok(TPlatine& root) const;

  std::string Caption;
  std::vector<std::string> Header;
  std::vector<Row> Rows;
  bool ChangeEnabled = false;
  bool HelpVisible = true;  // false in the runtime mode
  // The joystick numbers that answer (none here: the joystick comes with
  // the port I/O devices).
  std::vector<int> Joysticks;

 private:
  FormTexts texts_;
};

// Opens the overview through the dialog host; false when none or cancelled.
bool ShowHardwareOverview(TPlatine& root, bool runtimeMode);

}  // namespace telvarin::hw
