// The memory editor THexEditor as a Qt window over its GUI-free model: a
// virtual table of the content (only the visible rows are ever drawn, so
// 64 KiB cost no more than 256 bytes), size, display, fill, load and save
// of memory text files, going to an address, and the load-at-start file.
// The window edits a copy; OK hands it to the model.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include <string>

#include "app/dialogs/dialog_host.h"
#include "components/memory_editor.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace telvarin {

// The content as rows and columns of the editor's current view.
class MemoryTableModel : public QAbstractTableModel {
 public:
  explicit MemoryTableModel(HexEditor& editor, QObject* parent = nullptr) : QAbstractTableModel(parent), e_(editor) {}
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Checks and stores what was typed; false leaves the content alone and
  // keeps the reason in LastCheck.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  // After a change of size, view or the whole content.
  void Reset();

  HexEditor::CellCheck LastCheck;

 private:
  HexEditor& e_;
};

class MemoryEditorWindow : public DialogView {
 public:
  MemoryEditorWindow(HexEditor& model, QWidget* parent);
  void Apply() override;
  void accept() override;

  // For tests and the buttons alike.
  const HexEditor& Editor() const { return work_; }
  QTableView* Table() const { return table_; }
  // The address of the first visible row.
  uint32_t TopVisibleAddress() const;
  // A refused cell: the warning comes once the edit has ended, then the
  // cell is edited again with what was typed.
  void CellRefused(const QModelIndex& index, const QString& typed);
  // The text a cell editor opens with: what was refused there, else the cell.
  QString EditorText(const QModelIndex& index);

 private:
  void SwitchView(int view);
  void Resize(int sizeIndex);
  void GoTo();
  void Fill();
  void Load();
  void Save();
  void Arrange();  // columns, edit triggers and note of the view
  void ScrollToAddress(uint32_t address, bool select);

  HexEditor& model_;
  HexEditor work_;
  MemoryTableModel* cells_ = nullptr;
  QTableView* table_ = nullptr;
  QComboBox* size_ = nullptr;
  QButtonGroup* views_ = nullptr;
  QLabel* note_ = nullptr;
  QLineEdit* goTo_ = nullptr;
  QSpinBox* fillByte_ = nullptr;
  QCheckBox* loadAtStart_ = nullptr;
  QLineEdit* fileName_ = nullptr;
  QPersistentModelIndex refusedAt_;
  QString refused_;
  bool refusalPending_ = false;
};

}  // namespace telvarin
