// The correction table dialog: the grid of points beside the two edit
// fields and the buttons that change the table. The view works on a copy of
// the model, driven by the model's own rules; OK hands the copy back.
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/dialogs/views.h"
#include "components/timed_analog.h"

namespace telvarin {

namespace {

// Edits work_, a copy of the model, so nothing reaches the model before Apply copies the whole
// copy back; model_ must outlive the view.
class CorrectionTableView : public DialogView {
 public:
  CorrectionTableView(CorrectionTableDialog& model, QWidget* parent)
      : DialogView(parent), model_(model), work_(model) {
    DialogForm form;
    work_.Describe(form);  // caption, the value group, its two fields, the note
    setWindowTitle(UiText(form.Caption));

    // The grid starts with no rows; Fill sets the row count from the points.
    grid_ = new QTableWidget(0, 2, this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setHorizontalHeaderLabels(
        {UiText(CorrectionTableDialog::InputHeading()), UiText(CorrectionTableDialog::OutputHeading())});
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are read-only and one row is selected at a time; values change only through the two
    // edit fields and the buttons.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The form fields are read by position: 0 and 1 are the two value fields and 2 is the note, so
    // Describe must yield at least three fields.
    auto* values = new QGroupBox(UiText(form.Fields[0].Group), this);
    auto* valueGrid = new QGridLayout(values);
    input_ = new QLineEdit(FromModel(work_.InputText), this);
    output_ = new QLineEdit(FromModel(work_.OutputText), this);
    input_->setObjectName(QStringLiteral("input"));
    output_->setObjectName(QStringLiteral("output"));
    QLineEdit* edits[] = {input_, output_};
    for (int i = 0; i < 2; ++i) {
      auto* label = new QLabel(UiText(form.Fields[i].Label), this);
      // The buddy lets the label's mnemonic move focus to its field.
      label->setBuddy(edits[i]);
      valueGrid->addWidget(label, i, 0);
      valueGrid->addWidget(edits[i], i, 1);
    }

    change_ = Button(CorrectionTableDialog::ChangeButton(), "change");
    add_ = Button(CorrectionTableDialog::AddButton(), "add");
    delete_ = Button(CorrectionTableDialog::DeleteButton(), "delete");
    clear_ = Button(CorrectionTableDialog::ClearButton(), "clear");
    auto* side = new QVBoxLayout;
    side->addWidget(values);
    side->addWidget(change_);
    side->addWidget(add_);
    side->addSpacing(12);
    side->addWidget(delete_);
    side->addWidget(clear_);
    side->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(grid_, 1);
    top->addLayout(side);

    auto* note = new QLabel(UiText(form.Fields[2].Label), this);
    note->setWordWrap(true);

    // The help button appears only if the model's help topic is positive.
    auto* buttons = OkCancelHelp(this, work_.HelpTopic());

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addWidget(note);
    outer->addWidget(buttons);

    // textEdited fires for typing but not for setText, so filling the fields from a row click does
    // not feed back into the model; typing an input may change the selected point, which
    // ShowSelection mirrors in the grid.
    connect(input_, &QLineEdit::textEdited, this, [this](const QString& text) {
      work_.TypeInput(ToModel(text));
      ShowSelection();
      Enable();
    });
    // Output text is only stored; it does not affect which row is selected.
    connect(output_, &QLineEdit::textEdited, this, [this](const QString& text) {
      work_.OutputText = ToModel(text);
      Enable();
    });
    // Only the new row is used. refreshing_ blocks the selection changes that Fill and
    // ShowSelection make in code, which would otherwise call ClickRow and overwrite the fields;
    // row is -1 when the grid has no current cell.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) {
      if (refreshing_ || row < 0) return;
      work_.ClickRow(row);
      input_->setText(FromModel(work_.InputText));
      output_->setText(FromModel(work_.OutputText));
      Enable();
    });
    // Each model action returns whether the table changed, and the grid is refilled only then.
    connect(change_, &QPushButton::clicked, this, [this] { Done(work_.Change()); });
    connect(add_, &QPushButton::clicked, this, [this] { Done(work_.Add()); });
    connect(delete_, &QPushButton::clicked, this, [this] { Done(work_.Delete()); });
    connect(clear_, &QPushButton::clicked, this, [this] {
      // Answering No leaves the table as it is.
      if (Ask(ClearCorrectionTableQuestion())) Done(work_.Clear());
    });

    Fill();
  }

  void Apply() override { model_ = work_; }

 private:
  QPushButton* Button(const Text2& text, const char* name) {
    auto* b = new QPushButton(UiText(text), this);
    b->setObjectName(QString::fromLatin1(name));
    // Without auto-default these buttons never take the Enter key away from OK.
    b->setAutoDefault(false);
    return b;
  }

  // Values in the grid in the locale's usual form.
  static QString Cell(Value v) { return QLocale().toString(static_cast<double>(v), 'g', 15); }

  // Rebuilds every row from the points while refreshing_ is set, then restores the selection and
  // the button states.
  void Fill() {
    refreshing_ = true;
    grid_->setRowCount(static_cast<int>(work_.Points.size()));
    for (int r = 0; r < grid_->rowCount(); ++r) {
      grid_->setItem(r, 0, new QTableWidgetItem(Cell(work_.Points[r].In)));
      grid_->setItem(r, 1, new QTableWidgetItem(Cell(work_.Points[r].Out)));
    }
    refreshing_ = false;
    ShowSelection();
    Enable();
  }

  void ShowSelection() {
    refreshing_ = true;
    // A Selected value outside the rows, such as -1, leaves the grid's current cell as it was.
    if (work_.Selected >= 0 && work_.Selected < grid_->rowCount()) grid_->setCurrentCell(work_.Selected, 0);
    refreshing_ = false;
  }

  void Enable() {
    change_->setEnabled(work_.CanChange());
    add_->setEnabled(work_.CanAdd());
    delete_->setEnabled(work_.CanDelete());
    clear_->setEnabled(work_.CanClear());
  }

  void Done(bool changed) {
    if (changed) Fill();
  }

  // No is the default button so that Enter does not confirm; closing the box counts as No.
  bool Ask(const char* question) {
    QMessageBox box(QMessageBox::Question, windowTitle(), QString::fromUtf8(question), QMessageBox::NoButton, this);
    QPushButton* yes = box.addButton(UiText(YesText()), QMessageBox::YesRole);
    box.setDefaultButton(box.addButton(UiText(NoText()), QMessageBox::NoRole));
    box.exec();
    return box.clickedButton() == yes;
  }

  CorrectionTableDialog& model_;
  CorrectionTableDialog work_;
  QTableWidget* grid_;
  QLineEdit* input_;
  QLineEdit* output_;
  QPushButton* change_;
  QPushButton* add_;
  QPushButton* delete_;
  QPushButton* clear_;
  bool refreshing_ = false;
};

}  // namespace

// Returns null for any other model type, so the host falls back to its generic form.
std::unique_ptr<DialogView> MakeCorrectionTableView(DialogModel& model, QWidget* parent) {
  auto* table = dynamic_cast<CorrectionTableDialog*>(&model);
  if (!table) return nullptr;
  return std::make_unique<CorrectionTableView>(*table, parent);
}

}  // namespace telvarin
