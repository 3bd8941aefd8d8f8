/*
 * A memory editor dialog for a HexEditor model: the window works on work_, built from that model,
 * and shows it as a virtual grid through MemoryTableModel, with controls for size, view, go-to
 * address, load, save, fill and a file read at run start. Cell entries go from CellDelegate to the
 * model's CommitCell; a refused entry is reported to the window, which warns once the editor has
 * closed and reopens the cell with the typed text through EditorText. Size and view changes first
 * commit any open edit, then reset the model, rearrange the columns and scroll back to the
 * remembered top address. Apply writes the widgets into work_ and assigns work_ to model_.
 */
#include "app/memory_editor_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include "app/dialogs/file_chooser.h"
#include "app/dialogs/views.h"

namespace telvarin {

// ---- the table model -------------------------------------------------------------------

int MemoryTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : e_.Rows(); }

int MemoryTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : e_.Columns(); }

// Display and edit roles return the same text from CellText, so an editor opens with exactly what
// the cell shows.
QVariant MemoryTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    return QString::fromStdString(e_.CellText(index.row(), index.column()));
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return {};
}

QVariant MemoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  return QString::fromStdString(orientation == Qt::Horizontal ? e_.ColumnHeader(section) : e_.RowHeader(section));
}

// Every valid cell is editable; in the binary view it is the edit triggers set in Arrange, not
// these flags, that keep a double click from opening an editor.
Qt::ItemFlags MemoryTableModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

// LastCheck is kept even when the commit fails, because CellRefused reads its title and message
// afterwards; dataChanged is only emitted for an accepted entry.
bool MemoryTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  LastCheck = e_.CommitCell(index.row(), index.column(), value.toString().toStdString());
  if (!LastCheck.Ok) return false;
  emit dataChanged(index, index);
  return true;
}

// An empty reset is enough: the rows, columns and cells are all read from work_ again, after its
// size, view or content changed beneath the views.
void MemoryTableModel::Reset() {
  beginResetModel();
  endResetModel();
}

namespace {

// Cell editing: a refused entry goes back to the window, which warns and
// opens the cell again with what was typed.
class CellDelegate : public QStyledItemDelegate {
 public:
  // Parented to the window, so it is deleted along with it.
  CellDelegate(MemoryEditorWindow& window, MemoryTableModel& cells)
      : QStyledItemDelegate(&window), window_(window), cells_(cells) {}

  // Asking the window lets a refused entry come back into the reopened editor instead of the
  // cell's old value.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
      edit->setText(window_.EditorText(index));
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }

  // The model argument is ignored and cells_ is used directly; a false return passes the typed
  // text to the window so it can warn and reopen the cell.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit) return;
    if (!cells_.setData(index, edit->text(), Qt::EditRole)) window_.CellRefused(index, edit->text());
  }

 private:
  MemoryEditorWindow& window_;
  MemoryTableModel& cells_;
};

// The table view can end an open edit, as closing the window must.
class MemoryTable : public QTableView {
 public:
  using QTableView::QTableView;
  // indexWidget returns the open editor of the current cell, if any; committing before closing
  // keeps the typed value from being thrown away.
  void CommitEditor() {
    if (QWidget* editor = indexWidget(currentIndex())) {
      commitData(editor);
      closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
  }
};

// Strips the '&' mnemonic marks so the text can serve as a file dialog title.
QString Plain(const Text2& t) { return UiText(t).remove(QLatin1Char('&')); }

}  // namespace

// ---- the window ------------------------------------------------------------------------

