// The palette column: the library button with its menu, the paging and
// "text only" buttons, the macro folder field and, in a vertical scroll
// area, the palette itself painted from the TBibo model.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/bibo.h"

class QLineEdit;
class QMenu;
class QProgressBar;
class QScrollArea;
class QToolButton;

namespace telvarin {

class PaletteSurface;

class PaletteView : public QWidget {
  Q_OBJECT
 public:
  explicit PaletteView(QWidget* parent = nullptr);
  ~PaletteView() override;

  TBibo& Model() { return model_; }

  void ShowLibrary(int entry);
  void ShowMacros();
  // Texts again after the language index changed.
  void Retranslate();
  // Skipped files are also shown in a message box (tests turn it off).
  void SetShowMessageBoxes(bool on) { showMessageBoxes_ = on; }

  // Where item `index` is shown, in global screen coordinates (the middle of
  // its slot); for tests that click the palette as a person would.
  QPoint ItemGlobalCentre(int index) const;

  // The library menu as the button and a right click show it.
  QMenu* LibraryMenu() const { return menu_; }

 signals:
  // A left click on a component: the one-object circuit stream to place.
  void PlaceComponent(QByteArray stream);
  // A left click on a macro: the macro file to import.
  void PlaceMacro(QString path);
  // Files that were skipped and why.
  void Problems(QStringList messages);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class PaletteSurface;
  void Clicked(Point units, bool right, const QPoint& globalPos);
  void BuildMenu();
  // After the model changed: button, folder field, surface size, messages.
  void Refresh(bool toTop);
  void ReportProblems();
  void SetTexts();
  // The palette as wide as the scroll area's view, as tall as its items.
  void FitSurface();
  void FolderEdited();

  TBibo model_;
  QToolButton* libraryButton_;
  QToolButton* previousButton_;
  QToolButton* nextButton_;
  QToolButton* textOnlyButton_;
  QLineEdit* folderEdit_;
  QProgressBar* progress_;
  QScrollArea* scroll_;
  PaletteSurface* surface_;
  QMenu* menu_;
  bool showMessageBoxes_ = true;
};

// The palette's mapping: the sheet's at zoom 5, 254 units to 80 pixels.
int PaletteUnitsToPixels(int32_t units);
int32_t PalettePixelsToUnits(int pixels);

}  // namespace telvarin
