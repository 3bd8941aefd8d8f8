/*
 * Shows a modal dialog where the user picks a destination folder and an executable name, then runs
 * a Compiler over the stored inputs and lists its progress lines. The constructor lays out the
 * fields, wires the buttons and fills both fields with presets derived from the project file.
 * Browse rewrites the folder field from a chosen directory. CompileNow builds a fresh Compiler on
 * each click, points its overwrite question, error and status-line callbacks at this dialog, and
 * wraps the run in OnBusy when that is set.
 */
#include "app/compile_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/dialog_host.h"
#include "core/language.h"

namespace telvarin {

namespace {
// Hands both texts to Tr and reads the returned bytes as UTF-8.
QString T(const char* german, const char* english) { return QString::fromUtf8(Tr(german, english)); }
}  // namespace

CompileDialog::CompileDialog(Compiler::Inputs inputs, const QString& projectFile, const QString& projectsFolder,
                             QWidget* parent)
    : QDialog(parent), inputs_(std::move(inputs)), projectFile_(projectFile) {
  setWindowTitle(QStringLiteral("Compiler"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(T("Der Compiler macht aus Ihrem Projekt ein eigenständiges Programm, das auch ohne "
                             "Telvarin lauffähig ist...",
                             "The compiler creates an executable file from your project, that can be run without "
                             "having Telvarin installed."),
                           this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  layout->addWidget(new QLabel(T("Das Projekt wird in diesen Ordner compiliert. Der Ordner wird ggf. anglegt.",
                                 "The project is compiled to this directory. The directory will be created, if "
                                 "necessary."),
                               this));
  auto* folderRow = new QHBoxLayout;
  folder_ = new QLineEdit(this);
  folder_->setObjectName(QStringLiteral("CompilePath"));
  auto* browse = new QPushButton(QStringLiteral("..."), this);
  folderRow->addWidget(folder_, 1);
  folderRow->addWidget(browse);
  layout->addLayout(folderRow);
  layout->addWidget(new QLabel(T("Name der ausführbaren Datei: (ohne Endung)", "Name of executable file. (without extension)"), this));
  auto* nameRow = new QHBoxLayout;
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("FileEdit"));
  nameRow->addWidget(name_, 1);
#ifdef _WIN32
  // On Windows the extension is shown as a fixed label, so the name field holds only the bare
  // name.
  nameRow->addWidget(new QLabel(QStringLiteral(".exe"), this));
#endif
  layout->addLayout(nameRow);
  layout->addWidget(new QLabel(T("Status:", "Status:"), this));
  status_ = new QListWidget(this);
  status_->setObjectName(QStringLiteral("StatusLines"));
  layout->addWidget(status_, 1);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(T("&Schliessen", "&Close"), QDialogButtonBox::RejectRole);
  // The compile button has ActionRole, and only Close is connected to reject, so compiling leaves
  // the dialog open with its status list visible.
  QPushButton* compile = buttons->addButton(T("&Compilieren", "C&ompile"), QDialogButtonBox::ActionRole);
  QPushButton* help = buttons->addButton(T("&Hilfe", "&Help"), QDialogButtonBox::HelpRole);
  // As the default button, Compile is pressed by Enter in either line edit.
  compile->setDefault(true);
  layout->addWidget(buttons);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(compile, &QPushButton::clicked, this, &CompileDialog::CompileNow);
  // ShowDialogHelp does nothing when no help handler has been installed.
  connect(help, &QPushButton::clicked, this, [] { ShowDialogHelp(45000); });
  connect(browse, &QPushButton::clicked, this, &CompileDialog::Browse);

  // The project path is converted once and feeds both presets.
  const std::string project = projectFile.toStdString();
  folder_->setText(QString::fromStdString(
      DefaultCompileFolder(projectsFolder.toStdString(), inputs_.ProgramFolder, project)));
  name_->setText(QString::fromStdString(DefaultExecutableName(project)));
  resize(520, 420);
}

void CompileDialog::Browse() {
  // The browser opens at the folder currently typed, and cancelling returns an empty string, which
  // leaves the field unchanged.
  const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Compiler"), folder_->text());
  if (chosen.isEmpty()) return;
  // The chosen directory is not used as is; CompileFolderFromChosen derives the field text from it
  // and the project file.
  folder_->setText(QString::fromStdString(CompileFolderFromChosen(chosen.toStdString(), projectFile_.toStdString())));
}

void CompileDialog::CompileNow() {
  // Each run starts with an empty list, so only its own lines appear.
  status_->clear();
  Compiler compiler(inputs_);
  // Returns true only for Yes; No or closing the box gives false.
  compiler.ConfirmExistingFolder = [this] {
    return QMessageBox::question(this, QStringLiteral("Compiler"),
                                 T("Das Zielerzeichnis existiert schon. Darin enthaltene Dateien werden "
                                   "überschrieben.\nMöchten Sie das Projekt trotzdem compilieren?",
                                   "The destination directory already exists! Existing files will be "
                                   "overwritten.\nContinue compilation?"),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  compiler.OnError = [this](const std::string& text) {
    QMessageBox::critical(this, QStringLiteral("Compiler"), QString::fromUtf8(text));
  };
  // Each line is appended and the list scrolls down so the newest line stays visible.
  compiler.OnLine = [this](const std::string& line) {
    status_->addItem(QString::fromUtf8(line));
    status_->scrollToBottom();
  };
  // OnBusy is optional, so both calls are guarded; the second runs once Compile returns, whatever
  // it returns.
  if (OnBusy) OnBusy(true);
  compiler.Compile(folder_->text().toStdString(), name_->text().toStdString());
  if (OnBusy) OnBusy(false);
}

}  // namespace telvarin
