// The file chooser the dialogs open: filters written as "text|pattern"
// pairs, a default extension, and a start at the current file's folder.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace telvarin {

struct FileChoice {
  QString Title;
  QString Filter;         // "Alle Dateien|*.*" and the like, pairs joined by "|"
  QString DefaultSuffix;  // added to a name typed without one
  QString Start;          // a file or folder to start at (may be empty)
  bool Save = false;      // a file to write: may be new, overwriting asks first
};

// Qt's form of a filter: "Alle Dateien (*)", "Samples (*.SMP)". Matching
// ignores case, so "*.WAV" also finds "ring.wav".
QStringList QtFileFilters(const QString& filter);
// The chosen file, or an empty string when the chooser was cancelled.
QString ChooseFile(QWidget* parent, const FileChoice& choice);

}  // namespace telvarin
