// The components list window TSList: the list of the displayed circuit as
// editable text, rebuilt when either option changes, opened from and saved
// to text files and printed as plain lines. Created once and kept; not
// modal.
#pragma once

#include <QWidget>

#include <functional>

#include "core/components_list.h"

class QCheckBox;
class QPlainTextEdit;
class QPrinter;
class QToolButton;

namespace telvarin {

class TPlatine;

class TSList : public QWidget {
  Q_OBJECT
 public:
  explicit TSList(QWidget* parent = nullptr);

  // Where the libraries are and how hardware devices are told apart; the
  // option flags follow the check boxes.
  ComponentsListOptions Options;
  // The circuit to list at the time of building (the displayed one).
  std::function<const TPlatine*()> Circuit;

  // Clears the text, writes the caption, an empty line and the list of the
  // circuit, and scrolls to the top.
  void Build();

  QPlainTextEdit* Text() const { return text_; }
  QCheckBox* DetailedMacros() const { return detailed_; }
  QCheckBox* GroupHeadlines() const { return headlines_; }

  // The list's text files: Windows-1252 with CR LF line ends. False (with
  // the reason) when the file cannot be read or written.
  bool LoadFile(const QString& path, QString* error = nullptr);
  bool SaveFile(const QString& path, QString* error = nullptr);
  // The list as plain lines, each after a tab, below three empty lines, on
  // as many pages as it takes.
  void PrintTo(QPrinter& printer);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void OpenCommand();
  void SaveCommand();
  void PrintCommand();

  QPlainTextEdit* text_ = nullptr;
  QCheckBox* detailed_ = nullptr;
  QCheckBox* headlines_ = nullptr;
};

}  // namespace telvarin
