// Dialogs of the file, program and user library components: the generic
// form with a file chooser beside its path field, the recorder's file name
// preview and prefix check, the sound module's bare chooser and the user
// library's import list.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

#include "app/dialogs/file_chooser.h"
#include "app/dialogs/form_dialog.h"
#include "app/dialogs/views.h"
#include "components/bt_dll.h"
#include "components/files.h"
#include "components/system.h"

namespace telvarin {

namespace {

// The form with a browse button beside one path field. The chooser starts
// where the field's path points; what it returns is shaped by Chosen and
// replaces the field's text.
class PathView : public FormDialog {
 public:
  PathView(DialogModel& model, QWidget* parent, const std::string& path, const Text2& button, FileChoice choice,
           std::function<QString(const QString&)> chosen = {})
      : FormDialog(model, parent), choice_(std::move(choice)), chosen_(std::move(chosen)) {
    field_ = qobject_cast<QLineEdit*>(FieldWidget(&path));
    browse_ = new QPushButton(UiText(button), this);
    browse_->setObjectName(QStringLiteral("browse"));
    browse_->setAutoDefault(false);
    if (field_) PlaceBeside(field_, browse_);
    connect(browse_, &QPushButton::clicked, this, [this] { Browse(); });
  }

 protected:
  QLineEdit* Field() const { return field_; }
  QPushButton* BrowseButton() const { return browse_; }

 private:
  void Browse() {
    if (!field_) return;
    FileChoice c = choice_;
    c.Start = field_->text();
    const QString path = ChooseFile(this, c);
    if (path.isEmpty()) return;
    field_->setText(chosen_ ? chosen_(path) : path);
  }

  FileChoice choice_;
  std::function<QString(const QString&)> chosen_;
  QLineEdit* field_ = nullptr;
  QPushButton* browse_ = nullptr;
};

// The chooser is titled like the dialog it belongs to.
FileChoice Chooser(DialogModel& model, const QString& filter, const char* suffix = "", bool save = false) {
  DialogForm form;
  model.Describe(form);
  return {UiText(form.Caption), filter, QString::fromLatin1(suffix), {}, save};
}

// The sampler: the save file's field and button are usable only while the
// box above them is checked.
class SamplerView : public PathView {
 public:
  SamplerView(SamplerDialog& model, QWidget* parent)
      : PathView(model, parent, model.SavePath, "...",
                 Chooser(model, UiText(SamplerDialog::Filter()), SamplerDialog::DefaultSuffix(), true)) {
    auto* save = qobject_cast<QCheckBox*>(FieldWidget(&model.Save));
    if (!save) return;
    auto follow = [this](bool on) {
      if (Field()) Field()->setEnabled(on);
      BrowseButton()->setEnabled(on);
    };
    follow(save->isChecked());
    connect(save, &QCheckBox::toggled, this, follow);
  }
};

// The recorder: the resulting file name follows prefix and overwrite box,
// and OK refuses a prefix with anything but letters.
class RecorderView : public FormDialog {
 public:
  RecorderView(RecorderDialog& model, QWidget* parent) : FormDialog(model, parent), model_(model) {
    prefix_ = qobject_cast<QLineEdit*>(FieldWidget(&model.Prefix));
    overwrite_ = qobject_cast<QCheckBox*>(FieldWidget(&model.Overwrite));
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("fileName"));
    Body()->addWidget(name_);
    if (prefix_) connect(prefix_, &QLineEdit::textChanged, this, [this] { ShowName(); });
    if (overwrite_) connect(overwrite_, &QCheckBox::toggled, this, [this] { ShowName(); });
    ShowName();
  }

  void accept() override {
    const std::string refusal = Typed().Refusal();
    if (!refusal.empty()) {
      QMessageBox::warning(this, QStringLiteral("Telvarin"), QString::fromUtf8(refusal));
      if (prefix_) prefix_->setFocus();
      return;
    }
    FormDialog::accept();
  }

 private:
  RecorderDialog Typed() const {
    RecorderDialog d;
    d.Prefix = prefix_ ? ToModel(prefix_->text()) : model_.Prefix;
    d.Overwrite = overwrite_ ? overwrite_->isChecked() : model_.Overwrite;
    return d;
  }
  void ShowName() { name_->setText(FromModel(Typed().FileNameLabel())); }

  RecorderDialog& model_;
  QLineEdit* prefix_ = nullptr;
  QCheckBox* overwrite_ = nullptr;
  QLabel* name_ = nullptr;
};

// The sound module shows the file chooser alone.
class SoundChooserView : public DialogView {
 public:
  SoundChooserView(SoundFileDialog& model, QWidget* parent) : DialogView(parent), model_(model) {}

