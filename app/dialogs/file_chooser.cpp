/*
 * Turns the dialogs' "text|pattern" filter strings into Qt name filters, then runs one modal
 * QFileDialog with them. The dialog is set up either to open an existing file or to save to any
 * name, and it starts at the given folder or file when one is given. The chosen path comes back
 * with native separators, or as an empty string when nothing was chosen.
 */
#include "app/dialogs/file_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>


namespace telvarin {

QStringList QtFileFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  // Reads the parts two at a time, text then pattern. A trailing text with no pattern after it is
  // dropped, so "Samples" alone gives no filter.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString pattern = parts[i + 1];
    // Qt separates the patterns of one filter with blanks, so "*.SMP;*.WAV" becomes "*.SMP *.WAV".
    pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
    // "*.*" asks for every file; here many have no extension at all.
    pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
    const QString& text = parts[i];
    // A text that already ends in a bracket is taken to carry its own pattern and is used as it
    // stands; otherwise "Samples|*.SMP" becomes "Samples (*.SMP)".
    filters << (text.endsWith(QLatin1Char(')')) ? text : text + QStringLiteral(" (") + pattern + QLatin1Char(')'));
  }
  return filters;
}

QString ChooseFile(QWidget* parent, const FileChoice& choice) {
  QFileDialog chooser(parent, choice.Title);
  chooser.setObjectName(QStringLiteral("chooser"));
  chooser.setNameFilters(QtFileFilters(choice.Filter));
  chooser.setAcceptMode(choice.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  chooser.setFileMode(choice.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  chooser.setDefaultSuffix(choice.DefaultSuffix);
  if (!choice.Start.isEmpty()) {
    const QFileInfo start(choice.Start);
    if (start.isDir()) {
      chooser.setDirectory(start.absoluteFilePath());
    } else if (start.absoluteDir().exists()) {
      chooser.setDirectory(start.absolutePath());
      // The name is preselected only if it already exists, or when saving, where a new name is a
      // fair proposal.
      if (start.exists() || choice.Save) chooser.selectFile(start.fileName());
    }
  }
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return {};
  return QDir::toNativeSeparators(chooser.selectedFiles().front());
}

}  // namespace telvarin
