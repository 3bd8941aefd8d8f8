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
  // The topic of the help button: the dialog's own, or else the one of the
  // component that opened it (0: no help button).
  virtual int HelpTopic() const { return ComponentHelp; }
  // The caption and fields the dialog view shows, bound to this model's
  // values.
  virtual void Describe(DialogForm& form) {}

  int ComponentHelp = 0;
};

class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // Shows the dialog modally; true on OK. Cancel must leave the model as
  // the component filled it.
  virtual bool Execute(DialogModel& model) = 0;
  // A Yes/No question (UTF-8) a dialog asks while it is shown; true for Yes.
  // A host that cannot ask answers No, so that nothing is thrown away.
  virtual bool Ask(std::string_view /*question*/) { return false; }
};

DialogHost* GetDialogHost();
void SetDialogHost(DialogHost* host);

// Asks through the installed host; No without one.
inline bool AskFromDialog(std::string_view question) {
  DialogHost* host = GetDialogHost();
  return host && host->Ask(question);
}

}  // namespace telvarin
