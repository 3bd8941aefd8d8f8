// The text label dialog: the generic form (the text) with a button that
// opens the system font chooser on the dialog's font.
#include <QDialogButtonBox>
#include <QFont>
#include <QFontDialog>
#include <QGridLayout>
#include <QPushButton>

#include <cmath>

#include "app/dialogs/form_dialog.h"
#include "app/dialogs/views.h"
#include "core/text.h"

namespace telvarin {

namespace {

// Label fonts are measured in sheet units, the chooser in points; a unit
// counts as a pixel at 96 dots per inch, so the two convert without loss.
QFont ToQFont(const FontSpec& spec) {
  QFont f(FromModel(spec.Name.str()));
  f.setPointSizeF(std::max(1, std::abs(static_cast<int>(spec.Height))) * 72.0 / 96.0);
  f.setBold(spec.Style & 1);
  f.setItalic(spec.Style & 2);
  f.setUnderline(spec.Style & 4);
  f.setStrikeOut(spec.Style & 8);
  return f;
}

FontSpec FromQFont(const QFont& f, Colour colour) {
  FontSpec spec;
  spec.Name = ToModel(f.family());
  const double units = f.pointSizeF() > 0 ? f.pointSizeF() * 96.0 / 72.0 : f.pixelSize();
  spec.Height = static_cast<int16_t>(std::clamp(std::lround(units), 1L, 32767L));
  spec.Style = static_cast<uint8_t>((f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) |
                                    (f.strikeOut() ? 8 : 0));
  spec.Color = colour;  // the chooser offers no colour: the label keeps its own
  return spec;
}

class LabelView : public FormDialog {
 public:
  LabelView(LabelDialog& model, QWidget* parent) : FormDialog(model, parent), model_(model), font_(model.Font) {
    auto* button = new QPushButton(UiText(LabelDialog::FontButton()), this);
    button->setObjectName(QStringLiteral("font"));
    // Below the text field, in its group.
    if (QGridLayout* grid = GroupGrid(Form().Fields.front().Group))
      grid->addWidget(button, grid->rowCount(), 0, 1, 3, Qt::AlignRight);
    else
      Buttons()->addButton(button, QDialogButtonBox::ActionRole);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this] { ChooseFont(); });
  }

  void Apply() override {
    FormDialog::Apply();
    model_.Font = font_;
  }

 private:
  void ChooseFont() {
    QFontDialog chooser(ToQFont(font_), this);
    chooser.setOption(QFontDialog::ScalableFonts);  // outline fonts only: they scale with the sheet
    if (chooser.exec() == QDialog::Accepted) font_ = FromQFont(chooser.selectedFont(), font_.Color);
  }

  LabelDialog& model_;
  FontSpec font_;  // chosen here, taken on OK only
};

}  // namespace

std::unique_ptr<DialogView> MakeLabelView(DialogModel& model, QWidget* parent) {
  auto* label = dynamic_cast<LabelDialog*>(&model);
  if (!label) return nullptr;
  return std::make_unique<LabelView>(*label, parent);
}

}  // namespace telvarin
