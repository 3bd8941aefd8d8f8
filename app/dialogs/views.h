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
// TCLabDlg, TComDlg, TsRelDlg: the form, the device file of the COM number
// and the pin editor.
std::unique_ptr<DialogView> MakeDeviceSettingsView(DialogModel& model, QWidget* parent);

}  // namespace telvarin
