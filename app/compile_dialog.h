// The compile dialog: destination folder, program name, the status lines of
// the compilation (the work itself is app/model/compiler).
#pragma once

#include <QDialog>
#include <functional>

#include "app/model/compiler.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace telvarin {

class CompileDialog : public QDialog {
  Q_OBJECT
 public:
  // `inputs` hold the project and the files to copy; `projectFile` and
  // `projectsFolder` give the presets.
  CompileDialog(Compiler::Inputs inputs, const QString& projectFile, const QString& projectsFolder, QWidget* parent);

  QLineEdit* FolderField() const { return folder_; }
  QLineEdit* NameField() const { return name_; }
  QListWidget* StatusList() const { return status_; }
  // Runs the compile button's work.
  void CompileNow();
  // Around the compilation: the main window's status text and cursor.
  std::function<void(bool busy)> OnBusy;

 private:
  void Browse();

  Compiler::Inputs inputs_;
  QString projectFile_;
  QLineEdit* folder_;
  QLineEdit* name_;
  QListWidget* status_;
};

}  // namespace telvarin
