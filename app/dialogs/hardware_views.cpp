// The hardware dialogs whose grid the generic form cannot show: the byte
// sequences of the COM send component and the hardware overview. Both views
// work on a copy of their model; OK hands the copy back.
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/dialogs/views.h"
#include "hardware/dialogs.h"
#include "hardware/io_com.h"

namespace telvarin {

namespace {

// Only the editable flag is cleared, so the cell can still be selected but not typed into. The
// byte grid uses this for its row titles, and the device table for every cell, so devices change
// only through the settings dialog.
QTableWidgetItem* FixedItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

// TByte_Dlg: one row per code, its title in the first column, its
// definition in the second, and the selected row's bytes below.
class ByteSequenceView : public DialogView {
 public:
  ByteSequenceView(hw::TByte_Dlg& model, QWidget* parent) : DialogView(parent), model_(model), work_(model) {
    work_.Sequences.resize(257);  // a short list would leave rows without a definition
    DialogForm form;
    work_.Describe(form);
    setWindowTitle(UiText(form.Caption));

    grid_ = new QTableWidget(256, 2, this);
    grid_->setObjectName(QStringLiteral("grid"));
    // Element 0 of Sequences is the heading of the definition column, so code n lives at index n +
    // 1. For example, code 65 reads and writes Sequences[66].
    grid_->setHorizontalHeaderLabels({UiText(hw::TByte_Dlg::NumberHeading()), FromModel(work_.Sequences[0])});
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int code = 0; code < 256; ++code) {
      grid_->setItem(code, 0, FixedItem(FromModel(hw::TByte_Dlg::RowTitle(code))));
      grid_->setItem(code, 1, new QTableWidgetItem(FromModel(work_.Sequences[static_cast<size_t>(code) + 1])));
    }
    grid_->setMinimumSize(360, 320);

    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(preview_);
    layout->addWidget(OkCancelHelp(this, work_.HelpTopic()));

    // The connection is made only after the grid is filled, so the setItem calls above do not
    // write back into work_. Edits to the title column are ignored, and the preview is redrawn
    // only when the edited row is the current one.
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
      if (item->column() != 1) return;
      work_.Sequences[static_cast<size_t>(item->row()) + 1] = ToModel(item->text());
      if (item->row() == grid_->currentRow()) ShowPreview();
    });
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { ShowPreview(); });
    // ShowPreview also runs directly, so the label is filled whether or not selecting the cell
    // emitted currentCellChanged.
    grid_->setCurrentCell(0, 1);
    ShowPreview();
  }

  // The whole vector goes back, including the heading at index 0 and the 257-entry length set in
  // the constructor.
  void Apply() override { model_.Sequences = work_.Sequences; }

 private:
  void ShowPreview() {
    const int row = grid_->currentRow();
    // row is the code number (0 to 255), not the Sequences index. With no current row (-1), the
    // preview is cleared.
    preview_->setText(row < 0 ? QString() : FromModel(work_.Preview(row)));
  }

  hw::TByte_Dlg& model_;
  hw::TByte_Dlg work_;
  QTableWidget* grid_ = nullptr;
  QLabel* preview_ = nullptr;
};

// THardware_Dlg: the devices of the project, one row each; the change
// button or a double click opens the row's settings dialog through the host.
class HardwareOverviewView : public DialogView {
 public:
  HardwareOverviewView(hw::THardware_Dlg& model, QWidget* parent) : DialogView(parent), model_(model), work_(model) {
    DialogForm form;
    work_.Describe(form);
    setWindowTitle(UiText(form.Caption));

    table_ = new QTableWidget(static_cast<int>(work_.Rows.size()), 4, this);
    table_->setObjectName(QStringLiteral("devices"));
    // Any header count other than four leaves Qt's default numbered headings.
    if (work_.Header.size() == 4) {
      QStringList header;
      for (const std::string& h : work_.Header) header << FromModel(h);
      table_->setHorizontalHeaderLabels(header);
    }
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < table_->rowCount(); ++r) {
      const hw::THardware_Dlg::Row& row = work_.Rows[static_cast<size_t>(r)];
      int c = 0;
      // The cells fill columns 0 to 3 in this order. Column 3, the value, is the only one EditRow
      // redraws.
      for (const std::string* cell : {&row.Section, &row.Name, &row.Kind, &row.Value})
        table_->setItem(r, c++, FixedItem(FromModel(*cell)));
    }
    table_->resizeColumnsToContents();
    table_->setMinimumWidth(480);
    // With no rows, currentRow stays -1, which EditRow rejects.
    if (table_->rowCount() > 0) table_->setCurrentCell(0, 0);

    change_ = new QPushButton(UiText(hw::THardware_Dlg::ChangeButtonText()), this);
    change_->setObjectName(QStringLiteral("change"));
    // The button does not become the default when focused, so Enter stays with the dialog's own
    // buttons.
    change_->setAutoDefault(false);
    change_->setEnabled(work_.ChangeEnabled);

    auto* top = new QHBoxLayout;
    top->addWidget(table_, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(change_);
    side->addStretch(1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(OkCancelHelp(this, work_.HelpTopic()));

    connect(change_, &QPushButton::clicked, this, [this] { EditRow(table_->currentRow()); });
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { EditRow(row); });
  }

  // Only Rows is handed back; nothing else in work_ reaches the model.
  void Apply() override { model_.Rows = work_.Rows; }

 private:
  void EditRow(int row) {
    DialogHost* host = GetDialogHost();
    // A disabled change button, an out-of-range row or a missing host all leave the row untouched.
    if (!work_.ChangeEnabled || row < 0 || row >= table_->rowCount() || !host) return;
    hw::TCLabDlg device = work_.EditRow(row);
    // If the device dialog is cancelled, neither work_ nor the table changes.
    if (!host->Execute(device)) return;
    work_.ApplyRowEdit(row, device);
    table_->item(row, 3)->setText(FromModel(work_.Rows[static_cast<size_t>(row)].Value));
  }

  hw::THardware_Dlg& model_;
  hw::THardware_Dlg work_;
  QTableWidget* table_ = nullptr;
  QPushButton* change_ = nullptr;
};

}  // namespace

std::unique_ptr<DialogView> MakeByteSequenceView(DialogModel& model, QWidget* parent) {
  auto* d = dynamic_cast<hw::TByte_Dlg*>(&model);
  // Any other model type yields null instead of a view.
  if (!d) return nullptr;
  return std::make_unique<ByteSequenceView>(*d, parent);
}

std::unique_ptr<DialogView> MakeHardwareOverviewView(DialogModel& model, QWidget* parent) {
  auto* d = dynamic_cast<hw::THardware_Dlg*>(&model);
  if (!d) return nullptr;
  return std::make_unique<HardwareOverviewView>(*d, parent);
}

}  // namespace telvarin
