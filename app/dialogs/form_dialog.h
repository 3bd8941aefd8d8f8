// The generic dialog view: pages, group boxes, spin boxes, edit fields,
// check boxes, radio groups, lists, colour swatches, font buttons, preset
// buttons, previews and lists of lines built from a model's description, with
// OK, Cancel and Help. Forms with previews, presets, lists of lines, buttons
// that follow the model or groups that follow a list keep the model's values
// up to date while the user edits (the model is the dialog's own copy;
// Cancel puts back what it held); the element takes them only when its model
// applies them after OK.
#pragma once

#include <string>
#include <vector>

#include "app/dialogs/dialog_host.h"

class QButtonGroup;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QTabWidget;
class QTreeWidget;
class QVBoxLayout;

namespace telvarin {

class FormDialog : public DialogView {
 public:
  FormDialog(DialogModel& model, QWidget* parent);
  void Apply() override;
  void done(int result) override;
  // The tab set of a form with pages, or null.
  QTabWidget* Pages() const { return tabs_; }

 protected:
  // For views that add to the form.
  const DialogForm& Form() const { return form_; }
  // After every change of a live form, once the form has followed it.
  virtual void Followed() {}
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
    Text2 Page;
    QGroupBox* Box = nullptr;  // null for fields outside any group
    QGridLayout* Grid = nullptr;
    int Rows = 0;
    QHBoxLayout* ButtonRow = nullptr;  // the row the group's last buttons share
    const int32_t* ShownWhile = nullptr;
    int32_t ShownValue = 0;
  };
  struct BoundWidget {
    const DialogField* Field;
    QWidget* Widget;
    QButtonGroup* Radios = nullptr;
    // Colour and font fields: what the chooser gave, taken on Apply.
    Colour Chosen = 0;
    FontChoice Font;
    QWidget* Shown = nullptr;  // font fields: the label naming the font
  };

  Section& SectionFor(const DialogField& f, bool sameAsPrevious);
  QVBoxLayout* BodyFor(const Text2& page);
  void AddField(size_t index, const DialogField& f);
  // Live forms: widgets to model after every change, model to widgets after
  // a preset; previews and shown groups follow.
  void Store();
  void Reload();
  // A field changed (null: a chooser's value); its OnChange runs.
  void Changed(const DialogField* edited = nullptr);
  void Follow();
  // A list shows the model's lines and its chosen one; the user's choice
  // goes to the model.
  void ShowList(const DialogField& f, QTreeWidget* list);
  void ListChosen(const DialogField& f, QTreeWidget* list);
  // What a live form's field held when it opened, put back on Cancel.
  struct Saved {
    std::string Text;
    int32_t Number = 0;
    bool Flag = false;
    Colour Paint = 0;
    FontChoice Font;
  };
  void TakeSnapshot();
  void PutBackSnapshot();
  void FollowTitles();
  void ChooseColour(size_t bound);
  void ChooseFont(size_t bound);
  void ChooseFileFor(const DialogField& f);

  DialogForm form_;
  QVBoxLayout* body_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  std::vector<std::pair<Text2, QVBoxLayout*>> pages_;
  std::vector<QWidget*> previews_;
  std::vector<std::pair<const DialogField*, QWidget*>> enablers_;  // fields with EnabledWhen
  bool live_ = false;
  bool reloading_ = false;
  std::vector<Saved> snapshot_;  // one per field of the form
  QDialogButtonBox* buttons_ = nullptr;
  std::vector<std::pair<Text2, Section>> sections_;
  std::vector<BoundWidget> bound_;
  QWidget* focus_ = nullptr;
};

}  // namespace telvarin