MemoryEditorWindow::MemoryEditorWindow(HexEditor& model, QWidget* parent)
    : DialogView(parent), model_(model), work_(model) {
  DialogForm form;
  work_.Describe(form);
  // Finds the field whose Text, Number or Flag pointer is the given member's address; when none
  // matches it falls back to the first field.
  auto field = [&form](const void* bound) -> const DialogField& {
    for (const DialogField& f : form.Fields)
      if (f.Text == bound || f.Number == bound || f.Flag == bound) return f;
    return form.Fields.front();
  };
  setWindowTitle(UiText(form.Caption));
  auto* outer = new QVBoxLayout(this);

  // Size and display.
  auto* top = new QHBoxLayout;
  const DialogField& sizeField = field(&work_.SizeChoice);
  size_ = new QComboBox(this);
  size_->setObjectName(QStringLiteral("size"));
  for (const Text2& c : sizeField.Choices) size_->addItem(UiText(c));
  size_->setCurrentIndex(work_.SizeIndex());
  auto* sizeLabel = new QLabel(UiText(sizeField.Label), this);
  sizeLabel->setBuddy(size_);
  top->addWidget(sizeLabel);
  top->addWidget(size_);
  top->addStretch(1);
  const DialogField& viewField = field(&work_.ViewChoice);
  auto* viewBox = new QGroupBox(UiText(viewField.Group), this);
  auto* viewLayout = new QHBoxLayout(viewBox);
  views_ = new QButtonGroup(this);
  for (size_t k = 0; k < viewField.Choices.size(); ++k) {
    auto* radio = new QRadioButton(UiText(viewField.Choices[k]), viewBox);
    radio->setObjectName(QStringLiteral("view%1").arg(k));
    // Each radio's id is its index in Choices, which is the value ViewChoice and SwitchView use.
    radio->setChecked(static_cast<int>(k) == work_.ViewChoice);
    views_->addButton(radio, static_cast<int>(k));
    viewLayout->addWidget(radio);
  }
  top->addWidget(viewBox);
  outer->addLayout(top);

  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("note"));
  outer->addWidget(note_);

  // The grid: a virtual view, rows of fixed height, columns of fixed width,
  // so nothing ever walks all rows.
  cells_ = new MemoryTableModel(work_, this);
  table_ = new MemoryTable(this);
  table_->setObjectName(QStringLiteral("grid"));
  table_->setModel(cells_);
  table_->setItemDelegate(new CellDelegate(*this, *cells_));
  table_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Fixed row height of the font height plus 6 pixels, so the view can place rows without
  // measuring them.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Room for at least 16 rows of that height.
  table_->setMinimumHeight(16 * (table_->fontMetrics().height() + 6));
  outer->addWidget(table_, 1);

  // Commands.
  auto* commands = new QHBoxLayout;
  auto* goToLabel = new QLabel(UiText(HexEditor::GotoLabel()), this);
  goTo_ = new QLineEdit(this);
  goTo_->setObjectName(QStringLiteral("goto"));
  // Seven characters fit a "$" and six hex digits, matching the width measured below.
  goTo_->setMaxLength(7);
  goTo_->setMaximumWidth(goTo_->fontMetrics().horizontalAdvance(QStringLiteral("$FFFFFF")) + 16);
  goToLabel->setBuddy(goTo_);
  commands->addWidget(goToLabel);
  commands->addWidget(goTo_);
  commands->addStretch(1);
  auto button = [&](const Text2& text, const char* name) {
    auto* b = new QPushButton(UiText(text), this);
    b->setObjectName(QString::fromLatin1(name));
    // Without auto-default these buttons never become the button that Enter presses.
    b->setAutoDefault(false);
    commands->addWidget(b);
    return b;
  };
  QPushButton* load = button(HexEditor::LoadButton(), "load");
  QPushButton* save = button(HexEditor::SaveButton(), "save");
  const DialogField& fillField = field(&work_.FillByte);
  auto* fillLabel = new QLabel(UiText(fillField.Label), this);
  fillByte_ = new QSpinBox(this);
  fillByte_->setObjectName(QStringLiteral("fillByte"));
  fillByte_->setRange(fillField.Min, fillField.Max);
  // The stored fill byte is clamped into the field's range before the spin box shows it.
  fillByte_->setValue(std::clamp(work_.FillByte, fillField.Min, fillField.Max));
  fillLabel->setBuddy(fillByte_);
  commands->addWidget(fillLabel);
  commands->addWidget(fillByte_);
  QPushButton* fill = button(HexEditor::FillButton(), "fill");
  outer->addLayout(commands);

  // The file read at every run start.
  const DialogField& loadField = field(&work_.LoadAtStart);
  auto* fileBox = new QGroupBox(UiText(loadField.Group), this);
  auto* fileLayout = new QHBoxLayout(fileBox);
  loadAtStart_ = new QCheckBox(UiText(loadField.Label), fileBox);
  loadAtStart_->setObjectName(QStringLiteral("loadAtStart"));
  loadAtStart_->setChecked(work_.LoadAtStart);
  fileName_ = new QLineEdit(FromModel(work_.FileName), fileBox);
  fileName_->setObjectName(QStringLiteral("fileName"));
  auto* browse = new QPushButton(QStringLiteral("..."), fileBox);
  browse->setObjectName(QStringLiteral("browse"));
  browse->setAutoDefault(false);
  fileLayout->addWidget(loadAtStart_);
  fileLayout->addWidget(fileName_, 1);
  fileLayout->addWidget(browse);
  outer->addWidget(fileBox);

  auto* buttons = OkCancelHelp(this, model.HelpTopic());
  outer->addWidget(buttons);

  connect(size_, &QComboBox::currentIndexChanged, this, [this](int i) { Resize(i); });
  connect(views_, &QButtonGroup::idClicked, this, [this](int id) { SwitchView(id); });
  connect(goTo_, &QLineEdit::returnPressed, this, [this] { GoTo(); });
  // The fill byte goes into work_ at once, so Fill and Apply see the current value.
  connect(fillByte_, &QSpinBox::valueChanged, this, [this](int v) { work_.FillByte = v; });
  connect(load, &QPushButton::clicked, this, [this] { Load(); });
  connect(save, &QPushButton::clicked, this, [this] { Save(); });
  connect(fill, &QPushButton::clicked, this, [this] { Fill(); });
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString path = ChooseFile(this, {windowTitle(), UiText(HexEditor::FileFilter()), {}, fileName_->text(), false});
    if (!path.isEmpty()) fileName_->setText(path);
  });
  // ToggleBit changes work_ behind the model, so dataChanged is emitted here to repaint the cell;
  // in other views the double click opens an editor instead.
  connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (work_.View() != MemoryView::Binary) return;
    work_.ToggleBit(index.row(), index.column());
    emit cells_->dataChanged(index, index);
  });

  Arrange();
  resize(sizeHint().width(), 480);
  // Deferred to the event loop so the table has its geometry before it is scrolled to the saved
  // top address.
  QTimer::singleShot(0, this, [this] { ScrollToAddress(work_.TopAddress, false); });
}

