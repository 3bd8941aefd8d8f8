// The dialogs whose view is more than the generic form. Each factory takes
// the model of its dialog class.
#pragma once

#include <memory>

#include "app/dialogs/dialog_host.h"

namespace telvarin {

// TLabel_Dlg: the form plus the button that opens the font chooser.
std::unique_ptr<DialogView> MakeLabelView(DialogModel& model, QWidget* parent);
// TKorrekturtabelleDlg: the table of points with its edit fields and buttons.
std::unique_ptr<DialogView> MakeCorrectionTableView(DialogModel& model, QWidget* parent);
// THexEditor: the memory editor window (app/memory_editor_window.h).
std::unique_ptr<DialogView> MakeMemoryEditorView(DialogModel& model, QWidget* parent);
// TOpenfileDlg, TEXEDlg, TSamplerDlg: the form with a file chooser beside
// the path; TMesswertRecorderDlg: the form with the file name and the prefix
// check; TOpenDialog: the sound module's bare chooser; TDLLDlg: the user
// library's path, exports and import button.
std::unique_ptr<DialogView> MakeOpenFileView(DialogModel& model, QWidget* parent);
std::unique_ptr<DialogView> MakeExeView(DialogModel& model, QWidget* parent);
std::unique_ptr<DialogView> MakeSamplerView(DialogModel& model, QWidget* parent);
std::unique_ptr<DialogView> MakeRecorderView(DialogModel& model, QWidget* parent);
std::unique_ptr<DialogView> MakeSoundChooserView(DialogModel& model, QWidget* parent);
std::unique_ptr<DialogView> MakeDllView(DialogModel& model, QWidget* parent);
// TCLabDlg, TComDlg, TsRelDlg: the form, the device file of the COM number
// and the pin editor (plus the sequence button of TComDlg and the live card
// count of TsRelDlg).
std::unique_ptr<DialogView> MakeDeviceSettingsView(DialogModel& model, QWidget* parent);
// TByte_Dlg: the grid of byte sequences; THardware_Dlg: the device list
// with the change button.
std::unique_ptr<DialogView> MakeByteSequenceView(DialogModel& model, QWidget* parent);
std::unique_ptr<DialogView> MakeHardwareOverviewView(DialogModel& model, QWidget* parent);

}  // namespace telvarin