  int exec() override {
    FileChoice c = Chooser(model_, QString::fromUtf8(model_.Filter()), SoundFileDialog::DefaultSuffix());
    c.Start = FromModel(model_.Path);
    chosen_ = ChooseFile(parentWidget(), c);
    setResult(chosen_.isEmpty() ? Rejected : Accepted);
    return result();
  }
  void Apply() override { model_.Path = ToModel(chosen_); }

 private:
  SoundFileDialog& model_;
  QString chosen_;
};

// The user library: the path, what the library exports, and the import
// button. The view lists through a dialog model of its own, so that Cancel
// leaves the component's model as it was.
class DllView : public DialogView {
 public:
  DllView(DllDialog& model, QWidget* parent) : DialogView(parent), model_(model) {
    work_.Path = model.Path;
    work_.Imported = model.Imported;
    setWindowTitle(Chooser(work_, {}).Title);
    auto* outer = new QVBoxLayout(this);

    auto* fileBox = new QGroupBox(UiText(DllDialog::FileGroup()), this);
    auto* fileLayout = new QVBoxLayout(fileBox);
    path_ = new QLabel(fileBox);
    path_->setObjectName(QStringLiteral("path"));
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fileLayout->addWidget(path_);
    outer->addWidget(fileBox);

    auto* listBox = new QGroupBox(UiText(DllDialog::ImportedGroup()), this);
    auto* listLayout = new QVBoxLayout(listBox);
    list_ = new QListWidget(listBox);
    list_->setObjectName(QStringLiteral("imported"));
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    listLayout->addWidget(list_);
    outer->addWidget(listBox);

    auto* import = new QPushButton(UiText(DllDialog::ImportButton()), this);
    import->setObjectName(QStringLiteral("import"));
    import->setAutoDefault(false);
    outer->addWidget(import, 0, Qt::AlignLeft);
    connect(import, &QPushButton::clicked, this, [this] { Import(); });

    auto* buttons = OkCancelHelp(this, model.HelpTopic());
    outer->addWidget(buttons);
    Show();
  }
  ~DllView() override { work_.Close(); }

  void Apply() override {
    model_.Path = work_.Path;
    model_.Imported = work_.Imported;
  }

 private:
  void Import() {
    FileChoice c = Chooser(work_, UiText(DllDialog::Filter()), DllDialog::DefaultSuffix());
    c.Start = FromModel(work_.Path);
    const QString path = ChooseFile(this, c);
    if (path.isEmpty()) return;
    work_.Import(ToModel(path));
    Show();
  }
  void Show() {
    path_->setText(FromModel(work_.PathText()));
    list_->clear();
    for (const std::string& name : work_.Imported) list_->addItem(QString::fromUtf8(name));
  }

  DllDialog& model_;
  DllDialog work_;
  QLabel* path_ = nullptr;
  QListWidget* list_ = nullptr;
};

template <typename Model, typename View>
std::unique_ptr<DialogView> Make(DialogModel& model, QWidget* parent) {
  auto* m = dynamic_cast<Model*>(&model);
  if (!m) return nullptr;
  return std::make_unique<View>(*m, parent);
}

}  // namespace

std::unique_ptr<DialogView> MakeOpenFileView(DialogModel& model, QWidget* parent) {
  auto* m = dynamic_cast<OpenFileDialog*>(&model);
  if (!m) return nullptr;
  return std::make_unique<PathView>(*m, parent, m->Path, "...", Chooser(*m, UiText(OpenFileDialog::Filter())));
}

std::unique_ptr<DialogView> MakeExeView(DialogModel& model, QWidget* parent) {
  auto* m = dynamic_cast<ExeDialog*>(&model);
  if (!m) return nullptr;
  return std::make_unique<PathView>(*m, parent, m->CommandLine, ExeDialog::BrowseButton(),
                                    Chooser(*m, UiText(ExeDialog::Filter())), [](const QString& path) {
                                      ExeDialog quoted;  // a path with blanks goes in quotes
                                      quoted.Browse(ToModel(path));
                                      return FromModel(quoted.CommandLine);
                                    });
}

std::unique_ptr<DialogView> MakeSamplerView(DialogModel& model, QWidget* parent) {
  return Make<SamplerDialog, SamplerView>(model, parent);
}
std::unique_ptr<DialogView> MakeRecorderView(DialogModel& model, QWidget* parent) {
  return Make<RecorderDialog, RecorderView>(model, parent);
}
std::unique_ptr<DialogView> MakeSoundChooserView(DialogModel& model, QWidget* parent) {
  return Make<SoundFileDialog, SoundChooserView>(model, parent);
}
std::unique_ptr<DialogView> MakeDllView(DialogModel& model, QWidget* parent) {
  return Make<DllDialog, DllView>(model, parent);
}

}  // namespace telvarin
