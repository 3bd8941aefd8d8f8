/*
 * Shows the picture element's dialog as a bare file chooser rather than a window. exec opens the
 * chooser on the model's current path and hands the chosen path to the model's Choose. If the
 * model refuses the file, its Problem text is shown in a warning. The dialog counts as accepted
 * only when the model took the file; an empty result (the chooser was cancelled) is a rejection.
 */
#include "app/dialogs/picture_chooser_view.h"

#include <QMessageBox>

#include "app/dialogs/file_chooser.h"
#include "frontpanel/decoration_dialogs.h"

namespace telvarin {

namespace {

class PictureChooserView : public DialogView {
 public:
  PictureChooserView(PictureFileDialog& model, QWidget* parent) : DialogView(parent), model_(model) {}

  int exec() override {
    DialogForm form;
    model_.Describe(form);
    const FileChoice choice{UiText(form.Caption), UiText(PictureFileDialog::Filter()),
                            QString::fromLatin1(PictureFileDialog::DefaultSuffix()), FromModel(model_.Path), false};
    const QString chosen = ChooseFile(parentWidget(), choice);
    bool taken = false;
    if (!chosen.isEmpty()) {
      taken = model_.Choose(ToModel(chosen));
      if (!taken)
        QMessageBox::warning(parentWidget(), choice.Title,
                             QString::fromUtf8(model_.Problem) + QLatin1Char('\n') + chosen);
    }
    // The result is stored as well as returned, so callers that read result() after exec see the
    // same outcome.
    setResult(taken ? Accepted : Rejected);
    return result();
  }
  // The model took the picture when the file was chosen.
  void Apply() override {}

 private:
  PictureFileDialog& model_;
};

}  // namespace

std::unique_ptr<DialogView> MakePictureChooserView(DialogModel& model, QWidget* parent) {
  auto* m = dynamic_cast<PictureFileDialog*>(&model);
  if (!m) return nullptr;
  return std::make_unique<PictureChooserView>(*m, parent);
}

}  // namespace telvarin
