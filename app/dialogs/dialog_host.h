// The desktop's dialog host: shows a dialog model as a modal Qt dialog. A
// dialog class may have a view of its own; every other one is built from
// the model's description by the generic form view.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/dialog_seam.h"

class QWidget;

class QDialog;
class QDialogButtonBox;

namespace telvarin {

// A Qt view of one dialog model. It shows the model's values and writes
// them back only in Apply, which the host calls after OK.
class DialogView : public QDialog {
 public:
  using QDialog::QDialog;
  virtual void Apply() = 0;
};

using DialogViewFactory = std::function<std::unique_ptr<DialogView>(DialogModel& model, QWidget* parent)>;

class QtDialogHost : public DialogHost {
 public:
  // The views of their own that the editor's dialogs have are registered here.
  explicit QtDialogHost(QWidget* parent = nullptr);

  bool Execute(DialogModel& model) override;
  // A message box over the dialog being shown, titled like it; No is the
  // default answer.
  bool Ask(std::string_view question) override;
  void Register(std::string dialogClass, DialogViewFactory factory);
  // The view Execute shows for a model.
  std::unique_ptr<DialogView> CreateView(DialogModel& model) const;

 private:
  QPointer<QWidget> parent_;
  std::map<std::string, DialogViewFactory, std::less<>> views_;
};

// Makes a host with the given parent window the one the model's dialogs
// open through. Called once by the main window.
void InstallDialogHost(QWidget* parent);
// The installed host (null before InstallDialogHost), e.g. for registering
// further views.
QtDialogHost* InstalledDialogHost();

// The help buttons of the dialogs call this with their topic number; until a
// help viewer sets a handler, help does nothing.
void SetDialogHelpHandler(std::function<void(int topic)> handler);
void ShowDialogHelp(int topic);

// The row of buttons every dialog has: "&OK" (the default), "&Abbrechen" /
// "&Cancel", and "&Hilfe" / "&Help" for a topic above 0; wired to the
// dialog's accept and reject and to the help viewer.
QDialogButtonBox* OkCancelHelp(QDialog* dialog, int helpTopic);

// Texts between the model and Qt: the form's texts are UTF-8 (the language
// index picks one), the model's strings Windows-1252.
QString UiText(const Text2& text);
QString FromModel(std::string_view cp1252);
std::string ToModel(const QString& text);

}  // namespace telvarin
