/*
 * Builds the front panel properties dialog from the form the model describes: each check field
 * becomes a check box in the properties group or the run-time group, with the icon button and
 * colour swatch beside the first and a help file field beside the help check box. The widgets hold
 * the edited values; Apply, called after the dialog was accepted, writes check states, help file,
 * icon and colour back into the model. The shared colour chooser loads the program's custom
 * colours into Qt's standard dialog before it opens and saves them after a confirmed choice.
 */
#include "app/frontpanel/fp_properties_view.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

#include "app/model/app_paths.h"
#include "app/model/settings.h"
#include "app/qt_canvas.h"
#include "core/encoding.h"

namespace telvarin {

namespace {
// Text2 gives the text in the current language as UTF-8.
QString Ui(const Text2& t) { return QString::fromUtf8(t.Get()); }
// Model strings are Windows-1252; these two convert at the boundary with Qt.
QString FromCp(const std::string& s) { return QString::fromStdString(Cp1252ToUtf8(s)); }
std::string ToCp(const QString& s) { return Utf8ToCp1252(s.toStdString()); }

// Groups are matched by their German text alone.
bool SameGroup(const Text2& a, const Text2& b) { return std::strcmp(a.German, b.German) == 0; }

// Alpha is dropped; the model keeps only red, green and blue.
uint32_t ToModelColour(const QColor& c) { return Rgb(c.red(), c.green(), c.blue()); }
}  // namespace

// The custom colours come from "Colors.dat" before the chooser opens and go
// back to it only when the user confirmed a colour.
QColor ChooseColourWithCustomColours(const QColor& initial, QWidget* parent, const QString& title) {
  const SettingsLocation where = SettingsLocation::ForProgramFolder(ProgramFolder());
  CustomColours custom = LoadCustomColours(where);
  // At most 16 slots are used; an empty slot shows as white.
  for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
    QColorDialog::setCustomColor(i, custom[i] ? ToQColor(*custom[i]) : QColor(Qt::white));
  const QColor chosen = QColorDialog::getColor(initial, parent, title);
  // A cancelled dialog saves nothing and returns the invalid colour.
  if (!chosen.isValid()) return chosen;
  for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i) {
    const QColor c = QColorDialog::customColor(i);
    // A slot is stored when it held a colour before or now differs from white: an empty slot left
    // white stays empty, while a red slot changed to white is stored as white.
    if (custom[i] || c != QColor(Qt::white)) custom[i] = ToModelColour(c);
  }
  // Saved on every confirmed choice, whether the slots changed or not.
  SaveCustomColours(where, custom);
  return chosen;
}