// Called after every view or size change: the note appears only in the binary view, and every
// column gets the width of "bit 0" plus 14 pixels.
void MemoryEditorWindow::Arrange() {
  const bool binary = work_.View() == MemoryView::Binary;
  note_->setText(QString::fromUtf8(work_.Note()));
  note_->setVisible(binary);
  // In the binary view a double click inverts the bit instead of editing.
  table_->setEditTriggers(binary ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                 : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::AnyKeyPressed);
  const int width = table_->fontMetrics().horizontalAdvance(QStringLiteral("bit 0")) + 14;
  for (int c = 0; c < work_.Columns(); ++c) table_->setColumnWidth(c, width);
}

// rowAt(0) is -1 when no row is at the top, and max turns that into row 0; for example row 5 at 8
// bytes per row gives address 40.
uint32_t MemoryEditorWindow::TopVisibleAddress() const {
  const int row = std::max(0, table_->rowAt(0));
  return static_cast<uint32_t>(row) * static_cast<uint32_t>(work_.BytesPerRow());
}

// work_ decides the row; outside the binary view the column is the address modulo 8, so address 19
// selects column 3. Without select the first column is used, and an index outside the model leaves
// the view as it was.
void MemoryEditorWindow::ScrollToAddress(uint32_t address, bool select) {
  work_.GotoAddress(address);
  const int row = work_.TopRow();
  const int column = work_.View() == MemoryView::Binary ? 0 : static_cast<int>(address % 8);
  const QModelIndex at = cells_->index(row, select ? column : 0);
  if (!at.isValid()) return;
  table_->scrollTo(at, QAbstractItemView::PositionAtTop);
  if (select) table_->setCurrentIndex(at);
}

// The top address is read before SetView changes the layout, so the same memory stays in sight;
// the id is clamped to the three views, 0 to 2.
void MemoryEditorWindow::SwitchView(int view) {
  static_cast<MemoryTable*>(table_)->CommitEditor();
  work_.TopAddress = TopVisibleAddress();
  work_.SetView(static_cast<MemoryView>(std::clamp(view, 0, 2)));
  cells_->Reset();
  Arrange();
  ScrollToAddress(work_.TopAddress, false);
}

// Here work_.TopAddress is reused as stored rather than read from the view.
void MemoryEditorWindow::Resize(int sizeIndex) {
  static_cast<MemoryTable*>(table_)->CommitEditor();
  work_.SetSizeIndex(sizeIndex);
  cells_->Reset();
  Arrange();
  ScrollToAddress(work_.TopAddress, false);
}

