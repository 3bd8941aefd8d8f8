// Property dialogs are opened through this seam. A component fills a small
// model, the host (the desktop application, or a test) shows it, and on OK
// the component takes the values back. Without a host nothing opens.
#pragma once

#include <string_view>

#include "core/dialog_form.h"

namespace telvarin {

class DialogModel {
 public:
  virtual ~DialogModel() = default;
  // Name of the dialog class, e.g. "TE_Anz_dlg"; the host picks the view.
  virtual std::string_view DialogClass() const = 0;
  virtual int HelpTopic() const { return 0; }
  // The fields the generic dialog view shows, bound to this model's
  // values. Dialogs with a view of their own leave it empty.
  virtual void Describe(DialogForm& form) {}
};

class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // Shows the dialog modally; true on OK. Cancel must leave the model as
  // the component filled it.
  virtual bool Execute(DialogModel& model) = 0;
};

DialogHost* GetDialogHost();
void SetDialogHost(DialogHost* host);

}  // namespace telvarin
