// The generic dialog view: group boxes, spin boxes, edit fields, check
// boxes, radio groups, lists, colour swatches and font buttons built from a
// model's description, with OK, Cancel and Help. Values go back to the model
// only on Apply.
#pragma once

#include <vector>

#include "app/dialogs/dialog_host.h"

class QButtonGroup;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QVBoxLayout;

namespace telvarin {

class FormDialog : public DialogView {
 public:
  FormDialog(DialogModel& model, QWidget* parent);
  void Apply() override;

 protected:
  // For views that add to the form.
  const DialogForm& Form() const { return form_; }
  QDialogButtonBox* Buttons() const { return buttons_; }
  QVBoxLayout* Body() const { return body_; }
  // The grid of a group box (label, field and unit columns), or null.
  QGridLayout* GroupGrid(const Text2& group) const;
  // The widget of the field bound to this model value, or null.
  QWidget* FieldWidget(const void* bound) const;
  // Puts w at the right end of the field's row; the field gives up the
  // column.
  void PlaceBeside(QWidget* field, QWidget* w);

 private:
  struct Section {
    QGroupBox* Box = nullptr;  // null for fields outside any group
    QGridLayout* Grid = nullptr;
    int Rows = 0;
  };
  struct BoundWidget {
    const DialogField* Field;
    QWidget* Widget;
    QButtonGroup* Radios = nullptr;
    // Colour and font fields: what the chooser gave, taken on Apply.
    Colour Chosen = 0;
    FontChoice Font;
  };

  Section& SectionFor(const Text2& group, bool sameAsPrevious);
  void AddField(size_t index, const DialogField& f);
  void FollowTitles();
  void ChooseColour(size_t bound);
  void ChooseFont(size_t bound);
  void ChooseFileFor(const DialogField& f);

  DialogForm form_;
  QVBoxLayout* body_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  std::vector<std::pair<Text2, Section>> sections_;
  std::vector<BoundWidget> bound_;
  QWidget* focus_ = nullptr;
};

}  // namespace telvarin
