/*
 * Implements TSList, a top-level window that shows a circuit's components list as editable plain
 * text. Build copies the two check boxes into Options, asks the Circuit callback for the circuit,
 * and writes a caption followed by the BuildComponentsList output; a click on either box rebuilds
 * it. The open, save and print tool buttons go through a file or print dialog to LoadFile,
 * SaveFile and PrintTo, which all work on the text currently in the editor, user edits included.
 * F1 opens the window's help topic.
 */
#include "app/components_list_window.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/dialogs/dialog_host.h"
#include "core/atomic_file.h"
#include "core/encoding.h"
#include "core/language.h"

namespace telvarin {

namespace {

QString T(const char* german, const char* english) { return QString::fromUtf8(Tr(german, english)); }

constexpr int kHelpTopic = 12000;

// Both file dialogs offer only .txt files.
QString Filter() { return QStringLiteral("Text (*.txt)"); }

}  // namespace

// The Qt::Window flag makes this a separate top-level window even when it has a parent.
TSList::TSList(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("componentsListWindow"));
  setWindowTitle(T("Stückliste", "Components list"));

  // Builds an auto-raised tool button named for lookup, with an icon taken from the resource path
  // ":/icons/<icon>.svg" (for example "print" gives ":/icons/print.svg") and a translated tooltip,
  // and connects its click to the given member slot.
  auto tool = [this](const char* name, const char* icon, const char* de, const char* en, void (TSList::*slot)()) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon))));
    b->setToolTip(T(de, en));
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, slot);
    return b;
  };
  detailed_ = new QCheckBox(T("Makros aufschlüsseln", "&Detailed macros"), this);
  headlines_ = new QCheckBox(T("Gruppenüberschriften", "&Group headlines"), this);
  // clicked fires only on user clicks, not on setChecked from code, so setting the boxes
  // programmatically does not rebuild.
  connect(detailed_, &QCheckBox::clicked, this, &TSList::Build);
  connect(headlines_, &QCheckBox::clicked, this, &TSList::Build);

  auto* bar = new QHBoxLayout;
  bar->addWidget(tool("printList", "print", "Drucken", "Print", &TSList::PrintCommand));
  bar->addWidget(tool("openList", "open", "Öffnen", "Open", &TSList::OpenCommand));
  bar->addWidget(tool("saveList", "save", "Speichern", "Save", &TSList::SaveCommand));
  bar->addSpacing(12);
  bar->addWidget(detailed_);
  bar->addWidget(headlines_);
  bar->addStretch(1);

  text_ = new QPlainTextEdit(this);
  // No wrapping and permanent scroll bars keep each list line on a single row.
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab inserts a tab character into the text instead of moving focus.
  text_->setTabChangesFocus(false);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(text_, 1);
  resize(420, 480);
}

// F1 is consumed here; every other key goes to the base handler.
void TSList::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    ShowDialogHelp(kHelpTopic);
    return;
  }
  QWidget::keyPressEvent(e);
}

void TSList::Build() {
  Options.DetailedMacros = detailed_->isChecked();
  Options.GroupHeadlines = headlines_->isChecked();
  std::string text = std::string(Tr("Stückliste", "Components list")) + "\n\n";
  // When Circuit is unset or returns null, the text is only the caption and one empty line.
  if (const TPlatine* circuit = Circuit ? Circuit() : nullptr) text += BuildComponentsList(*circuit, 0, Options);
  text_->setPlainText(QString::fromStdString(text));
  // Cursor and both scroll bars go back to the top-left corner.
  text_->moveCursor(QTextCursor::Start);
  text_->verticalScrollBar()->setValue(0);
  text_->horizontalScrollBar()->setValue(0);
}

bool TSList::LoadFile(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  const QByteArray bytes = file.readAll();
  // Bytes are decoded from Windows-1252, then CR LF pairs become LF, so "A\r\nB" turns into
  // "A\nB"; a lone CR is left in place.
  QString text = QString::fromStdString(Cp1252ToUtf8(std::string_view(bytes.constData(), bytes.size())));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text_->setPlainText(text);
  return true;
}

bool TSList::SaveFile(const QString& path, QString* error) {
  QString text = text_->toPlainText();
  // The reverse of LoadFile: every LF becomes CR LF before the text is encoded to Windows-1252.
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  std::string reason;
  // On failure the reason is copied into error only when a pointer was passed.
  if (WriteFileAtomically(path.toStdString(), Utf8ToCp1252(text.toStdString()), &reason)) return true;
  if (error) *error = QString::fromStdString(reason);
  return false;
}

void TSList::OpenCommand() {
  QFileDialog dialog(this, T("Öffnen", "Open"), QString(), Filter());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  // Cancelling or selecting nothing leaves the text as it was.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QString error;
  if (!LoadFile(dialog.selectedFiles().first(), &error))
    QMessageBox::warning(this, windowTitle(), dialog.selectedFiles().first() + QStringLiteral(": ") + error);
}

void TSList::SaveCommand() {
  QFileDialog dialog(this, T("Speichern", "Save"), QString(), Filter());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  // Clearing this option makes the dialog ask before an existing file is overwritten.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QString error;
  if (!SaveFile(dialog.selectedFiles().first(), &error))
    QMessageBox::warning(this, windowTitle(), dialog.selectedFiles().first() + QStringLiteral(": ") + error);
}

void TSList::PrintCommand() {
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  PrintTo(printer);
}

void TSList::PrintTo(QPrinter& printer) {
  QPainter painter;
  // If the painter cannot start on the printer, nothing is printed.
  if (!painter.begin(&printer)) return;
  QFont font = text_->font();
  // The font size is a seventh of the printer's dots per inch, so 600 dpi gives 85 pixels; the
  // minimum of 1 keeps a resolution below 7 from producing 0.
  font.setPixelSize(std::max(1, printer.resolution() / 7));
  painter.setFont(font);
  const int lineHeight = painter.fontMetrics().lineSpacing();
  const int pageHeight = printer.pageLayout().paintRectPixels(printer.resolution()).height();
  const int width = printer.pageLayout().paintRectPixels(printer.resolution()).width();
  QStringList lines = text_->toPlainText().split(QLatin1Char('\n'));
  // Three empty lines in front act as a top margin.
  for (int k = 0; k < 3; ++k) lines.prepend(QString());
  int y = 0;
  // With a page height of 1000 and a line height of 100, lines go at y = 0 to 900; the next line,
  // at 1000, would end at 1100, so it starts a new page. Checking y > 0 lets a line taller than
  // the page be drawn at the top instead of triggering a page break on every pass.
  for (const QString& line : lines) {
    // A list longer than a page goes on over the next pages.
    if (y + lineHeight > pageHeight && y > 0) {
      printer.newPage();
      y = 0;
    }
    // The leading tab, expanded by TextExpandTabs, indents every line by one tab stop.
    painter.drawText(QRect(0, y, width, lineHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs,
                     QLatin1Char('\t') + line);
    y += lineHeight;
  }
  painter.end();
}

}  // namespace telvarin