FrontPanelPropertiesView::FrontPanelPropertiesView(FrontPanelProperties& model, QWidget* parent)
    : QDialog(parent), model_(model), icon_(FromCp(model.IconFile)) {
  // form_ is filled first: checks_ keeps pointers into its fields, valid as long as the dialog
  // exists.
  model_.Describe(form_);
  setObjectName(QStringLiteral("TFrontplattenEigenschaften"));
  setWindowTitle(model_.Caption.empty() ? Ui({"Eigenschaften Frontplatte", "Properties: Front panel"})
                                        : FromCp(model_.Caption));
  auto* outer = new QVBoxLayout(this);
  // The dialog keeps the size its contents need.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  // Properties: icon and colour beside the check boxes.
  auto* props = new QGroupBox(Ui(FrontPanelProperties::GroupProperties()), this);
  auto* propsGrid = new QGridLayout(props);
  auto* iconButton = new QPushButton(Ui({"&Icon...", "&Icon..."}), props);
  iconButton->setObjectName(QStringLiteral("icon"));
  // Not an auto-default button, so Enter triggers OK rather than the icon dialog.
  iconButton->setAutoDefault(false);
  connect(iconButton, &QPushButton::clicked, this, [this] { ChooseIcon(); });
  swatch_ = new QToolButton(props);
  swatch_->setObjectName(QStringLiteral("colour"));
  swatch_->setFixedSize(48, 24);
  connect(swatch_, &QToolButton::clicked, this, [this] { ChooseColour(); });
  propsGrid->addWidget(iconButton, 0, 1);
  propsGrid->addWidget(swatch_, 1, 1);
  outer->addWidget(props);

  auto* run = new QGroupBox(Ui(FrontPanelProperties::GroupRunTime()), this);
  auto* runGrid = new QGridLayout(run);
  outer->addWidget(run);

  // Each group counts its own rows.
  int propsRow = 0, runRow = 0;
  for (const DialogField& f : form_.Fields) {
    if (f.Type != DialogField::Kind::Check) continue;
    const bool inProps = SameGroup(f.Group, FrontPanelProperties::GroupProperties());
    auto* box = new QCheckBox(Ui(f.Label), inProps ? props : run);
    // Flag points into the model; it is read now and written only in Apply.
    box->setChecked(*f.Flag);
    checks_.emplace_back(&f, box);
    if (inProps) {
      propsGrid->addWidget(box, propsRow++, 0);
      continue;
    }
    runGrid->addWidget(box, runRow, 0);
    // While the model locks it, this check box cannot be changed.
    if (f.Flag == &model_.AllowPropertiesDialog) box->setEnabled(!model_.PropertiesFlagLocked);
    if (f.Flag == &model_.AllowHelp) {
      // The help document's field follows its check box.
      helpCheck_ = box;
      auto* row = new QHBoxLayout;
      helpFile_ = new QLineEdit(FromCp(model_.HelpFile), run);
      helpFile_->setObjectName(QStringLiteral("helpFile"));
      auto* browse = new QToolButton(run);
      browse->setText(QStringLiteral("..."));
      connect(browse, &QToolButton::clicked, this, [this] { ChooseHelpFile(); });
      row->addWidget(helpFile_);
      row->addWidget(browse);
      // The help file field sits in the next column of the help check box's row.
      runGrid->addLayout(row, runRow, 1);
    }
    ++runRow;
  }
  // Called once the swatch exists, since SetColour paints it.
  SetColour(ToQColor(model_.PanelColorValue));

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(Ui(OkText()), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  buttons->addButton(Ui(CancelText()), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  outer->addWidget(buttons);
}

void FrontPanelPropertiesView::SetColour(const QColor& c) {
  colour_ = c;
  // The swatch shows the colour through a style sheet with a grey border.
  swatch_->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid #808080; }").arg(c.name()));
}

void FrontPanelPropertiesView::ChooseColour() {
  const QColor c = ChooseColourWithCustomColours(colour_, this, windowTitle());
  if (c.isValid()) SetColour(c);
}

void FrontPanelPropertiesView::ChooseIcon() {
  const QString file = QFileDialog::getOpenFileName(this, QString(), icon_, QStringLiteral("Icons (*.ico)"));
  // A cancelled dialog keeps the previous icon.
  if (!file.isEmpty()) icon_ = file;
}

void FrontPanelPropertiesView::ChooseHelpFile() {
  const QString file =
      QFileDialog::getOpenFileName(this, QString(), helpFile_->text(), Ui(FrontPanelProperties::HelpFilter()));
  if (file.isEmpty()) return;
  helpFile_->setText(file);
  // Picking a help file also turns the help option on.
  helpCheck_->setChecked(true);
}

void FrontPanelPropertiesView::Apply() {
  // Every check box writes its state back through the flag pointer it was built from.
  for (auto& [field, box] : checks_) *field->Flag = box->isChecked();
  model_.HelpFile = ToCp(helpFile_->text());
  model_.IconFile = ToCp(icon_);
  // A colour the user picked is stored as it is; an untouched swatch keeps
  // a system colour as a system colour.
  if (colour_ != ToQColor(model_.PanelColorValue)) model_.PanelColorValue = ToModelColour(colour_);
}

}  // namespace telvarin
