// The front panel window: the tab strip of the main page's front panels,
// the edit and run-time tool bars, the page view, and in edit mode the
// status bar with the grid controls, the nudge and the alignment buttons.
// It shows one TFrontplatte model and keeps it in step with what the user
// does; the model holds every rule.
//
// What the main window calls:
//   FrontPanelWindow panel(project.Panel);     // once; the model outlives it
//   panel.show();
//   at run start:  PanelRunStarted(project); panel.SetRunMode(true);
//   at run stop:   PanelRunStopped(project); panel.SetRunMode(false);
//   editing a macro's circuit: panel.FocusPage(&macroPage) (nullptr: main page)
//   after loading a project or adding/removing elements: panel.Refresh();
//   selection mirroring: panel.SelectElement(e) / panel.DeselectElement(e)
//   signals: StartRequested (F9), StopRequested (Esc; closing during a run),
//            HardwareRequested (F6 / hardware button), Changed (the
//            arrangement changed: the project is modified),
//            CloseInRuntimeRequested (closing in the standalone runtime).
//   ProjectPath names the settings files; StandaloneRuntime for the runtime.
//   at start-up: panel.SetPlacement(rect, maximised) (the settings' place)
//   ListenForPageActivation(): other programs may then show a page (see
//   page_activation.h). The page-activation component shows its pages in
//   the newest window while that lives.
#pragma once

#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

#include "app/model/window_fit.h"
#include "components/system.h"
#include "frontpanel/frontpl.h"

class QAbstractButton;
class QButtonGroup;
class QTabBar;
class QToolBar;
class QToolButton;
class QLocalServer;

namespace telvarin {

class PageView;
class PageActivationServer;

class FrontPanelWindow : public QWidget {
  Q_OBJECT
 public:
  explicit FrontPanelWindow(TFrontplatte& model, QWidget* parent = nullptr);
  ~FrontPanelWindow() override;

  TFrontplatte& Model() const { return model_; }
  PageView* View() const { return view_; }
  QTabBar* Tabs() const { return tabs_; }

  // Follows the simulation: run mode shows the run-time bar (buttons by their
  // Allow flags) and lets the elements take input; edit mode shows the edit
  // bar, the status bar and the frames. Call after the model's run start
  // (PanelRunStarted) or stop.
  void SetRunMode(bool on);
  // Shows front panel (tab) `index` of the main page; an index outside the
  // tabs is refused (false).
  bool ShowPage(int index);
  // Makes a macro page fill the window (nullptr: the main page).
  void FocusPage(TDesign* page);
  // Re-reads the model: tabs, caption, colour, place and size, tool bars.
  void Refresh();
  // Puts the window at a place of the application's choosing (fitted to the
  // screens) and makes that the model's place, so that Refresh keeps it.
  void SetPlacement(const QRect& rect, bool maximised);
  void SelectElement(TFP_Element* e);
  void DeselectElement(TFP_Element* e);

  // The grid: snapping on/off and the step (4, 8, 16 or 32).
  void SetGrid(bool snap, int step);
  // Nudges and aligns the selection as the status bar's buttons do.
  void Nudge(int dx, int dy);
  void Align(AlignMode mode);

  // Tab operations of the tab strip's context menu.
  void AddTab();
  void RenameTab(int index, const std::string& name);
  bool DeleteTab();
  bool MoveTab(int delta);

  // The front panel properties dialog; true on OK.
  bool EditProperties();
  // The window's picture (page and tab strip) and copying it to the clipboard.
  QImage Picture();
  void CopyToClipboard();
  void Print();

  // Run-time settings files (the load and save buttons).
  void SaveSettings();
  void LoadSettings();
  void ShowHelp();

  // The project file the settings files are named after.
  std::string ProjectPath;
  // Set when the window runs as the standalone runtime: closing ends it.
  bool StandaloneRuntime = false;

  // Accepts page activations from other programs on the local socket.
  bool ListenForPageActivation();

 signals:
  void StartRequested();
  void StopRequested();
  void HardwareRequested();
  void CloseInRuntimeRequested();
  void Changed();

 protected:
  void keyPressEvent(QKeyEvent*) override;
  bool eventFilter(QObject*, QEvent*) override;
  void closeEvent(QCloseEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void moveEvent(QMoveEvent*) override;

 private:
  void BuildToolBars();
  void BuildStatusBar();
  void SyncTabs();
  void SyncToolBars();
  void SyncCaption();
  void TabMenu(const QPoint& at);
  bool HandleKey(int key, Qt::KeyboardModifiers mods);
  void ApplyWindowIcon();
  void RememberGeometry();

  TFrontplatte& model_;
  QTabBar* tabs_;
  QWidget* toolPanel_;
  QToolBar* editBar_;
  QToolBar* runBar_;
  QWidget* statusBar_;
  PageView* view_;
  QButtonGroup* gridGroup_ = nullptr;
  QToolButton* snapButton_ = nullptr;
  QToolButton* hintButton_ = nullptr;
  QAction* actLoad_ = nullptr;
  QAction* actSave_ = nullptr;
  QAction* actPrint_ = nullptr;
  QAction* actCopy_ = nullptr;
  QAction* actHardware_ = nullptr;
  QAction* actProperties_ = nullptr;
  QAction* actHints_ = nullptr;
  QAction* actHelp_ = nullptr;
  QAction* splitter_ = nullptr;
  int gridStep_ = 4;
  bool syncingTabs_ = false;
  // Where Refresh put the window (position and size): while it is there,
  // the project's record keeps the place it was read with.
  std::optional<QRect> applied_;
  bool applying_ = false;
  // Where SetPlacement put it (the model's record then).
  std::optional<WindowRect> placed_;
  std::string lastSettingsFile_;
  TDesign* borrowed_ = nullptr;  // the macro page filling the window
  Rect borrowedBounds_;
  std::unique_ptr<PageActivationServer> activation_;
  std::unique_ptr<PanelPages> pages_;  // what the page-activation component reaches
};

}  // namespace telvarin
