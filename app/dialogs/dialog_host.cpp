/*
 * Maps dialog class names to view factories and runs dialog models modally through the view chosen
 * for them. The constructor registers one factory per class name; CreateView looks up the model's
 * DialogClass and falls back to the generic FormDialog when no factory matches or the factory
 * declines with null. Execute calls Apply only after the view is accepted. Free functions install
 * a single global host, route help topics to an optional handler, build the shared OK/Cancel/Help
 * button box and convert text between the model's Windows-1252 and QString.
 */
#include "app/dialogs/dialog_host.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

#include "app/dialogs/form_dialog.h"
#include "app/dialogs/picture_chooser_view.h"
#include "app/dialogs/views.h"
#include "core/encoding.h"

namespace telvarin {

namespace {
// Owns the installed host; installing again replaces it and destroys the previous one.
std::unique_ptr<QtDialogHost> g_installed;
std::function<void(int)> g_help;
}  // namespace

QtDialogHost::QtDialogHost(QWidget* parent) : parent_(parent) {
  Register("TLabel_Dlg", MakeLabelView);
  Register("TKorrekturtabelleDlg", MakeCorrectionTableView);
  Register("THexEditor", MakeMemoryEditorView);
  Register("TOpenfileDlg", MakeOpenFileView);
  Register("TEXEDlg", MakeExeView);
  Register("TSamplerDlg", MakeSamplerView);
  Register("TMesswertRecorderDlg", MakeRecorderView);
  Register("TOpenDialog", MakeSoundChooserView);
  Register("TDLLDlg", MakeDllView);
  // All four device classes share one factory, which works on any model derived from TCLabDlg.
  for (const char* device : {"TCLabDlg", "TComDlg", "TsRelDlg", "TWetterDlg"}) Register(device, MakeDeviceSettingsView);
  Register("TByte_Dlg", MakeByteSequenceView);
  Register("THardware_Dlg", MakeHardwareOverviewView);
  Register("TOpenPictureDialog", MakePictureChooserView);
}

void QtDialogHost::Register(std::string dialogClass, DialogViewFactory factory) {
  // Registering a name a second time replaces its factory.
  views_[std::move(dialogClass)] = std::move(factory);
}

std::unique_ptr<DialogView> QtDialogHost::CreateView(DialogModel& model) const {
  const auto it = views_.find(model.DialogClass());
  if (it != views_.end()) {
    // A factory may return null for a model it cannot handle, which leads to the fallback below.
    if (auto view = it->second(model, parent_)) return view;
  }
  return std::make_unique<FormDialog>(model, parent_);
}

bool QtDialogHost::Execute(DialogModel& model) {
  const std::unique_ptr<DialogView> view = CreateView(model);
  // The view is destroyed on return either way; a rejected view gives false without calling Apply.
  if (view->exec() != QDialog::Accepted) return false;
  view->Apply();
  return true;
}

bool QtDialogHost::Ask(std::string_view question) {
  // The question goes over the active modal dialog if there is one, otherwise over the host's
  // parent; with neither, the title is empty.
  QWidget* over = QApplication::activeModalWidget();
  if (!over) over = parent_;
  QMessageBox box(QMessageBox::Question, over ? over->windowTitle() : QString(),
                  QString::fromUtf8(question.data(), static_cast<qsizetype>(question.size())), QMessageBox::NoButton,
                  over);
  QPushButton* yes = box.addButton(UiText(YesText()), QMessageBox::YesRole);
  box.setDefaultButton(box.addButton(UiText(NoText()), QMessageBox::NoRole));
  box.exec();
  // True only for Yes; No or closing the box gives false.
  return box.clickedButton() == yes;
}

void InstallDialogHost(QWidget* parent) {
  g_installed = std::make_unique<QtDialogHost>(parent);
  // The host is created before its pointer is published through SetDialogHost.
  SetDialogHost(g_installed.get());
}

QtDialogHost* InstalledDialogHost() { return g_installed.get(); }

void SetDialogHelpHandler(std::function<void(int topic)> handler) { g_help = std::move(handler); }

void ShowDialogHelp(int topic) {
  // Without a handler a help request does nothing.
  if (g_help) g_help(topic);
}

// Every CR becomes LF, so "a\rb" shows as two lines.
QString UiText(const Text2& text) { return QString::fromUtf8(text.Get()).replace(QLatin1Char('\r'), QLatin1Char('\n')); }

QDialogButtonBox* OkCancelHelp(QDialog* dialog, int helpTopic) {
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* ok = buttons->addButton(UiText(OkText()), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  buttons->addButton(UiText(CancelText()), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
  if (helpTopic > 0) {
    QPushButton* help = buttons->addButton(UiText(HelpText()), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("help"));
    help->setAutoDefault(false);
    // Using the dialog as context ends the connection when the dialog is destroyed.
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, dialog, [helpTopic] { ShowDialogHelp(helpTopic); });
  }
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

// Model strings are Windows-1252; ToModel below converts back the other way.
QString FromModel(std::string_view cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }

std::string ToModel(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

}  // namespace telvarin