// An address that ParseAddress does not accept is ignored without a message.
void MemoryEditorWindow::GoTo() {
  const auto address = work_.ParseAddress(ToModel(goTo_->text()));
  if (!address) return;
  ScrollToAddress(*address, true);
  table_->setFocus();
}

void MemoryEditorWindow::Fill() {
  // Cancel is the default button, so a stray Enter does not overwrite the memory; carriage returns
  // in the question become line breaks.
  QMessageBox ask(QMessageBox::Question, QString::fromUtf8(HexEditor::FillTitle()),
                  QString::fromUtf8(HexEditor::FillQuestion()).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                  QMessageBox::Ok | QMessageBox::Cancel, this);
  ask.setDefaultButton(QMessageBox::Cancel);
  if (ask.exec() != QMessageBox::Ok) return;
  work_.Fill(static_cast<uint8_t>(fillByte_->value()));
  cells_->Reset();
  ScrollToAddress(work_.TopAddress, false);
}

void MemoryEditorWindow::Load() {
  const QString path = ChooseFile(this, {Plain(HexEditor::LoadButton()), UiText(HexEditor::FileFilter()), {}, {}, false});
  if (path.isEmpty()) return;
  // A negative count means the file could not be read; on success the view goes back to address 0
  // and reports the count.
  const int32_t count = work_.Load(ToModel(path));
  if (count < 0) return;  // chosen, but not readable: nothing was changed
  cells_->Reset();
  ScrollToAddress(0, false);
  QMessageBox::information(this, QStringLiteral("Telvarin"), QString::fromUtf8(HexEditor::LoadReport(count)));
}

void MemoryEditorWindow::Save() {
  // The open edit is committed first so the saved file contains it.
  static_cast<MemoryTable*>(table_)->CommitEditor();
  const QString path =
      ChooseFile(this, {Plain(HexEditor::SaveButton()), UiText(HexEditor::FileFilter()), {}, {}, true});
  if (path.isEmpty()) return;
  // A failed save must not look like a saved file.
  if (!work_.Save(ToModel(path)))
    QMessageBox::warning(this, QStringLiteral("Telvarin"), UiText(HexEditor::SaveFailed()));
}

// The index is kept persistent so it stays valid, or becomes invalid, across later resets;
// refusalPending_ holds accept back until the warning has been shown.
void MemoryEditorWindow::CellRefused(const QModelIndex& index, const QString& typed) {
  refusedAt_ = index;
  refused_ = typed;
  refusalPending_ = true;
  const QString title = QString::fromUtf8(cells_->LastCheck.Title);
  const QString message = QString::fromUtf8(cells_->LastCheck.Message);
  // Not from inside the commit: the view is still closing the editor.
  QTimer::singleShot(0, this, [this, title, message] {
    QMessageBox::warning(this, title, message);
    refusalPending_ = false;
    if (!refusedAt_.isValid()) return;
    table_->setCurrentIndex(refusedAt_);
    table_->edit(refusedAt_);
  });
}

// The refused text is handed out only once, since the index is cleared here, so later edits of
// that cell show its stored value.
QString MemoryEditorWindow::EditorText(const QModelIndex& index) {
  if (refusedAt_.isValid() && refusedAt_ == index) {
    refusedAt_ = QPersistentModelIndex();
    return refused_;
  }
  return cells_->data(index, Qt::EditRole).toString();
}

void MemoryEditorWindow::accept() {
  // Committing can refuse the entry; then the dialog stays open and the deferred warning reopens
  // the cell.
  static_cast<MemoryTable*>(table_)->CommitEditor();
  if (refusalPending_) return;  // the warning comes, the cell stays open
  DialogView::accept();
}

// The file settings and fill byte are read from the widgets into work_, and work_ is then assigned
// to model_.
void MemoryEditorWindow::Apply() {
  work_.LoadAtStart = loadAtStart_->isChecked();
  work_.FileName = ToModel(fileName_->text());
  work_.FillByte = fillByte_->value();
  model_ = work_;
}

std::unique_ptr<DialogView> MakeMemoryEditorView(DialogModel& model, QWidget* parent) {
  // Only a HexEditor model gets this view; for any other model the result is null.
  auto* editor = dynamic_cast<HexEditor*>(&model);
  if (!editor) return nullptr;
  return std::make_unique<MemoryEditorWindow>(*editor, parent);
}

}  // namespace telvarin
