// The device settings dialogs (TCLabDlg and those laid out like it): the
// generic form with the connection choice, the device file a COM number
// opens, and the pin editor that "&erweitert >>>" shows beside it. The COM
// send dialog adds the button to its byte sequences; the serial relay
// dialog rebuilds its cards as the count changes.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <optional>

#include "app/dialogs/form_dialog.h"
#include "app/dialogs/views.h"
#include "hardware/dialogs.h"
#include "hardware/io_com.h"

namespace telvarin {

namespace {

class DeviceSettingsView : public FormDialog {
 public:
  DeviceSettingsView(hw::TCLabDlg& model, QWidget* parent) : FormDialog(model, parent), model_(model) {
    if (!model_.PortEditVisible && (!model_.DeviceCandidates.empty() || !model_.DevicePath.empty())) AddDevicePath();
    if (model_.PinInfoVisible) AddPinEditor();
    if (auto* com = dynamic_cast<hw::TComDlg*>(&model_); com && com->SequenceButton) AddSequenceButton(*com);
    if (auto* relays = dynamic_cast<hw::TsRelDlg*>(&model_)) FollowCardCount(*relays);
  }

  // A choice in the form that rebuilds the device's ports (a sensor type,
  // a line's direction) hands the pin editor fresh copies: show them.
  void Followed() override {
    if (ports_ && model_.PinEdit1.Port != ports_->currentRow()) FillPorts();
  }

  void Apply() override {
    FormDialog::Apply();
    if (devicePath_) model_.DevicePath = ToModel(devicePath_->currentText().trimmed());
    if (pins_) StorePending();
    if (auto* com = dynamic_cast<hw::TComDlg*>(&model_); com && sequences_) com->Sequences = *sequences_;
  }

 private:
  // The sequences are edited in a dialog of their own; what it returns with
  // OK waits here until this dialog's OK.
  void AddSequenceButton(hw::TComDlg& com) {
    sequences_ = com.Sequences;
    auto* button = new QPushButton(UiText(hw::TComDlg::SequenceButtonText()), this);
    button->setObjectName(QStringLiteral("sequences"));
    button->setAutoDefault(false);
    Buttons()->addButton(button, QDialogButtonBox::ActionRole);
    connect(button, &QPushButton::clicked, this, [this] {
      DialogHost* host = GetDialogHost();
      if (!host) return;
      hw::TByte_Dlg bytes;
      bytes.Sequences = *sequences_;
      if (host->Execute(bytes)) sequences_ = bytes.Sequences;
    });
  }

  // Every change of the count rebuilds the cards at once, so that the pin
  // editor shows the new cards' pins; Cancel restores the starting count.
  void FollowCardCount(hw::TsRelDlg& relays) {
    auto* spin = qobject_cast<QSpinBox*>(FieldWidget(&relays.CardCount));
    if (!spin) return;
    connect(spin, &QSpinBox::valueChanged, this, [this, &relays](int n) {
      if (pins_) StorePending();
      relays.SetCardCount(n);
      if (ports_) FillPorts();
    });
  }

  void AddDevicePath() {
    devicePath_ = new QComboBox(this);
    devicePath_->setObjectName(QStringLiteral("devicePath"));
    devicePath_->setEditable(true);
    for (const std::string& c : model_.DeviceCandidates) devicePath_->addItem(FromModel(c));
    devicePath_->setEditText(FromModel(model_.DevicePath));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(UiText({"Gerät:", "Device:"}), this));
    row->addWidget(devicePath_, 1);
    Body()->addLayout(row);
    FollowComChoice();
  }

  // The device line shows what the chosen number opens; a path the user
  // typed stays when the number changes (it is then meant for the new one).
  void FollowComChoice() {
    auto* box = qobject_cast<QComboBox*>(FieldWidget(&model_.ComIndex));
    if (!box) return;
    shownCom_ = box->currentIndex();
    connect(box, &QComboBox::currentIndexChanged, this, [this](int index) {
      const auto pathOf = [this](int i) {
        return i >= 0 && i < static_cast<int>(model_.ComPaths.size()) ? FromModel(model_.ComPaths[i]) : QString();
      };
      if (devicePath_->currentText().trimmed() == pathOf(shownCom_)) devicePath_->setEditText(pathOf(index));
      shownCom_ = index;
    });
  }

