// The front panel properties dialog: the model's check boxes in their two
// groups, plus the icon picker, the panel colour swatch and the help file
// field. Values go back to the model only on Apply (after OK).
#pragma once

#include <QColor>
#include <QDialog>

#include <vector>

#include "frontpanel/fp_properties.h"

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace telvarin {

class FrontPanelPropertiesView : public QDialog {
 public:
  FrontPanelPropertiesView(FrontPanelProperties& model, QWidget* parent);
  void Apply();
  // The swatch's colour (what Apply stores).
  QColor Colour() const { return colour_; }
  void SetColour(const QColor& c);
  QCheckBox* Check(int index) const { return checks_[index].second; }

 private:
  void ChooseColour();
  void ChooseIcon();
  void ChooseHelpFile();

  FrontPanelProperties& model_;
  DialogForm form_;
  std::vector<std::pair<const DialogField*, QCheckBox*>> checks_;
  QCheckBox* helpCheck_ = nullptr;
  QLineEdit* helpFile_ = nullptr;
  QToolButton* swatch_ = nullptr;
  QString icon_;
  QColor colour_;
};

// The colour chooser with the program's custom colours (kept in the
// settings folder); an invalid colour when cancelled.
QColor ChooseColourWithCustomColours(const QColor& initial, QWidget* parent, const QString& title);

}  // namespace telvarin