  void AddPinEditor() {
    auto* toggle = new QPushButton(UiText({"&erweitert >>>", "&Pin information >>>"}), this);
    toggle->setObjectName(QStringLiteral("pinInfo"));
    toggle->setAutoDefault(false);
    Buttons()->addButton(toggle, QDialogButtonBox::ActionRole);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("pinEditor"));
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(0, 0, 0, 0);
    ports_ = new QListWidget(panel_);
    ports_->setObjectName(QStringLiteral("ports"));
    pins_ = new QTableWidget(0, 2, panel_);
    pins_->setObjectName(QStringLiteral("pins"));
    pins_->setHorizontalHeaderLabels({UiText({"Anschluss", "Connection"}), UiText({"Beschreibung", "Comment"})});
    pins_->horizontalHeader()->setStretchLastSection(true);
    pins_->verticalHeader()->hide();
    pins_->setSelectionBehavior(QAbstractItemView::SelectRows);
    pins_->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* range = new QGroupBox(UiText({"Bereich", "Range"}), panel_);
    auto* grid = new QGridLayout(range);
    rangeMin_ = new QLineEdit(range);
    rangeMin_->setObjectName(QStringLiteral("rangeMin"));
    rangeMax_ = new QLineEdit(range);
    rangeMax_->setObjectName(QStringLiteral("rangeMax"));
    grid->addWidget(new QLabel(QStringLiteral("Min"), range), 0, 0);
    grid->addWidget(rangeMin_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Max"), range), 1, 0);
    grid->addWidget(rangeMax_, 1, 1);
    layout->addWidget(ports_);
    layout->addWidget(pins_, 1);
    layout->addWidget(range);
    Body()->addWidget(panel_);
    panel_->setVisible(model_.Wide);
    ShowRange();

    connect(toggle, &QPushButton::clicked, this, [this] {
      model_.TogglePinInformation();
      panel_->setVisible(model_.Wide);
      adjustSize();
    });
    connect(ports_, &QListWidget::currentRowChanged, this, [this](int row) {
      StorePending();
      model_.PinEdit1.SelectPort(row);
      FillPins();
    });
    connect(pins_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
      if (filling_) return;
      StorePending();
      model_.PinEdit1.SelectPin(row);
      ShowRange();
    });
    FillPorts();
  }

  void FillPorts() {
    const QSignalBlocker quiet(ports_);  // the selection below is taken once
    ports_->clear();
    for (const std::string& n : model_.PinEdit1.PortNames()) ports_->addItem(FromModel(n));
    if (ports_->count() == 0) return;
    ports_->setCurrentRow(0);
    model_.PinEdit1.SelectPort(0);
    FillPins();
  }

  // The texts typed so far go to the pin editor, which writes them into the
  // device's pins.
  void StorePending() {
    hw::TPinEdit& e = model_.PinEdit1;
    for (int r = 0; r < pins_->rowCount() && r < static_cast<int>(e.Descriptions.size()); ++r)
      if (const QTableWidgetItem* item = pins_->item(r, 1)) e.Descriptions[static_cast<size_t>(r)] = ToModel(item->text());
    e.RangeMinText = ToModel(rangeMin_->text());
    e.RangeMaxText = ToModel(rangeMax_->text());
    e.Store();
  }

  void FillPins() {
    filling_ = true;
    const hw::TPinEdit& e = model_.PinEdit1;
    pins_->setRowCount(static_cast<int>(e.Labels.size()));
    for (int r = 0; r < pins_->rowCount(); ++r) {
      auto* label = new QTableWidgetItem(FromModel(e.Labels[static_cast<size_t>(r)]));
      label->setFlags(label->flags() & ~Qt::ItemIsEditable);
      pins_->setItem(r, 0, label);
      pins_->setItem(r, 1, new QTableWidgetItem(FromModel(e.Descriptions[static_cast<size_t>(r)])));
    }
    filling_ = false;
    ShowRange();
  }

  void ShowRange() {
    const hw::TPinEdit& e = model_.PinEdit1;
    rangeMin_->setText(FromModel(e.RangeMinText));
    rangeMax_->setText(FromModel(e.RangeMaxText));
    rangeMin_->setEnabled(e.RangeEnabled);
    rangeMax_->setEnabled(e.RangeEnabled);
  }

  hw::TCLabDlg& model_;
  QComboBox* devicePath_ = nullptr;
  int shownCom_ = 0;
  QWidget* panel_ = nullptr;
  QListWidget* ports_ = nullptr;
  QTableWidget* pins_ = nullptr;
  QLineEdit* rangeMin_ = nullptr;
  QLineEdit* rangeMax_ = nullptr;
  bool filling_ = false;
  std::optional<std::vector<std::string>> sequences_;
};

}  // namespace

std::unique_ptr<DialogView> MakeDeviceSettingsView(DialogModel& model, QWidget* parent) {
  auto* d = dynamic_cast<hw::TCLabDlg*>(&model);
  if (!d) return nullptr;
  return std::make_unique<DeviceSettingsView>(*d, parent);
}

}  // namespace telvarin
